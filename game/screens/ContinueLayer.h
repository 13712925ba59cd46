#pragma once
// The out-of-moves dialog (tag 10007): five more moves for 19 coins or for a
// rewarded video (code 8002), the coin counter with its coin-shop button,
// and the targets still open summed over every board of the level. Closing
// it opens the level failed dialog.
//
// Paid moves are given at once, before the slide-out: the dialog is then
// closing, so its buttons, the back key and a second payout do nothing.

#include "game/screens/DialogLayer.h"

class ContinueLayer : public DialogLayer {
public:
    static constexpr int TAG = 10007;  // its tag (and z) on the play screen
    static constexpr const char* LAYOUT = "csbUIs/ContinueScene.csb";
    static constexpr int PRICE = 19;   // coins for five more moves
    static constexpr int MOVES_GIFT = 5;
    static constexpr float TARGET_SPACING = 80.f;  // between open target slots
    static constexpr float TARGET_ICON_WIDTH = 60.f;
    // The most recently created out-of-moves dialog while it lives, else
    // null. Main thread only.
    static ContinueLayer* _instance;

    static ContinueLayer* create();
    ~ContinueLayer() override;

    // Five more moves on the running play screen, then the dialog slides
    // out. A second call (a late video payout) does nothing.
    void add5MovesAndClose();
    // Runs the coin counter toward g_nCoin in 20 ticks of 0.05 s.
    void startUpdate();
    void updateCoin(float dt);
    // Declines: the failed dialog opens on the play screen (analytics event 2).
    void onClose();
    void closeDlg() override { onClose(); }

    float shownCoins() const { return m_shownCoins; }

    ContinueLayer() = default;  // use create()

private:
    bool initContinue();
    void onContinueForCoins();
    void onContinueForVideo();
    void showRemainingTargets();
    void showCoins();

    float m_shownCoins = 0.f;
    float m_coinStep = 0.f;
    int m_coinTicks = 0;
};
