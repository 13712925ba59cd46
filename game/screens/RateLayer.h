#pragma once
// The rating question (tag 10015, z 100 on the map): "Rate" opens the
// store's rating page through the host and is remembered, so the map asks
// no more; "Later" and close only close.

#include "game/screens/DialogLayer.h"

class RateLayer : public DialogLayer {
public:
    static constexpr int TAG = 10015;
    static constexpr int Z = 100;
    static constexpr const char* LAYOUT = "csbUIs/RateDlg.csb";

    static RateLayer* create();
    void onRate();
    void onBack(bool byButton);
    void closeDlg() override { onBack(false); }

    RateLayer() = default;  // use create()

private:
    bool initRate();
};
