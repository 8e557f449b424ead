// The JNI host inside a real JVM, against the Java test doubles in java/.
#include "host/jni/JniHost.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <jni.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "game/host/JniMethods.h"
#include "game/host/QZAdSDK.h"
#include "host/jni/JniHelper.h"

// A JVM calls JNI_OnLoad by itself only for a library it loads. Here the code is linked into the
// test executable, so the function is declared for mainEnv to call.
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*);

namespace {

// One JVM per process; the main thread stays attached.
JNIEnv* mainEnv() {
    // The initializer runs once, on the first call, and attaches the calling thread as the JVM's
    // main thread. The result belongs to that thread, so the helpers built on it must be called
    // from there too. After a failed start the null is kept and returned by later calls as well.
    static JNIEnv* env = [] {
        static std::string cp = std::string("-Djava.class.path=") + JNI_TEST_CLASSPATH;
        JavaVMOption opts[2];
        opts[0].optionString = const_cast<char*>(cp.c_str());
        // Lets the JVM check how JNI is used and print warnings, which the test for local
        // references searches for.
        opts[1].optionString = const_cast<char*>("-Xcheck:jni");
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = 2;
        args.options = opts;
        // An option the JVM does not know makes the start fail instead of being skipped.
        args.ignoreUnrecognized = JNI_FALSE;
        JavaVM* vm = nullptr;
        JNIEnv* e = nullptr;
        if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&e), &args) != JNI_OK)
            return static_cast<JNIEnv*>(nullptr);
        JNI_OnLoad(vm, nullptr);
        // The app's library would be found by name; a test executable registers it.
        jclass ad = e->FindClass("com/qz/ad/QZAd");
        // The signature means a boolean and an int in and nothing out. It has to match the native
        // method declared in the Java class, or RegisterNatives fails.
        JNINativeMethod m{const_cast<char*>("rewardResult"), const_cast<char*>("(ZI)V"),
                          reinterpret_cast<void*>(&Java_com_qz_ad_QZAd_rewardResult)};
        if (!ad || e->RegisterNatives(ad, &m, 1) != JNI_OK) return static_cast<JNIEnv*>(nullptr);
        e->DeleteLocalRef(ad);
        return e;
    }();
    return env;
}

// Goes through Java's own String.getBytes, because GetStringUTFChars gives modified UTF-8: a
// character outside the BMP, such as the one used in the trackEvent test, would come back as two
// three-byte surrogates and not equal the literal. On failure it records a test failure and
// returns an empty string.
std::string utf8Of(JNIEnv* env, jstring s) {
    jclass strCls = env->FindClass("java/lang/String");
    jmethodID getBytes = env->GetMethodID(strCls, "getBytes", "(Ljava/lang/String;)[B");
    jstring cs = env->NewStringUTF("UTF-8");
    auto bytes = static_cast<jbyteArray>(env->CallObjectMethod(s, getBytes, cs));
    if (env->ExceptionCheck() || !bytes) {
        // Cleared before anything else happens, because most JNI calls are not allowed while an
        // exception is pending.
        env->ExceptionClear();
        ADD_FAILURE() << "String.getBytes failed";
        return "";
    }
    std::string out(static_cast<size_t>(env->GetArrayLength(bytes)), '\0');
    env->GetByteArrayRegion(bytes, 0, static_cast<jsize>(out.size()), reinterpret_cast<jbyte*>(&out[0]));
    env->DeleteLocalRef(bytes);
    env->DeleteLocalRef(cs);
    env->DeleteLocalRef(strCls);
    return out;
}

// The calls a test double recorded since the last drain.
std::vector<std::string> drain(const char* cls) {
    JNIEnv* env = mainEnv();
    jclass c = env->FindClass(cls);
    jmethodID m = env->GetStaticMethodID(c, "drain", "()[Ljava/lang/String;");
    auto arr = static_cast<jobjectArray>(env->CallStaticObjectMethod(c, m));
    std::vector<std::string> out;
    if (env->ExceptionCheck() || !arr) {
        env->ExceptionClear();
        ADD_FAILURE() << cls << ".drain failed";
        return out;
    }
    for (jsize i = 0; i < env->GetArrayLength(arr); ++i) {
        auto s = static_cast<jstring>(env->GetObjectArrayElement(arr, i));
        out.push_back(utf8Of(env, s));
        // Released inside the loop, so that a long record does not pile up one local reference per
        // entry.
        env->DeleteLocalRef(s);
    }
    env->DeleteLocalRef(arr);
    env->DeleteLocalRef(c);
    return out;
}

// Changes a static boolean in a Java test double, which steers its later answers. The field is
// looked up by name and by type Z, so both must match the Java declaration.
void setFlag(const char* cls, const char* field, bool value) {
    JNIEnv* env = mainEnv();
    jclass c = env->FindClass(cls);
    env->SetStaticBooleanField(c, env->GetStaticFieldID(c, field, "Z"), value ? JNI_TRUE : JNI_FALSE);
    env->DeleteLocalRef(c);
}

// Makes the Java double report a reward from a thread of its own. Callers check the handler's
// count right after this returns, so the result has to be delivered by then.
void rewardFromJavaThread(bool success, int id) {
    JNIEnv* env = mainEnv();
    jclass c = env->FindClass("com/qz/ad/QZAd");
    env->CallStaticVoidMethod(c, env->GetStaticMethodID(c, "rewardFromThread", "(ZI)V"),
                              success ? JNI_TRUE : JNI_FALSE, static_cast<jint>(id));
    // A fatal assertion leaves only this helper; the test that called it goes on.
    ASSERT_FALSE(env->ExceptionCheck());
    env->DeleteLocalRef(c);
}

// What the JVM writes to stdout (its -Xcheck:jni warnings) while fn runs.
template <class F>
std::string jvmOutputOf(F fn) {
    char path[] = "/tmp/pairlink_jni_XXXXXX";
    const int fd = mkstemp(path);
    // Flushing before the switch keeps earlier buffered text out of the capture, and flushing
    // after fn gets its last text into it. The descriptor itself is redirected, because the JVM's
    // output does not pass through the test's own streams.
    fflush(stdout);
    // Keeps the real stdout open under another number, so it can be put back after fn.
    const int saved = dup(1);
    dup2(fd, 1);
    fn();
    fflush(stdout);
    dup2(saved, 1);
    close(saved);
    close(fd);
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    unlink(path);
    return ss.str();
}

// Fixture for the tests that reach Java. It starts each test with empty records in the doubles and
// collects log lines, and afterwards clears the global sink, callback and host.
class JniHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(mainEnv(), nullptr) << "cannot start the JVM with " << JNI_TEST_CLASSPATH;
        // The doubles keep their records in static Java state that outlives a test, so leftovers
        // are dropped first.
        drain("com/qz/ad/QZAd");
        drain("com/qz/adscpi/QZAdsCpi");
        drain("com/qz/old/QZAdOld");
        // The sink refers to this fixture, so TearDown has to remove it before the object goes
        // away. It takes the lock because a line can come from another thread, as with a dropped
        // reward result.
        eng::setLogSink([this](const std::string& line) {
            std::lock_guard<std::mutex> l(mu_);
            lines_.push_back(line);
        });
    }
    void TearDown() override {
        eng::setLogSink(nullptr);
        QZAdSDK::rewardAdCallback_ = nullptr;
        setCurrentHost(nullptr);
        // An exception left pending would disturb the JNI calls of the next test, as all tests
        // share one JVM and one main thread.
        EXPECT_FALSE(mainEnv()->ExceptionCheck()) << "a Java exception was left pending";
    }
    // Returns a copy made under the lock and keeps the lines, unlike drain, which empties the
    // record it reads.
    std::vector<std::string> logLines() {
        std::lock_guard<std::mutex> l(mu_);
        return lines_;
    }

    std::mutex mu_;
    std::vector<std::string> lines_;
};

TEST_F(JniHostTest, EveryCallReachesJavaWithItsArguments) {
    setCurrentHost(std::make_unique<JniHost>());
    setFlag("com/qz/ad/QZAd", "fullReady", true);
    setFlag("com/qz/ad/QZAd", "rewardReady", false);
    setFlag("com/qz/adscpi/QZAdsCpi", "network", true);

    JniMethods::showBannerAd(0);
    JniMethods::closeBannerAd();
    EXPECT_TRUE(JniMethods::hasFullAd(2));
    JniMethods::showFullAd(2);
    EXPECT_FALSE(JniMethods::hasRewardAd());
    // Changing the flag between two calls shows that Java is asked each time and the first answer
    // is not remembered.
    setFlag("com/qz/ad/QZAd", "rewardReady", true);
    EXPECT_TRUE(JniMethods::hasRewardAd());
    JniMethods::showRewardAd(7);
    JniMethods::trackEvent("Level_Start");
    JniMethods::trackEvent("Mode_In", "mode_id_3");
    // Non-ASCII, a character outside the BMP, and a byte that is not UTF-8.
    JniMethods::trackEvent("主题", "é,🎉,\xff");
    EXPECT_TRUE(JniMethods::checkWifiAndGPRS());
    setFlag("com/qz/adscpi/QZAdsCpi", "network", false);
    EXPECT_FALSE(JniMethods::checkWifiAndGPRS());
    JniMethods::openMarket("market://details?id=com.qz.game&ref=中");
    JniMethods::rateUs();

    // Ad calls and events go to one Java class, network and market calls to the other, so each
    // record is checked for itself. In the third event the byte 0xFF arrives as U+FFFD, while the
    // character outside the BMP arrives whole.
    EXPECT_EQ(drain("com/qz/ad/QZAd"), (std::vector<std::string>{
                                           "showBannerAd|0",
                                           "closeBannerAd",
                                           "hasFullAd|2",
                                           "showFullAd|2",
                                           "hasRewardAd",
                                           "hasRewardAd",
                                           "showRewardAd|7",
                                           "trackEvent|Level_Start|default,default",
                                           "trackEvent|Mode_In|mode_id_3",
                                           "trackEvent|主题|é,🎉,\xEF\xBF\xBD",
                                       }));
    EXPECT_EQ(drain("com/qz/adscpi/QZAdsCpi"), (std::vector<std::string>{
                                                   "checkWifiAndGPRS",
                                                   "checkWifiAndGPRS",
                                                   "openMarket|market://details?id=com.qz.game&ref=中",
                                                   "rateUs",
                                               }));
    EXPECT_TRUE(logLines().empty());
}

TEST_F(JniHostTest, MissingClassAnswersNotAvailableAndLogsAdCalls) {
    // One name is written with dots and the other with slashes; both must end as a class that is
    // not found.
    JniHost host("com.qz.nothere.QZAd", "com/qz/nothere/QZAdsCpi");
    host.showBannerAd(0);
    host.closeBannerAd();
    EXPECT_FALSE(host.hasFullAd(2));
    host.showFullAd(2);
    EXPECT_FALSE(host.hasRewardAd());
    host.showRewardAd(1);
    host.trackEvent("Level_Start", "default,default");
    EXPECT_FALSE(host.checkWifiAndGPRS());
    host.openMarket("market://details?id=x");
    host.rateUs("com.qz.nothere.QZAdsCpi");

    // Ten calls leave seven lines: trackEvent, checkWifiAndGPRS and openMarket fail silently. The
    // logged name can differ from the call: closeBannerAd is reported as dismissBannerAd and
    // hasFullAd as showFullAd.
    EXPECT_EQ(logLines(), (std::vector<std::string>{
                              "jni:此函数不存在showBannerAd()",
                              "jni:此函数不存在dismissBannerAd()",
                              "jni:此函数不存在showFullAd()",
                              "jni:此函数不存在showFullAd()",
                              "jni:此函数不存在hasRewardAd()",
                              "jni:此函数不存在showRewardAd()",
                              "jni:此函数不存在rateUs()",
                          }));
}

TEST_F(JniHostTest, AbsentOrMismatchedMethodsAreNotCalledButOthersAre) {
    // The same old class serves for both names. A method counts as present only if its name and
    // whole signature match, the return type included.
    JniHost host("com.qz.old.QZAdOld", "com.qz.old.QZAdOld");
    host.showBannerAd(0);                   // present
    host.closeBannerAd();                   // absent (the class has dismissBannerAd)
    EXPECT_FALSE(host.hasRewardAd());       // returns int there
    host.showRewardAd(4);                   // takes a String there
    host.trackEvent("A", "B");              // takes one argument there
    EXPECT_FALSE(host.checkWifiAndGPRS());  // takes an int there

    // The one method that matches is called although the others are missing. Of the five that do
    // not match, trackEvent and checkWifiAndGPRS log nothing.
    EXPECT_EQ(drain("com/qz/old/QZAdOld"), (std::vector<std::string>{"showBannerAd|0"}));
    EXPECT_EQ(logLines(), (std::vector<std::string>{
                              "jni:此函数不存在dismissBannerAd()",
                              "jni:此函数不存在hasRewardAd()",
                              "jni:此函数不存在showRewardAd()",
                          }));
}

TEST_F(JniHostTest, JavaExceptionIsClearedAndCountsAsNotAvailable) {
    JniHost host;
    setFlag("com/qz/ad/QZAd", "rewardReady", true);
    // The flag makes a single call throw. The first hasRewardAd therefore reads as false although
    // the ad is ready, and the second gives the true answer.
    setFlag("com/qz/ad/QZAd", "throwNext", true);
    EXPECT_FALSE(host.hasRewardAd());
    EXPECT_FALSE(mainEnv()->ExceptionCheck());
    EXPECT_TRUE(host.hasRewardAd());
    setFlag("com/qz/ad/QZAd", "throwNext", true);
    host.trackEvent("X", "Y");
    // Follows a call that threw, to show that the next one still gets through.
    host.showBannerAd(0);

    // The calls that threw are listed too, because the double records a call before it throws.
    EXPECT_EQ(drain("com/qz/ad/QZAd"),
              (std::vector<std::string>{"hasRewardAd", "hasRewardAd", "trackEvent|X|Y", "showBannerAd|0"}));
    EXPECT_EQ(logLines(), (std::vector<std::string>{
                              "jni: com.qz.ad.QZAd.hasRewardAd threw a Java exception; ignored",
                              "jni: com.qz.ad.QZAd.trackEvent threw a Java exception; ignored",
                          }));
}

TEST_F(JniHostTest, CallsReleaseTheirLocalReferences) {
    // The main thread never returns to Java, so a leaked reference would stay; the
    // checked JNI warns once more than 32 are alive.
    JniHost present;
    JniHost absent("com.qz.nothere.QZAd", "com.qz.nothere.QZAdsCpi");
    const std::string out = jvmOutputOf([&] {
        // With 40 rounds, a single reference leaked per round would already pass the limit of 32.
        // The absent host covers the paths that stop early because the class is not found.
        for (int i = 0; i < 40; ++i) {
            for (JniHost* h : {&present, &absent}) {
                h->showBannerAd(0);
                h->hasRewardAd();
                h->trackEvent("Level_Start", "default,default");
                h->openMarket("market://details?id=x");
                h->checkWifiAndGPRS();
                h->rateUs(JniHost::kCpiClass);
            }
        }
    });
    EXPECT_EQ(out.find("WARNING"), std::string::npos) << out;
    drain("com/qz/ad/QZAd");
    drain("com/qz/adscpi/QZAdsCpi");
}

TEST_F(JniHostTest, CallFromAThreadOfOurOwnAttachesIt) {
    JniHost host;
    for (int i = 0; i < 2; ++i) {  // the second thread finds the first one detached again
        // i is captured by reference, which works because the join ends the thread before the loop
        // changes i.
        std::thread t([&] { host.trackEvent("Thread", std::to_string(i)); });
        t.join();
    }
    EXPECT_EQ(drain("com/qz/ad/QZAd"),
              (std::vector<std::string>{"trackEvent|Thread|0", "trackEvent|Thread|1"}));
}

TEST_F(JniHostTest, NoVmMeansNothingIsAvailable) {
    // The VM pointer is global and later tests need it, so it is kept here and put back after the
    // two calls.
    JavaVM* vm = JniHelper::getJavaVM();
    JniHelper::setJavaVM(nullptr);
    JniHost host;
    EXPECT_FALSE(host.hasRewardAd());
    EXPECT_FALSE(host.checkWifiAndGPRS());
    JniHelper::setJavaVM(vm);
    EXPECT_TRUE(drain("com/qz/ad/QZAd").empty());
    // Both calls find no VM, but that is logged once. The second line comes from hasRewardAd;
    // checkWifiAndGPRS adds none of its own.
    EXPECT_EQ(logLines(), (std::vector<std::string>{"jni: no Java VM set; host calls count as not available",
                                                    "jni:此函数不存在hasRewardAd()"}));
}

TEST_F(JniHostTest, RewardResultFromAJavaThreadReachesTheHandler) {
    struct Got {
        // success and thread are plain fields, so the handler writes them before the atomic id and
        // calls, and the test reads them only after loading those.
        std::atomic<int> calls{0};
        bool success = false;
        std::atomic<int> id{-1};
        std::thread::id thread;
    } got;
    // The handler refers to the local got, so the slot has to be emptied before the test body
    // ends.
    QZAdSDK::rewardAdCallback_ = [&](bool success, int id) {
        got.success = success;
        got.thread = std::this_thread::get_id();
        got.id.store(id, std::memory_order_release);
        got.calls.fetch_add(1);
    };

    rewardFromJavaThread(true, 5);
    EXPECT_EQ(got.calls.load(), 1);
    EXPECT_EQ(got.id.load(std::memory_order_acquire), 5);
    EXPECT_TRUE(got.success);
    // The handler runs right on the reporting thread and is not handed over to the main one.
    EXPECT_NE(got.thread, std::this_thread::get_id());

    rewardFromJavaThread(false, 3);
    EXPECT_EQ(got.calls.load(), 2);
    EXPECT_EQ(got.id.load(std::memory_order_acquire), 3);
    EXPECT_FALSE(got.success);

    // An empty slot drops the result.
    QZAdSDK::rewardAdCallback_ = nullptr;
    rewardFromJavaThread(true, 1);
    // The count stays at 2, so the third result did not reach the old handler.
    EXPECT_EQ(got.calls.load(), 2);
    EXPECT_EQ(logLines(),
              (std::vector<std::string>{"ads: reward result (true, 1) dropped: no handler installed"}));
}

}  // namespace
