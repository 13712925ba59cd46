// Blockers that act on their own after a move: choco makers, foam.

#include "BoardTestSupport.h"
#include "game/effects/Character.h"
#include "game/play/GameLayer.h"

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

// A foam at (4,4) with one plain candy beside it: what stands between them
// or on either cell decides whether it spreads.
TEST_F(ActiveBlockersTest, FoamSpreadsIntoAFreeNeighbourBeyondNoWall) {
    struct Case {
        const char* what;
        int column, row;         // the candy
        const char* candyToken;
        const char* foamToken;   // the foam's own cell
        bool spreads;
    };
    const Case cases[] = {
        {"left, open", 3, 4, "N1", "FOAM", true},
        {"left, wall on the candy's right", 3, 4, "N1:WR", "FOAM", false},
        {"right, wall on the foam's right", 5, 4, "N1", "FOAM:WR", false},
        {"up, wall on the foam's top", 4, 5, "N1", "FOAM:WT", false},
        {"down, wall on the candy's top", 4, 3, "N1:WT", "FOAM", false},
        {"down, open", 4, 3, "N1", "FOAM", true},
        {"padlocked candy", 3, 4, "N1:CH:L0", "FOAM", false},
        {"covered candy", 3, 4, "N1:O1", "FOAM", false},
        {"chained foam", 3, 4, "N1", "FOAM:CH", false},
        {"special candy", 3, 4, "N1H", "FOAM", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshBoard();
        TestLevel level{emptyGrid()};
        setCell(level.rows, 4, 4, c.foamToken);
        setCell(level.rows, c.column, c.row, c.candyToken);
        start(level);
        frames(60);
        board().createCandyBySpreadableFoam();
        frames(45);
        EXPECT_EQ(code(KIND_BLOCKER, c.column, c.row) == "FOAM", c.spreads);
    }
}

// One spread per call, from the first foam that can.
TEST_F(ActiveBlockersTest, OnlyOneFoamSpreadsPerMove) {
    TestLevel level{emptyGrid()};
    for (int column : {1, 4}) {
        setCell(level.rows, column, 4, "FOAM");
        setCell(level.rows, column - 1, 4, "N2");
    }
    start(level);
    frames(60);
    board().createCandyBySpreadableFoam();
    frames(45);
    EXPECT_EQ(code(KIND_BLOCKER, 0, 4), "FOAM");
    EXPECT_EQ(code(KIND_CANDY, 3, 4), "N2");
}

// The witch's chocolate is down before the after-move wait ends (the end
// tests and the next touch wait for it); a hurt witch does not attack; a
// bullet shocks the witch shown when it arrives.
TEST_F(ActiveBlockersTest, WitchAttacksInsideTheWaitUnlessHurt) {
    struct Case {
        const char* what;
        bool hurt;
    };
    for (const Case& c : {Case{"idle witch", false}, Case{"hurt witch", true}}) {
        SCOPED_TRACE(c.what);
        freshBoard();
        TestLevel level{gridWithMove()};
        level.mode = 3;
        start(level);
        settle();
        Character* witch = m_screen->character.get();
        ASSERT_NE(witch, nullptr);
        if (c.hurt) witch->shock();
        const int before = covers();
        board().processAfterOneMove();
        const double wait = board().m_waitTime;
        EXPECT_GE(wait, 1.5 - 1e-6);
        frames(int(wait * 60) - 1);
        EXPECT_EQ(covers(), before + (c.hurt ? 0 : 1));
        EXPECT_EQ(witch->enteredCount(Character::STATE_ATTACKING), c.hurt ? 0 : 1);
    }
    freshBoard();
    TestLevel level{gridWithMove()};
    level.mode = 3;
    start(level);
    settle();
    board().processAttackToWitch(board::cellCentre(makePos(4, 4)));
    frames(14);
    EXPECT_EQ(m_screen->character->m_state, Character::STATE_HURT);
}

}  // namespace
