// Calls the board makes into rules that later work brings. Each waits for
// the piece of work that enables it; none may be dropped silently.

#include <gtest/gtest.h>

#include "BoardTestSupport.h"
#include "game/board/BoardDriver.h"
#include "game/effects/Character.h"

class LaterRulesOnThePlayScreen : public BoardTest {};

TEST_F(LaterRulesOnThePlayScreen, AcceptedSwapOnAWitchLevelPlaysTheCharactersIdle) {
    // Row 0 reads N1 N4 N1 N1: the N1 above the N4 swapped down lines up four.
    std::vector<std::string> rows = quietGrid();
    setCell(rows, 1, 0, "N4");
    setCell(rows, 2, 0, "N1");
    setCell(rows, 1, 1, "N1");
    startSettled({rows, 20, 3});
    Character* witch = m_screen->character.get();
    ASSERT_TRUE(witch && witch->m_characterType == CHARACTER_WITCH);
    witch->attack();
    ASSERT_GE(BoardDriver::swap(board(), 1, 1, 2), 1) << "the swap must be accepted";
    EXPECT_EQ(witch->m_state, Character::STATE_IDLE);
    EXPECT_EQ(witch->enteredCount(Character::STATE_IDLE), 1);
}
