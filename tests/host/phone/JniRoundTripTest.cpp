// The phone bridge in a real Java VM started by the test with checked JNI
// (-Xcheck:jni): Java doubles of the three host classes answer set values
// and record the calls; a Java thread pays a reward and reads the level
// through the game's exported natives. Any message of the VM's JNI checks
// fails the test.

#include <gtest/gtest.h>
#include <jni.h>

#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "JniBridge.h"
#include "engine/platform/FileUtils.h"
#include "engine/layout/CSLoader.h"
#include "engine/backends/sdl/SdlImageDecoder.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/SettingsStore.h"
#include "game/app/GameApp.h"
#include "game/app/ZuBridge.h"
#include "game/catalogue/GameGlobals.h"
#include "game/screens/BuyCoinLayer.h"

// Under AddressSanitizer (scripts/asan.sh): the VM takes SIGSEGV for its own
// null checks and keeps memory to the end, so the sanitizer leaves both alone
// in this program.
extern "C" const char* __asan_default_options() { return "handle_segv=0:allow_user_segv_handler=1:detect_leaks=0"; }

namespace {

using sugarlane::phone::JniBridgeHost;

// Everything the VM prints comes through here (its vfprintf hook).
std::mutex g_vmOutputMutex;
std::string g_vmOutput;

jint JNICALL captureVmOutput(FILE*, const char* format, va_list args) {
    char text[2048];
    const int n = std::vsnprintf(text, sizeof text, format, args);
    std::lock_guard<std::mutex> lock(g_vmOutputMutex);
    g_vmOutput += text;
    return n;
}

std::string takeVmOutput() {
    std::lock_guard<std::mutex> lock(g_vmOutputMutex);
    std::string out;
    out.swap(g_vmOutput);
    return out;
}

// One VM per test process (a process can start only one); the main thread
// that starts it stays attached, as the phone's main thread is.
JNIEnv* vmEnv(JavaVM** vmOut = nullptr) {
    static JavaVM* vm = nullptr;
    static JNIEnv* env = [] {
        std::string classPath = std::string("-Djava.class.path=") + SUGARLANE_JAVA_DOUBLES;
        JavaVMOption options[] = {
            {classPath.data(), nullptr},
            {const_cast<char*>("-Xcheck:jni"), nullptr},
            {const_cast<char*>("vfprintf"), reinterpret_cast<void*>(&captureVmOutput)},
            {const_cast<char*>("-Xrs"), nullptr},  // the test keeps its own signal handling
            {const_cast<char*>("-XX:-UsePerfData"), nullptr},
            {const_cast<char*>("-XX:+UseSerialGC"), nullptr},
            {const_cast<char*>("-XX:TieredStopAtLevel=1"), nullptr},
        };
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = sizeof options / sizeof options[0];
        args.options = options;
        args.ignoreUnrecognized = JNI_FALSE;
        void* created = nullptr;
        if (JNI_CreateJavaVM(&vm, &created, &args) != JNI_OK) return static_cast<JNIEnv*>(nullptr);
        return static_cast<JNIEnv*>(created);
    }();
    if (vmOut) *vmOut = vm;
    return env;
}

JavaVM* vm() {
    JavaVM* out = nullptr;
    vmEnv(&out);
    return out;
}

// Calls a static Java method of the doubles; the test fails on a Java exception.
void callJava(const char* cls, const char* method, const char* sig, ...) {
    JNIEnv* env = vmEnv();
    jclass c = env->FindClass(cls);
    ASSERT_NE(c, nullptr) << cls;
    jmethodID m = env->GetStaticMethodID(c, method, sig);
    ASSERT_NE(m, nullptr) << method;
    va_list args;
    va_start(args, sig);
    env->CallStaticVoidMethodV(c, m, args);
    va_end(args);
    const bool threw = env->ExceptionCheck();
    if (threw) env->ExceptionDescribe();
    env->DeleteLocalRef(c);
    EXPECT_FALSE(threw) << cls << "." << method;
}

std::string javaRecord() {
    JNIEnv* env = vmEnv();
    jclass c = env->FindClass("sugarlane/host/Record");
    jmethodID take = env->GetStaticMethodID(c, "take", "()Ljava/lang/String;");
    auto text = static_cast<jstring>(env->CallStaticObjectMethod(c, take));
    env->DeleteLocalRef(c);
    if (env->ExceptionCheck() || !text) {
        env->ExceptionDescribe();
        ADD_FAILURE() << "Record.take() failed";
        return "";
    }
    const char* chars = env->GetStringUTFChars(text, nullptr);
    std::string out = chars;
    env->ReleaseStringUTFChars(text, chars);
    env->DeleteLocalRef(text);
    return out;
}

template <class T>
void setStatic(const char* cls, const char* field, T value) {
    JNIEnv* env = vmEnv();
    jclass c = env->FindClass(cls);
    if constexpr (std::is_same_v<T, bool>) env->SetStaticBooleanField(c, env->GetStaticFieldID(c, field, "Z"), value);
    else env->SetStaticIntField(c, env->GetStaticFieldID(c, field, "I"), value);
    env->DeleteLocalRef(c);
}

int getStaticInt(const char* cls, const char* field) {
    JNIEnv* env = vmEnv();
    jclass c = env->FindClass(cls);
    const int value = env->GetStaticIntField(c, env->GetStaticFieldID(c, field, "I"));
    env->DeleteLocalRef(c);
    return value;
}

class JniRoundTrip : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(vmEnv(), nullptr) << "no Java VM could be started";
        takeVmOutput();
        engine::Director::resetForTests();
        std::remove(storeFile().c_str());
        ASSERT_TRUE(engine::SettingsStore::getInstance().open(storeFile()));
        engine::log::resetOnce();
        engine::log::setSink([this](const std::string& line) { m_log.push_back(line); });
    }
    void TearDown() override {
        ZuBridge::setHost(nullptr);
        engine::log::setSink(nullptr);
        engine::Director::resetForTests();
        engine::SettingsStore::getInstance().close();
        std::remove(storeFile().c_str());
        EXPECT_FALSE(vmEnv()->ExceptionCheck()) << "a Java exception was left pending";
        const std::string vmSaid = takeVmOutput();
        EXPECT_EQ(vmSaid.find("WARNING"), std::string::npos) << vmSaid;
        EXPECT_EQ(vmSaid.find("FATAL"), std::string::npos) << vmSaid;
    }
    static std::string storeFile() { return ::testing::TempDir() + "sugarlane_jni_" + std::to_string(::getpid()) + ".db"; }
    std::vector<std::string> m_log;
};

TEST_F(JniRoundTrip, TheGameCallsTheHostAndTheHostPaysOnTheMainThread) {
    JniBridgeHost host(vm());
    ZuBridge::setHost(&host);
    EXPECT_FALSE(ZuBridge::hasInterstitialAd());
    EXPECT_TRUE(ZuBridge::hasRewardVideoAds());
    EXPECT_FLOAT_EQ(ZuBridge::getBannerInScreenRate(), 0.125f);
    EXPECT_EQ(sugarlane::phone::loadedVm(), vm()) << "the doubles loaded the game's natives (JNI_OnLoad_sugarlane)";
    ZuBridge::showRewardVideoAds(8001);
    AdsControl::delayFullAds(1.5f, 1);
    ZuBridge::sendUMEvent(7, 1);
    ZuBridge::rateApp();
    ZuBridge::exitCP();
    ZuBridge::showPopWindow();
    EXPECT_EQ(javaRecord(),
              "AdsController.hasInterstitial()\n"
              "AdsController.hasRewardVideoAds()\n"
              "AdsController.getBannerInScreenRate()\n"
              "AdsController.showRewardVideoAds(8001)\n"
              "AdsController.delayShowInterstitial(1.5,1)\n"
              "AppActivity.sendLevelLog(7,1)\n"
              "CPController.rateApp()\n"
              "CPController.exitAlert()\n"
              "CPController.showPopWindow()");

    // The player watched the coin shop's video: the host pays from its own thread.
    GameApp app;
    g_App = &app;
    const int coins = g_nCoin;
    storeAvailableLevelIndex(42);
    // The coin shop draws its generated layout.
    engine::SdlImageDecoder decoder;
    engine::Director::getInstance()->setImageDecoder(&decoder);
    engine::FileUtils::getInstance().setSearchPaths({SUGARLANE_GENERATED_ASSETS});
    engine::CSLoader::getInstance()->purge();
    engine::Ptr<BuyCoinLayer> shop(BuyCoinLayer::create());
    callJava("sugarlane/host/AdsController", "payFromHostThread", "(I)V", jint(8001));
    EXPECT_EQ(getStaticInt("sugarlane/host/AdsController", "topLevelSeen"), 42);
    EXPECT_EQ(g_nCoin, coins) << "the host's thread only queued the payout";
    engine::Director::getInstance()->mainLoop();
    EXPECT_EQ(g_nCoin, coins + 10) << "paid at the main thread's next frame";
    g_App = nullptr;
    // The shop's labels may note that this test binary has no font rasteriser.
    for (const std::string& line : m_log)
        if (line.find("font rasteriser") == std::string::npos) ADD_FAILURE() << line;
}

// A host method that throws leaves nothing pending: the bridge clears the
// exception, logs it once and the next call works.
TEST_F(JniRoundTrip, AThrowingHostMethodIsClearedAndLoggedOnce) {
    JniBridgeHost host(vm());
    ZuBridge::setHost(&host);
    setStatic("sugarlane/host/CPController", "storeMissing", true);
    ZuBridge::rateApp();
    ZuBridge::rateApp();
    EXPECT_FALSE(vmEnv()->ExceptionCheck());
    EXPECT_TRUE(ZuBridge::hasRewardVideoAds()) << "the next call after the failure works";
    ASSERT_EQ(m_log.size(), 1u);
    EXPECT_NE(m_log[0].find("no store on this device"), std::string::npos) << m_log[0];
    setStatic("sugarlane/host/CPController", "storeMissing", false);
    javaRecord();
}

// A host without the cross-promotion controller and without the banner
// query: the defaults, each missing method logged once, no JNI complaint.
TEST_F(JniRoundTrip, AMissingClassOrMethodGivesTheDefault) {
    JniBridgeHost host(vm(), "sugarlane/partial");
    ZuBridge::setHost(&host);
    EXPECT_TRUE(ZuBridge::hasInterstitialAd()) << "what the partial host has still answers";
    EXPECT_EQ(ZuBridge::getBannerInScreenRate(), 0.f);
    EXPECT_EQ(ZuBridge::getBannerInScreenRate(), 0.f);
    ZuBridge::rateApp();
    ZuBridge::exitCP();
    ZuBridge::showPopWindow();
    ZuBridge::sendUMEvent(3, 0);
    EXPECT_FALSE(vmEnv()->ExceptionCheck());
    EXPECT_EQ(m_log.size(), 4u) << "one line per missing method: the banner query and the controller's three";
}

// The check this file relies on: the VM's JNI checks do report to the
// captured output (an exception left pending across a JNI call).
TEST_F(JniRoundTrip, TheCapturedOutputShowsTheVmsJniWarnings) {
    JNIEnv* env = vmEnv();
    jclass missing = env->FindClass("sugarlane/host/NoSuchClass");
    EXPECT_EQ(missing, nullptr);
    ASSERT_TRUE(env->ExceptionCheck());
    jclass other = env->FindClass("java/lang/String");  // a call made with the exception pending
    if (other) env->DeleteLocalRef(other);
    env->ExceptionClear();
    const std::string vmSaid = takeVmOutput();
    EXPECT_NE(vmSaid.find("WARNING"), std::string::npos) << "the VM said: " << vmSaid;
}

}  // namespace
