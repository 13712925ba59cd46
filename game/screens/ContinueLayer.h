#pragma once
// The out-of-moves dialog (tag 10007). For now only what a rewarded video
// pays into: the live instance and its receiver. The dialog's layout and
// buttons come with the level start and end dialogs work.

#include "engine/scene/Layer.h"

class ContinueLayer : public engine::Layer {
public:
    static constexpr int TAG = 10007;  // its tag on the screen that opens it
    // The most recently created out-of-moves dialog while it lives, else
    // null. Main thread only.
    static ContinueLayer* _instance;

    static ContinueLayer* create();
    ~ContinueLayer() override;

    // Five more moves on the running play screen, then the dialog goes.
    void add5MovesAndClose();
};
