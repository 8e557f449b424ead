#include "game/host/QZAdSDK.h"

#include "engine/base/Log.h"

RewardCallbackSlot QZAdSDK::rewardAdCallback_;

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
