/*
 * Keeps one process-wide Java VM pointer and derives from it a JNIEnv for whichever thread calls.
 * setJavaVM must run first; until then getEnv returns null and method lookups report false. Failed
 * lookups and string creation clear the Java exception they raised, so the caller can go on using
 * JNI.
 */
#include "host/jni/JniHelper.h"

#include <algorithm>
#include <atomic>

#include "engine/base/Log.h"
#include "game/host/Utf8.h"

namespace {

std::atomic<JavaVM*> g_vm{nullptr};
// Shared by all threads, so the missing VM is logged once per process and not at every host call.
std::atomic<bool> g_warnedNoVm{false};

// Detaches a thread that we attached, when the thread ends.
struct ThreadAttachment {
    // Set only on threads that getEnv attached itself; it stays null on threads that belong to
    // Java, which must not be detached here.
    JavaVM* vm = nullptr;
    ~ThreadAttachment() {
        if (vm) vm->DetachCurrentThread();
    }
};
thread_local ThreadAttachment t_attachment;

}  // namespace

void JniHelper::setJavaVM(JavaVM* vm) { g_vm.store(vm, std::memory_order_release); }

JavaVM* JniHelper::getJavaVM() { return g_vm.load(std::memory_order_acquire); }

JNIEnv* JniHelper::getEnv() {
    JavaVM* vm = getJavaVM();
    if (!vm) {
        if (!g_warnedNoVm.exchange(true)) eng::log("jni: no Java VM set; host calls count as not available");
        return nullptr;
    }
    JNIEnv* env = nullptr;
    // Asking first leaves an already attached thread as it is; only JNI_EDETACHED leads on to
    // attaching.
    const jint rc = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (rc == JNI_OK) return env;
    if (rc != JNI_EDETACHED) {
        eng::log("jni: GetEnv failed (%d); host call skipped", static_cast<int>(rc));
        return nullptr;
    }
    if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK || !env) {
        eng::log("jni: cannot attach this thread to the Java VM; host call skipped");
        return nullptr;
    }
    // Recorded only after attaching has worked; from here on the thread's exit detaches it.
    t_attachment.vm = vm;
    return env;
}

std::string JniHelper::toJniClassName(const std::string& name) {
    std::string out = name;
    std::replace(out.begin(), out.end(), '.', '/');
    return out;
}

bool JniHelper::clearException(JNIEnv* env) {
    // Most JNI calls are not allowed while an exception is pending, so failure paths come through
    // here before they use env again.
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    return true;
}

jstring JniHelper::newString(JNIEnv* env, const std::string& utf8) {
    // NewStringUTF wants modified UTF-8 and must not see invalid bytes: go through UTF-16.
    const std::u16string text = utf8::toUtf16(utf8);
    // The cast below reinterprets the UTF-16 buffer in place, which needs units of equal size.
    static_assert(sizeof(jchar) == sizeof(char16_t), "jchar is UTF-16");
    jstring s = env->NewString(reinterpret_cast<const jchar*>(text.data()), static_cast<jsize>(text.size()));
    if (!s) {
        clearException(env);
        eng::log("jni: cannot make a Java string (%zu bytes); host call skipped", utf8.size());
    }
    return s;
}

// Fills info only when both class and method were found; on any failure it keeps its earlier
// contents.
bool JniMethodInfo::getStaticMethodInfo(JniMethodInfo& info, const std::string& className,
                                        const char* methodName, const char* signature) {
    JNIEnv* env = JniHelper::getEnv();
    if (!env) return false;
    jclass cls = env->FindClass(JniHelper::toJniClassName(className).c_str());
    if (!cls) {
        JniHelper::clearException(env);  // NoClassDefFoundError
        return false;
    }
    jmethodID id = env->GetStaticMethodID(cls, methodName, signature);
    if (!id) {
        JniHelper::clearException(env);  // NoSuchMethodError
        env->DeleteLocalRef(cls);
        return false;
    }
    // A reused info still owns the class reference of its last lookup, which is released through
    // the env it came from before being overwritten.
    if (info.env && info.classID) info.env->DeleteLocalRef(info.classID);
    info.env = env;
    info.classID = cls;
    info.methodID = id;
    return true;
}
