// The host for tests and the automation driver: answers what it is told, records
// every call in the event journal, and delivers reward results only on request.
// At start nothing is ready and the network is off.
#pragma once
#include <atomic>
#include <string>
#include <vector>

#include "game/host/HostService.h"

class ScriptHost : public HostService {
public:
    void setVideoReady(bool ready) { video_.store(ready); }
    void setInterstitialReady(bool ready) { interstitial_.store(ready); }
    void setNetwork(bool up) { network_.store(up); }
    // Hands (success, rewardId) to the game from a thread of its own, as a real
    // host does, and returns once that thread has finished.
    void deliverRewardFromThread(bool success, int rewardId);
    // A platform without threads (the page) hands the result over on the calling thread.
    static void setThreadless(bool on);

    void showBannerAd(int arg) override;
    void closeBannerAd() override;
    bool hasFullAd(int arg) override;
    void showFullAd(int arg) override;
    bool hasRewardAd() override;
    void showRewardAd(int rewardId) override;
    void trackEvent(const std::string& name, const std::string& value) override;
    bool checkWifiAndGPRS() override;
    void openMarket(const std::string& link) override;
    void rateUs(const std::string& className) override;
    // The script shows every banner it is asked for.
    bool bannerShown() override { return banner_.load(); }

private:
    std::atomic<bool> banner_{false};
    std::atomic<bool> video_{false};
    std::atomic<bool> interstitial_{false};
    std::atomic<bool> network_{false};
};

// The driver's "host …" command (the leading word "host" may be left out):
//   video ready|none, interstitial ready|none, network on|off, reward ID 1|0.
// Works on the current host when it is a ScriptHost. false with *error set otherwise.
bool handleHostCommand(const std::vector<std::string>& args, std::string* error);
// The same command's shape only, with no host needed and nothing done (a replay
// is checked with it before it runs).
bool checkHostCommand(const std::vector<std::string>& args, std::string* error);
