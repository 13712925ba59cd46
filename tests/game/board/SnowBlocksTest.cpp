// Snow blocks: runs on a settled board of the real play screen. The quiet
// grid has no generator, so what a run clears stays empty until the pieces
// above fall, which the turn loop holds until the run is over.

#include <algorithm>
#include <string>
#include <vector>

#include "BoardTestSupport.h"
#include "engine/layout/ActionTimeline.h"
#include "engine/layout/CSLoader.h"
#include "engine/scene/Sprite.h"
#include "game/board/BoardDriver.h"
#include "game/catalogue/GameGlobals.h"

using board::makePos;

namespace {

struct Cell {
    int column, row;
};

constexpr double kTolerance = 1e-4;

}  // namespace

class SnowBlocksTest : public BoardTest {
protected:
    void framesFor(float seconds) { frames(int(seconds * 60.f + 0.5f)); }
    bool isWiped(int column, int row) { return board().m_wipedCells.test(board::cellIndex(makePos(column, row))); }
    int candyCount() {
        int n = 0;
        for (int i = 0; i < board::CELL_COUNT; ++i) n += board().m_objects[KIND_CANDY].atIndex(i) != nullptr;
        return n;
    }
    // The cells of the grid without a candy, in cell order.
    std::vector<std::pair<int, int>> emptyCells() {
        std::vector<std::pair<int, int>> out;
        for (int row = 0; row < 9; ++row)
            for (int column = 0; column < 9; ++column)
                if (!candy(column, row)) out.emplace_back(column, row);
        return out;
    }
    static std::vector<std::pair<int, int>> cellsOf(std::vector<Cell> cells) {
        std::vector<std::pair<int, int>> out;
        for (const Cell& c : cells) out.emplace_back(c.column, c.row);
        std::sort(out.begin(), out.end(), [](auto a, auto b) { return a.second != b.second ? a.second < b.second : a.first < b.first; });
        return out;
    }
    static std::vector<Cell> column(int c, int fromRow, int toRow) {
        std::vector<Cell> out;
        for (int r = fromRow; r <= toRow; ++r) out.push_back({c, r});
        return out;
    }
    static std::vector<Cell> row(int r, int fromColumn, int toColumn) {
        std::vector<Cell> out;
        for (int c = fromColumn; c <= toColumn; ++c) out.push_back({c, r});
        return out;
    }
    void addCharge(CandyBlock* snow, int type) {
        engine::Sprite* charge = engine::Sprite::create();
        charge->setName("snow_effect");
        charge->setTag(type);
        snow->getChildByName("snow_anim")->addChild(charge);
    }
};

// A run clears its path one cell per 0.1 s and the block goes where it
// stops; against the edge the path is the block's own cell.
TEST_F(SnowBlocksTest, RunClearsItsPathAndHoldsTheTurnLoop) {
    struct Case {
        const char* what;
        Cell snow;
        int direction;
        int pathLength;
        std::vector<Cell> cleared;  // besides the block's own cell
    };
    const Case cases[] = {
        {"up to the top", {4, 4}, 1, 4, column(4, 5, 8)},
        {"down to the bottom", {4, 4}, 2, 4, column(4, 0, 3)},
        {"left to the edge", {4, 4}, 3, 4, row(4, 0, 3)},
        {"right, one cell", {7, 4}, 4, 1, {{8, 4}}},
        {"against the top edge", {4, 8}, 1, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> rows = gridWithMove();
        setCell(rows, c.snow.column, c.snow.row, "N0L");
        startSettled({rows});
        const engine::Ptr<CandyBlock> snow(candy(c.snow.column, c.snow.row));
        ASSERT_NE(snow, nullptr);
        board().processSnowBlock(snow, c.direction);
        const double runTime = 0.1 * c.pathLength;
        EXPECT_NEAR(board().m_waitTime, runTime + 0.1, kTolerance);
        EXPECT_TRUE(snow->m_moving);
        EXPECT_TRUE(isWiped(c.snow.column, c.snow.row)) << "the start cell is claimed";
        EXPECT_EQ(snow->getLocalZOrder(), 1000);
        EXPECT_TRUE(snow->getChildByName("snow_anim")->isVisible());
        EXPECT_TRUE(snow->isScheduled("snow_path")) << "the trail";
        framesFor(float(runTime) + 0.05f);
        std::vector<Cell> expected = c.cleared;
        expected.push_back(c.snow);
        EXPECT_EQ(emptyCells(), cellsOf(expected));
        EXPECT_FALSE(board().isExistsObject(snow)) << "the block is gone where it stopped";
        EXPECT_FALSE(isWiped(c.snow.column, c.snow.row));
        settle();
        freshBoard();
    }
}

// The turn loop waits for the whole run: nothing falls into a cleared cell
// before the block has gone.
TEST_F(SnowBlocksTest, SwipedBlockRollsAndThePiecesAboveFallOnlyAfterIt) {
    std::vector<std::string> rows = gridWithMove();
    setCell(rows, 4, 4, "N0L");
    startSettled({rows});
    const int movesBefore = m_screen->movesLeft;
    ASSERT_EQ(BoardDriver::swap(board(), 4, 4, 3), 3);
    EXPECT_EQ(m_screen->movesLeft, movesBefore - 1);
    framesFor(0.3f);
    EXPECT_EQ(candy(3, 4), nullptr);
    EXPECT_EQ(candy(2, 4), nullptr);
    ASSERT_NE(candy(3, 5), nullptr);
    EXPECT_EQ(candy(3, 5)->getPositionY(), 5 * 128.f) << "the column above has not moved";
    settle();
    for (int c = 0; c <= 4; ++c) {
        EXPECT_NE(candy(c, 4), nullptr) << "column " << c << " fell by one";
        EXPECT_EQ(candy(c, 8), nullptr) << "column " << c;
    }
    EXPECT_EQ(candyCount(), 81 - 5);
    EXPECT_GT(g_nScore, 0);
}

TEST_F(SnowBlocksTest, BlockThatCannotRunStaysPut) {
    struct Case {
        const char* what;
        int kind;  // 0: nothing added on the cell
        int type;
        int direction;
        bool coverGone;
        bool swallowed = false;
    };
    const Case cases[] = {
        {"swallowed already: it waits for its removal", 0, 0, 1, false, true},
        {"chained", KIND_CHAIN, pt::CH, 1, false},
        {"locked", KIND_LOCK, pt::L0, 1, false},
        {"covered: loses its cover only", KIND_COVER, pt::O1, 1, true},
        {"no direction", 0, 0, -1, false},
        {"direction 0", 0, 0, 0, false},
        {"direction 5", 0, 0, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startSettled({gridWithMove()});
        // Rebuilt in place so that the chain or lock is the only change.
        const engine::Ptr<CandyBlock> snow(candy(4, 4));
        snow->runCandyAction(ACTION_SNOW);
        ASSERT_EQ(snow->m_type, pt::N0L);
        if (c.kind) board().createObject(c.kind, c.type, makePos(4, 4));
        snow->m_snowFlag = c.swallowed;
        const double wait = board().m_waitTime;
        board().processSnowBlock(snow, c.direction);
        if (!c.coverGone) {
            EXPECT_EQ(board().m_waitTime, wait);
        }
        EXPECT_FALSE(snow->m_moving);
        EXPECT_FALSE(isWiped(4, 4));
        framesFor(1.f);
        EXPECT_EQ(candy(4, 4), snow);
        EXPECT_EQ(candyCount(), 81);
        if (c.kind == KIND_COVER) {
            EXPECT_EQ(board().getObject(KIND_COVER, 4, 4), nullptr);
        }
        freshBoard();
    }
}

TEST_F(SnowBlocksTest, OnlySnowBlocksOnTheBoardRun) {
    startSettled({gridWithMove()});
    board().processSnowBlock(candy(4, 4), 1);
    board().processSnowBlock(nullptr, 1);
    EXPECT_FALSE(candy(4, 4)->m_moving);
    framesFor(0.6f);
    EXPECT_EQ(candyCount(), 81);
}

// A block that reaches an idle block swallows it, pauses 0.5 s on it, grows
// and clears three cells across from there on, rolling one cell past the
// edge and coming to rest on the last board cell.
TEST_F(SnowBlocksTest, SwallowingBlockGrowsAndClearsAThreeWideSwath) {
    struct Case {
        const char* what;
        Cell snow, idle;
        int direction;
        int pathLength;  // including the cell past the edge
        Cell rest;
        std::vector<Cell> cleared;  // besides the two blocks' cells
    };
    auto swath = [](int fromRow) {
        std::vector<Cell> out;
        for (int c = 3; c <= 5; ++c)
            for (Cell cell : column(c, fromRow, 8))
                if (!(cell.column == 4 && cell.row == fromRow)) out.push_back(cell);
        return out;
    };
    std::vector<Cell> withNarrowStart = swath(4);
    withNarrowStart.push_back({4, 3});
    const Case cases[] = {
        {"swallowed directly in front", {4, 2}, {4, 3}, 1, 7, {4, 8}, swath(3)},
        {"swallowed one cell on", {4, 2}, {4, 4}, 1, 7, {4, 8}, withNarrowStart},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> rows = gridWithMove();
        setCell(rows, c.snow.column, c.snow.row, "N0L");
        setCell(rows, c.idle.column, c.idle.row, "N0L");
        setCell(rows, 8, 8, "N1");
        setCell(rows, 0, 0, "N0W");  // the move that keeps the board from reshuffling, away from the swath
        startSettled({rows});
        const engine::Ptr<CandyBlock> snow(candy(c.snow.column, c.snow.row));
        const engine::Ptr<CandyBlock> idle(candy(c.idle.column, c.idle.row));
        board().processSnowBlock(snow, c.direction);
        EXPECT_TRUE(snow->m_snowFlag);
        EXPECT_TRUE(idle->m_snowFlag);
        const double runTime = 0.1 * c.pathLength + 0.5;
        EXPECT_NEAR(board().m_waitTime, runTime + 0.1, kTolerance);
        framesFor(float(runTime) + 0.05f);
        EXPECT_EQ(snow->getPosition(), engine::Vec2(c.rest.column * 128.f, c.rest.row * 128.f));
        std::vector<Cell> expected = c.cleared;
        expected.push_back(c.snow);
        expected.push_back(c.idle);
        EXPECT_EQ(emptyCells(), cellsOf(expected));
        EXPECT_FALSE(board().isExistsObject(snow));
        EXPECT_FALSE(board().isExistsObject(idle));
        freshBoard();
    }
}

TEST_F(SnowBlocksTest, GrowAnimationScalesTheHolderAndRollsAgain) {
    startSettled({gridWithMove()});
    const engine::Ptr<CandyBlock> snow(candy(4, 4));
    snow->runCandyAction(ACTION_SNOW);
    engine::Node* holder = snow->getChildByName("snow_anim");
    engine::Node* animSp = holder->getChildByName("animSp");
    ASSERT_NE(animSp, nullptr);
    ASSERT_FLOAT_EQ(holder->getScale(), 0.5f);
    engine::Ptr<engine::ActionTimeline> timeline(engine::CSLoader::createTimeline("animations/snowblock.csb"));
    board().processAnimWhenOtherSnowBlockAction(animSp, 0.4f, timeline);
    EXPECT_EQ(animSp->getNumberOfRunningActions(), 1) << "only the wait before rolling again";
    float peak = 0.f;
    for (int i = 0; i < 27; ++i) {
        frames(1);
        peak = std::max(peak, holder->getScale());
    }
    EXPECT_NEAR(peak, 1.75f, 1e-3) << "up to 3.5 times its scale";
    EXPECT_NEAR(holder->getScale(), 1.25f, 1e-3) << "then down to 2.5 times";
    EXPECT_EQ(timeline->getTarget(), animSp) << "the rolling timeline plays again";
    EXPECT_TRUE(timeline->isPlaying());
}

// Blocks the run must not swallow: a covered one loses its cover, one
// already swallowed has its cell cleared; a run passes sturdy pieces and
// tunnels without harm.
TEST_F(SnowBlocksTest, PathCellsTheRunTreatsApart) {
    struct Case {
        const char* what;
        const char* token;  // at (4, 6), in the path of a block rolling up from (4, 2)
        bool alreadySwallowed;
        bool cellCleared;
        bool coverGone;
    };
    const Case cases[] = {
        {"covered block", "O1:N0L", false, false, true},
        {"block already swallowed", "N0L", true, true, false},
        {"choco maker", "O6", false, false, false},
        {"yarn", "YARN", false, false, false},
        {"safe, closed", "SAFE1", false, false, false},
        {"candle, lit", "CANDLE1", false, false, false},
        {"candy under a tunnel mark", "TN1:N1", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> rows = gridWithMove();
        setCell(rows, 4, 2, "N0L");
        setCell(rows, 4, 6, c.token);
        startSettled({rows});
        // Held: the piece may be removed while the test still asks about it.
        engine::Ptr<CandyBlock> piece(board().getObject(KIND_CANDY, 4, 6));
        if (!piece) piece = board().getObject(KIND_BLOCKER, 4, 6);
        ASSERT_NE(piece, nullptr);
        const int type = piece->m_type;
        if (c.alreadySwallowed) piece->m_snowFlag = true;
        const engine::Ptr<CandyBlock> snow(candy(4, 2));
        board().processSnowBlock(snow, 1);
        EXPECT_FALSE(snow->m_snowFlag) << "nothing was swallowed";
        EXPECT_NEAR(board().m_waitTime, 0.6 + 0.1, kTolerance) << "six cells, no pause";
        framesFor(0.65f);
        EXPECT_EQ(board().isExistsObject(piece), !c.cellCleared);
        if (!c.cellCleared) {
            EXPECT_EQ(piece->m_type, type);
        }
        if (c.coverGone) {
            EXPECT_EQ(board().getObject(KIND_COVER, 4, 6), nullptr);
        }
        for (int r : {3, 4, 5, 7, 8}) EXPECT_EQ(candy(4, r), nullptr) << "row " << r;
        freshBoard();
    }
}

// A colour wipe in the path fires on the colour of its left, upper or right
// plain neighbour, in that order, else of the one below.
TEST_F(SnowBlocksTest, WipeInThePathFiresOnItsNeighboursColour) {
    struct Case {
        const char* what;
        const char* left;
        const char* above;
        const char* right;
        const char* below;
        int colour;
    };
    const Case cases[] = {
        {"left first", "N2", "N3", "N1", "N3", pt::N2},
        {"above when the left is a stripe", "N2H", "N3", "N1", "N2", pt::N3},
        {"right after a stripe and a wipe", "N2H", "N0W", "N1", "N2", pt::N1},
        {"below when nothing else is plain", "N2H", "N0W", "N3V", "N2", pt::N2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> rows = gridWithMove();
        setCell(rows, 4, 2, "N0L");
        setCell(rows, 4, 5, "N0W");
        setCell(rows, 3, 5, c.left);
        setCell(rows, 4, 6, c.above);
        setCell(rows, 5, 5, c.right);
        setCell(rows, 4, 4, c.below);
        startSettled({rows});
        board().processSnowBlock(candy(4, 2), 1);
        // The wipe is the third cell of the path: it fires 0.3 s after the start.
        int waited = 0;
        while (!isWiped(4, 5) && waited < 40) {
            frames(1);
            ++waited;
        }
        ASSERT_TRUE(isWiped(4, 5)) << "the wipe fired";
        int colourWiped = 0, otherWiped = 0;
        for (int i = 0; i < board::CELL_COUNT; ++i) {
            const CandyBlock* p = board().m_objects[KIND_CANDY].atIndex(i);
            if (!p || !pt::isPlain(p->m_type) || !board().m_wipedCells.test(i)) continue;
            (p->m_type == c.colour ? colourWiped : otherWiped) += 1;
        }
        EXPECT_GT(colourWiped, 0);
        EXPECT_EQ(otherWiped, 0);
        freshBoard();
    }
}

// A block carrying a stripe fires a row and a column blast where it stops; one
// carrying a bomb fires a diamond of radius 2 there.
TEST_F(SnowBlocksTest, CarriedChargeFiresWhereTheBlockStops) {
    struct Case {
        const char* what;
        int charge;
        std::vector<Cell> cleared;  // the whole result of the run going left from (4, 4) to (0, 4)
    };
    std::vector<Cell> cross = row(4, 0, 8);
    for (int r = 0; r < 9; ++r)
        if (r != 4) cross.push_back({0, r});
    std::vector<Cell> diamond = row(4, 0, 4);
    for (Cell cell : std::vector<Cell>{{0, 2}, {0, 3}, {0, 5}, {0, 6}, {1, 3}, {1, 5}}) diamond.push_back(cell);
    const int n3h = pt::N1H + 6, n3b = pt::N1H + 8;
    const Case cases[] = {
        {"N3H: a row and a column", n3h, cross},
        {"N3B: a bomb of radius 2", n3b, diamond},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> rows = gridWithMove();
        setCell(rows, 4, 4, "N0L");
        startSettled({rows});
        const engine::Ptr<CandyBlock> snow(candy(4, 4));
        addCharge(snow, c.charge);
        board().processSnowBlock(snow, 3);
        framesFor(0.45f);
        EXPECT_EQ(emptyCells(), cellsOf(c.cleared));
        freshBoard();
    }
}

TEST_F(SnowBlocksTest, JellyAnywhereOnTheRunSpreadsFromEveryPieceItHandles) {
    struct Case {
        const char* what;
        Cell jelly;  // {-1, -1}: none
        bool spreads;
    };
    const Case cases[] = {
        {"no jelly", {-1, -1}, false},
        {"jelly under the block", {4, 2}, true},
        {"jelly on the last path cell", {4, 8}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> rows = gridWithMove();
        setCell(rows, 4, 2, "N0L");
        if (c.jelly.column >= 0) {
            const bool under = c.jelly.row == 2;
            setCell(rows, c.jelly.column, c.jelly.row, under ? "J:N0L" : "J:N1");
        }
        startSettled({rows});
        board().processSnowBlock(candy(4, 2), 1);
        for (int r = 3; r <= 8; ++r) EXPECT_EQ(candy(4, r)->m_spreadJelly, c.spreads) << "row " << r;
        EXPECT_FALSE(candy(3, 5)->m_spreadJelly) << "off the path";
        freshBoard();
    }
}

TEST_F(SnowBlocksTest, RunOverAnItemRecordsItsCell) {
    std::vector<std::string> rows = gridWithMove();
    setCell(rows, 2, 4, "N0L");
    setCell(rows, 5, 4, "N0D.1");
    startSettled({rows});
    board().m_itemLineHits.clear();
    board().processSnowBlock(candy(2, 4), 4);
    ASSERT_EQ(board().m_itemLineHits.size(), 1u);
    EXPECT_EQ(board().m_itemLineHits[0], std::make_pair(5, 4));
}

// A row blast pushes a block only up or down, a column blast only left or
// right; with no open way the block keeps its place.
TEST_F(SnowBlocksTest, BlastsPushABlockAcrossTheirLine) {
    struct Case {
        const char* what;
        bool rowBlast;
        bool open;
    };
    const Case cases[] = {
        {"row blast, open above and below", true, true},
        {"column blast, open left and right", false, true},
        {"row blast, holes above and below", true, false},
        {"column blast, holes left and right", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> rows = gridWithMove();
        setCell(rows, 4, 4, "N0L");
        if (!c.open) {
            for (Cell hole : c.rowBlast ? std::vector<Cell>{{4, 3}, {4, 5}} : std::vector<Cell>{{3, 4}, {5, 4}})
                setCell(rows, hole.column, hole.row, "0");
        }
        startSettled({rows});
        const engine::Ptr<CandyBlock> snow(candy(4, 4));
        if (c.rowBlast) board().processColCandy(makePos(0, 4), pt::N1, 0.f);
        else board().processRowCandy(makePos(4, 0), pt::N1, 0.f);
        if (!c.open) {
            EXPECT_FALSE(snow->m_moving);
            EXPECT_FALSE(snow->isScheduled("snow_path"));
            framesFor(1.f);
            EXPECT_TRUE(board().isExistsObject(snow)) << "the block was not set off (it may have fallen)";
            freshBoard();
            continue;
        }
        EXPECT_TRUE(snow->m_moving) << "the block was set off";
        framesFor(0.45f);
        // The blast's own line is empty; the run went one way across it.
        int clearedAcross = 0;
        for (int k = 0; k < 9; ++k) {
            if (k == 4) continue;
            const bool gone = c.rowBlast ? candy(4, k) == nullptr : candy(k, 4) == nullptr;
            clearedAcross += gone;
        }
        EXPECT_EQ(clearedAcross, 4) << "one side, four cells";
        const bool upOrLeft = c.rowBlast ? candy(4, 5) == nullptr : candy(3, 4) == nullptr;
        for (int k = 0; k < 9; ++k) {
            if (k == 4) continue;
            const bool onRunSide = c.rowBlast == upOrLeft ? k > 4 : k < 4;
            const bool gone = c.rowBlast ? candy(4, k) == nullptr : candy(k, 4) == nullptr;
            EXPECT_EQ(gone, onRunSide) << "cell " << k;
        }
        freshBoard();
    }
}

TEST_F(SnowBlocksTest, FiringEveryBlockLeavesOnlyThoseWithoutAnOpenWay) {
    std::vector<std::string> rows = gridWithMove();
    setCell(rows, 4, 4, "N0L");
    setCell(rows, 0, 0, "N0L");
    setCell(rows, 1, 0, "0");
    setCell(rows, 0, 1, "0");
    startSettled({rows});
    const engine::Ptr<CandyBlock> boxedIn(candy(0, 0));
    const engine::Ptr<CandyBlock> free(candy(4, 4));
    ASSERT_TRUE(boxedIn && free);
    board().processSnowBlockCandiesAuto();
    EXPECT_TRUE(free->m_moving);
    EXPECT_FALSE(boxedIn->m_moving);
    settle();
    EXPECT_FALSE(board().isExistsObject(free));
    EXPECT_EQ(candy(0, 0), boxedIn);
}

// A push onto a candy is a combination: a plain candy only gives the way,
// a stripe is taken in as the charge.
TEST_F(SnowBlocksTest, PushOntoACandyCombines) {
    std::vector<std::string> rows = gridWithMove();
    setCell(rows, 4, 4, "N0L");
    setCell(rows, 5, 4, "N2V");
    setCell(rows, 4, 5, "N3");
    startSettled({rows});
    engine::Ptr<CandyBlock> snow(candy(4, 4));
    board().moveSnowBlock(snow, 1);
    EXPECT_TRUE(snow->m_moving) << "a plain candy above: the block rolls up at once";
    snow.reset();
    freshBoard();

    startSettled({rows});
    snow = candy(4, 4);
    board().moveSnowBlock(snow, 4);
    EXPECT_FALSE(snow->m_moving) << "the stripe is taken in first";
    engine::Node* charge = snow->getChildByName("snow_anim")->getChildByName("snow_effect");
    ASSERT_NE(charge, nullptr);
    EXPECT_EQ(charge->getTag(), pt::N1H + 4);
    framesFor(0.75f);
    EXPECT_TRUE(snow->m_moving) << "then it rolls";
}

// A push applies the run's guards before anything else: a block that cannot
// run leaves the stripe beside it alone.
TEST_F(SnowBlocksTest, PushOfABlockThatCannotRunTakesNothingIn) {
    struct Case {
        const char* what;
        int kind;
        int type;
    };
    const Case cases[] = {{"chained", KIND_CHAIN, pt::CH}, {"locked", KIND_LOCK, pt::L0}, {"covered: loses its cover only", KIND_COVER, pt::O1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> rows = gridWithMove();
        setCell(rows, 4, 4, "N0L");
        setCell(rows, 5, 4, "N2V");
        startSettled({rows});
        const engine::Ptr<CandyBlock> snow(candy(4, 4));
        board().createObject(c.kind, c.type, makePos(4, 4));
        board().moveSnowBlock(snow, 4);
        framesFor(1.f);
        EXPECT_EQ(code(KIND_CANDY, 5, 4), "N2V") << "the stripe is not used up";
        EXPECT_EQ(candy(4, 4), snow.get());
        EXPECT_EQ(snow->getPosition(), engine::Vec2(4 * 128.f, 4 * 128.f)) << "its picture stays on its cell";
        EXPECT_EQ(snow->getChildByName("snow_anim")->getChildByName("snow_effect"), nullptr);
        EXPECT_EQ(board().getObject(c.kind, 4, 4) != nullptr, c.kind != KIND_COVER);
        freshBoard();
    }
}

// A block still rolling stays in the candy layer at its start cell; another
// run passes over it instead of swallowing it in mid-flight.
TEST_F(SnowBlocksTest, RunDoesNotSwallowARollingBlock) {
    std::vector<std::string> rows = gridWithMove();
    setCell(rows, 4, 2, "N0L");
    setCell(rows, 4, 6, "N0L");
    startSettled({rows});
    const engine::Ptr<CandyBlock> ahead(candy(4, 6));
    const engine::Ptr<CandyBlock> behind(candy(4, 2));
    board().processSnowBlock(ahead, 1);
    ASSERT_TRUE(ahead->m_moving);
    board().processSnowBlock(behind, 1);
    EXPECT_FALSE(behind->m_snowFlag);
    EXPECT_FALSE(ahead->m_snowFlag);
    settle();
    EXPECT_FALSE(board().isExistsObject(ahead));
    EXPECT_FALSE(board().isExistsObject(behind));
}

// The won level's bonus phase sets off the snow blocks on the board; a
// chained one, which cannot run, is left and the phase still ends.
TEST_F(SnowBlocksTest, BonusPhaseRollsFreeBlocksAndEndsBesideAChainedOne) {
    std::vector<std::string> rows = gridWithMove();
    setCell(rows, 4, 4, "N0L");
    setCell(rows, 6, 6, "N0L");
    startWinnableLevel(rows, {{6, 6}});
    const engine::Ptr<CandyBlock> free(candy(4, 4));
    ASSERT_NO_FATAL_FAILURE(winWithPlantedMove());
    EXPECT_FALSE(board().isExistsObject(free.get())) << "the free block rolled in the bonus phase";
    EXPECT_EQ(code(KIND_CANDY, 6, 6), "N0L") << "the chained block stays";
}

// An idle block in a grown block's swath is set off to the left or right,
// whichever way is open; one already swallowed would only be cleared.
TEST_F(SnowBlocksTest, GrownBlockSetsOffAnIdleBlockInItsSwathSideways) {
    std::vector<std::string> rows = gridWithMove();
    setCell(rows, 8, 8, "N1");
    setCell(rows, 0, 0, "N0W");
    setCell(rows, 4, 2, "N0L");
    setCell(rows, 4, 3, "N0L");
    setCell(rows, 5, 6, "N0L");
    setCell(rows, 6, 6, "0");  // only the way left is open
    startSettled({rows});
    const engine::Ptr<CandyBlock> side(candy(5, 6));
    board().processSnowBlock(candy(4, 2), 1);
    EXPECT_FALSE(side->m_snowFlag) << "not swallowed: the run had swallowed already";
    // (5, 6) lies beside the path's fourth cell: hit at 0.4 s plus the pause.
    framesFor(0.85f);
    EXPECT_FALSE(side->m_moving);
    framesFor(0.1f);
    EXPECT_TRUE(side->m_moving) << "set off";
    framesFor(0.5f);
    for (int c = 0; c <= 2; ++c) EXPECT_EQ(candy(c, 6), nullptr) << "column " << c << " of its own run to the left";
    EXPECT_NE(candy(0, 5), nullptr);
    EXPECT_NE(candy(0, 7), nullptr);
}

// A block already rolling keeps its run when something sets it off again.
TEST_F(SnowBlocksTest, RollingBlockIsNotSetOffAgain) {
    std::vector<std::string> rows = gridWithMove();
    setCell(rows, 4, 4, "N0L");
    startSettled({rows});
    const engine::Ptr<CandyBlock> snow(candy(4, 4));
    board().processSnowBlock(snow, 1);
    framesFor(0.15f);
    board().processSnowBlock(snow, 3);
    board().processSnowBlockCandiesAuto();
    framesFor(0.3f);
    EXPECT_EQ(emptyCells(), cellsOf(column(4, 4, 8)));
}
