#pragma once
// The coin shop (tag 10012): coins for advertisements, 3 for an
// interstitial and 10 for a rewarded video (code 8001), each slot once per
// COOL_DOWN seconds. A slot's last use is stored under "Ad0" / "Ad1"
// (seconds since 1970, read through the one clock), so the cool-down
// survives a restart; a stored time later than now (the clock set back)
// counts as used now. No advertisement ready: the slot shows "No Ads" and
// pays nothing.

#include "game/screens/DialogLayer.h"

namespace engine {
namespace ui {
class Button;
}
}  // namespace engine

class BuyCoinLayer : public DialogLayer {
public:
    static constexpr int TAG = 10012;  // its tag and z on the screen that opens it
    static constexpr const char* LAYOUT = "csbUIs/CoinStore.csb";
    static constexpr int COOL_DOWN = 120;  // seconds between two uses of a slot
    static constexpr int SLOT_COINS[2] = {3, 10};
    // The most recently created coin shop while it lives, else null. Read on
    // the main thread only (the bridge's reward payout).
    static BuyCoinLayer* _instance;

    static BuyCoinLayer* create();
    ~BuyCoinLayer() override;

    // Presses slot 0 (interstitial) or 1 (rewarded video).
    void onBuy(int slot);
    // "Get" and enabled when the slot's advertisement is ready, else "No Ads".
    void checkButtonState(engine::ui::Button* button, int slot);
    // Every second: countdowns, or the ready state once a cool-down ends.
    void updateAdsTime(float dt);
    // The slot's stored last use (0 = never), clamped to now.
    static int getAdsNextAvailableTime(int slot);
    // Stores now as the slot's last use and flushes.
    static void setAdsClickTime(int slot);
    // A rewarded video of code 8001 was watched: +10 coins.
    void rewardedVideoFinish();
    // The parent (map, out-of-moves dialog, tool shop) runs its coin counter.
    void updateGold();
    void onClose(bool byButton);
    void closeDlg() override { onClose(false); }

    BuyCoinLayer() = default;  // use create()

private:
    bool initShop();
    void showSlot(int slot);

    int m_lastUse[2] = {0, 0};
    engine::ui::Button* m_buy[2] = {nullptr, nullptr};
};

// Opens a coin shop on `parent` at `position` (z and tag 10012); nothing
// when one is open there already.
void OnBuyCoin(engine::Node* parent, engine::Vec2 position);
