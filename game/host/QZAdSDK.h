// The one result that comes back from the ad host: (success, rewardId) of a
// rewarded video. It arrives on a host thread; the handler the main menu installs
// only stores the pair, so it may run there.
#pragma once
#include <atomic>
#include <functional>
#include <mutex>

// Holds the reward handler. Assigning replaces it (nullptr empties it); calling
// runs it, or drops the result when empty. The main thread may replace the handler
// while a host thread delivers, so both sides go through a lock; the handler itself
// runs outside it and may replace the slot.
class RewardCallbackSlot {
public:
    using Handler = std::function<void(bool success, int rewardId)>;

    RewardCallbackSlot() = default;
    RewardCallbackSlot(const RewardCallbackSlot&) = delete;
    RewardCallbackSlot& operator=(const RewardCallbackSlot&) = delete;

    RewardCallbackSlot& operator=(Handler h);
    explicit operator bool() const;
    // false when the slot was empty and the result was dropped.
    bool operator()(bool success, int rewardId) const;

private:
    mutable std::mutex mu_;
    Handler handler_;
};

class QZAdSDK {
public:
    // Empty at start; the main menu installs the handler.
    static RewardCallbackSlot rewardAdCallback_;

    // Every host delivers its reward results here (any thread).
    static void onRewardResult(bool success, int rewardId);

    // The videos asked for and not yet answered, by reward id (0 .. 31): showRewardAd
    // notes one; the game's handler takes it when the result comes, so a result
    // counts once, and only for a video that was asked for. Any thread.
    static void noteRewardAsked(int rewardId);
    // True once per asked id: the first result for it.
    static bool takeRewardAsked(int rewardId);
    static void resetRewardsAskedForTests();
};
