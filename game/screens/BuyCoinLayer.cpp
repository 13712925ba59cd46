#include "game/screens/BuyCoinLayer.h"

#include "game/app/GameApp.h"
#include "game/board/RefUtil.h"
#include "game/catalogue/GameGlobals.h"

namespace {
constexpr int VIDEO_COINS = 10;
}

BuyCoinLayer* BuyCoinLayer::_instance = nullptr;

BuyCoinLayer* BuyCoinLayer::create() {
    BuyCoinLayer* layer = createAutoreleased<BuyCoinLayer>();
    if (layer) {
        layer->setTag(TAG);
        _instance = layer;
    }
    return layer;
}

BuyCoinLayer::~BuyCoinLayer() {
    if (_instance == this) _instance = nullptr;
}

void BuyCoinLayer::rewardedVideoFinish() {
    if (g_App) g_App->changeGold(VIDEO_COINS);
    // TODO(dialogs): updateGold() runs the shop's coin counter to the new sum.
}
