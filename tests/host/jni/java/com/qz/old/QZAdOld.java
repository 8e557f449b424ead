package com.qz.old;

import java.util.ArrayList;
import java.util.List;

// An older ad class: some methods are absent, some have other signatures.
public class QZAdOld {
    private static final List<String> calls = new ArrayList<>();

    private static synchronized void record(String call) { calls.add(call); }

    public static synchronized String[] drain() {
        String[] out = calls.toArray(new String[0]);
        calls.clear();
        return out;
    }

    public static void showBannerAd(int arg) { record("showBannerAd|" + arg); }
    public static void dismissBannerAd() { record("dismissBannerAd"); }
    public static int hasRewardAd() { record("hasRewardAd"); return 1; }
    public static void showRewardAd(String id) { record("showRewardAd|" + id); }
    public static void trackEvent(String name) { record("trackEvent|" + name); }
    public static boolean checkWifiAndGPRS(int kind) { record("checkWifiAndGPRS|" + kind); return true; }
}
