#include "JniBridge.h"

#include <utility>

#include "engine/base/Log.h"

namespace sugarlane::phone {
namespace {

JavaVM* s_vm = nullptr;

// Drops a pending exception; true when there was one.
bool dropPending(JNIEnv* env) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    return true;
}

// The exception's toString(), every step checked (describing it may fail too).
std::string describe(JNIEnv* env, jthrowable thrown) {
    std::string reason = "an exception";
    jclass type = env->GetObjectClass(thrown);
    jmethodID toString = env->GetMethodID(type, "toString", "()Ljava/lang/String;");
    if (dropPending(env)) toString = nullptr;
    auto text = toString ? static_cast<jstring>(env->CallObjectMethod(thrown, toString)) : nullptr;
    if (dropPending(env)) text = nullptr;
    if (text) {
        if (const char* chars = env->GetStringUTFChars(text, nullptr)) {
            reason = chars;
            env->ReleaseStringUTFChars(text, chars);
        }
        dropPending(env);
        env->DeleteLocalRef(text);
    }
    env->DeleteLocalRef(type);
    return reason;
}

// True when an exception was pending; it is cleared, so the next JNI call is
// legal, and described to the log once per method.
bool clearPending(JNIEnv* env, const std::string& what) {
    if (!env->ExceptionCheck()) return false;
    jthrowable thrown = env->ExceptionOccurred();
    env->ExceptionClear();
    const std::string reason = thrown ? describe(env, thrown) : "an exception";
    if (thrown) env->DeleteLocalRef(thrown);
    engine::log::errorOnce("jni:" + what, "bridge: " + what + " failed (" + reason + "); using the default");
    return true;
}

}  // namespace

JavaVM* loadedVm() { return s_vm; }

JniBridgeHost::JniBridgeHost(JavaVM* vm, std::string package) : m_vm(vm), m_package(std::move(package)) {}

JNIEnv* JniBridgeHost::env() {
    if (!m_vm) return nullptr;
    void* env = nullptr;
    if (m_vm->GetEnv(&env, JNI_VERSION_1_6) != JNI_OK) {
        engine::log::errorOnce("jni:thread", "bridge: this thread is not attached to the Java VM; using the defaults");
        return nullptr;
    }
    return static_cast<JNIEnv*>(env);
}

template <class Call>
bool JniBridgeHost::callStatic(const char* cls, const char* method, const char* sig, Call&& call) {
    JNIEnv* e = env();
    if (!e) return false;
    const std::string className = m_package + "/" + cls;
    const std::string what = className + "." + method + sig;
    jclass c = e->FindClass(className.c_str());
    if (!c) {
        clearPending(e, what);
        return false;
    }
    jmethodID m = e->GetStaticMethodID(c, method, sig);
    bool ok = !clearPending(e, what) && m;  // a missing method leaves NoSuchMethodError pending
    if (ok) {
        call(e, c, m);
        ok = !clearPending(e, what);
    }
    e->DeleteLocalRef(c);
    return ok;
}

std::optional<int> JniBridgeHost::hasInterstitial() {
    int answer = 0;
    if (!callStatic("AdsController", "hasInterstitial", "()Z",
                    [&](JNIEnv* e, jclass c, jmethodID m) { answer = e->CallStaticBooleanMethod(c, m); }))
        return std::nullopt;
    return answer;
}

std::optional<int> JniBridgeHost::hasRewardVideoAds() {
    int answer = 0;
    if (!callStatic("AdsController", "hasRewardVideoAds", "()Z",
                    [&](JNIEnv* e, jclass c, jmethodID m) { answer = e->CallStaticBooleanMethod(c, m); }))
        return std::nullopt;
    return answer;
}

void JniBridgeHost::showRewardVideoAds(int code) {
    callStatic("AdsController", "showRewardVideoAds", "(I)V",
               [&](JNIEnv* e, jclass c, jmethodID m) { e->CallStaticVoidMethod(c, m, jint(code)); });
}

void JniBridgeHost::delayShowInterstitial(float delaySeconds, int kind) {
    callStatic("AdsController", "delayShowInterstitial", "(FI)V", [&](JNIEnv* e, jclass c, jmethodID m) {
        e->CallStaticVoidMethod(c, m, jfloat(delaySeconds), jint(kind));
    });
}

std::optional<float> JniBridgeHost::getBannerInScreenRate() {
    float answer = 0.f;
    if (!callStatic("AdsController", "getBannerInScreenRate", "()F",
                    [&](JNIEnv* e, jclass c, jmethodID m) { answer = e->CallStaticFloatMethod(c, m); }))
        return std::nullopt;
    return answer;
}

void JniBridgeHost::sendLevelLog(int level, int kind) {
    callStatic("AppActivity", "sendLevelLog", "(II)V",
               [&](JNIEnv* e, jclass c, jmethodID m) { e->CallStaticVoidMethod(c, m, jint(level), jint(kind)); });
}

void JniBridgeHost::rateApp() {
    callStatic("CPController", "rateApp", "()V", [](JNIEnv* e, jclass c, jmethodID m) { e->CallStaticVoidMethod(c, m); });
}

void JniBridgeHost::exitAlert() {
    callStatic("CPController", "exitAlert", "()V", [](JNIEnv* e, jclass c, jmethodID m) { e->CallStaticVoidMethod(c, m); });
}

void JniBridgeHost::showPopWindow() {
    callStatic("CPController", "showPopWindow", "()V",
               [](JNIEnv* e, jclass c, jmethodID m) { e->CallStaticVoidMethod(c, m); });
}

}  // namespace sugarlane::phone

// ---- the natives the host calls, under JNI's names --------------------------------

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    sugarlane::phone::s_vm = vm;
    return JNI_VERSION_1_6;
}

// The same for a copy of the game linked into the program that starts the VM
// (JNI's rule for a built-in library named "sugarlane", which must ask for
// JNI 1.8 at least).
JNIEXPORT jint JNICALL JNI_OnLoad_sugarlane(JavaVM* vm, void* reserved) {
    JNI_OnLoad(vm, reserved);
    return JNI_VERSION_1_8;
}

// Any host thread: only queues the payout for the main thread.
JNIEXPORT void JNICALL Java_sugarlane_host_AdsController_rewardedVideoOnRedward(JNIEnv*, jclass, jint /*unused*/,
                                                                              jint code) {
    ZuBridge::rewardedVideoOnRedward(code);
}

JNIEXPORT jint JNICALL Java_sugarlane_host_AdsController_getTopLevel(JNIEnv*, jclass) { return ZuBridge::getTopLevel(); }

}  // extern "C"
