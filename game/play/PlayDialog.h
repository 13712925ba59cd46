#pragma once
// The base of every dialog the play screen opens: the back key closes the
// top one through closeDlg, and a window size change lays it out again.

#include "engine/scene/Layer.h"

// Tags (also the z-orders) of the play screen's dialogs.
constexpr int PAUSE_DIALOG_TAG = 10005;     // settings panel in its in-play form
constexpr int CONTINUE_DIALOG_TAG = 10007;  // out of moves
constexpr int QUIT_DIALOG_TAG = 10008;
constexpr int COMPLETE_DIALOG_TAG = 10009;  // level complete (z 100000)
constexpr int TOOL_SHOP_TAG = 10011;
constexpr int COIN_SHOP_TAG = 10012;
constexpr int LOSE_LIFE_TAG = 10013;      // level failed (z 10000)

class PlayDialog : public engine::Layer {
public:
    // Closes the dialog as its close button does; the back key calls it.
    virtual void closeDlg() { removeFromParent(); }
    // Fits the dialog to the current screen size.
    virtual void OnChangeScreenSize() {}
};

