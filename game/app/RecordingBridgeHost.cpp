/*
 * Each override appends its bridge name and its arguments, widened to double, to one list. A query
 * then returns the answer preset in its public field, so the question leaves a trace even when
 * that field is unset. The recorded names follow ZuBridge, not the override: exitAlert is stored
 * as exitCP.
 */
#include "game/app/RecordingBridgeHost.h"

#include <utility>

std::optional<int> RecordingBridgeHost::hasInterstitial() {
    record("hasInterstitialAd");
    return interstitialReady;
}

std::optional<int> RecordingBridgeHost::hasRewardVideoAds() {
    record("hasRewardVideoAds");
    return rewardVideoReady;
}

void RecordingBridgeHost::showRewardVideoAds(int code) { record("showRewardVideoAds", {double(code)}); }

void RecordingBridgeHost::delayShowInterstitial(float delaySeconds, int kind) {
    record("delayShowInterstitialAd", {double(delaySeconds), double(kind)});
}

std::optional<float> RecordingBridgeHost::getBannerInScreenRate() {
    record("getBannerInScreenRate");
    return bannerShare;
}

void RecordingBridgeHost::sendLevelLog(int level, int kind) { record("sendUMEvent", {double(level), double(kind)}); }

void RecordingBridgeHost::rateApp() { record("rateApp"); }

void RecordingBridgeHost::exitAlert() { record("exitCP"); }

void RecordingBridgeHost::showPopWindow() { record("showPopWindow"); }

// The exchange moves the list out and leaves an empty one behind; the preset answers stay as they
// are.
std::vector<BridgeCall> RecordingBridgeHost::takeCalls() { return std::exchange(m_calls, {}); }

void RecordingBridgeHost::record(const char* call, std::vector<double> args) { m_calls.push_back({call, std::move(args)}); }
