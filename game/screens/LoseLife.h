#pragma once
// The level failed dialog (tag 10013, z 10000 on the play screen): retry the
// level or go back to the map. It stands two thirds up the screen. Opening
// it ends the level for good: an open settings panel is removed without
// resuming the board, so nothing plays on behind it. Where two thirds up
// would push it past the top of the window, it stands lower, whole.

#include "game/screens/DialogLayer.h"

class LoseLife : public DialogLayer {
public:
    static constexpr int TAG = 10013;
    static constexpr int Z = 10000;
    static constexpr const char* LAYOUT = "csbUIs/FailedScene.csb";
    static constexpr int FIRST_AD_LEVEL = 6;  // interstitials from this level on

    static LoseLife* create();
    void OnChangeScreenSize() override;
    // The back key: to the map, as the close button.
    void closeDlg() override { leaveTo(LAYER_LEVEL_COMPLETE); }

    LoseLife() = default;  // use create()

private:
    bool initLoseLife();
};
