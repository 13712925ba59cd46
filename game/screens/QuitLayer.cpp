/*
 * Asks whether to leave the level, and sends both retry and quit through one failure path that
 * hands over to the play screen. Closing only slides the dialog out.
 */
#include "game/screens/QuitLayer.h"

#include "game/board/RefUtil.h"
#include "game/catalogue/GameGlobals.h"
#include "game/play/GameLayer.h"

using namespace engine;

QuitLayer* QuitLayer::create() {
    QuitLayer* layer = createAutoreleased<QuitLayer>();
    if (layer && !layer->initQuit()) return nullptr;
    return layer;
}

bool QuitLayer::initQuit() {
    if (!initDialog(LAYOUT, TAG, "mainImg")) return false;
    openTimeline(2.f);
    wire("btnRetry", [this] { onRetry(); });
    wire("btnQuit", [this] { onQuit(); });
    wire("btnClose", [this] { onClose(); });
    QuitLayer::OnChangeScreenSize();
    return true;
}

void QuitLayer::OnChangeScreenSize() {
    DialogLayer::OnChangeScreenSize();
    if (Node* close = child("btnClose"))
        close->setPositionX(g_ScreenOrientation == 1 ? CLOSE_X_PORTRAIT : CLOSE_X_LANDSCAPE);
}

// Leaving a level counts as failing it: the failed dialog takes over.
void QuitLayer::failLevel() {
    if (isClosing()) return;
    markClosing();
    // Removal may drop the last outside reference, so this one keeps the object alive until the
    // method ends. The parent is read first because it cannot be asked for after
    // removeFromParent().
    Ptr<QuitLayer> keep(this);
    Node* parent = getParent();
    removeFromParent();
    if (auto* play = dynamic_cast<GameLayer*>(parent)) play->openLoseLife();
}

void QuitLayer::onClose() { slideOut(static_cast<float>(VIRT_HEIGHT)); }
