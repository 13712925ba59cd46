// Snow blocks: runs, swallows, pushes. Come with the snow-blocks issue.

#include "game/board/GameBoard.h"

void GameBoard::processSnowBlock(CandyBlock* block, int direction) {
    // Body comes with snow blocks.
    (void)block, (void)direction;
}

void GameBoard::processSnowBlockCandiesAuto() {
    // Body comes with snow blocks.
}

void GameBoard::moveSnowBlock(CandyBlock* block, int direction) {
    // Body comes with snow blocks.
    (void)block, (void)direction;
}
