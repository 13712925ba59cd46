#include "game/app/ZuBridge.h"

namespace {
const ZuBridge::BridgeHost* s_host = nullptr;
}

void ZuBridge::setHost(const BridgeHost* host) { s_host = host; }

void ZuBridge::sendUMEvent(int level, int kind) {
    if (s_host && s_host->sendLevelLog) s_host->sendLevelLog(level, kind);
}

void ZuBridge::delayShowInterstitialAd(float delaySeconds, int kind) {
    if (s_host && s_host->delayShowInterstitial) s_host->delayShowInterstitial(delaySeconds, kind);
}

float ZuBridge::getBannerInScreenRate() { return 0.f; }

bool ZuBridge::hasInterstitialAd() { return false; }

bool ZuBridge::hasRewardVideoAds() { return false; }
