// The static front the game calls for ads, analytics, store and rating pages and
// the network check. Everything goes to the current host (see HostService.h);
// calls are made from the main thread.
#pragma once
#include <string>

class JniMethods {
public:
    static void showBannerAd(int arg);
    static void closeBannerAd();
    static bool hasFullAd(int arg);
    static void showFullAd(int arg);
    static bool hasRewardAd();
    // The result comes back later through QZAdSDK::rewardAdCallback_.
    static void showRewardAd(int rewardId);
    static void trackEvent(const std::string& name, const std::string& value);
    // Sends the value "default,default".
    static void trackEvent(const std::string& name);

    static bool checkWifiAndGPRS();
    static void openMarket(const std::string& link);
    // The rate prompt names the promotion class in its dotted form.
    static void rateUs();
};
