/*
 * Keeps two separate things: the time and flags that decide whether an ad may show when the app
 * returns, and a one-place mailbox for rewarded-video results. The timer runs through
 * setShowAdTime, enterBackgroundSetFlag and enterForegroundCanShowAd on the shared instance. A
 * result enters through acceptRewardResult and leaves through takeReward, with the id acting as
 * the signal that the flag beside it is ready.
 */
#include "game/ads/ADsControl.h"

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "game/host/QZAdSDK.h"

std::atomic<int> ADsControl::curVideoRewardID{-1};
std::atomic<bool> ADsControl::RewardResult{false};

ADsControl* ADsControl::getInstance() {
    static ADsControl* instance = new ADsControl();
    return instance;
}

void ADsControl::storeRewardResult(bool success, int rewardId) {
    RewardResult.store(success, std::memory_order_relaxed);
    curVideoRewardID.store(rewardId, std::memory_order_release);
}

bool ADsControl::acceptRewardResult(bool success, int rewardId) {
    if (!QZAdSDK::takeRewardAsked(rewardId)) {
        eng::log(
            "ads: reward result (%s, %d) dropped: no video with that id was asked for, or it was answered "
            "already",
            success ? "true" : "false", rewardId);
        return false;
    }
    storeRewardResult(success, rewardId);
    return true;
}

// Negative ids are refused first, as -1 would otherwise match the empty state.
bool ADsControl::takeReward(int id, bool* watched) {
    if (id < 0 || curVideoRewardID.load(std::memory_order_acquire) != id) return false;
    bool seen = RewardResult.load(std::memory_order_relaxed);
    int expected = id;
    if (!curVideoRewardID.compare_exchange_strong(expected, -1, std::memory_order_acq_rel)) return false;
    if (watched) *watched = seen;
    return true;
}

// Seconds with the sub-second part, from the engine clock (virtual under the driver).
double ADsControl::now() {
    int64_t ms = eng::Clock::get().nowMillis();
    int64_t secs = ms / 1000;
    int64_t micros = (ms % 1000) * 1000;
    return static_cast<double>(secs) + static_cast<double>(micros) * 1e-6f;
}

void ADsControl::setShowAdTime() {
    ADsControl* c = getInstance();
    c->showAdTime = now();
    c->isShowingAd = true;
}

void ADsControl::setCloseAdTime() {
    ADsControl* c = getInstance();
    c->showAdTime = 0;
    c->isShowingAd = false;
}

void ADsControl::enterBackgroundSetFlag() {
    ADsControl* c = getInstance();
    double t = now();
    // Leaving within a second of an ad's start is put down to the ad itself. Otherwise the gap is
    // counted from this moment.
    if (t - c->showAdTime < 1.0)
        c->isShowingAd = true;
    else
        c->showAdTime = t;
    c->isBackground = true;
}

bool ADsControl::enterForegroundCanShowAd() {
    ADsControl* c = getInstance();
    // The gap must be exceeded: away at 100.0 s with the default 8.0, a return at 108.0 gives
    // false, at 108.5 true.
    bool can = c->showAdGapS < now() - c->showAdTime && !c->isShowingAd && c->isBackground;
    c->isShowingAd = false;
    c->isBackground = false;
    return can;
}
