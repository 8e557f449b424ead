// The page's host: ads simulated as the desktop does, drawn by the page itself (a
// labelled overlay above the canvas: a rewarded video with Finish and Skip and a
// countdown after which it counts as watched; an interstitial with Close that goes
// by itself; a banner strip), analytics to the browser console and the event
// journal, store, rating and web pages opened in a new tab (http and https only).
// Everything runs on the page's one thread: a reward result comes from the
// overlay's button or its countdown, on the main thread.
//
// Ad readiness as on the desktop (ads=ready|none|fail in the page's address).
#pragma once
#include <string>

#include "game/host/HostService.h"

class WebHost : public HostService {
public:
    enum class AdMode { Ready, None, Fail };
    static bool parseAdMode(const std::string& text, AdMode* out);

    explicit WebHost(AdMode mode = AdMode::Ready);
    ~WebHost() override;

    // The overlay's video ended: watched to the end (true) or skipped.
    void finishReward(bool watched);
    // The page address a store link opens ("" when it is none the page may open).
    static std::string pageFor(const std::string& link);
    // Opens an http(s) address in a new tab; false (logged) for anything else.
    static bool openInNewTab(const std::string& url, const char* what);
    // The site's own copy of a page shipped in the resources ("file:///res/pages/terms.html"
    // is "pages/terms.html", beside index.html), "" for any other address.
    static std::string sitePageFor(const std::string& url);
    // A web page the game opens: a page of the resources as the site's copy, anything
    // else as openInNewTab does.
    static bool openWebPage(const std::string& url);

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

    // How long a simulated video runs before it counts as watched, and an interstitial stays.
    static constexpr int kVideoSeconds = 5;
    static constexpr int kInterstitialMs = 2000;

private:
    AdMode mode_;
    bool pending_ = false;
    int pendingId_ = -1;
};
