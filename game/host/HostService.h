// What the game asks of the app's host layer (ads, analytics, store, rating,
// network). One implementation per place the game runs: JNI on the phone, a
// simulation on the desktop, a scriptable recorder in tests and the driver.
#pragma once
#include <functional>
#include <memory>
#include <string>

class HostService {
public:
    virtual ~HostService() = default;

    // Ad class ("com.qz.ad.QZAd").
    virtual void showBannerAd(int arg) = 0;
    virtual void closeBannerAd() = 0;
    virtual bool hasFullAd(int arg) = 0;
    virtual void showFullAd(int arg) = 0;
    virtual bool hasRewardAd() = 0;
    virtual void showRewardAd(int rewardId) = 0;
    virtual void trackEvent(const std::string& name, const std::string& value) = 0;

    // Promotion class ("com/qz/adscpi/QZAdsCpi").
    virtual bool checkWifiAndGPRS() = 0;
    virtual void openMarket(const std::string& link) = 0;
    // className is the name the caller writes (the rate prompt uses the dotted form).
    virtual void rateUs(const std::string& className) = 0;
    // Whether a banner is on screen now, as far as the host knows (the driver's
    // "dump banner"); a host that cannot tell answers false.
    virtual bool bannerShown() { return false; }

    // The one callback that comes back: (success, rewardId), on any thread.
    using RewardSink = std::function<void(bool, int)>;
    // The host delivers every reward result to this sink (the game installs it once).
    void setRewardSink(RewardSink s) { sink_ = std::move(s); }

protected:
    void deliverReward(bool success, int rewardId) {
        if (sink_) sink_(success, rewardId);
    }

private:
    RewardSink sink_;
};

// The process-wide host the game calls; set by the executable before launch.
// Never null: without a host every call counts as "not available". setCurrentHost
// routes the host's reward results to QZAdSDK::rewardAdCallback_.
HostService* currentHost();
void setCurrentHost(std::unique_ptr<HostService> host);
