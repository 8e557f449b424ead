// The ad timer (when an ad started and closed, whether the app went away) and
// the rewarded-video result pair that every screen polls.
#pragma once
#include <atomic>

class ADsControl {
public:
    static ADsControl* getInstance();

    // Reward result: written by the host's callback on its own thread (flag
    // first, then the id with release), read on the main thread (id with
    // acquire, then the flag). -1 = nothing pending.
    static std::atomic<int> curVideoRewardID;
    static std::atomic<bool> RewardResult;
    // Host side: store one result.
    static void storeRewardResult(bool success, int rewardId);
    // Main-thread side: the pending reward id (acquire), -1 for none.
    static int pendingRewardID() { return curVideoRewardID.load(std::memory_order_acquire); }

    // Timer, main thread only.
    static void setShowAdTime();
    static void setCloseAdTime();
    static void enterBackgroundSetFlag();
    // True when an ad may show on return from the background; clears both flags either way.
    static bool enterForegroundCanShowAd();

    double showAdGapS = 8.0;
    double showAdTime = 0;
    bool isShowingAd = false;
    bool isBackground = false;

private:
    ADsControl() = default;
    static double now();
};
