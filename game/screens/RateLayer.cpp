/*
 * Offers to rate the game. All ways out end in onBack(), which slides the dialog away at most
 * once.
 */
#include "game/screens/RateLayer.h"

#include "game/app/GameApp.h"
#include "game/app/ZuBridge.h"
#include "game/board/RefUtil.h"
#include "game/catalogue/GameGlobals.h"

RateLayer* RateLayer::create() {
    RateLayer* layer = createAutoreleased<RateLayer>();
    if (layer && !layer->initRate()) return nullptr;
    return layer;
}

bool RateLayer::initRate() {
    if (!initDialog(LAYOUT, TAG, "mainImg")) return false;
    engine::Node* main = mainImage();
    wire("btnRate", [this] { onRate(); }, true, main);
    wire("btnClose", [this] { onBack(true); }, false, main);
    wire("btnNo", [this] { onBack(true); }, false, main);
    openTimeline(2.f);
    return true;
}

void RateLayer::onRate() {
    ZuBridge::rateApp();
    // Recorded as soon as the page is requested; nothing here learns whether a rating was given.
    if (g_App) g_App->clickRateOk();
    onBack(false);
}

void RateLayer::onBack(bool byButton) {
    if (isClosing()) return;
    // False comes from the back key and from onRate(), so neither plays the sound here.
    if (byButton) playButtonSound();
    slideOut(static_cast<float>(SCREEN_HEIGHT));
}
