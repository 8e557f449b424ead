// Our own small JNI layer: finds the Java VM for the calling thread, looks up
// static methods by class name and signature, and treats a class or method that
// cannot be found as "not available" instead of leaving a Java error pending.
#pragma once
#include <jni.h>

#include <string>

class JniHelper {
public:
    // Set once: by JNI_OnLoad in the app's library, or by a test after creating a VM.
    static void setJavaVM(JavaVM* vm);
    static JavaVM* getJavaVM();
    // The calling thread's env, attaching the thread first when it is not attached
    // (such a thread is detached again when it ends). nullptr without a VM.
    static JNIEnv* getEnv();

    // FindClass wants slashes; callers write either form ("com.qz.ad.QZAd").
    static std::string toJniClassName(const std::string& name);

    // Clears a pending Java exception; true if there was one.
    static bool clearException(JNIEnv* env);
    // Java string (local ref) of UTF-8 text, invalid bytes as U+FFFD; nullptr on failure.
    static jstring newString(JNIEnv* env, const std::string& utf8);
};

// A static method found by getStaticMethodInfo. Owns the local class reference.
struct JniMethodInfo {
    JNIEnv* env = nullptr;
    jclass classID = nullptr;
    jmethodID methodID = nullptr;

    JniMethodInfo() = default;
    JniMethodInfo(const JniMethodInfo&) = delete;
    JniMethodInfo& operator=(const JniMethodInfo&) = delete;
    ~JniMethodInfo() {
        if (env && classID) env->DeleteLocalRef(classID);
    }

    // false when there is no VM or the class or method cannot be found.
    static bool getStaticMethodInfo(JniMethodInfo& info, const std::string& className, const char* methodName,
                                    const char* signature);
};

// Deletes a local reference when it goes out of scope (natively attached threads
// never return to Java, so nothing else would free it).
template <class T>
class JniLocalRef {
public:
    JniLocalRef(JNIEnv* env, T ref) : env_(env), ref_(ref) {}
    JniLocalRef(const JniLocalRef&) = delete;
    JniLocalRef& operator=(const JniLocalRef&) = delete;
    ~JniLocalRef() {
        if (ref_) env_->DeleteLocalRef(ref_);
    }
    T get() const { return ref_; }
    explicit operator bool() const { return ref_ != nullptr; }

private:
    JNIEnv* env_;
    T ref_;
};
