package com.qz.adscpi;

import java.util.ArrayList;
import java.util.List;

// Test double of the app's promotion class.
public class QZAdsCpi {
    private static final List<String> calls = new ArrayList<>();
    public static boolean network = false;

    private static synchronized void record(String call) { calls.add(call); }

    public static synchronized String[] drain() {
        String[] out = calls.toArray(new String[0]);
        calls.clear();
        return out;
    }

    public static boolean checkWifiAndGPRS() { record("checkWifiAndGPRS"); return network; }
    public static void openMarket(String link) { record("openMarket|" + link); }
    public static void rateUs() { record("rateUs"); }
}
