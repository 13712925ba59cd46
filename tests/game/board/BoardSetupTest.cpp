// Board model and level set-up.

#include <set>

#include "BoardTestSupport.h"
#include "game/catalogue/GameGlobals.h"

using board::makePos;

TEST(GameBoardPos, NeighboursStopAtTheGridEdge) {
    struct Case {
        int column, row, direction, expected;
    };
    // Direction 1 is up, 2 down, 3 left and 4 right. A step off the grid gives -1, and the values
    // 0 and 5, on either side of that range, give the cell itself.
    const Case cases[] = {
        {4, 8, 1, -1},              {4, 0, 2, -1},
        {0, 4, 3, -1},              {8, 4, 4, -1},
        {4, 7, 1, makePos(4, 8)},   {4, 1, 2, makePos(4, 0)},
        {1, 4, 3, makePos(0, 4)},   {7, 4, 4, makePos(8, 4)},
        {4, 4, 0, makePos(4, 4)},   {4, 4, 5, makePos(4, 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "cell " << c.column << "," << c.row << " dir " << c.direction);
        EXPECT_EQ(GameBoard::getPos(makePos(c.column, c.row), c.direction), c.expected);
    }
}

TEST(GameBoardRecolour, SetUpRecolourAlwaysChangesThePlainColour) {
    for (int type = 1; type <= 6; ++type) {
        // Five distinct results within 1..6, none equal to the type, can only be the five other
        // colours. For type 3 the draws 0..4 must give 1, 2, 4, 5 and 6 in some order.
        std::set<int> seen;
        for (int r = 0; r < 5; ++r) {
            const int colour = GameBoard::recolourType(type, r);
            SCOPED_TRACE(testing::Message() << "type " << type << " rand " << r);
            EXPECT_NE(colour, type);
            EXPECT_GE(colour, 1);
            EXPECT_LE(colour, 6);
            seen.insert(colour);
        }
        EXPECT_EQ(seen.size(), 5u) << "each draw gives one of the five other colours";
    }
}

class BoardSetupTest : public BoardTest {};

TEST_F(BoardSetupTest, LookupsOffTheGridFindNothing) {
    start({quietGrid()});
    EXPECT_EQ(board().getObject(KIND_CANDY, 9, 0), nullptr);
    EXPECT_EQ(board().getObject(KIND_CANDY, 0, -1), nullptr);
    // A cell on the grid is looked up as well, so the nulls above can't come from a board without
    // candies.
    EXPECT_NE(board().getObject(KIND_CANDY, 0, 0), nullptr);
}

TEST_F(BoardSetupTest, CreateObjectLeavesOnlyTheNewPiece) {
    start({quietGrid()});
    // The Ptr keeps the replaced candy alive after the board lets go of it; its parent can still
    // be read below.
    engine::Ptr<CandyBlock> old = candy(3, 3);
    CandyBlock* fresh = board().createObject(KIND_CANDY, pt::N5, makePos(3, 3));
    EXPECT_EQ(candy(3, 3), fresh);
    EXPECT_EQ(fresh->m_type, pt::N5);
    EXPECT_EQ(old->getParent(), nullptr) << "the replaced piece left the stage";
    EXPECT_EQ(fresh->getParent(), &board());
}

TEST_F(BoardSetupTest, BoardIsCentredOnItsCellsBoundingBox) {
    std::vector<std::string> rows = emptyGrid();
    // Columns 0, 1, 7 and 8 stay empty, so the bounding box is narrower than the grid.
    for (int row = 0; row < 9; ++row)
        for (int column = 2; column <= 6; ++column) setCell(rows, column, row, "N" + std::to_string((column + 2 * row) % 3 + 1));
    start({rows});
    EXPECT_EQ(board().m_minCol, 2);
    EXPECT_EQ(board().m_maxCol, 6);
    board().setCenterPos(engine::Vec2(1000, 1000));
    // Centre of columns 2..6 is x = 4.5 cells; of rows 0..8 y = 4.5 cells.
    EXPECT_FLOAT_EQ(board().getPositionX(), 1000 - 4.5f * 128);
    // The board's origin is the lower-left corner of cell (0, 0), whatever cells exist. Columns
    // 2..6 span 2 to 7 cells, so their middle is 4.5 cells or 576 units, and the board goes to
    // 1000 - 576 = 424.
    EXPECT_FLOAT_EQ(board().getPositionY(), 1000 - 4.5f * 128);
}

TEST_F(BoardSetupTest, ItemsRaiseTheCakeCount) {
    std::vector<std::string> rows = quietGrid();
    setCell(rows, 0, 8, "N0D.1");
    setCell(rows, 4, 8, "N0D.2");
    setCell(rows, 8, 8, "N0D.3");
    start({rows});
    EXPECT_EQ(board().m_cakeCount, 7);
}

TEST_F(BoardSetupTest, SetUpLeavesTheBoardWaiting) {
    start({quietGrid()});
    // start() runs no frames, so these values are what set-up itself leaves; startSettled() would
    // let the wait run out first.
    EXPECT_TRUE(board().m_busy);
    EXPECT_GE(board().m_waitTime, 0.8);
    // The fixture clears this flag before the level starts, so the check shows that set-up doesn't
    // leave it raised.
    EXPECT_FALSE(g_bInit);
}

// The pieces' settle bounce raises the wait during set-up; the set-up fill
// must run anyway.
TEST_F(BoardSetupTest, SetUpFillsEmptyGeneratorCellsDespiteTheSettleWait) {
    std::vector<std::string> rows = quietGrid();
    setCell(rows, 4, 8, "EM:G");
    TestLevel level{rows};
    // The key of a drop rule is column then row, so 48 is the cell (4, 8) emptied above. The grid
    // itself only holds N1 to N3, which makes N4 easy to tell apart.
    level.drop = "48=N4";
    start(level);
    EXPECT_EQ(code(KIND_CANDY, 4, 8), "N4");
}

TEST_F(BoardSetupTest, SetUpRecoloursARandomCandyThatCompletesAMatch) {
    std::vector<std::string> rows = quietGrid();
    setCell(rows, 0, 0, "N4");
    setCell(rows, 1, 0, "N4");
    // With N4 at columns 0 and 1, a third N4 here would complete a row of three.
    setCell(rows, 2, 0, "R");
    TestLevel level{rows};
    level.weights = "0,0,0,10";  // the random cell draws N4
    start(level);
    EXPECT_EQ(code(KIND_CANDY, 0, 0), "N4") << "pieces placed by name keep their colour";
    EXPECT_EQ(code(KIND_CANDY, 1, 0), "N4");
    EXPECT_NE(code(KIND_CANDY, 2, 0), "N4");
    EXPECT_EQ(board().getCanBeBrokenCandys(candy(0, 0)), 0);
}

// One row of generator cells, each filled at set-up with the colour its drop
// rule names: N1 N2 N1 N2 N1 has no move, and only an arrangement of the
// spawned candies gives it one.
TEST_F(BoardSetupTest, SetUpReshufflesABoardWithoutAMove) {
    std::vector<std::string> rows = emptyGrid();
    const char* colours[] = {"N1", "N2", "N1", "N2", "N1"};
    TestLevel level{rows};
    for (int column = 0; column < 5; ++column) {
        setCell(level.rows, column, 0, "EM:G");
        // Builds "00=N1,10=N2,20=N1,30=N2,40=N1", one rule for each generator cell.
        level.drop += std::string(column ? "," : "") + std::to_string(column) + "0=" + colours[column];
    }
    start(level);
    // One arrangement with a move is N1 N1 N2 N1 N2, where swapping columns 2 and 3 lines up three
    // N1.
    EXPECT_FALSE(board().isNoMatch()) << "the set-up shuffle left a move";
    int n1 = 0, n2 = 0;
    for (int column = 0; column < 5; ++column) {
        const std::string piece = code(KIND_CANDY, column, 0);
        n1 += piece == "N1";
        n2 += piece == "N2";
        ASSERT_NE(candy(column, 0), nullptr);
        // A shuffled candy must also carry its new cell, or lookups by position and the candy's
        // own record would disagree.
        EXPECT_EQ(candy(column, 0)->m_pos, makePos(column, 0));
    }
    EXPECT_EQ(n1, 3) << "the shuffle only moves candies";
    EXPECT_EQ(n2, 2);
}
