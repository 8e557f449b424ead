/*
 * Keeps the process-wide host as an atomic pointer for readers plus a separate owning slot, and
 * substitutes a do-nothing host while none is set. Setting a host connects its reward results to
 * QZAdSDK before the pointer is published.
 */
#include "game/host/HostService.h"

#include <atomic>

#include "engine/base/Log.h"
#include "game/host/QZAdSDK.h"

namespace {

// Stands in until the executable sets a host: nothing is available, nothing opens.
class NoHost : public HostService {
public:
    void showBannerAd(int) override { note(); }
    void closeBannerAd() override { note(); }
    bool hasFullAd(int) override { return note(), false; }
    void showFullAd(int) override { note(); }
    bool hasRewardAd() override { return note(), false; }
    void showRewardAd(int) override { note(); }
    void trackEvent(const std::string&, const std::string&) override { note(); }
    bool checkWifiAndGPRS() override { return note(), false; }
    void openMarket(const std::string&) override { note(); }
    void rateUs(const std::string&) override { note(); }

private:
    void note() {
        // exchange returns the old flag, so the first call of any kind logs and later ones stay
        // silent, whatever thread they come from.
        if (!warned_.exchange(true))
            eng::log("host: no host service set; ads, analytics and store pages are off");
    }
    std::atomic<bool> warned_{false};
};

NoHost& noHost() {
    static NoHost h;
    return h;
}

std::unique_ptr<HostService>& owned() {
    static std::unique_ptr<HostService> h;
    return h;
}

std::atomic<HostService*> g_current{nullptr};

}  // namespace

HostService* currentHost() {
    HostService* h = g_current.load(std::memory_order_acquire);
    return h ? h : &noHost();
}

void setCurrentHost(std::unique_ptr<HostService> host) {
    if (host)
        host->setRewardSink([](bool success, int rewardId) { QZAdSDK::onRewardResult(success, rewardId); });
    g_current.store(host.get(), std::memory_order_release);
    // The previous host (and any thread of its own) ends here.
    owned() = std::move(host);
}
