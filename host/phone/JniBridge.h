#pragma once
// The phone's host side: the bridge's calls go through JNI to static
// methods of three host classes of the application (the ads controller, the
// activity, the cross-promotion controller) in one Java package. The host
// calls back through two native methods of its ads controller, exported
// under JNI's names: rewardedVideoOnRedward(int unused, int code) queues a
// reward payout onto the main thread, getTopLevel() answers the highest open
// level. JNI_OnLoad keeps the Java VM.
//
// Every lookup and every call is checked: a missing class or method, or a
// host method that throws, leaves no exception pending (the next JNI call
// would be illegal), gives the bridge's default and is logged once per
// method. Calls run on the main thread, which the host has attached to the VM.

#include <jni.h>

#include <optional>
#include <string>

#include "game/app/ZuBridge.h"

namespace sugarlane::phone {

// The Java package of the host classes, in JNI's form.
inline constexpr const char* HOST_PACKAGE = "sugarlane/host";

class JniBridgeHost : public BridgeHost {
public:
    // `package` names the host classes' package in JNI's form ("a/b").
    explicit JniBridgeHost(JavaVM* vm, std::string package = HOST_PACKAGE);

    std::optional<int> hasInterstitial() override;
    std::optional<int> hasRewardVideoAds() override;
    void showRewardVideoAds(int code) override;
    void delayShowInterstitial(float delaySeconds, int kind) override;
    std::optional<float> getBannerInScreenRate() override;
    void sendLevelLog(int level, int kind) override;
    void rateApp() override;
    void exitAlert() override;
    void showPopWindow() override;

private:
    // Looks up `cls`.`method` with JNI signature `sig` and hands it to
    // `call`; false when the class or the method is missing or the call
    // threw (the exception cleared and logged once).
    template <class Call>
    bool callStatic(const char* cls, const char* method, const char* sig, Call&& call);
    JNIEnv* env();

    JavaVM* m_vm;
    std::string m_package;
};

// The VM that loaded the game's library (JNI_OnLoad), or null.
JavaVM* loadedVm();

}  // namespace sugarlane::phone
