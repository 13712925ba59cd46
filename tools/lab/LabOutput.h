#pragma once
// Board state as the lab prints it: one JSON object per line, or a grid a
// person can read (row 8 at the top).

#include <string>

class GameBoard;
class GameLayer;

struct LabSwap {
    int column = 0;
    int row = 0;
    int direction = 0;
    int result = -2;   // canSwapCandy code; -2 = the touch never reached it
    bool skipped = false;  // given after the level had ended
};

// `swap` null for the state after set-up.
std::string boardStateJson(const GameLayer& screen, const GameBoard& board, int boardNumber, const LabSwap* swap);
std::string boardStateText(const GameLayer& screen, const GameBoard& board, int boardNumber, const LabSwap* swap);
