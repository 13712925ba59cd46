#pragma once
// The coin shop dialog (tag 10012). For now only what a rewarded video pays
// into: the live instance and its receiver. The shop's layout, slots and
// counters come with the shops and rewards work.

#include "engine/scene/Layer.h"

class BuyCoinLayer : public engine::Layer {
public:
    static constexpr int TAG = 10012;  // its tag on the screen that opens it
    // The most recently created coin shop while it lives, else null. Read on
    // the main thread only (the bridge's reward payout).
    static BuyCoinLayer* _instance;

    static BuyCoinLayer* create();
    ~BuyCoinLayer() override;

    // A rewarded video of code 8001 was watched: +10 coins.
    void rewardedVideoFinish();
};
