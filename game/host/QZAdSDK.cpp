#include "game/host/QZAdSDK.h"

#include <cstdint>

#include "engine/base/Log.h"

RewardCallbackSlot QZAdSDK::rewardAdCallback_;

namespace {
// Bit n: a video with reward id n was asked for and has had no result yet.
std::atomic<uint32_t> g_asked{0};
uint32_t bitOf(int rewardId) { return rewardId >= 0 && rewardId < 32 ? 1u << rewardId : 0; }
}  // namespace

void QZAdSDK::noteRewardAsked(int rewardId) { g_asked.fetch_or(bitOf(rewardId), std::memory_order_acq_rel); }

bool QZAdSDK::takeRewardAsked(int rewardId) {
    const uint32_t bit = bitOf(rewardId);
    return bit && (g_asked.fetch_and(~bit, std::memory_order_acq_rel) & bit);
}

void QZAdSDK::resetRewardsAskedForTests() { g_asked.store(0); }

RewardCallbackSlot& RewardCallbackSlot::operator=(Handler h) {
    Handler old;
    {
        std::lock_guard<std::mutex> l(mu_);
        old.swap(handler_);
        handler_ = std::move(h);
    }
    // The old handler (and what it captured) goes away outside the lock.
    return *this;
}

RewardCallbackSlot::operator bool() const {
    std::lock_guard<std::mutex> l(mu_);
    return static_cast<bool>(handler_);
}

bool RewardCallbackSlot::operator()(bool success, int rewardId) const {
    Handler h;
    {
        std::lock_guard<std::mutex> l(mu_);
        h = handler_;
    }
    if (!h) return false;
    h(success, rewardId);
    return true;
}

void QZAdSDK::onRewardResult(bool success, int rewardId) {
    if (!rewardAdCallback_(success, rewardId)) {
        eng::log("ads: reward result (%s, %d) dropped: no handler installed", success ? "true" : "false",
                 rewardId);
    }
}
