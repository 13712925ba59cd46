// Blockers that act on their own after a move: choco makers.

#include "BoardTestSupport.h"

using board::makePos;

namespace {

class ActiveBlockersTest : public BoardTest {
protected:
    int covers() {
        int n = 0;
        for (int column = 0; column < 9; ++column)
            for (int row = 0; row < 9; ++row) n += code(KIND_COVER, column, row) == "O1";
        return n;
    }
};

// Only free plain candies are covered, each by one maker: with one such
// candy left only the first maker in cell order sends chocolate.
TEST_F(ActiveBlockersTest, MakersCoverOnlyFreePlainCandiesEachOnce) {
    TestLevel level{emptyGrid()};
    setCell(level.rows, 0, 0, "O6");
    setCell(level.rows, 2, 0, "O6");
    setCell(level.rows, 1, 0, "N1");     // the one candidate
    setCell(level.rows, 1, 1, "N2:CH");  // chained
    setCell(level.rows, 1, 2, "N3:O1");  // covered already
    setCell(level.rows, 1, 3, "N1H");    // special
    start(level);
    frames(60);
    board().processChocoMaker();
    frames(60);
    EXPECT_EQ(code(KIND_COVER, 1, 0), "O1");
    EXPECT_EQ(code(KIND_CANDY, 1, 0), "N1") << "the candy stays under its chocolate";
    EXPECT_EQ(code(KIND_COVER, 1, 1), "");
    EXPECT_EQ(code(KIND_COVER, 1, 3), "");
    EXPECT_EQ(covers(), 2) << "one new cover, the old one untouched";
}

// The after-move step waits until the chocolate is down, so that nothing
// that moves after it (belts, sub-boards, crows) carries the candy away first.
TEST_F(ActiveBlockersTest, ChocolateLandsInsideTheStepsWait) {
    std::vector<std::string> rows = gridWithMove();
    setCell(rows, 4, 4, "O6");
    start({rows});
    settle();
    const int before = covers();
    board().processAfterOneMove();
    const double wait = board().m_waitTime;
    EXPECT_GE(wait, 1.15 - 1e-6);
    frames(int(wait * 60) - 1);
    EXPECT_GT(board().m_waitTime, 0.0) << "still inside the wait";
    EXPECT_EQ(covers(), before + 1) << "the chocolate is down";
}

}  // namespace
