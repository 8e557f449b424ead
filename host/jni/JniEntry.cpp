// The native side of the app's Java classes: library load and the reward callback.
#include <jni.h>

#include "engine/base/Log.h"
#include "game/host/QZAdSDK.h"
#include "host/jni/JniHelper.h"
#include "host/jni/JniHost.h"

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    JniHelper::setJavaVM(vm);
    return JNI_VERSION_1_6;
}

// static native void rewardResult(boolean success, int rewardId) of com.qz.ad.QZAd,
// called on a host thread.
extern "C" JNIEXPORT void JNICALL Java_com_qz_ad_QZAd_rewardResult(JNIEnv*, jclass, jboolean success,
                                                                   jint rewardId) {
    // Nothing may unwind into the Java VM.
    try {
        QZAdSDK::onRewardResult(success != JNI_FALSE, static_cast<int>(rewardId));
    } catch (...) {
        eng::log("jni: reward handler failed for reward %d; result dropped", static_cast<int>(rewardId));
    }
}
