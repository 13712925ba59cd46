/*
 * Sells coins for watching advertisements from two slots, each with its own cool-down. initShop
 * loads the stored times and starts a one-second tick; showSlot then draws either a countdown or
 * the advertisement's readiness. A press stores the time of use first. Slot 0 pays within the same
 * call, while slot 1 only starts the video and is paid through rewardedVideoFinish. After either
 * payment updateGold lets the screen below run its coin counter.
 */
#include "game/screens/BuyCoinLayer.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/base/Clock.h"
#include "engine/platform/SettingsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/app/ZuBridge.h"
#include "game/board/RefUtil.h"
#include "game/catalogue/GameGlobals.h"
#include "game/play/Wallet.h"
#include "game/screens/BuyToolLayer.h"
#include "game/screens/ContinueLayer.h"
#include "game/screens/LevelLayer.h"

using namespace engine;

namespace {
int nowSeconds() { return static_cast<int>(WallClock::now()); }
std::string adKey(int slot) { return "Ad" + std::to_string(slot); }
}  // namespace

BuyCoinLayer* BuyCoinLayer::_instance = nullptr;

BuyCoinLayer* BuyCoinLayer::create() {
    BuyCoinLayer* layer = createAutoreleased<BuyCoinLayer>();
    if (layer && !layer->initShop()) return nullptr;
    // Set only after initShop succeeds, so a shop that failed to load is never published here.
    if (layer) _instance = layer;
    return layer;
}

BuyCoinLayer::~BuyCoinLayer() {
    // A newer shop may have taken the pointer already; the test keeps an older one from clearing
    // it.
    if (_instance == this) _instance = nullptr;
}

void OnBuyCoin(Node* parent, Vec2 position) {
    // The tag lookup is what prevents a second shop, so the shop has to be added under the same
    // TAG below.
    if (!parent || parent->getChildByTag(BuyCoinLayer::TAG)) return;
    if (BuyCoinLayer* shop = BuyCoinLayer::create()) {
        shop->setPosition(position);
        parent->addChild(shop, BuyCoinLayer::TAG, BuyCoinLayer::TAG);
    }
}

bool BuyCoinLayer::initShop() {
    if (!initDialog(LAYOUT, TAG, "backImage")) return false;
    openTimeline(1.f);
    wire("btnClose", [this] { onClose(true); }, false);
    for (int i = 0; i < 2; ++i) {
        Node* panel = child("Image_" + std::to_string(i + 1));
        if (Node* coin = panel ? panel->getChildByNameRecursive("Text_12") : nullptr)
            if (auto* label = dynamic_cast<ui::Text*>(coin)) label->setString(std::to_string(SLOT_COINS[i]));
        m_buy[i] = wire("btnBuy" + std::to_string(i + 1), [this, i] { onBuy(i); }, false);
        m_lastUse[i] = getAdsNextAvailableTime(i);
        showSlot(i);
    }
    schedule([this](float dt) { updateAdsTime(dt); }, 1.f, "adsTime");
    return true;
}

int BuyCoinLayer::getAdsNextAvailableTime(int slot) {
    const int stored = SettingsStore::getInstance().getIntegerForKey(adKey(slot), 0);
    // Without the clamp a clock set back would stretch the wait: stored 5000 and now 4000 would
    // leave 1120 seconds, but clamped to 4000 it leaves 120.
    return std::min(stored, nowSeconds());
}

void BuyCoinLayer::setAdsClickTime(int slot) {
    SettingsStore& store = SettingsStore::getInstance();
    store.setIntegerForKey(adKey(slot), nowSeconds());
    store.flush();
}

void BuyCoinLayer::showSlot(int slot) {
    ui::Button* b = m_buy[slot];
    if (!b) return;
    // A use at 1000 seen at 1045 leaves 1000 + 120 - 1045 = 75 seconds, drawn as "01:15". At 0 or
    // below the slot shows its ready state instead.
    const int remaining = m_lastUse[slot] + COOL_DOWN - nowSeconds();
    if (remaining <= 0) {
        checkButtonState(b, slot);
        return;
    }
    char line[16];
    std::snprintf(line, sizeof line, "%02d:%02d", remaining / 60, remaining % 60);
    if (auto* label = dynamic_cast<ui::Text*>(b->getChildByName("Text_2"))) label->setString(line);
    b->setEnabled(false);
}

void BuyCoinLayer::checkButtonState(ui::Button* b, int slot) {
    if (!b) return;
    const bool ready = slot == 0 ? ZuBridge::hasInterstitialAd() : ZuBridge::hasRewardVideoAds();
    if (auto* label = dynamic_cast<ui::Text*>(b->getChildByName("Text_2"))) label->setString(ready ? "Get" : "No Ads");
    // The one-second tick can still run while the dialog slides out; the isClosing test keeps it
    // from enabling the button again.
    b->setEnabled(ready && !isClosing());
}

void BuyCoinLayer::updateAdsTime(float) {
    for (int i = 0; i < 2; ++i) showSlot(i);
}

void BuyCoinLayer::onBuy(int slot) {
    if (slot < 0 || slot > 1 || isClosing()) return;
    playButtonSound();
    // Disabled at once so that a second press cannot follow; for slot 1 the next tick draws the
    // countdown.
    if (m_buy[slot]) m_buy[slot]->setEnabled(false);
    setAdsClickTime(slot);
    m_lastUse[slot] = nowSeconds();
    if (slot == 1) {
        if (ZuBridge::hasRewardVideoAds()) ZuBridge::showRewardVideoAds(REWARD_COINS);
        return;
    }
    if (ZuBridge::hasInterstitialAd()) {
        // The coins are added right after the request, without waiting for the advertisement to
        // end.
        AdsControl::delayFullAds(0.f, 0);
        wallet::changeGold(SLOT_COINS[0]);
        updateGold();
    }
    showSlot(slot);
}

void BuyCoinLayer::rewardedVideoFinish() {
    wallet::changeGold(SLOT_COINS[1]);
    updateGold();
}

void BuyCoinLayer::updateGold() {
    Node* parent = getParent();
    if (!parent) return;
    // The counters read g_nCoin when they start, so the coins must be added before this call.
    // Under another kind of parent no counter runs.
    if (auto* map = dynamic_cast<LevelLayer*>(parent)) map->startUpdate();
    else if (auto* cont = dynamic_cast<ContinueLayer*>(parent)) cont->startUpdate();
    else if (auto* tools = dynamic_cast<BuyToolLayer*>(parent)) tools->startUpdate();
}

void BuyCoinLayer::onClose(bool byButton) {
    if (isClosing()) return;
    if (byButton) playButtonSound();
    slideOut(static_cast<float>(SCREEN_HEIGHT));
}
