// Rules of the blockers that act on their own after a move: pinatas, choco
// makers, crows, the witch, foam. They come with the active-blockers issue.

#include "game/board/GameBoard.h"

void GameBoard::processAttackToWitch(engine::Vec2 position) {
    // Body comes with active blockers.
    (void)position;
}

void GameBoard::animPinata(CandyBlock* piece) {
    // Body comes with active blockers.
    (void)piece;
}

void GameBoard::processWhenDestroyPinatas() {
    // Body comes with active blockers.
}

void GameBoard::processChocoMaker() {
    // Body comes with active blockers.
}

void GameBoard::processCrows() {
    // Body comes with active blockers.
}

void GameBoard::processWitchAttack() {
    // Body comes with active blockers.
}

void GameBoard::createCandyBySpreadableFoam() {
    // Body comes with active blockers.
}
