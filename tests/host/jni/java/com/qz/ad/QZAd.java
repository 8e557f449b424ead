package com.qz.ad;

import java.util.ArrayList;
import java.util.List;

// Test double of the app's ad class: records every call as "method|arg|arg".
public class QZAd {
    private static final List<String> calls = new ArrayList<>();
    public static boolean fullReady = false;
    public static boolean rewardReady = false;
    // The next call throws, as a broken ad SDK would.
    public static boolean throwNext = false;

    private static synchronized void record(String call) {
        calls.add(call);
        if (throwNext) {
            throwNext = false;
            throw new IllegalStateException("ad sdk failure");
        }
    }

    public static synchronized String[] drain() {
        String[] out = calls.toArray(new String[0]);
        calls.clear();
        return out;
    }

    public static void showBannerAd(int arg) { record("showBannerAd|" + arg); }
    public static void closeBannerAd() { record("closeBannerAd"); }
    public static boolean hasFullAd(int arg) { record("hasFullAd|" + arg); return fullReady; }
    public static void showFullAd(int arg) { record("showFullAd|" + arg); }
    public static boolean hasRewardAd() { record("hasRewardAd"); return rewardReady; }
    public static void showRewardAd(int id) { record("showRewardAd|" + id); }
    public static void trackEvent(String name, String value) { record("trackEvent|" + name + "|" + value); }

    public static native void rewardResult(boolean success, int rewardId);

    // Calls back from a thread of its own, as the ad SDK does, and waits for it.
    public static void rewardFromThread(final boolean success, final int rewardId) throws InterruptedException {
        Thread t = new Thread(() -> rewardResult(success, rewardId), "ad-sdk");
        t.start();
        t.join();
    }
}
