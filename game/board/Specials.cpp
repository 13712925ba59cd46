// Special candies and their combinations fire from here. The effects come
// with the special-candies issue; the board already routes every call here.

#include "game/board/GameBoard.h"

void GameBoard::processColCandy(int pos, int colour, float delaySeconds) {
    // Body comes with special candies.
    (void)pos, (void)colour, (void)delaySeconds;
}

void GameBoard::processRowCandy(int pos, int colour, float delaySeconds) {
    // Body comes with special candies.
    (void)pos, (void)colour, (void)delaySeconds;
}

void GameBoard::processPlusCandy(int pos, int colour, float delaySeconds, bool spreadJelly, int radius) {
    // Body comes with special candies.
    (void)pos, (void)colour, (void)delaySeconds, (void)spreadJelly, (void)radius;
}

void GameBoard::processFiveCandy(CandyBlock* wipe, int colour, int action, int otherPos) {
    // Body comes with special candies.
    (void)wipe, (void)colour, (void)action, (void)otherPos;
}

void GameBoard::processSpecialCandy(CandyBlock* a, CandyBlock* b) {
    // Body comes with special candies.
    (void)a, (void)b;
}

void GameBoard::processSwapColorWipeAndColorWipe(CandyBlock* a, CandyBlock* b) {
    // Body comes with special candies.
    (void)a, (void)b;
}

void GameBoard::processFiveCandyWhenGettingBonus() {
    // Body comes with special candies.
}
