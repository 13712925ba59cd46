/*
 * Passes the board's questions and requests to the play screen, which is looked up afresh on each
 * call, so no pointer to it is kept between calls. Without a screen, requests do nothing and
 * queries give a neutral answer, except that takesSwaps answers true. Target counts and the wipe
 * list live in the screen and are changed here directly. Raising a count does not redraw it:
 * targetsChanged is a separate call.
 */
#include "game/board/PlayScreenLink.h"

#include <algorithm>

#include "game/board/CandyBlock.h"
#include "game/catalogue/GameGlobals.h"
#include "game/catalogue/PieceTypes.h"
#include "game/effects/UIUtils.h"
#include "game/play/GameLayer.h"

namespace playScreen {

GameLayer* get() { return GameLayer::getInstance(); }

GAME_STATE state() {
    const GameLayer* screen = get();
    return screen ? screen->playState : STATE_NONE;
}

bool bonusRunning() {
    const GameLayer* screen = get();
    return screen && screen->bonusRunning;
}

bool takesSwaps() {
    const GameLayer* screen = get();
    return !screen || (screen->playState == STATE_PLAYING && screen->movesLeft >= 1);
}

bool isHudButtonAt(engine::Vec2 worldPoint) {
    const GameLayer* screen = get();
    return screen && screen->isHudButtonAt(worldPoint);
}

int useTool(int tool, CandyBlock* piece) {
    GameLayer* screen = get();
    return screen ? screen->processTool(tool, piece) : 0;
}

void failNoMoveOnBoard() {
    if (GameLayer* screen = get()) screen->failNoMoveOnBoard();
}

void moveMade() {
    if (GameLayer* screen = get()) screen->decreaseMoves();
}

void addMoves(int n) {
    if (GameLayer* screen = get()) screen->addMoves(n);
}

void scoreChanged() {
    if (GameLayer* screen = get()) screen->startUpdate();
}

void targetsChanged() {
    if (GameLayer* screen = get()) screen->updateGameInfos();
}

void countForTarget(int type) {
    GameLayer* screen = get();
    if (!screen) return;
    // Stops at the first match, so a type listed twice counts only in its first slot. The count is
    // not capped at the required number.
    for (int t = 0; t < screen->targetCount; ++t) {
        if (screen->targetTypes[t] == type) {
            ++screen->targetCollected[t];
            return;
        }
    }
}

bool itemTargetOpen(int coming) {
    const GameLayer* screen = get();
    if (!screen) return false;
    // The whole of coming is taken off each item target in turn, whatever its type: with 10
    // required and 7 collected, coming 2 leaves 1 and gives true, coming 3 leaves 0 and the search
    // goes on.
    for (int t = 0; t < screen->targetCount; ++t)
        if (pt::isItem(screen->targetTypes[t]) && screen->targetRequired[t] - screen->targetCollected[t] - coming > 0) return true;
    return false;
}

const std::vector<engine::Node*>& targetSlots() {
    // Static, because the function returns a reference that must outlive the call.
    static const std::vector<engine::Node*> kNone;
    const GameLayer* screen = get();
    return screen ? screen->targetSlots : kNone;
}

engine::Node* movesLabel() {
    const GameLayer* screen = get();
    return screen ? screen->movesLabel.get() : nullptr;
}

void targetReached(CandyBlock* piece, engine::Node* icon, engine::Vec2 position) {
    if (GameLayer* screen = get()) screen->targetCandyReached(piece, icon, position);
}

void showMessageAtCentre(int type) {
    GameLayer* screen = get();
    if (!screen) return;
    const engine::Vec2 centre(SCREEN_WIDTH / 2.f, SCREEN_HEIGHT / 2.f);
    screen->showMsg(type, getPostionWithAdmobWidth(nullptr, centre));
}

std::vector<engine::Ptr<CandyBlock>> takeWipeList() {
    GameLayer* screen = get();
    if (!screen) return {};
    std::vector<engine::Ptr<CandyBlock>> list = std::move(screen->wipeList);
    // A moved-from vector has no guaranteed content, so the clear makes the list surely empty for
    // the next wipe.
    screen->wipeList.clear();
    return list;
}

void clearWipeList() {
    if (GameLayer* screen = get()) screen->wipeList.clear();
}

void addToWipeList(CandyBlock* piece, bool once) {
    GameLayer* screen = get();
    if (!screen) return;
    auto& list = screen->wipeList;
    // Compares by identity, not by type or cell; without once, the same piece can be listed twice.
    if (once && std::any_of(list.begin(), list.end(), [piece](const engine::Ptr<CandyBlock>& q) { return q.get() == piece; })) return;
    list.emplace_back(piece);
}

Character* character() {
    GameLayer* screen = get();
    return screen ? screen->character.get() : nullptr;
}

void runOnCharacter(void (Character::*step)()) {
    if (GameLayer* screen = get()) screen->runOnCharacter(step);
}

}  // namespace playScreen
