// Conveyors and sub-boards. The rules come with the moving-board issue; the
// after-move step already arms and schedules them.

#include "game/board/GameBoard.h"
#include "game/board/SubBoard.h"

void GameBoard::createSubBoards() {
    // Body comes with moving boards (parses the level's moving and rotation texts).
    m_subBoards.clear();
}

void GameBoard::processSubBoards() {
    for (const engine::Ptr<SubBoard>& sub : m_subBoards) sub->start();
}

void GameBoard::processConveyor() {
    // Body comes with moving boards.
}

bool GameBoard::isExistsConveyor() const { return m_level && !m_level->rails.empty(); }
