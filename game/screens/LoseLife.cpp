#include "game/screens/LoseLife.h"

#include <cstdio>
#include <cstdlib>

#include "game/app/ZuBridge.h"
#include "game/board/RefUtil.h"
#include "game/catalogue/GameGlobals.h"

LoseLife* LoseLife::create() {
    LoseLife* layer = createAutoreleased<LoseLife>();
    if (layer && !layer->initLoseLife()) return nullptr;
    return layer;
}

bool LoseLife::initLoseLife() {
    if (!initDialog(LAYOUT, TAG, "backImage")) return false;
    LoseLife::OnChangeScreenSize();
    openTimeline(2.f);
    wire("btnClose", [this] { leaveTo(LAYER_LEVEL_COMPLETE); });
    wire("btnRetry", [this] { leaveTo(LAYER_GAME); });
    char line[32];
    std::snprintf(line, sizeof line, "Level %d", g_nLevelIndex);
    setText("txtLevelNum", line);
    if (g_nLevelIndex >= FIRST_AD_LEVEL) {
        const float r = static_cast<float>(std::rand()) / (static_cast<float>(RAND_MAX) + 1.f);
        AdsControl::delayFullAds(0.5f + 0.4f * r, 0);
    }
    return true;
}

// Two thirds up suits a tall window; on a wide one the panel would reach
// past the top and take the close button with it, so it comes down as far
// as it must to show whole.
void LoseLife::OnChangeScreenSize() {
    DialogLayer::OnChangeScreenSize();
    root()->setPositionY(static_cast<float>(SCREEN_HEIGHT) * 2.f / 3.f);
    keepOnScreen();
}
