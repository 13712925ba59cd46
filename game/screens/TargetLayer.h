#pragma once
// The level start dialog (tag 10004, z 100 on the map): the level's number,
// its mode icon, the best stars so far and three boosters to choose. A
// booster is only chosen here; the play screen takes one owned booster, or
// its price in coins, for each chosen slot when the level starts.

#include "game/screens/DialogLayer.h"

class TargetLayer : public DialogLayer {
public:
    static constexpr int TAG = 10004;
    static constexpr int Z = 100;
    static constexpr const char* LAYOUT = "csbUIs/TargetScene.csb";
    // Icon names of the level modes 0..9; any other mode takes mode 0's.
    static const char* modeIcon(int gameMode);

    static TargetLayer* create();

    // Shows each slot's price, owned count or chosen mark.
    void updateBooster();
    // Toggles the slot named by the button's last digit (1..3); a booster
    // neither owned nor affordable beside the others chosen opens the coin
    // shop on the map instead.
    void onBoosterClick(int slot);
    void onPlay();
    // Slides out; `byButton` plays the button sound.
    void onBack(bool byButton);
    void closeDlg() override { onBack(false); }

    TargetLayer() = default;  // use create()

private:
    bool initTarget();
    void showLevel();
};
