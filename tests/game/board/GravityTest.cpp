// Gravity and refill: fall order, diagonal slides, walls, spawns, drop rules.

#include "BoardTestSupport.h"
#include "game/board/BoardDriver.h"
#include "game/catalogue/GameGlobals.h"

using board::makePos;

// The tests compare piece pointers taken before a fall with the cells' contents after it, which
// shows where each piece went and not merely that a cell is full.
class GravityTest : public BoardTest {
protected:
    // Runs frames until the first fill has happened (the set-up wait is 0.8 s).
    void untilFirstFill() {
        // Stops on the first frame in which a piece moves. By then the pieces are already
        // registered in their new cells, though they are still drawn on the way. If nothing moves
        // within 120 frames (2 s) the loop ends without failing, so the checks that follow must
        // notice it.
        for (int f = 0; f < 120 && !board().isAnyCandyMoving(); ++f) frames(1);
    }
};

TEST_F(GravityTest, ColumnWithTwoEmptyCellsFillsFromTheBottom) {
    std::vector<std::string> rows = quietGrid();
    setCell(rows, 0, 0, "EM");
    setCell(rows, 0, 1, "EM");
    start({rows});
    CandyBlock* third = candy(0, 2);
    CandyBlock* fourth = candy(0, 3);
    untilFirstFill();
    EXPECT_EQ(candy(0, 0), third) << "the piece above falls two cells in one path";
    EXPECT_EQ(candy(0, 1), fourth);
    settle();
    // The cell changes hands when the fall starts, but the drawn position reaches the cell only
    // once the board is at rest.
    EXPECT_EQ(candy(0, 0)->getPosition(), engine::Vec2(0, 0));
}

TEST_F(GravityTest, FallTargets) {
    struct Case {
        const char* what;
        // Applied in order to the quiet grid, so a cell listed twice ends up with its last token.
        std::vector<std::pair<std::pair<int, int>, const char*>> cells;
        int column, row;
        int expected;  // -1: no fall
        bool diagonal;
    };
    // The piece asked about stands at (1, 1) in all cases but the one that enters from the side. A
    // diagonal step has two ways round: from (1, 1) to (2, 0) it can pass (2, 1) or (1, 0). A
    // right wall on (1, 1) closes the first and one on (1, 0) the second, so that case needs both
    // walls to give -1.
    const Case cases[] = {
        {"straight down", {{{1, 0}, "EM"}}, 1, 1, makePos(1, 0), false},
        {"blocked below, slides to the empty diagonal", {{{1, 0}, "O2"}, {{0, 0}, "EM"}}, 1, 1, makePos(0, 0), true},
        {"blocked below, right diagonal", {{{1, 0}, "O2"}, {{2, 0}, "EM"}}, 1, 1, makePos(2, 0), true},
        {"blocked below and both diagonals", {{{1, 0}, "O2"}}, 1, 1, -1, false},
        {"neighbour whose main direction points back stops the search", {{{1, 0}, "N1:DU"}, {{0, 0}, "EM"}}, 1, 1, -1, false},
        {"a top wall on the cell below stops a fall from above", {{{1, 0}, "EM:WT"}, {{0, 0}, "O2"}, {{2, 0}, "O2"}}, 1, 1, -1, false},
        {"the same wall lets a piece in from the side", {{{1, 0}, "EM:WT"}, {{0, 0}, "O2"}}, 0, 1, makePos(1, 0), true},
        {"a right wall stops a diagonal only when both ways are closed",
         {{{1, 0}, "O2"}, {{2, 0}, "EM"}, {{1, 1}, "N1:WR"}, {{1, 0}, "O2:WR"}}, 1, 1, -1, false},
        {"a hole below is skipped for the diagonals", {{{1, 0}, "0"}, {{2, 0}, "EM"}}, 1, 1, makePos(2, 0), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> rows = quietGrid();
        for (const auto& [cell, token] : c.cells) setCell(rows, cell.first, cell.second, token);
        start({rows});
        bool diagonal = false;
        // Asked before the first frame, while every piece still stands where the tokens put it.
        EXPECT_EQ(board().getFallablePos(makePos(c.column, c.row), diagonal, true), c.expected);
        // The flag is compared only when there is a fall, as it has no meaning beside -1.
        if (c.expected >= 0) {
            EXPECT_EQ(diagonal, c.diagonal);
        }
        freshBoard();
    }
}

TEST_F(GravityTest, NewCandyIsHiddenUntilAQuarterSecondIntoItsFall) {
    std::vector<std::string> rows = quietGrid();
    // One gap at the bottom moves the whole column down a cell, which frees the generator cell at
    // the top for a new candy.
    setCell(rows, 4, 0, "EM");
    setCell(rows, 4, 8, "N1:G");
    start({rows});
    untilFirstFill();
    CandyBlock* spawned = candy(4, 8);
    ASSERT_NE(spawned, nullptr);
    EXPECT_FALSE(spawned->isVisible());
    frames(14);  // 0.233 s
    EXPECT_FALSE(spawned->isVisible());
    frames(2);  // 0.267 s
    EXPECT_TRUE(spawned->isVisible());
}

TEST_F(GravityTest, InOrderDropRuleGivesItsTypesThenTheWeights) {
    std::vector<std::string> rows = quietGrid();
    for (int row = 0; row < 8; ++row) setCell(rows, 0, row, "EM");
    setCell(rows, 0, 8, "EM:G");
    TestLevel level{rows};
    // The rule belongs to the generator at column 0, row 8. The set-up fill uses up N4, which
    // later drops to row 0, N5 and N6 follow into rows 1 and 2, and row 3 is the first cell filled
    // by the weights.
    level.drop = "08=N4:N5:N6";
    level.weights = "0,0,0,0,0,0,0,0,10";  // then only N1B
    start(level);
    EXPECT_EQ(code(KIND_CANDY, 0, 8), "N4") << "the set-up fill takes the first listed type";
    // The first fill hands out the whole column at once, so the lower cells can be read while
    // their pieces are still falling.
    untilFirstFill();
    EXPECT_EQ(code(KIND_CANDY, 0, 0), "N4");
    EXPECT_EQ(code(KIND_CANDY, 0, 1), "N5");
    EXPECT_EQ(code(KIND_CANDY, 0, 2), "N6");
    EXPECT_EQ(code(KIND_CANDY, 0, 3), "N1B") << "the rule is used up";
}

TEST_F(GravityTest, BonusPhaseSpawnsPlainColoursWhateverTheWeights) {
    std::vector<std::string> rows = quietGrid();
    setCell(rows, 4, 0, "EM");
    setCell(rows, 4, 8, "N1:G");
    TestLevel level{rows};
    // Only the ninth weight is above zero, so a spawn that followed the weights would be N1B,
    // which is not a plain candy.
    level.weights = "0,0,0,0,0,0,0,0,10";
    start(level);
    // Set before any frame has run, so the very first refill already belongs to the bonus phase.
    m_screen->playState = STATE_BONUS;
    untilFirstFill();
    ASSERT_NE(candy(4, 8), nullptr);
    EXPECT_TRUE(pt::isPlain(candy(4, 8)->m_type)) << candyInfo(candy(4, 8)->m_type).name;
}

TEST_F(GravityTest, ItemStopsOnTheFirstExitCellOfItsPath) {
    std::vector<std::string> rows = quietGrid();
    setCell(rows, 3, 0, "EM");
    // The exit lies between the item and a second empty cell. An ordinary candy would fall on to
    // row 0, so stopping at row 1 can only be due to the exit.
    setCell(rows, 3, 1, "EM:BDE");
    setCell(rows, 3, 2, "N0D.1");
    start({rows});
    CandyBlock* item = candy(3, 2);
    untilFirstFill();
    EXPECT_EQ(candy(3, 1), item) << "the item stops on the exit";
    EXPECT_NE(candy(3, 0), item);
}

TEST_F(GravityTest, WallsCloseOneSideEach) {
    struct Case {
        const char* what;
        int fromC, fromR, toC, toR;
        bool expected;
    };
    // A wall bars a straight step in both directions. A diagonal step passes if one of its two
    // ways round is open: from (4, 4) to (5, 3) the way to the right is walled, but going down to
    // (4, 3) and then right is free.
    const Case cases[] = {
        {"down into a cell with a top wall", 1, 1, 1, 0, false},
        {"up out of a cell with a top wall", 1, 0, 1, 1, false},
        {"sideways into it", 0, 0, 1, 0, true},
        {"diagonally down into it round the side", 0, 1, 1, 0, true},
        {"right out of a cell with a right wall", 4, 4, 5, 4, false},
        {"left into a cell with a right wall", 5, 4, 4, 4, false},
        {"down past a right wall", 4, 4, 4, 3, true},
        {"diagonally round a right wall below it", 4, 4, 5, 3, true},
        {"the same cell", 1, 0, 1, 0, true},
    };
    std::vector<std::string> rows = quietGrid();
    setCell(rows, 1, 0, "N1:WT");
    setCell(rows, 4, 4, "N2:WR");
    // One board serves all cases, since no frame runs between the calls and the pieces stay put.
    start({rows});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(board().isCanGoCrossWall(makePos(c.fromC, c.fromR), makePos(c.toC, c.toR)), c.expected);
    }
}

TEST_F(GravityTest, RouteCarriesAPieceToItsFarEnd) {
    std::vector<std::string> rows = quietGrid();
    setCell(rows, 2, 3, "N4:ROUTE061");  // route from (2,3) to (6,1)
    setCell(rows, 6, 1, "EM");
    setCell(rows, 6, 0, "O2");           // (6,1) has nowhere further to fall
    start({rows});
    bool diagonal = false;
    EXPECT_EQ(board().getFallablePos(makePos(2, 3), diagonal, true), makePos(6, 1));
    EXPECT_EQ(board().getFallablePos(makePos(2, 3), diagonal, false), -1) << "without routes it stays";
    // The lookup also works backwards, from the far end of the route to its source.
    EXPECT_EQ(board().getPosCrossRoute(makePos(6, 1)), makePos(2, 3));
    CandyBlock* carried = candy(2, 3);
    untilFirstFill();
    // The candy at (6, 2) stands right above the gap and could fall into it as well, so this fixes
    // which of the two wins.
    EXPECT_EQ(candy(6, 1), carried) << "the route's source fills its far end first";
    settle();
    EXPECT_EQ(carried->getPosition(), engine::Vec2(6 * 128, 1 * 128));
}
