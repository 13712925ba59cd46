#pragma once
// The level complete dialog (tag 10009): the score counts up, the stars
// grow one by one with their sound, the new stars pay coins, and the level
// is recorded (passLevel). Next, replay and close leave through the loading
// screen. From level 5 the next button grows in after the stars, followed
// by an interstitial request.

#include "game/screens/DialogLayer.h"

class CompleteLayer : public DialogLayer {
public:
    static constexpr int TAG = 10009;
    static constexpr const char* LAYOUT = "csbUIs/CompleteScene.csb";
    static constexpr int LATE_NEXT_LEVEL = 5;  // from here the next button grows in
    static constexpr float SCORE_TICK = 0.1f;  // the count-up adds a tenth each tick

    static CompleteLayer* create();

    // Coins for going from `before` to `now` best stars: 1, 2 and 3 for the
    // first, second and third star; never below 0. Both are clamped to 0..3
    // (a damaged store may hold anything).
    static int starReward(int before, int now);
    // Grows star `star` (1..3) with its animation and sound.
    void starProc(int star);
    // The score count-up tick.
    void updateInfos(float dt);
    // The back key: to the map, as the close button.
    void closeDlg() override { leaveTo(LAYER_LEVEL_COMPLETE); }

    int shownScore() const { return m_shownScore; }
    int reward() const { return m_reward; }

    CompleteLayer() = default;  // use create()

private:
    bool initComplete();
    void payAndRecord();
    void revealNext();

    int m_shownScore = 0;
    int m_reward = 0;
    float m_nextScale = 1.f;
};
