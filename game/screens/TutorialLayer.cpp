#include "game/screens/TutorialLayer.h"

#include "game/board/RefUtil.h"

TutorialLayer* TutorialLayer::create() { return createAutoreleased<TutorialLayer>(); }

bool TutorialLayer::init() {
    if (!Layer::init()) return false;
    setVisible(false);
    return true;
}

void TutorialLayer::initWithLevelIndex(GameBoard* board, int level) {
    // Body comes with the tutorial.
    (void)board, (void)level;
}

void TutorialLayer::showNextTutorial() {
    // Body comes with the tutorial.
}
