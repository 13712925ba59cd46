/*
 * Plays the board from code the way a finger would, and steps the game until it comes to rest.
 * Swaps go either straight to the board's touch methods or through the event dispatcher, while
 * taps always use the dispatcher. Results are read from fields on the board or the play screen,
 * which are set to -2 beforehand so that an old value is not taken for a new one. A caller would
 * typically act, call runUntilSettled, and then look at the board.
 */
#include "game/board/BoardDriver.h"

#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "game/board/GameBoard.h"
#include "game/board/PlayScreenLink.h"
#include "game/play/GameLayer.h"
#include "game/screens/TutorialLayer.h"

namespace BoardDriver {

// Directions 1 to 4 are up, down, left and right; any other value gives a drag of no length. The
// touch is ended even if the board refused its start, in which case the result is -2.
int swap(GameBoard& board, int column, int row, int direction) {
    static constexpr float kStep[5][2] = {{0, 0}, {0, 1}, {0, -1}, {-1, 0}, {1, 0}};
    const engine::Vec2 start = board::cellCentre(board::makePos(column, row));
    const int d = direction >= 1 && direction <= 4 ? direction : 0;
    const engine::Vec2 end = start + engine::Vec2(kStep[d][0], kStep[d][1]) * kDragDistance;
    board.m_lastSwapResult = -2;
    int result = -2;
    if (board.touchBeganAt(start)) result = board.touchMovedAt(end);
    board.touchEndedAt();
    return result;
}

// The same drag sent as screen events, so whatever else listens for touches can take it before the
// board does. The result then stays -2.
int swapByTouch(GameBoard& board, int column, int row, int direction) {
    static constexpr float kStep[5][2] = {{0, 0}, {0, 1}, {0, -1}, {-1, 0}, {1, 0}};
    const int d = direction >= 1 && direction <= 4 ? direction : 0;
    const engine::Vec2 start = board::cellCentre(board::makePos(column, row));
    const engine::Vec2 end = start + engine::Vec2(kStep[d][0], kStep[d][1]) * kDragDistance;
    engine::Director* director = engine::Director::getInstance();
    engine::EventDispatcher* events = director->getEventDispatcher();
    const auto pixels = [&](engine::Vec2 boardPoint) { return director->convertDesignToFramePixels(board.convertToWorldSpace(boardPoint)); };
    constexpr int kFingerId = 9002;
    board.m_lastSwapResult = -2;
    events->dispatchTouchBegan(kFingerId, pixels(start));
    events->dispatchTouchMoved(kFingerId, pixels(end));
    events->dispatchTouchEnded(kFingerId, pixels(end));
    return board.m_lastSwapResult;
}

void tapScreen(engine::Vec2 design) {
    engine::Director* director = engine::Director::getInstance();
    const engine::Vec2 pixels = director->convertDesignToFramePixels(design);
    // An id no real finger uses, so a tap never joins a touch in progress.
    constexpr int kTapId = 9001;
    director->getEventDispatcher()->dispatchTouchBegan(kTapId, pixels);
    director->getEventDispatcher()->dispatchTouchEnded(kTapId, pixels);
}

engine::Vec2 cellOnScreen(const GameBoard& board, int column, int row) {
    return board.convertToWorldSpace(engine::Vec2(column * float(board::CELL_SIZE) + 64.f, row * float(board::CELL_SIZE) + 64.f));
}

void tapNode(const engine::Node& node) {
    const engine::Size size = node.getContentSize();
    tapScreen(node.convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2)));
}

// Returns -2 when there is no play screen or when the tap left the tool result unchanged.
int tapCell(GameBoard& board, int column, int row) {
    GameLayer* screen = playScreen::get();
    if (screen) screen->lastToolResult = -2;
    tapScreen(cellOnScreen(board, column, row));
    return screen ? screen->lastToolResult : -2;
}

GameBoard* currentBoard() {
    GameLayer* screen = playScreen::get();
    return screen ? screen->currentBoard : nullptr;
}

bool isEnded() {
    GameLayer* screen = playScreen::get();
    return screen && screen->endDialogOpen;
}

// Without a play screen only the board's own quiet state counts. With one, an open end dialog
// settles the matter whatever the board is doing.
bool isSettled(GameBoard* board) {
    GameLayer* screen = playScreen::get();
    if (!screen) return board && board->isQuiet();
    if (screen->endDialogOpen) return true;
    // A tutorial step still to show would change what a touch reaches.
    const bool stepPending = board && board->tutorial() && board->tutorial()->stepPending();
    return screen->currentBoard == board && board->isQuiet() && !stepPending && screen->playState == STATE_PLAYING;
}

int runUntilSettled(int maxFrames) {
    engine::Director* director = engine::Director::getInstance();
    for (int frame = 0; frame < maxFrames; ++frame) {
        // Screen and board are fetched anew each time round, since a frame may replace them. The
        // return value is the number of frames run, 0 if all was already at rest.
        GameLayer* screen = playScreen::get();
        GameBoard* board = screen ? screen->currentBoard : nullptr;
        if (isSettled(board)) return frame;
        director->mainLoop();
    }
    // The state after the last frame has not been tested yet: rest reached exactly then gives
    // maxFrames, otherwise -1.
    GameLayer* screen = playScreen::get();
    return isSettled(screen ? screen->currentBoard : nullptr) ? maxFrames : -1;
}

}  // namespace BoardDriver
