// The host service on the phone: static calls into the app's Java classes.
// A class or method that cannot be found counts as "not available".
#pragma once
#include <jni.h>

#include <string>

#include "game/host/HostService.h"

class JniHost : public HostService {
public:
    static constexpr const char* kAdClass = "com.qz.ad.QZAd";
    static constexpr const char* kCpiClass = "com/qz/adscpi/QZAdsCpi";

    // Class names may be written with dots or slashes.
    explicit JniHost(std::string adClass = kAdClass, std::string cpiClass = kCpiClass);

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

private:
    std::string adClass_;
    std::string cpiClass_;
};

// QZAd's static native rewardResult(boolean, int): the Java VM finds it by name in
// the app's library. Hands the result to QZAdSDK::rewardAdCallback_.
extern "C" JNIEXPORT void JNICALL Java_com_qz_ad_QZAd_rewardResult(JNIEnv* env, jclass cls, jboolean success,
                                                                   jint rewardId);
