/*
 * Forwards the game's ad, tracking and store requests to static Java methods of two configurable
 * classes. Each request looks its method up anew, makes the call and then clears any exception the
 * Java code threw, so a missing or failing method costs the game a no-op or a false. Calls without
 * strings go through callVoid and callBool; those that pass strings build the Java strings
 * themselves, as they need the env from the lookup first.
 */
#include "host/jni/JniHost.h"

#include "engine/base/Log.h"
#include "host/jni/JniHelper.h"

namespace {

// The ad class names a missing method in the Android log; some lines carry the
// name the Java side had in an older release.
void logMissing(const char* shownName) {
    if (shownName) eng::log("jni:此函数不存在%s()", shownName);
}

// After a call: a Java exception thrown by the host must not stay pending.
bool callFailed(JNIEnv* env, const std::string& cls, const char* method) {
    // True means the call threw, so its return value must not be used.
    if (!JniHelper::clearException(env)) return false;
    eng::log("jni: %s.%s threw a Java exception; ignored", cls.c_str(), method);
    return true;
}

// Finds the method; a missing one is logged under `missingName` (nullptr: silently).
bool lookup(JniMethodInfo& m, const std::string& cls, const char* method, const char* sig,
            const char* missingName) {
    if (JniMethodInfo::getStaticMethodInfo(m, cls, method, sig)) return true;
    logMissing(missingName);
    return false;
}

// The arguments go through C varargs, so each must already have the JNI type that sig names; hence
// jint(arg) in the callers.
template <class... Args>
void callVoid(const std::string& cls, const char* method, const char* sig, const char* missingName,
              Args... args) {
    JniMethodInfo m;
    if (!lookup(m, cls, method, sig, missingName)) return;
    m.env->CallStaticVoidMethod(m.classID, m.methodID, args...);
    callFailed(m.env, cls, method);
}

// false stands for a missing method and a thrown exception as well as for a Java false.
template <class... Args>
bool callBool(const std::string& cls, const char* method, const char* sig, const char* missingName,
              Args... args) {
    JniMethodInfo m;
    if (!lookup(m, cls, method, sig, missingName)) return false;
    const jboolean r = m.env->CallStaticBooleanMethod(m.classID, m.methodID, args...);
    if (callFailed(m.env, cls, method)) return false;
    return r != JNI_FALSE;
}

}  // namespace

JniHost::JniHost(std::string adClass, std::string cpiClass)
    : adClass_(std::move(adClass)), cpiClass_(std::move(cpiClass)) {}

void JniHost::showBannerAd(int arg) { callVoid(adClass_, "showBannerAd", "(I)V", "showBannerAd", jint(arg)); }

// If closeBannerAd is missing, the log says dismissBannerAd.
void JniHost::closeBannerAd() { callVoid(adClass_, "closeBannerAd", "()V", "dismissBannerAd"); }

// A missing hasFullAd is logged as showFullAd, so that line alone does not tell which of the two
// is absent.
bool JniHost::hasFullAd(int arg) { return callBool(adClass_, "hasFullAd", "(I)Z", "showFullAd", jint(arg)); }

void JniHost::showFullAd(int arg) { callVoid(adClass_, "showFullAd", "(I)V", "showFullAd", jint(arg)); }

bool JniHost::hasRewardAd() { return callBool(adClass_, "hasRewardAd", "()Z", "hasRewardAd"); }

void JniHost::showRewardAd(int rewardId) {
    callVoid(adClass_, "showRewardAd", "(I)V", "showRewardAd", jint(rewardId));
}

void JniHost::trackEvent(const std::string& name, const std::string& value) {
    static const char* const kMethod = "trackEvent";
    JniMethodInfo m;
    if (!lookup(m, adClass_, kMethod, "(Ljava/lang/String;Ljava/lang/String;)V", nullptr)) return;
    JniLocalRef<jstring> jname(m.env, JniHelper::newString(m.env, name));
    if (!jname) return;
    JniLocalRef<jstring> jvalue(m.env, JniHelper::newString(m.env, value));
    // On this early return jname's destructor frees the first string; newString has already
    // cleared its own exception.
    if (!jvalue) return;
    m.env->CallStaticVoidMethod(m.classID, m.methodID, jname.get(), jvalue.get());
    callFailed(m.env, adClass_, kMethod);
}

bool JniHost::checkWifiAndGPRS() { return callBool(cpiClass_, "checkWifiAndGPRS", "()Z", nullptr); }

void JniHost::openMarket(const std::string& link) {
    static const char* const kMethod = "openMarket";
    JniMethodInfo m;
    if (!lookup(m, cpiClass_, kMethod, "(Ljava/lang/String;)V", nullptr)) return;
    JniLocalRef<jstring> jlink(m.env, JniHelper::newString(m.env, link));
    if (!jlink) return;
    m.env->CallStaticVoidMethod(m.classID, m.methodID, jlink.get());
    callFailed(m.env, cpiClass_, kMethod);
}

void JniHost::rateUs(const std::string& className) {
    // className may be written with dots or slashes; an empty one means cpiClass_.
    callVoid(className.empty() ? cpiClass_ : className, "rateUs", "()V", "rateUs");
}
