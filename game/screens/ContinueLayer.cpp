#include "game/screens/ContinueLayer.h"

#include "engine/base/Ref.h"
#include "game/board/RefUtil.h"
#include "game/play/GameLayer.h"

namespace {
constexpr int MOVES_GIFT = 5;
}

ContinueLayer* ContinueLayer::_instance = nullptr;

ContinueLayer* ContinueLayer::create() {
    ContinueLayer* layer = createAutoreleased<ContinueLayer>();
    if (layer) {
        layer->setTag(TAG);
        _instance = layer;
    }
    return layer;
}

ContinueLayer::~ContinueLayer() {
    if (_instance == this) _instance = nullptr;
}

void ContinueLayer::add5MovesAndClose() {
    // TODO(dialogs): the main picture slides out by the screen height first.
    engine::Ptr<ContinueLayer> keep(this);  // removal must not end this call
    if (GameLayer* play = GameLayer::getInstance()) play->addMoves(MOVES_GIFT);
    removeFromParentAndCleanup(true);
}
