// Special candies: line blasts, bombs, the colour wipe and the swap
// combinations, fired on a settled board of the real play screen.

#include <algorithm>
#include <set>
#include <utility>

#include "BoardTestSupport.h"
#include "game/board/BoardDriver.h"
#include "game/catalogue/GameGlobals.h"

using board::makePos;
using board::posColumn;
using board::posRow;

namespace {

// The quiet grid's own colour at a cell ("N1".."N3"): a special of that
// colour placed there makes no match.
std::string colourAt(int column, int row) { return "N" + std::to_string((column + 2 * row) % 3 + 1); }

}  // namespace

class FiredCandiesTest : public BoardTest {
protected:
    int candyCount() {
        int n = 0;
        for (int i = 0; i < board::CELL_COUNT; ++i) n += board().m_objects[KIND_CANDY].atIndex(i) != nullptr;
        return n;
    }
    int countOf(int type) {
        int n = 0;
        for (int i = 0; i < board::CELL_COUNT; ++i)
            if (const CandyBlock* p = board().m_objects[KIND_CANDY].atIndex(i)) n += p->m_type == type;
        return n;
    }
    bool columnEmpty(int column) {
        for (int row = 0; row < 9; ++row)
            if (candy(column, row)) return false;
        return true;
    }
    bool rowEmpty(int row) {
        for (int column = 0; column < 9; ++column)
            if (candy(column, row)) return false;
        return true;
    }
    void framesFor(float seconds) { frames(int(seconds * 60.f + 0.5f)); }
};

// A blast meets a stripe lying along it: the stripe turns across and clears
// the crossing line; a stripe already across fires as it is.
TEST_F(FiredCandiesTest, StripeAlongABlastTurnsAcrossIt) {
    struct Case {
        const char* what;
        const char* stripe;
        bool rowBlast;  // processColCandy (clears the row) or processRowCandy (clears the column)
        int column, row;  // the stripe's cell
    };
    const Case cases[] = {
        {"row blast through a row stripe", "H", true, 6, 4},
        {"row blast through a column stripe", "V", true, 6, 4},
        {"column blast through a column stripe", "V", false, 4, 6},
        {"column blast through a row stripe", "H", false, 4, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> rows = gridWithMove();
        setCell(rows, c.column, c.row, colourAt(c.column, c.row) + c.stripe);
        startSettled({rows});
        CandyBlock* stripe = candy(c.column, c.row);
        ASSERT_NE(stripe, nullptr);
        const int firedBefore = board().m_specialsFired;
        if (c.rowBlast) board().processColCandy(makePos(0, 4), pt::N1, 0.f);
        else board().processRowCandy(makePos(4, 0), pt::N1, 0.f);
        EXPECT_EQ(board().m_specialsFired, firedBefore + 1) << "the stripe fired once";
        if (c.rowBlast) {
            EXPECT_TRUE(columnEmpty(c.column)) << "the stripe cleared its column";
            EXPECT_NE(candy(0, 4), nullptr) << "the blast spares the candy it starts from";
            for (int column = 1; column < 9; ++column) EXPECT_EQ(candy(column, 4), nullptr) << "column " << column;
        } else {
            EXPECT_TRUE(rowEmpty(c.row)) << "the stripe cleared its row";
            for (int row = 1; row < 9; ++row) EXPECT_EQ(candy(4, row), nullptr) << "row " << row;
        }
        EXPECT_GE(board().m_waitTime, 0.2 - 1e-6);
        EXPECT_TRUE(board().m_busy);
        TearDown();
        SetUp();
    }
}

TEST_F(FiredCandiesTest, BlastPastTheGridDoesNothing) {
    startSettled({gridWithMove()});
    const int before = candyCount();
    const double wait = board().m_waitTime;
    board().processColCandy(makePos(3, -1), pt::N1, 0.f);
    board().processColCandy(makePos(3, 9), pt::N1, 0.f);
    board().processRowCandy(makePos(-1, 3), pt::N1, 0.f);
    board().processRowCandy(makePos(9, 3), pt::N1, 0.f);
    board().processPlusCandy(makePos(9, 9), pt::N1, 0.f, false, 2);
    EXPECT_EQ(candyCount(), before);
    EXPECT_EQ(board().m_waitTime, wait);
}

// A bomb beside a row stripe at the bottom edge: the row below the bomb lies
// past the grid and is skipped; the bomb's row, the row above and its column go.
TEST_F(FiredCandiesTest, BombAndStripeAtTheEdgeClearTheLinesThatExist) {
    std::vector<std::string> rows = gridWithMove();
    setCell(rows, 4, 0, colourAt(4, 0) + "B");
    setCell(rows, 5, 0, colourAt(5, 0) + "H");
    startSettled({rows});
    board().processSpecialCandy(candy(4, 0), candy(5, 0));
    EXPECT_TRUE(rowEmpty(0));
    EXPECT_TRUE(rowEmpty(1));
    EXPECT_TRUE(columnEmpty(4));
    EXPECT_EQ(candyCount(), 81 - 9 - 9 - 7);
}

TEST_F(FiredCandiesTest, BeamsEndAtTheLastBoardCellOnEachSide) {
    struct Case {
        const char* what;
        int column, row;
        bool alongRow;
        std::pair<int, int> expected;
    };
    std::vector<std::string> rows = gridWithMove();
    for (int row = 0; row < 9; ++row) setCell(rows, 0, row, "0");  // column 0 is a hole
    setCell(rows, 5, 8, "0");
    startSettled({rows});
    const Case cases[] = {
        {"stripe in the middle of a row", 4, 4, true, {makePos(1, 4), makePos(8, 4)}},
        {"stripe on the first board cell of its row", 1, 4, true, {makePos(1, 4), makePos(8, 4)}},
        {"stripe on the right edge", 8, 4, true, {makePos(1, 4), makePos(8, 4)}},
        {"column blast below a hole at the top", 5, 2, false, {makePos(5, 0), makePos(5, 7)}},
        {"column blast on the bottom edge", 3, 0, false, {makePos(3, 0), makePos(3, 8)}},
        {"nothing but holes in the column", 0, 4, false, {makePos(0, 4), makePos(0, 4)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(board().lineBlastEnds(makePos(c.column, c.row), c.alongRow), c.expected);
    }
}

TEST_F(FiredCandiesTest, BlastsRecordTheItemsTheyPass) {
    struct Case {
        const char* what;
        int blast;  // 0 row, 1 column, 2 bomb
        int column, row;
        bool recorded;
    };
    const Case cases[] = {
        {"row blast over the item", 0, 4, 4, true},
        {"column blast over the item", 1, 6, 2, true},
        {"bomb reaching the item", 2, 5, 5, true},
        {"bomb one ring short of the item", 2, 6, 7, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> rows = gridWithMove();
        setCell(rows, 6, 4, "N0D.1");
        startSettled({rows});
        board().m_itemLineHits.clear();
        board().deleteCandy(candy(c.column, c.row), 0.f, false);
        const int pos = makePos(c.column, c.row);
        if (c.blast == 0) board().processColCandy(pos, pt::N1, 0.f);
        else if (c.blast == 1) board().processRowCandy(pos, pt::N1, 0.f);
        else board().processPlusCandy(pos, pt::N1, 0.f, false, 2);
        const bool found = std::find(board().m_itemLineHits.begin(), board().m_itemLineHits.end(), std::make_pair(6, 4)) !=
                           board().m_itemLineHits.end();
        EXPECT_EQ(found, c.recorded);
        EXPECT_EQ(code(KIND_CANDY, 6, 4), "N0D.1") << "a blast does not remove an item";
        TearDown();
        SetUp();
    }
}

// A bomb clears the diamond of its radius, as far as it lies on the board.
TEST_F(FiredCandiesTest, BombClearsItsDiamond) {
    struct Case {
        int column, row, radius, cleared;
    };
    const Case cases[] = {{4, 4, 2, 13}, {0, 0, 2, 6}, {8, 4, 2, 9}, {4, 4, 4, 41}, {0, 4, 4, 25}, {4, 4, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "bomb at " << c.column << "," << c.row << " radius " << c.radius);
        startSettled({gridWithMove()});
        const int pos = makePos(c.column, c.row);
        board().deleteCandy(candy(c.column, c.row), 0.f, false);  // the bomb itself has gone when it fires
        board().processPlusCandy(pos, pt::N1, 0.f, false, c.radius);
        EXPECT_EQ(81 - candyCount(), c.cleared);
        for (int i = 0; i < board::CELL_COUNT; ++i) {
            const int t = board::posOfIndex(i);
            const int distance = std::abs(posColumn(t) - c.column) + std::abs(posRow(t) - c.row);
            EXPECT_EQ(board().getObject(KIND_CANDY, t) == nullptr, distance <= c.radius) << "cell " << posColumn(t) << "," << posRow(t);
        }
        TearDown();
        SetUp();
    }
}

// A single bomb removed by a match-like hit clears 13 cells; two bombs swapped
// together clear the 41 cells around the cell the moved bomb lands on.
TEST_F(FiredCandiesTest, FiredBombAndSwappedBombs) {
    {
        SCOPED_TRACE("one bomb hit");
        std::vector<std::string> rows = gridWithMove();
        setCell(rows, 4, 4, "N1B");
        startSettled({rows});
        board().deleteCandy(candy(4, 4), 0.f, true);
        EXPECT_EQ(81 - candyCount(), 13);
        TearDown();
        SetUp();
    }
    SCOPED_TRACE("two bombs swapped");
    std::vector<std::string> rows = gridWithMove();
    setCell(rows, 4, 4, "N1B");
    setCell(rows, 5, 4, "N2B");
    startSettled({rows});
    ASSERT_EQ(BoardDriver::swap(board(), 5, 4, 3), 3);
    EXPECT_EQ(m_screen->movesLeft, 19);
    for (int f = 0; f < 120 && candyCount() == 81; ++f) frames(1);
    EXPECT_EQ(81 - candyCount(), 41);
    EXPECT_NE(candy(8, 8), nullptr);
    EXPECT_EQ(candy(8, 4), nullptr);
    EXPECT_EQ(candy(4, 8), nullptr);
}

TEST_F(FiredCandiesTest, WipeWithSnowConvertsAtMostTenCandies) {
    std::vector<std::string> rows = gridWithMove();
    setCell(rows, 4, 4, "N0W");
    setCell(rows, 5, 4, "N0L");
    setCell(rows, 2, 2, "O1:N1");  // covered: never converted
    setCell(rows, 6, 6, "L1:N1");  // locked: never converted
    startSettled({rows});
    board().processSpecialCandy(candy(4, 4), candy(5, 4));
    EXPECT_EQ(int(board().m_wipedCells.count()), 1 + 10) << "the wipe and its ten targets";
    EXPECT_FALSE(board().m_wipedCells.test(board::cellIndex(makePos(2, 2))));
    EXPECT_FALSE(board().m_wipedCells.test(board::cellIndex(makePos(6, 6))));
    framesFor(10 * 0.1f + EFFECT_TIME_RAINBOW_FLY + 0.1f);
    EXPECT_EQ(countOf(pt::N0L), 1 + 10);
    EXPECT_EQ(code(KIND_CANDY, 2, 2), "N1");
    EXPECT_EQ(code(KIND_CANDY, 6, 6), "N1");
    EXPECT_EQ(int(board().m_wipedCells.count()), 1) << "each target leaves the list when its trail arrives";
}

// A wipe swapped with a red stripe turns every red candy into a red stripe;
// 0.6 s after the last trail, each row and column with such a stripe is cleared once.
TEST_F(FiredCandiesTest, WipeWithStripeConvertsThenClearsTheirLines) {
    std::vector<std::string> rows = quietGrid();  // the wipe and the stripe are the move
    setCell(rows, 4, 4, "N0W");
    setCell(rows, 5, 4, colourAt(5, 4) + "H");
    startSettled({rows});
    const int colour = pt::baseColour(candy(5, 4)->m_type);
    std::vector<int> reds;
    for (int i = 0; i < board::CELL_COUNT; ++i)
        if (const CandyBlock* p = board().m_objects[KIND_CANDY].atIndex(i); p && pt::baseColour(p->m_type) == colour)
            reds.push_back(p->m_pos);
    const int n = int(reds.size());
    ASSERT_GT(n, 20);
    board().processSpecialCandy(candy(5, 4), candy(4, 4));
    const float flight = n * 0.1f + EFFECT_TIME_RAINBOW_FLY;
    framesFor(flight + 0.3f);
    std::set<int> columns, rowsHit;
    for (int pos : reds) {
        const CandyBlock* p = board().getObject(KIND_CANDY, pos);
        ASSERT_NE(p, nullptr);
        ASSERT_TRUE(p->m_type == 3 * colour + 4 || p->m_type == 3 * colour + 5) << candyInfo(p->m_type).name;
        if (p->m_action == ACTION_ROW_STRIPE) rowsHit.insert(posRow(pos));
        else columns.insert(posColumn(pos));
    }
    EXPECT_EQ(m_screen->wipeList.size(), reds.size());
    EXPECT_FALSE(columns.empty() && rowsHit.empty());
    framesFor(0.35f);  // the follow-up has fired, its hits (0.1 s later) not yet
    EXPECT_TRUE(m_screen->wipeList.empty());
    framesFor(0.2f);
    for (int column : columns) EXPECT_TRUE(columnEmpty(column)) << "column " << column;
    for (int row : rowsHit) EXPECT_TRUE(rowEmpty(row)) << "row " << row;
    for (int i = 0; i < board::CELL_COUNT; ++i) {
        const int t = board::posOfIndex(i);
        if (!columns.count(posColumn(t)) && !rowsHit.count(posRow(t)) && t != makePos(4, 4)) {
            EXPECT_NE(board().getObject(KIND_CANDY, t), nullptr) << "untouched cell " << posColumn(t) << "," << posRow(t);
        }
    }
}

TEST_F(FiredCandiesTest, TwoWipesClearEverythingButRooms) {
    std::vector<std::string> rows = gridWithMove();
    setCell(rows, 4, 4, "N0W");
    setCell(rows, 5, 4, "N0W");
    setCell(rows, 0, 0, "ROOM1");
    setCell(rows, 2, 6, "L1:" + colourAt(2, 6));
    setCell(rows, 7, 1, "O1:" + colourAt(7, 1));
    startSettled({rows});
    board().processSpecialCandy(candy(4, 4), candy(5, 4));
    EXPECT_EQ(code(KIND_BLOCKER, 0, 0), "ROOM1");
    EXPECT_EQ(board().getObject(KIND_LOCK, 2, 6), nullptr);
    EXPECT_EQ(code(KIND_CANDY, 2, 6), colourAt(2, 6)) << "a lock takes the hit for its candy";
    EXPECT_EQ(board().getObject(KIND_COVER, 7, 1), nullptr);
    EXPECT_EQ(candyCount(), 2) << "the locked and the covered candy stay";
    EXPECT_GE(board().m_waitTime, 1.0 - 1e-6);
}

// The two-wipe swap through the player's finger: the rings, then the clear.
TEST_F(FiredCandiesTest, SwappedWipesClearTheBoardAfterTheirRings) {
    std::vector<std::string> rows = gridWithMove();
    setCell(rows, 4, 4, "N0W");
    setCell(rows, 5, 4, "N0W");
    startSettled({rows});
    ASSERT_EQ(BoardDriver::swap(board(), 4, 4, 4), 3);
    framesFor(3.0f);
    EXPECT_EQ(candyCount(), 81) << "the rings delete nothing";
    framesFor(1.0f);
    EXPECT_EQ(candyCount(), 0) << "the corner's wipe goes too";
}

TEST_F(FiredCandiesTest, CoveredWipeHitByABlastOnlyLosesItsCover) {
    std::vector<std::string> rows = gridWithMove();
    setCell(rows, 6, 4, "O1:N0W");
    startSettled({rows});
    board().processColCandy(makePos(0, 4), pt::N2, 0.f);
    EXPECT_EQ(board().getObject(KIND_COVER, 6, 4), nullptr);
    EXPECT_EQ(code(KIND_CANDY, 6, 4), "N0W");
    EXPECT_FALSE(board().m_wipedCells.test(board::cellIndex(makePos(6, 4)))) << "the wipe did not fire";
    EXPECT_EQ(countOf(pt::N2), 27 - 3) << "no red trail left the wipe; only the row's own N2 went";
}

// A wipe fired without another cell must not read cell (0, 0) as that cell.
TEST_F(FiredCandiesTest, WipeFiredByABlastIgnoresTheCornerCell) {
    std::vector<std::string> rows = gridWithMove();
    setCell(rows, 0, 0, "J:N1");
    setCell(rows, 6, 4, "N0W");
    startSettled({rows});
    CandyBlock* wipe = candy(6, 4);
    ASSERT_NE(wipe, nullptr);
    board().processColCandy(makePos(2, 4), pt::N2, 0.f);
    EXPECT_TRUE(board().m_wipedCells.test(board::cellIndex(makePos(6, 4)))) << "the wipe fired";
    EXPECT_FALSE(wipe->m_spreadJelly) << "jelly at (0, 0) is not the wipe's business";
}

TEST_F(FiredCandiesTest, SnowTakesInAStripeAndCarriesItsCharge) {
    std::vector<std::string> rows = gridWithMove();
    setCell(rows, 4, 4, "N0L");
    setCell(rows, 5, 4, colourAt(5, 4) + "V");
    startSettled({rows});
    CandyBlock* snow = candy(4, 4);
    const int stripeType = candy(5, 4)->m_type;
    ASSERT_EQ(BoardDriver::swap(board(), 4, 4, 4), 3);
    EXPECT_GE(board().m_waitTime, 0.8 - 1e-6);
    engine::Node* holder = snow->getChildByName("snow_anim");
    ASSERT_NE(holder, nullptr);
    EXPECT_TRUE(holder->isVisible());
    engine::Node* charge = holder->getChildByName("snow_effect");
    ASSERT_NE(charge, nullptr);
    EXPECT_EQ(charge->getTag(), stripeType) << "the tag is the stripe's type";
    EXPECT_NE(candy(5, 4), nullptr);
    framesFor(0.25f);
    EXPECT_EQ(candy(5, 4), nullptr) << "the stripe is taken in after 0.2 s";
    EXPECT_EQ(board().m_specialsFired, 0) << "without firing";
    EXPECT_EQ(candy(4, 4), snow);
}

TEST_F(FiredCandiesTest, BonusWipesTakeTheColourOfTheirFirstPlainNeighbour) {
    struct Case {
        const char* what;
        const char* left;
        const char* above;
        const char* right;
        const char* below;
        bool chained;
        int expectedColour;  // 0: the wipe does not fire
    };
    // N4 and N5 stand only where a case puts them, never next to each other.
    const Case cases[] = {
        {"left neighbour first", "N4", "N5", "N1", "N2", false, pt::N4},
        {"a stripe on the left gives no colour", "N4H", "N5", "N1", "N2", false, pt::N5},
        {"no plain neighbour", "N4H", "N5V", "N4V", "N5H", false, 0},
        {"a chained wipe is skipped", "N4", "N5", "N1", "N2", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> rows = gridWithMove();
        setCell(rows, 4, 4, "N0W");
        setCell(rows, 3, 4, c.left);
        setCell(rows, 4, 5, c.above);
        setCell(rows, 5, 4, c.right);
        setCell(rows, 4, 3, c.below);
        startSettled({rows});
        if (c.chained) board().createObject(KIND_CHAIN, pt::CH, makePos(4, 4));
        board().processFiveCandyWhenGettingBonus();
        const bool fired = board().m_wipedCells.test(board::cellIndex(makePos(4, 4)));
        EXPECT_EQ(fired, c.expectedColour != 0);
        if (fired) {
            const int given = c.expectedColour == pt::N4 ? makePos(3, 4) : makePos(4, 5);
            const int passed = c.expectedColour == pt::N4 ? makePos(4, 5) : makePos(3, 4);
            EXPECT_TRUE(board().m_wipedCells.test(board::cellIndex(given))) << "a trail goes to the candy that gave the colour";
            EXPECT_FALSE(board().m_wipedCells.test(board::cellIndex(passed)));
        }
        EXPECT_TRUE(board().m_wipedCells.test(board::cellIndex(makePos(8, 8)))) << "the corner wipe fires on its left neighbour";
        TearDown();
        SetUp();
    }
}

// The won level's bonus phase fires the wipes on the board; a chained wipe,
// which nothing can remove, is left out, or the phase would never end.
TEST_F(FiredCandiesTest, BonusPhaseFiresFreeWipesAndEndsBesideAChainedOne) {
    std::vector<std::string> rows = gridWithMove();
    setCell(rows, 6, 6, "N0W");
    // The chained wipe's left neighbour is chained too: it always gives a colour.
    startWinnableLevel(rows, {{6, 6}, {5, 6}});
    // Held so that asking for it after the bonus phase has removed it is safe.
    const engine::Ptr<CandyBlock> corner(candy(8, 8));
    ASSERT_NO_FATAL_FAILURE(winWithPlantedMove());
    EXPECT_FALSE(board().isExistsObject(corner.get())) << "the free wipe fired in the bonus phase";
    EXPECT_EQ(code(KIND_CANDY, 6, 6), "N0W") << "the chained wipe stays";
}

// The converted candies of a wipe fire together: each row and column once,
// a bomb both ways, without their own effects; a wipe in a cleared line fires.
TEST_F(FiredCandiesTest, ConvertedStripesClearEachLineOnce) {
    std::vector<std::string> rows = gridWithMove();
    setCell(rows, 2, 3, colourAt(2, 3) + "V");
    setCell(rows, 2, 6, colourAt(2, 6) + "V");
    setCell(rows, 5, 5, colourAt(5, 5) + "H");
    setCell(rows, 7, 1, colourAt(7, 1) + "B");
    setCell(rows, 2, 8, "N0W");
    startSettled({rows});
    for (auto [column, row] : {std::pair{2, 3}, {2, 6}, {5, 5}, {7, 1}}) m_screen->wipeList.emplace_back(candy(column, row));
    board().explodeRowColCandies();
    EXPECT_TRUE(board().m_wipedCells.test(board::cellIndex(makePos(2, 8)))) << "the wipe in the column fired";
    EXPECT_NE(candy(5, 0), nullptr) << "hits land 0.1 s later";
    framesFor(0.15f);
    for (int column : {2, 7}) {
        for (int row = 0; row < 9; ++row) {
            if (column == 2 && row == 8) continue;  // the wipe goes once its trails have flown
            EXPECT_EQ(candy(column, row), nullptr) << column << "," << row;
        }
    }
    EXPECT_TRUE(rowEmpty(5));
    EXPECT_TRUE(rowEmpty(1));
    EXPECT_NE(candy(0, 0), nullptr);
    EXPECT_EQ(board().m_specialsFired, 0) << "the stripes went without firing on their own";
}
