// Hints after idling and the reshuffle of a board without a move, on the
// real play screen's turn loop.

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "BoardTestSupport.h"
#include "engine/backends/sdl/SdlImageDecoder.h"
#include "engine/director/Director.h"
#include "game/board/BoardDriver.h"
#include "game/catalogue/GameGlobals.h"

using board::makePos;
using board::posColumn;
using board::posRow;
using engine::Vec2;

namespace {

// The type repeats every three cells along a row and along a column, so side neighbours always
// differ: (2, 2) gives (2 + 4) % 3 + 1 = 1, hence N1, and (6, 1) gives 8 % 3 + 1 = 3, hence N3.
// Tests use it to wrap or mark a cell while keeping the colour this pattern gives it.
std::string colourAt(int column, int row) { return "N" + std::to_string((column + 2 * row) % 3 + 1); }

// The quiet grid with exactly one move: (2, 1) down completes N4 N4 N4 on row 0.
std::vector<std::string> gridWithOneMove() {
    std::vector<std::string> rows = quietGrid();
    // Edits the rows in place: N4 ends up on (0, 0), (1, 0) and (2, 1), the three cells the hint
    // tests expect.
    plantN4Move(rows);
    return rows;
}

struct RestState {
    Vec2 anchor, position;
    float scaleX, scaleY;
    // The defaulted comparison is exact on every float, so a candy that is only nearly back at
    // rest counts as different.
    bool operator==(const RestState&) const = default;
};

// Reads the "image" child and not the candy node itself, since the hint's pulse shows there. The
// candy must already have that child.
RestState restOf(CandyBlock* p) {
    engine::Node* image = p->getChildByName("image");
    return {image->getAnchorPoint(), image->getPosition(), image->getScaleX(), image->getScaleY()};
}

}  // namespace

// Adds real picture decoding and two board snapshots to the board fixture. Tests with several
// cases call TearDown() and SetUp() themselves between cases, so both must work more than once on
// the same object.
class HintsTest : public BoardTest {
protected:
    // The candies' pictures load, so that their rest state is the real one.
    void SetUp() override {
        BoardTest::SetUp();
        // Runs on each SetUp(), so a case that restarts the fixture by hand gets the decoder
        // again. The director receives only the address; the fixture owns the decoder.
        engine::Director::getInstance()->setImageDecoder(&m_decoder);
    }
    engine::SdlImageDecoder m_decoder;
    // A set drops order and duplicates, so tests that care about the number of hinted candies
    // check the size of m_hintSprites separately.
    std::set<int> hintedCells() {
        std::set<int> cells;
        for (const engine::Ptr<CandyBlock>& p : board().m_hintSprites) cells.insert(p->m_pos);
        return cells;
    }
    // Cell -> piece of every candy on the board.
    std::map<int, CandyBlock*> candies() {
        // Empty slots are left out, so the map's size is the number of candies. The values are the
        // piece pointers, so comparing two maps tells whether the same pieces stand on the same
        // cells, not merely equal colours.
        std::map<int, CandyBlock*> out;
        for (int i = 0; i < board::CELL_COUNT; ++i)
            if (CandyBlock* p = board().m_objects[KIND_CANDY].atIndex(i)) out[board::posOfIndex(i)] = p;
        return out;
    }
};

TEST_F(HintsTest, HintShowsOnTheFirstQuietTickAfterFiveIdleSeconds) {
    startSettled({gridWithOneMove()});
    frames(295);  // 4.92 s
    EXPECT_TRUE(board().m_hintSprites.empty());
    // 305 frames make 5.08 s, so the hint has to start within these ten. The idle clock can then
    // have run for at most 10 / 60 = 0.17 s since its restart, which fits under the 0.2 s bound
    // below.
    frames(10);
    const std::set<int> expected = {makePos(0, 0), makePos(1, 0), makePos(2, 1)};
    EXPECT_EQ(hintedCells(), expected) << "the candy to move and the two it joins";
    EXPECT_LT(board().m_idleTime, 0.2f) << "showing a hint restarts the idle clock";
    for (const engine::Ptr<CandyBlock>& p : board().m_hintSprites) {
        EXPECT_NE(p->getChildByName("hintFlake"), nullptr);
        EXPECT_EQ(p->getChildByName("image")->getAnchorPoint(), Vec2(0.5f, 0.5f));
    }
}

TEST_F(HintsTest, HintOnlyWhileThePlayerCouldMove) {
    struct Case {
        const char* what;
        float idle;
        double wait;
        float touchDelay;
        bool bonus, gameOver;
        GAME_STATE playState;
        bool shown;
    };
    // Apart from the two rows about the idle time itself, each row idles for 6 s and changes one
    // condition, so only that condition can hold the hint back. The pair 5.01 and 5.0 pins the
    // limit as strictly more than five seconds.
    const Case cases[] = {
        {"idle just over five seconds", 5.01f, 0.0, 0.f, false, false, STATE_PLAYING, true},
        {"idle exactly five seconds", 5.0f, 0.0, 0.f, false, false, STATE_PLAYING, false},
        {"the board still waits", 6.f, 0.1, 0.f, false, false, STATE_PLAYING, false},
        {"touches still blocked", 6.f, 0.0, 0.1f, false, false, STATE_PLAYING, false},
        {"bonus phase", 6.f, 0.0, 0.f, true, false, STATE_PLAYING, false},
        {"game over", 6.f, 0.0, 0.f, false, true, STATE_PLAYING, false},
        {"level failed", 6.f, 0.0, 0.f, false, false, STATE_FAILED, false},
        {"level won", 6.f, 0.0, 0.f, false, false, STATE_LEVEL_CLEARED, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startSettled({gridWithOneMove()});
        // The state is written directly and HintManage() called without running a frame, so no
        // clock moves between the set-up and the decision.
        board().m_idleTime = c.idle;
        board().m_waitTime = c.wait;
        board().m_touchDelay = c.touchDelay;
        m_screen->bonusRunning = c.bonus;
        m_screen->playState = c.playState;
        // This is a global and not part of the screen, so every case assigns it; the true of the
        // game over row does not leak into the next one.
        g_GameOver = c.gameOver;
        board().HintManage();
        EXPECT_EQ(board().m_hintSprites.size(), c.shown ? 3u : 0u);
        // In this order the calls stay paired with the SetUp() before the test body and the
        // TearDown() after it.
        TearDown();
        SetUp();
    }
}

TEST_F(HintsTest, TouchPutsHintedCandiesBackToTheirExactRest) {
    startSettled({gridWithOneMove()});
    // Keyed by piece and filled before the hint starts, because afterwards the pulse has already
    // changed the values.
    std::map<CandyBlock*, RestState> before;
    for (int cell : {makePos(0, 0), makePos(1, 0), makePos(2, 1)}) before[board().getObject(KIND_CANDY, cell)] = restOf(board().getObject(KIND_CANDY, cell));
    board().m_idleTime = 6.f;
    board().HintManage();
    ASSERT_EQ(board().m_hintSprites.size(), 3u);
    frames(47);  // mid-pulse
    EXPECT_NE(restOf(candy(0, 0)), before[candy(0, 0)]);
    // The centre of cell (8, 8), at 8 * 128 + 64 = 1088 on both axes, is far from the hinted
    // candies: a touch anywhere else must end the hint too.
    board().touchBeganAt(Vec2(8 * 128 + 64, 8 * 128 + 64));
    board().touchEndedAt();
    EXPECT_TRUE(board().m_hintSprites.empty());
    for (const auto& [piece, rest] : before) {
        SCOPED_TRACE(testing::Message() << "candy at " << posColumn(piece->m_pos) << "," << posRow(piece->m_pos));
        EXPECT_EQ(restOf(piece), rest);
        EXPECT_EQ(piece->getChildByName("hintFlake"), nullptr);
        // Each pass runs one more frame, so the later candies are compared after one or two frames
        // have already gone by. A pulse still running would move them off their rest.
        frames(1);
        EXPECT_EQ(restOf(piece), rest) << "the pulse has stopped";
    }
}

// A snow block's move fills no match group: the hint must not show a stale
// group or a missing piece.
TEST_F(HintsTest, SnowMovesAloneShowNoHint) {
    std::vector<std::string> rows = quietGrid();
    setCell(rows, 4, 4, "N0L");
    startSettled({rows});
    board().m_idleTime = 6.f;
    board().HintManage();
    EXPECT_TRUE(board().m_hintSprites.empty());
    EXPECT_TRUE(board().m_matchGroup.empty());
    // Next to a real move the hint shows that move's candies only.
    TearDown();
    SetUp();
    rows = gridWithOneMove();
    // The snow block stands right beside (2, 0), the cell where the real move completes its row,
    // so its own possible moves lie next to that match.
    setCell(rows, 3, 0, "N0L");
    startSettled({rows});
    board().m_idleTime = 6.f;
    board().HintManage();
    const std::set<int> expected = {makePos(0, 0), makePos(1, 0), makePos(2, 1)};
    EXPECT_EQ(hintedCells(), expected);
    for (const engine::Ptr<CandyBlock>& p : board().m_hintSprites) EXPECT_NE(p.get(), nullptr);
}

TEST_F(HintsTest, EqualCentreCandyIsTheFirstMatchInCellOrder) {
    startSettled({gridWithOneMove()});
    EXPECT_EQ(board().getEqualCenterCandy(), nullptr);
    // Exchanges the two types by hand instead of making the swap, so N4 fills (0, 0) to (2, 0)
    // while no turn runs that would remove the match. The result is the first cell of the three,
    // not the middle one.
    board().getObject(KIND_CANDY, 2, 1)->initWithIndex(&board(), pt::N3, makePos(2, 1), 0.f);
    board().getObject(KIND_CANDY, 2, 0)->initWithIndex(&board(), pt::N4, makePos(2, 0), 0.f);
    EXPECT_EQ(board().getEqualCenterCandy(), candy(0, 0));
}

// No move at all: the message, then one second later the free plain candies
// travel to shuffled cells at 1500 board pixels a second; locked, chained
// and covered candies stay where they are.
TEST_F(HintsTest, BoardWithoutAMoveShufflesItsFreeCandies) {
    std::vector<std::string> rows = quietGrid();
    // The covered candies keep their pattern colour, so the covers alone are what sets these cells
    // apart.
    setCell(rows, 2, 2, "L1:" + colourAt(2, 2));
    setCell(rows, 6, 1, "O1:" + colourAt(6, 1));
    start({rows});
    // The chain is an object of its own kind laid over the candy at (5, 5), added once the board
    // exists.
    board().createObject(KIND_CHAIN, pt::CH, makePos(5, 5));
    const std::map<int, CandyBlock*> before = candies();
    int announced = -1;
    // Stops on the very frame of the announcement, as the one second wait is counted from there;
    // 120 frames is the limit for it to appear.
    for (int f = 0; f < 120 && announced < 0; ++f) {
        frames(1);
        if (m_screen->lastMessage == MSG_NO_MATCH) announced = f;
    }
    ASSERT_GE(announced, 0) << "no announcement";
    EXPECT_EQ(candies(), before) << "nothing moves before the shuffle";
    frames(58);
    EXPECT_EQ(candies(), before) << "the shuffle waits one second";
    // The inverse of the first map, piece to old cell, to measure how far each piece travels.
    std::map<CandyBlock*, int> from;
    for (const auto& [cell, piece] : before) from[piece] = cell;
    // Completes 60 frames since the announcement. The board's slots already hold the new
    // arrangement here, although the pieces are still on their way.
    frames(2);
    const std::map<int, CandyBlock*> after = candies();
    for (int cell : {makePos(2, 2), makePos(6, 1), makePos(5, 5)}) {
        SCOPED_TRACE(testing::Message() << "held candy at " << posColumn(cell) << "," << posRow(cell));
        EXPECT_EQ(after.at(cell), before.at(cell));
    }
    std::multiset<int> typesBefore, typesAfter;
    for (const auto& [cell, piece] : before) typesBefore.insert(piece->m_type);
    for (const auto& [cell, piece] : after) typesAfter.insert(piece->m_type);
    EXPECT_EQ(typesAfter, typesBefore);
    EXPECT_EQ(after.size(), before.size());
    // The farthest traveller arrives after distance / 1500 seconds.
    CandyBlock* farthest = nullptr;
    float distance = 0.f;
    int moved = 0;
    for (const auto& [cell, piece] : after) {
        const int old = from.at(piece);
        // Cells are 128 pixels apart: a piece going 3 columns and 4 rows travels 128 * 5 = 640
        // pixels.
        const float d = 128.f * std::hypot(float(posColumn(old) - posColumn(cell)), float(posRow(old) - posRow(cell)));
        moved += d > 0.f;
        if (d > distance) distance = d, farthest = piece;
    }
    EXPECT_GT(moved, 40);
    ASSERT_NE(farthest, nullptr);
    // Rounded down to whole frames: 640 pixels take 0.427 s, which is 25.6 frames and gives 25.
    const int travelFrames = int(distance / 1500.f * 60.f);
    // The arrival is bracketed, from two frames before the computed one to two after, to allow for
    // the rounding and for the frame on which the shuffle began.
    frames(travelFrames - 2);
    EXPECT_TRUE(farthest->m_moving);
    frames(4);
    EXPECT_FALSE(farthest->m_moving);
    EXPECT_EQ(farthest->getPosition(), farthest->cellOrigin(farthest->m_pos));
}

// Code 3 counts as a move: two specials side by side keep the board as it is.
TEST_F(HintsTest, OnlyASpecialCombinationLeftIsStillAMove) {
    struct Case {
        const char* what;
        bool specials;
        bool reshuffled;
    };
    const Case cases[] = {{"two stripes side by side", true, false}, {"plain candies only", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> rows = quietGrid();
        if (c.specials) {
            // The stripes keep their pattern colours, which differ, so only combining the two
            // specials can be the move.
            setCell(rows, 0, 0, colourAt(0, 0) + "H");
            setCell(rows, 1, 0, colourAt(1, 0) + "V");
        }
        start({rows});
        const std::map<int, CandyBlock*> before = candies();
        // Four seconds cover the announcement, the one second wait and the longest trip: corner to
        // corner is 128 * 11.3 = 1448 pixels, just under a second.
        frames(4 * 60);
        EXPECT_EQ(board().isNoMatch(), false) << "a move exists now";
        EXPECT_EQ(m_screen->lastMessage == MSG_NO_MATCH, c.reshuffled);
        if (c.reshuffled) {
            EXPECT_NE(candies(), before);
        } else {
            EXPECT_EQ(candies(), before);
        }
        TearDown();
        SetUp();
    }
}

// A board that no arrangement of its free candies gives a move ends the level
// failed for that cause (more moves would not help) instead of announcing for
// ever; one that some arrangement helps plays on.
TEST_F(HintsTest, BoardNoShuffleCanHelpFailsTheLevel) {
    struct Case {
        const char* what;
        std::vector<const char*> row;  // named candies from column 0
        bool fails;
    };
    // A line needs three of one colour, which two of each can never give. With three N1 an order
    // such as N1 N1 N2 N1 N2 has a move: swapping columns 2 and 3 lines them up.
    const Case cases[] = {
        {"two candies", {"N1", "N2"}, true},
        {"four candies, two of each colour", {"N1", "N2", "N1", "N2"}, true},
        {"three and two: one arrangement lines three up", {"N1", "N2", "N1", "N2", "N1"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshBoard();
        TestLevel level{emptyGrid()};
        for (std::size_t column = 0; column < c.row.size(); ++column) setCell(level.rows, int(column), 0, c.row[column]);
        start(level);
        settle();
        // Expected in the failing cases as well, and it must still be the last message once the
        // level has ended.
        EXPECT_EQ(m_screen->lastMessage, MSG_NO_MATCH) << "the missing move is announced";
        EXPECT_EQ(m_screen->ended(), c.fails);
        if (c.fails) {
            EXPECT_FALSE(m_screen->endedWon());
            EXPECT_EQ(m_screen->failCause, FAIL_NO_MOVE_ON_BOARD);
            EXPECT_EQ(m_screen->moves(), level.moves) << "no move was spent";
        } else {
            EXPECT_FALSE(board().isNoMatch());
            EXPECT_TRUE(board().isQuiet());
        }
    }
}
