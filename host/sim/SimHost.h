// The desktop host: simulated ads the window runner draws, analytics appended to
// events.jsonl in the data directory, store and rating pages logged (and opened
// with xdg-open only when asked).
//
// Ad readiness (--ads):
//   ready  every ad is there: the banner shows, interstitials show, a rewarded video
//          plays and pays (success) when it finishes;
//   none   no ad is there: has… answers false, show calls are logged and ignored,
//          a rewarded video asked for anyway never answers;
//   fail   the network says yes but playback breaks: has… answers true, the banner
//          and interstitials do not show, a rewarded video ends without reward.
// A rewarded video ends by itself after rewardDelay (on the host's own thread) or
// when the window calls finishReward; a negative delay waits for the window.
#pragma once
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "game/host/HostService.h"
#include "host/sim/UrlLauncher.h"

class SimHost : public HostService {
public:
    enum class AdMode { Ready, None, Fail };
    // "ready", "none", "fail"; false for anything else.
    static bool parseAdMode(const std::string& text, AdMode* out);

    struct Options {
        AdMode ads = AdMode::Ready;
        bool network = true;
        std::chrono::milliseconds rewardDelay{1500};
        // How long an interstitial stays up unless closed; negative: until closed.
        std::chrono::milliseconds interstitialTime{2000};
        // Open store and web pages with xdg-open (off: only logged).
        bool openPages = false;
        // Replaces xdg-open (tests).
        UrlLauncher launcher = launchUrl;
    };

    SimHost();
    explicit SimHost(Options options);
    ~SimHost() override;

    void setAdMode(AdMode mode);
    void setNetwork(bool up);
    void setRewardDelay(std::chrono::milliseconds delay);

    // What the window runner draws.
    struct State {
        bool bannerShown = false;
        bool interstitialShowing = false;
        bool rewardPending = false;
        int rewardId = -1;
    };
    State state() const;
    // The player watched the video to the end (true) or skipped it (false).
    void finishReward(bool watched);
    void closeInterstitial();

    // The settings dialog's web pages, through the application's URL opener.
    bool openWebPage(const std::string& url);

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
    bool bannerShown() override { return state().bannerShown; }

private:
    using Clock = std::chrono::steady_clock;
    void rewardLoop();

    Options opt_;
    mutable std::mutex mu_;
    std::condition_variable cv_;
    bool banner_ = false;
    bool interstitial_ = false;
    Clock::time_point interstitialUntil_{};
    bool pending_ = false;
    int pendingId_ = -1;
    bool pendingPays_ = false;
    Clock::time_point pendingUntil_{};
    bool finishAsked_ = false;
    bool finishWatched_ = false;
    bool stop_ = false;
    bool eventsWriteFailed_ = false;
    std::thread worker_;
};
