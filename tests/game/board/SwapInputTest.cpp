// Swap input: gestures, refusals, result codes and what matches what.

#include "BoardTestSupport.h"
#include "game/board/BoardDriver.h"
#include "game/board/SubBoard.h"
#include "game/board/RefUtil.h"

using board::makePos;
using engine::Vec2;

// Drives the board with drags, driver swaps or a bare canSwapCandy query on hand-laid grids and
// compares the code that comes back. Here -2 means that no swap was tried, -1 that it was refused,
// 0 that nothing matched, 1 that the moved candy matches, 2 that just the other one does, and 3 a
// combination of specials. A drag goes through touchBeganAt, which selects m_firstCandy, then
// touchMovedAt, which picks the neighbour and returns the code. Tests that lay a grid per case
// call freshBoard in between; the drag test keeps one board and settles it instead.
class SwapInputTest : public BoardTest {};

namespace {
// The point is in the board's own coordinates, which the touch calls take, so a drag offset can be
// added to it directly.
Vec2 centreOf(int column, int row) { return board::cellCentre(board::makePos(column, row)); }
}  // namespace

// The threshold of 30 applies to the axes separately, not to the length of the drag: (29, 29) is
// about 41 long and still proposes nothing, while (30, 0) does. Past it the longer axis wins, so
// (40, 31) goes right and (-12, -35) goes down. Equal axes such as (30, 30) have no winner.
TEST_F(SwapInputTest, DragThresholdAndDominantAxisPickTheNeighbour) {
    struct Case {
        float dx, dy;
        // Directions are 1 up, 2 down, 3 left and 4 right, with rows counted upwards.
        int expectedDirection;  // 0: no swap proposed yet, -1: gesture dropped
    };
    const Case cases[] = {
        {29, 29, 0},   {29.9f, 0, 0}, {-29, 10, 0}, {30, 0, 4},   {-30, 0, 3},  {0, 30, 1},
        {0, -30, 2},   {40, 31, 4},   {-12, -35, 2}, {30, 30, -1}, {-31, 31, -1},
    };
    // A wipe in the corner keeps a move on the board, so it is never reshuffled.
    std::vector<std::string> rows = quietGrid();
    setCell(rows, 8, 8, "N0W");
    startSettled({rows});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "drag " << c.dx << "," << c.dy);
        // All cases share this board, so a swap proposed by the case before has to finish before
        // (4, 4) is touched again.
        settle();
        ASSERT_TRUE(board().touchBeganAt(centreOf(4, 4)));
        const int result = board().touchMovedAt(centreOf(4, 4) + Vec2(c.dx, c.dy));
        // A drag that is still too short and a dropped one both return -2; what tells them apart
        // is whether m_firstCandy is still set.
        if (c.expectedDirection == 0) {
            EXPECT_EQ(result, -2);
            EXPECT_EQ(board().m_firstCandy.get(), candy(4, 4)) << "the selection stays";
        } else if (c.expectedDirection < 0) {
            EXPECT_EQ(result, -2);
            EXPECT_EQ(board().m_firstCandy.get(), nullptr) << "a diagonal drag drops the gesture";
        } else {
            EXPECT_EQ(result, 0) << "neighbours of the quiet grid make no match";
            EXPECT_EQ(board().m_secondCandy.get(), board().getObject(KIND_CANDY, GameBoard::getPos(makePos(4, 4), c.expectedDirection)));
        }
        board().touchEndedAt();
    }
    EXPECT_EQ(m_screen->movesLeft, 20) << "refused and matchless swaps cost nothing";
}

TEST_F(SwapInputTest, WallsCoversAndHolesRefuseSwaps) {
    struct Case {
        const char* what;
        int column, row, direction, expected;
    };
    std::vector<std::string> rows = quietGrid();
    // The colour is (column + 2 * row) % 3 + 1, here 10 % 3 + 1 = 2, which gives WR:N2. Under this
    // rule a step sideways changes the colour by one and a step up by two, modulo 3, so direct
    // neighbours differ and the added wall brings no match with it.
    setCell(rows, 2, 4, "WR:N" + std::to_string((2 + 8) % 3 + 1));  // wall between (2,4) and (3,4)
    setCell(rows, 5, 5, "WT:N" + std::to_string((5 + 10) % 3 + 1));  // wall between (5,5) and (5,6)
    setCell(rows, 1, 1, "O1:N" + std::to_string((1 + 2) % 3 + 1));
    setCell(rows, 8, 0, "0");
    setCell(rows, 8, 8, "N0W");  // a move, so that the board is not reshuffled
    startSettled({rows});
    // A wall is stored on one cell but blocks from both sides. Going right or up, the moving
    // candy's own cell holds it; going left or down, the target cell does, as when (3, 4) moves
    // left against the right wall of (2, 4).
    const Case cases[] = {
        {"towards a right wall on the left neighbour", 3, 4, 3, -1},
        {"across a right wall from its own cell", 2, 4, 4, -1},
        {"a right wall does not stop a vertical swap", 2, 4, 1, 0},
        {"up through a top wall", 5, 5, 1, -1},
        {"down onto a top wall's cell", 5, 6, 2, -1},
        {"a top wall does not stop a sideways swap", 5, 5, 4, 0},
        {"a covered candy", 1, 1, 1, -1},
        {"onto a covered candy", 0, 1, 4, -1},
        {"onto a hole", 7, 0, 4, -1},
        {"past the edge", 0, 0, 3, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(board().canSwapCandy(makePos(c.column, c.row), c.direction), c.expected);
    }
    // The same cell and direction give -1 from canSwapCandy in the table; through the driver the
    // gesture ends before a swap is tried, hence -2.
    EXPECT_EQ(BoardDriver::swap(board(), 1, 1, 1), -2) << "a covered candy cannot be selected";
}

TEST_F(SwapInputTest, OnlyTheOtherCandyMatchingExchangesTheRoles) {
    std::vector<std::string> rows = quietGrid();
    setCell(rows, 0, 0, "N4");
    setCell(rows, 1, 0, "N4");
    setCell(rows, 2, 0, "N5");
    setCell(rows, 3, 0, "N4");
    setCell(rows, 2, 1, "N4");
    startSettled({rows});
    CandyBlock* moved = candy(2, 0);
    CandyBlock* other = candy(2, 1);
    // The N4 from (2, 1) comes down between the N4s at columns 0, 1 and 3 and makes a row of four,
    // while the N5 that went up matches nothing. That is code 2, and the matching candy becomes
    // m_firstCandy.
    EXPECT_EQ(BoardDriver::swap(board(), 2, 0, 1), 2);
    EXPECT_EQ(board().m_firstCandy.get(), other);
    EXPECT_EQ(board().m_secondCandy.get(), moved);
    frames(30);
    EXPECT_EQ(code(KIND_CANDY, 2, 0), "N4V") << "the stripe is made where the matching candy landed";
    EXPECT_EQ(m_screen->movesLeft, 19);
}

TEST_F(SwapInputTest, SquareOfOneColourPacksOneAndOneWithTheDiagonal) {
    std::vector<std::string> rows = quietGrid();
    setCell(rows, 0, 0, "N4");
    setCell(rows, 1, 0, "N4");
    setCell(rows, 0, 1, "N4");
    setCell(rows, 1, 1, "N4");
    start({rows});
    m_screen->currentBoard->m_active = false;
    const int packed = board().getCanBeBrokenCandys(candy(0, 0));
    // The two halves of the result count the like-coloured candies beside the start candy on the
    // two axes, without the start candy itself: one and one, so 65536 + 1. The square is
    // symmetric, so this test does not show which half is which axis.
    EXPECT_EQ(packed, (1 << 16) | 1);
    ASSERT_EQ(board().m_matchGroup.size(), 4u);
    EXPECT_EQ(board().m_matchGroup.front(), candy(0, 0));
    // (1, 1) shares neither row nor column with the start candy, so it can get into the group just
    // through the square.
    EXPECT_NE(std::find(board().m_matchGroup.begin(), board().m_matchGroup.end(), candy(1, 1)), board().m_matchGroup.end());
}

// Code 3 needs neither equal colours nor two specials: N2B and N5B differ, and N0W reaches it with
// a plain N4 or N6, whichever of the two is moved.
TEST_F(SwapInputTest, CombinationsOfSpecialsAreCodeThree) {
    struct Case {
        const char* a;
        const char* b;
        int expected;
    };
    const Case cases[] = {
        {"N1H", "N2V", 3}, {"N1B", "N3H", 3}, {"N2B", "N5B", 3}, {"N0W", "K2", 3},
        {"K3", "N0W", 3},  {"N4", "N0W", 3},  {"N0W", "N6", 3},  {"N1H", "N0L", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " onto " << c.b);
        std::vector<std::string> rows = quietGrid();
        setCell(rows, 4, 4, c.a);
        setCell(rows, 5, 4, c.b);
        start({rows});
        EXPECT_EQ(board().canSwapCandy(makePos(4, 4), 4), c.expected);
        freshBoard();
    }
}

// isBreakable judges the colour and not the distance: the candy at (0, 0) is three columns from
// the lock and still counts, while the yellow one right beside it does not.
TEST_F(SwapInputTest, LocksBreakNextToTheirColourOnly) {
    std::vector<std::string> rows = quietGrid();
    setCell(rows, 0, 0, "N1");
    setCell(rows, 1, 0, "N1H");
    setCell(rows, 2, 0, "N3");
    setCell(rows, 3, 0, "L0");
    start({rows});
    CandyBlock* lock = board().getObject(KIND_LOCK, 3, 0);
    ASSERT_NE(lock, nullptr);
    EXPECT_TRUE(board().isBreakable(lock, candy(0, 0))) << "red candy";
    EXPECT_TRUE(board().isBreakable(lock, candy(1, 0))) << "red stripe";
    EXPECT_FALSE(board().isBreakable(lock, candy(2, 0))) << "yellow candy";
}

// A finger still dragging after an accepted swap must not move anything more.
TEST_F(SwapInputTest, AnyAcceptedSwapEndsTheGesture) {
    struct Case {
        const char* what;
        const char* a;
        const char* b;
        int code;
    };
    const Case cases[] = {{"combination", "N1H", "N2V", 3}, {"match", "N4", "N5", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> rows = quietGrid();
        setCell(rows, 4, 4, c.a);
        setCell(rows, 5, 4, c.b);
        // With the N4 below, this closes a column of three at rows 3 to 5 once the N4 from (4, 4)
        // lands on (5, 4). The combination case has the same two candies around it and still
        // returns 3.
        setCell(rows, 5, 3, "N4");
        setCell(rows, 5, 5, "N4");
        startSettled({rows});
        ASSERT_TRUE(board().touchBeganAt(centreOf(4, 4)));
        EXPECT_EQ(board().touchMovedAt(centreOf(4, 4) + Vec2(40, 0)), c.code);
        settle();
        // No touchEndedAt came in between, so the finger is still down. An offset of 80 is well
        // past the threshold and would propose a swap upwards if a candy were still selected.
        EXPECT_EQ(board().touchMovedAt(centreOf(4, 4) + Vec2(0, 80)), -2);
        EXPECT_EQ(m_screen->movesLeft, 19) << "one move for one gesture";
        freshBoard();
    }
}

// A chained or locked snow block cannot run: its swipe is refused, costs no
// move and is no move for the no-match test.
TEST_F(SwapInputTest, SnowBlockOnChainedOrLockedCellIsRefused) {
    struct Case {
        const char* what;
        // Kind 0 stands for no extra piece on the cell.
        int kind;
        int type;
        int expected;
    };
    const Case cases[] = {
        {"free", 0, 0, 3},
        {"chained", KIND_CHAIN, pt::CH, -1},
        {"locked", KIND_LOCK, pt::L0, -1},
        {"in a tunnel", KIND_TUNNEL, pt::TN1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> rows = quietGrid();
        setCell(rows, 4, 4, "N0L");
        startSettled({rows});
        // The extra piece is put on the snow block's own cell after settling, so the block itself
        // is the same in all cases and the code can change just through what shares its cell.
        if (c.kind) board().createObject(c.kind, c.type, makePos(4, 4));
        EXPECT_EQ(board().canSwapCandy(makePos(4, 4), 1), c.expected);
        freshBoard();
    }
}

// New sub-boards are armed for their first run; a swap must not disarm them.
TEST_F(SwapInputTest, SwapKeepsSubBoardsArmedUntilTheyRun) {
    std::vector<std::string> rows = quietGrid();
    setCell(rows, 4, 4, "N4");
    setCell(rows, 5, 4, "N5");
    setCell(rows, 5, 3, "N4");
    setCell(rows, 5, 5, "N4");
    startSettled({rows});
    SubBoard* sub = SubBoard::create();
    // The origin is the top left cell and the height counts rows downwards, so y 8 with height 2
    // covers rows 8 and 7.
    sub->rect = engine::Rect(0, 8, 2, 2);  // columns 0..1, rows 7..8: untouched by the move
    board().addChild(sub);
    board().m_subBoards.push_back(sub);
    ASSERT_TRUE(sub->armed);
    EXPECT_EQ(BoardDriver::swap(board(), 4, 4, 4), 1);
    // No frame has been run by the test since the swap returned, so this looks at the swap itself;
    // the after-move step gets its turn in the settle below.
    EXPECT_TRUE(sub->armed) << "the swap leaves the arming";
    settle();
    EXPECT_FALSE(sub->armed) << "its first run after the move cleared it";
}
