#pragma once
// Drives the play screen's current board the way a player does, on the
// director's frame clock: the level lab, the tests and the benchmarks use it.
//
// "Settled" means the level has ended (its end dialog or stand-in is open) or
// the current board is quiet (GameBoard::isQuiet) while the screen plays.
// Without a play screen only the board's quiet state counts.

#include "engine/base/Types.h"

namespace engine {
class Node;
}
class GameBoard;

namespace BoardDriver {

// Distance a drag travels from the touched cell's centre, board pixels.
constexpr float kDragDistance = 40.f;

// A touch on the centre of (column, row) dragged kDragDistance in direction
// 1 up, 2 down, 3 left, 4 right, then released. Returns the canSwapCandy code
// of the gesture, -2 when it never got that far (refused touch).
int swap(GameBoard& board, int column, int row, int direction);

// The same gesture as a finger makes it: through the engine's event
// dispatcher at the cell's place on the screen, so whatever lies over the
// board (the tutorial's dark tiles, a dialog) takes the touch first. Returns
// the gesture's canSwapCandy code, -2 when the board never saw it.
int swapByTouch(GameBoard& board, int column, int row, int direction);
// A press and release (no drag) at `design` (design units of the screen)
// through the engine's event dispatcher, as a mouse click gives it.
void tapScreen(engine::Vec2 design);
// Where the centre of cell (column, row) of `board` is on the screen.
engine::Vec2 cellOnScreen(const GameBoard& board, int column, int row);
// A tap on the centre of `node`'s content on the screen (a HUD button).
void tapNode(const engine::Node& node);
// A tap on cell (column, row) of the current board; returns what the play
// screen's processTool answered for it (0 no tool, 2 the tool took it), or
// -2 when the board refused the touch before a tool could see it.
int tapCell(GameBoard& board, int column, int row);

// The board of the running play screen, or null.
GameBoard* currentBoard();
bool isEnded();
bool isSettled(GameBoard* board);

// Advances director frames until settled; returns the frames run, or -1
// when `maxFrames` ran without settling.
int runUntilSettled(int maxFrames);

}  // namespace BoardDriver
