// Rules of the blockers that stay in place: chains and lock groups, keys and
// rooms, umbrellas, yarn, candles, safes, buried figures, milk, cake items.
// They come with the static-blockers issue.

#include "game/board/GameBoard.h"

void GameBoard::createChain(int pos, bool linkRight, bool linkUp) {
    // Body comes with static blockers.
    (void)pos, (void)linkRight, (void)linkUp;
}

void GameBoard::createGingerMan(int typeOffset, bool rotated, engine::Rect rect) {
    // Body comes with static blockers (the buried figures).
    (void)typeOffset, (void)rotated, (void)rect;
}

void GameBoard::createYARNConnect() {
    // Body comes with static blockers.
}

void GameBoard::createLockGroup() {
    // Body comes with static blockers.
}

void GameBoard::processMilkCandyToMe(int pos) {
    // Body comes with static blockers (milk).
    (void)pos;
}

void GameBoard::processCandles() {
    // Body comes with static blockers.
}

int GameBoard::getCreateAvailCakeIndex() {
    // Body comes with static blockers (the item generator); 0 = no item now.
    return 0;
}

void GameBoard::checkFishesUp() {
    // Body comes with static blockers: every fish checks twice whether it can rise.
}

void GameBoard::checkLockGroups() {
    // Body comes with static blockers: every lock group checks whether it breaks.
}
