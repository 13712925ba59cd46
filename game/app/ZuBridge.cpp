/*
 * Forwards the game's calls to one installed host and turns a missing or unusable answer into a
 * fixed default, so callers need not test for a host. Rewards come back another way: the code is
 * queued on the scheduler, and payReward looks for the dialog only when the main thread runs it.
 */
#include "game/app/ZuBridge.h"

#include <atomic>
#include <cmath>

#include "engine/director/Director.h"
#include "engine/scheduler/Scheduler.h"
#include "game/catalogue/GameGlobals.h"
#include "game/screens/BuyCoinLayer.h"
#include "game/screens/ContinueLayer.h"
#include "game/screens/DlgDailyBonus.h"

namespace {

// A plain pointer without a lock, so it belongs to the main thread; the two functions open to
// other threads do not touch it.
BridgeHost* s_host = nullptr;

// The banner may take at most half the screen: the tool and pause buttons
// stand at this share of 640 units and must stay on it.
constexpr float MAX_BANNER_SHARE = 0.5f;

bool hostTrue(const std::optional<int>& answer) { return answer && *answer == 1; }

}  // namespace

void ZuBridge::setHost(BridgeHost* host) { s_host = host; }

BridgeHost* ZuBridge::getHost() { return s_host; }

// ---- game to host -------------------------------------------------------------

bool ZuBridge::hasInterstitialAd() { return s_host && hostTrue(s_host->hasInterstitial()); }

bool ZuBridge::hasRewardVideoAds() { return s_host && hostTrue(s_host->hasRewardVideoAds()); }

void ZuBridge::showRewardVideoAds(int code) {
    if (s_host) s_host->showRewardVideoAds(code);
}

void ZuBridge::delayShowInterstitialAd(float delaySeconds, int kind) {
    if (s_host) s_host->delayShowInterstitial(delaySeconds, kind);
}

float ZuBridge::getBannerInScreenRate() {
    if (!s_host) return 0.f;
    const std::optional<float> share = s_host->getBannerInScreenRate();
    // NaN must be caught before the fmin below, which would ignore it and return 0.5, half the
    // screen. An answer of 0.12 passes unchanged and 0.7 becomes 0.5.
    if (!share || !std::isfinite(*share) || *share < 0.f) return 0.f;
    return std::fmin(*share, MAX_BANNER_SHARE);
}

void ZuBridge::sendUMEvent(int level, int kind) {
    if (s_host) s_host->sendLevelLog(level, kind);
}

void ZuBridge::rateApp() {
    if (s_host) s_host->rateApp();
}

void ZuBridge::exitCP() {
    if (s_host) s_host->exitAlert();
}

void ZuBridge::showPopWindow() {
    if (s_host) s_host->showPopWindow();
}

// ---- host to game ---------------------------------------------------------------

void ZuBridge::rewardedVideoOnRedward(int code) {
    // The code is copied into the lambda, and no dialog pointer is read on the calling thread.
    engine::Director::getInstance()->getScheduler()->runOnMainThread([code] { payReward(code); });
}

int ZuBridge::getTopLevel() { return loadAvailableLevelIndex(); }

void ZuBridge::payReward(int code) {
    switch (code) {
        case REWARD_COINS:
            if (BuyCoinLayer* shop = BuyCoinLayer::_instance) shop->rewardedVideoFinish();
            break;
        case REWARD_FIVE_MOVES:
            if (ContinueLayer* dialog = ContinueLayer::_instance) dialog->add5MovesAndClose();
            break;
        case REWARD_DAILY_DOUBLE:
            if (DlgDailyBonus* bonus = DlgDailyBonus::_instance) bonus->onRewardedVideo();
            break;
        default:
            break;  // a code no dialog asked for
    }
}

// Relaxed order gives a whole value but says nothing about other data written around it. A plain
// write to the global while another thread reads it here would be a data race, so writes go
// through storeAvailableLevelIndex.
int loadAvailableLevelIndex() { return std::atomic_ref<int>(g_nAvailableLevelIndex).load(std::memory_order_relaxed); }

void storeAvailableLevelIndex(int level) {
    std::atomic_ref<int>(g_nAvailableLevelIndex).store(level, std::memory_order_relaxed);
}
