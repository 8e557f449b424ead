// The ad timer (when an ad started and closed, whether the app went away) and
// the rewarded-video result pair that every screen polls.
#pragma once
#include <atomic>

// The reward ids a screen passes to showRewardAd and waits for.
enum RewardId : int {
    kRewardNone = -1,
    kRewardMenuCoins = 0,   // main menu coin video: 25 coins
    kRewardShopCoins = 1,   // coin-video dialog: 25 coins
    kRewardGiftDouble = 2,  // gift box: 60 coins
    kRewardTheme = 3,       // theme shop: counted when started, never polled
    kRewardTaskSkip = 4,    // task screen: the task is done
    kRewardToolDouble = 5,  // board tools: double, hammer, shuffle
    kRewardToolHammer = 6,
    kRewardToolShuffle = 7,
};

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
    // The game's reward handler: stores the result only for a video that was asked
    // for and not yet answered; a second result for it, or one nobody asked for, is
    // logged and dropped (a video answered twice must not pay twice). False when dropped.
    static bool acceptRewardResult(bool success, int rewardId);
    // Main-thread side: the pending reward id (acquire), -1 for none.
    static int pendingRewardID() { return curVideoRewardID.load(std::memory_order_acquire); }
    // Takes the pending result when its id is `id`: true, with `watched` set to
    // whether the video was seen to the end, and nothing left pending. False
    // (nothing touched) for no result or another id's. A result that arrives
    // while this runs is never wiped: the id is swapped out only if it still is
    // the one whose flag was read; otherwise the newer result waits for the next poll.
    static bool takeReward(int id, bool* watched);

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
