// Match removal: shapes and their specials, cascade scores, covers, chains,
// items on exits, candles, and the single removal entry.

#include "BoardTestSupport.h"
#include "game/board/BoardDriver.h"
#include "game/catalogue/GameGlobals.h"

using board::makePos;

// Boards are written as text grids, changed by one swap or one direct delete, and then checked for
// what is left. Swap tests start from a settled board and step frames until the board settles or a
// special shows up. Tests of a single removal rule call deleteCandy on a started board and mostly
// read the result at once. Row 0 is the bottom row, and swap directions 1 to 4 mean up, down, left
// and right. Loops over cases call freshBoard so that no case sees the pieces of the one before.
class MatchRemovalTest : public BoardTest {
protected:
    // Steps frames until a special candy (types N1H..N0W) appears; its type and cell.
    std::pair<int, int> firstSpecial(int maxFrames = 120) {
        // The scan comes before the step, so a special already on the board is returned without a
        // frame passing. What the last frame brings is not looked at.
        for (int f = 0; f < maxFrames; ++f) {
            for (int i = 0; i < board::CELL_COUNT; ++i) {
                const CandyBlock* p = board().m_objects[KIND_CANDY].atIndex(i);
                // The range test relies on the special types being numbered together from N1H to
                // N0W. If several are present, the one with the lowest cell index wins.
                if (p && p->m_type >= pt::N1H && p->m_type <= pt::N0W) return {p->m_type, p->m_pos};
            }
            frames(1);
        }
        // Position -1 is no cell, so a caller can tell a timeout from a find.
        return {0, -1};
    }
};

TEST_F(MatchRemovalTest, ShapesMakeTheirSpecialWhereThePlayerMoved) {
    struct Case {
        const char* shape;
        std::vector<std::pair<std::pair<int, int>, const char*>> cells;
        int column, row, direction;
        const char* special;
        int specialColumn, specialRow;
    };
    // The cells are laid over the quiet grid before the swap, and the special is expected where
    // the swapped N4 lands. In the L case, the N4 at (1,0) moves right to (2,0), giving N4 in
    // columns 2 to 4 of row 0 and in rows 0 to 2 of column 2, so the bomb belongs at their shared
    // corner (2,0).
    const Case cases[] = {
        {"five in a row, middle swapped in",
         {{{0, 0}, "N4"}, {{1, 0}, "N4"}, {{2, 0}, "N5"}, {{3, 0}, "N4"}, {{4, 0}, "N4"}, {{2, 1}, "N4"}}, 2, 1, 2, "N0W", 2, 0},
        {"L with the swapped candy at the corner",
         {{{1, 0}, "N4"}, {{2, 0}, "N5"}, {{3, 0}, "N4"}, {{4, 0}, "N4"}, {{2, 1}, "N4"}, {{2, 2}, "N4"}}, 1, 0, 4, "N4B", 2, 0},
        {"four in a row gives the column stripe",
         {{{0, 0}, "N4"}, {{1, 0}, "N4"}, {{2, 0}, "N5"}, {{3, 0}, "N4"}, {{2, 1}, "N4"}}, 2, 1, 2, "N4V", 2, 0},
        {"four in a column gives the row stripe",
         {{{0, 0}, "N4"}, {{0, 1}, "N4"}, {{0, 2}, "N5"}, {{0, 3}, "N4"}, {{1, 2}, "N4"}}, 1, 2, 3, "N4H", 0, 2},
        {"square gives snow",
         {{{0, 0}, "N4"}, {{1, 0}, "N4"}, {{0, 1}, "N4"}, {{1, 1}, "N5"}, {{2, 1}, "N4"}}, 2, 1, 3, "N0L", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        std::vector<std::string> rows = quietGrid();
        for (const auto& [cell, token] : c.cells) setCell(rows, cell.first, cell.second, token);
        startSettled({rows});
        EXPECT_GE(BoardDriver::swap(board(), c.column, c.row, c.direction), 1);
        // Reading the special in the frame it appears keeps a later fall or cascade from moving or
        // spending it.
        const auto [type, pos] = firstSpecial();
        EXPECT_STREQ(candyInfo(type).name, c.special);
        EXPECT_EQ(pos, makePos(c.specialColumn, c.specialRow));
        freshBoard();
    }
}

// Tiny board (columns 0..2) whose second group falls into place after the
// first: 3 × 60 at ×1, then 3 × 60 at ×2.
TEST_F(MatchRemovalTest, CascadeGroupsScoreTheirCascadeMultiple) {
    std::vector<std::string> rows = emptyGrid();
    // The rows are listed from the bottom up, so the three single pieces at the end are stacked on
    // column 0.
    const char* layout[6][3] = {{"N4", "N5", "N5"}, {"N4", "N2", "N3"}, {"N3", "N4", "N1"},
                                {"N5", "0", "0"},   {"N2", "0", "0"},   {"N1", "0", "0"}};
    for (int row = 0; row < 6; ++row)
        for (int column = 0; column < 3; ++column) setCell(rows, column, row, layout[row][column]);
    startSettled({rows});
    ASSERT_EQ(g_nScore, 0);
    // The N4 moves left to (0,2) and completes N4 in rows 0 to 2 of column 0. Once they go, N5, N2
    // and N1 drop three rows, and the N5 joins the two in row 0 as the second group. When that
    // clears, row 0 reads N2 N2 N3, which ends the cascade.
    EXPECT_EQ(BoardDriver::swap(board(), 1, 2, 3), 1);
    settle();
    EXPECT_EQ(g_nScore, 180 + 360);
    EXPECT_EQ(code(KIND_CANDY, 0, 0), "N2");
    EXPECT_EQ(code(KIND_CANDY, 1, 0), "N2");
    EXPECT_EQ(code(KIND_CANDY, 2, 0), "N3");
}

TEST_F(MatchRemovalTest, CoveredCentreMovesTheSpecialToTheFirstUncoveredMember) {
    std::vector<std::string> rows = emptyGrid();
    setCell(rows, 0, 0, "O1:N4");
    setCell(rows, 1, 0, "N4");
    setCell(rows, 2, 0, "N4");
    setCell(rows, 3, 0, "N4");
    setCell(rows, 0, 1, "N1");
    setCell(rows, 1, 1, "N2");
    setCell(rows, 1, 2, "N0W");  // a move, so that the board is not reshuffled
    // No swap is needed: the four N4 already lie in row 0, so settling plays the match.
    startSettled({rows});
    EXPECT_EQ(code(KIND_CANDY, 1, 0), "N4V");
    EXPECT_EQ(code(KIND_CANDY, 0, 0), "N4") << "the cover took the hit";
    EXPECT_EQ(board().getObject(KIND_COVER, 0, 0), nullptr);
}

TEST_F(MatchRemovalTest, ChainsProtectPiecesBelowTheChainType) {
    struct Case {
        const char* what;
        bool chained;
        bool removed;
    };
    const Case cases[] = {{"chained candy", true, false}, {"free candy", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start({quietGrid()});
        if (c.chained) board().createObject(KIND_CHAIN, pt::CH, makePos(3, 3));
        board().deleteCandy(candy(3, 3), 0.f, true);
        EXPECT_EQ(candy(3, 3) == nullptr, c.removed);
        if (c.chained) {
            board().deleteCandy(board().getObject(KIND_CHAIN, 3, 3), 0.f, true);
            EXPECT_EQ(board().getObject(KIND_CHAIN, 3, 3), nullptr) << "the chain itself is not protected";
        }
        freshBoard();
    }
}

TEST_F(MatchRemovalTest, ItemsLeaveOnlyFromExitCells) {
    std::vector<std::string> rows = quietGrid();
    setCell(rows, 2, 0, "N0D.1:BDE");
    setCell(rows, 5, 4, "N0D.2");
    start({rows});
    // The handle is kept because the same item is compared after the delete and passed to the exit
    // check at the end.
    engine::Ptr<CandyBlock> away = candy(5, 4);
    board().deleteCandy(away, 0.f, true);
    EXPECT_EQ(candy(5, 4), away.get()) << "an item away from an exit survives";
    EXPECT_TRUE(board().checkN0DSuccess(candy(2, 0)));
    EXPECT_NE(candy(2, 0), nullptr) << "taken after 0.1 s, not at once";
    EXPECT_GE(board().m_waitTime, 0.2 - 1e-6);
    // Seven frames have to outlast the 0.1 s delay; at 1/60 s each they come to about 0.117 s.
    frames(7);
    EXPECT_EQ(candy(2, 0), nullptr);
    EXPECT_FALSE(board().checkN0DSuccess(away));
}

TEST_F(MatchRemovalTest, LitCandleIsNeverDeletedByAMatch) {
    std::vector<std::string> rows = quietGrid();
    setCell(rows, 0, 1, "CANDLE0");
    setCell(rows, 1, 1, "CANDLE1");
    setCell(rows, 8, 8, "CANDLE0");  // still unlit: the lit ones wait for it
    setCell(rows, 0, 0, "N4");
    setCell(rows, 1, 0, "N4");
    setCell(rows, 2, 0, "N5");
    setCell(rows, 3, 0, "N4");
    setCell(rows, 2, 1, "N4");
    setCell(rows, 3, 1, "N6");
    startSettled({rows});
    // The N4 drops to (2,0) and completes four in row 0, directly below both candles, so the lit
    // and the unlit one are next to the same match.
    EXPECT_EQ(BoardDriver::swap(board(), 2, 1, 2), 1);
    settle();
    EXPECT_EQ(code(KIND_BLOCKER, 0, 1), "CANDLE1") << "a candle next to a match lights";
    EXPECT_EQ(code(KIND_BLOCKER, 1, 1), "CANDLE1") << "a lit candle stays";
}

// A dirt piece hiding a bomb becomes the bomb when hit; the bomb must fire
// once, not once for the hit and again for the bomb.
TEST_F(MatchRemovalTest, DirtHidingABombFiresItOnce) {
    std::vector<std::string> rows = quietGrid();
    setCell(rows, 4, 4, "O8.H1.B1");
    start({rows});
    CandyBlock* dirt = board().getObject(KIND_BLOCKER, 4, 4);
    ASSERT_NE(dirt, nullptr);
    // No frame is stepped before the checks, so uncovering the bomb and firing it must both happen
    // inside this call.
    board().deleteCandy(dirt, 0.f, true);
    EXPECT_EQ(board().m_specialsFired, 1);
    EXPECT_EQ(board().getObject(KIND_CANDY, 4, 4), nullptr) << "the uncovered bomb went off";
}

// h and v count the matching pieces beside the centre, not the centre itself: five in a row is h
// 4, and a plain three is h 2, which earns no special.
TEST(MatchShapes, PackedResultGivesTheShapeCode) {
    struct Case {
        int h, v;
        CandyAction code;
    };
    const Case cases[] = {{4, 0, ACTION_WIPE},          {0, 4, ACTION_WIPE}, {2, 2, ACTION_BOMB}, {3, 2, ACTION_BOMB},
                          {3, 0, ACTION_COLUMN_STRIPE}, {0, 3, ACTION_ROW_STRIPE}, {1, 1, ACTION_SNOW}, {2, 1, ACTION_SNOW},
                          {2, 0, ACTION_NONE},          {0, 2, ACTION_NONE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "h " << c.h << " v " << c.v);
        // The packed form holds h above the low 16 bits and v within them, so h 2 with v 1 is
        // 131073.
        EXPECT_EQ(GameBoard::shapeCodeOf((c.h << 16) | c.v), c.code);
    }
    EXPECT_EQ(GameBoard::specialTypeFor(ACTION_ROW_STRIPE, pt::N1), pt::N1H);
    // A horizontal four gives the column stripe, so its special ends in V, while a vertical four
    // gives H.
    EXPECT_EQ(GameBoard::specialTypeFor(ACTION_COLUMN_STRIPE, pt::N1), pt::N1V);
    EXPECT_EQ(GameBoard::specialTypeFor(ACTION_BOMB, pt::N6), pt::N6B);
    EXPECT_EQ(GameBoard::specialTypeFor(ACTION_BOMB, pt::K1), pt::K1) << "other centres are made again unchanged";
    // Wipe and snow specials do not keep the centre's colour, unlike stripes and bombs.
    EXPECT_EQ(GameBoard::specialTypeFor(ACTION_WIPE, pt::N3), pt::N0W);
    EXPECT_EQ(GameBoard::specialTypeFor(ACTION_SNOW, pt::N3), pt::N0L);
}

// Both swapped candies make a line of four: each group is centred on its own
// swapped candy when the other candy's group comes first in the scan.
TEST_F(MatchRemovalTest, BothSwappedCandiesCentreTheirOwnGroups) {
    std::vector<std::string> rows = quietGrid();
    for (int column : {0, 1, 3}) {
        setCell(rows, column, 0, "N5");
        setCell(rows, column, 1, "N4");
    }
    setCell(rows, 2, 0, "N4");
    setCell(rows, 2, 1, "N5");
    startSettled({rows});
    // The swap upwards puts N5 at (2,0) and N4 at (2,1), completing row 0 and row 1 together.
    EXPECT_EQ(BoardDriver::swap(board(), 2, 0, 1), 1);
    // The wait ends at the first special found, and no frame follows, so both stripes must appear
    // in the same frame.
    const auto first = firstSpecial();
    ASSERT_GE(first.second, 0);
    EXPECT_EQ(code(KIND_CANDY, 2, 0), "N5V");
    EXPECT_EQ(code(KIND_CANDY, 2, 1), "N4V");
}
