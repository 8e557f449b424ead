/*
 * Forwards each call to whatever currentHost returns at that moment, so a newly set host is used
 * from the next call on and nothing is cached here. Asking for a rewarded video also records its
 * id in QZAdSDK.
 */
#include "game/host/JniMethods.h"

#include "game/host/HostService.h"
#include "game/host/QZAdSDK.h"

namespace {
const char* const kRateClass = "com.qz.adscpi.QZAdsCpi";
}

void JniMethods::showBannerAd(int arg) { currentHost()->showBannerAd(arg); }
void JniMethods::closeBannerAd() { currentHost()->closeBannerAd(); }
bool JniMethods::hasFullAd(int arg) { return currentHost()->hasFullAd(arg); }
void JniMethods::showFullAd(int arg) { currentHost()->showFullAd(arg); }
bool JniMethods::hasRewardAd() { return currentHost()->hasRewardAd(); }
void JniMethods::showRewardAd(int rewardId) {
    // Noted first: a host may answer before its call returns.
    QZAdSDK::noteRewardAsked(rewardId);
    // A result delivered from inside this call already finds its id marked as asked; in the other
    // order takeRewardAsked would refuse it.
    currentHost()->showRewardAd(rewardId);
}

void JniMethods::trackEvent(const std::string& name, const std::string& value) {
    currentHost()->trackEvent(name, value);
}

void JniMethods::trackEvent(const std::string& name) { trackEvent(name, "default,default"); }

bool JniMethods::checkWifiAndGPRS() { return currentHost()->checkWifiAndGPRS(); }
void JniMethods::openMarket(const std::string& link) { currentHost()->openMarket(link); }
void JniMethods::rateUs() { currentHost()->rateUs(kRateClass); }
