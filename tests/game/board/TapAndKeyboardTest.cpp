// Tap-tap and keyboard play through the headless host's input path: the
// mouse's clicks as touches in frame pixels, keys by their SDL names.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../play/PlayTestSupport.h"
#include "engine/backends/headless/HeadlessHost.h"
#include "engine/director/Director.h"
#include "game/catalogue/PieceTypes.h"

using namespace play_testing;
using engine::Vec2;

namespace {

// Plays moves on a winnable board by feeding clicks and key presses to the host and reading the
// board afterwards. Both kinds of input meet in the same state: a first action leaves a waiting
// candy, and a second one swaps it, moves the selection or puts it down, with the outcome of a
// swap in m_lastSwapResult. The hole at this cell serves both tests, as a neighbour that refuses a
// swap and as a gap in the cursor's way down column 0. The host has to exist before the play
// fixture is set up and outlive its teardown.
constexpr int kHoleColumn = 0, kHoleRow = 2;

class TapAndKeyboard : public PlayTest {
protected:
    void SetUp() override {
        // The host resets the director; the play fixture then sets it up as usual.
        m_host = std::make_unique<engine::HeadlessHost>(engine::HeadlessHost::Options{engine::HeadlessHost::Mode::Simulation});
        PlayTest::SetUp();
        PlayLevel level;
        level.boards = {winnableBoard()};
        setToken(level.boards[0], kHoleColumn, kHoleRow, "0");
        ASSERT_NE(openSettled(level), nullptr);
    }
    void TearDown() override {
        // The reverse of SetUp: the play fixture is taken down while the host still exists.
        PlayTest::TearDown();
        m_host.reset();
    }

    // Cells are 128 units wide, so the centre of (2, 1) is (320, 192) on the board. The host
    // expects frame pixels, hence the two conversions, from board to world and from world to
    // frame.
    Vec2 pixelsOf(int column, int row) {
        const Vec2 world = board().convertToWorldSpace(Vec2(column * 128.f + 64.f, row * 128.f + 64.f));
        return engine::Director::getInstance()->convertDesignToFramePixels(world);
    }
    // Press and release fall on the same pixel with no move between them, so this cannot count as
    // a drag.
    void click(int column, int row) {
        const Vec2 p = pixelsOf(column, row);
        m_host->touchBegan(0, p);
        m_host->touchEnded(0, p);
        frames(1);
    }
    // A frame follows each key, so the board has a chance to act on one before the next arrives.
    void keys(const std::vector<std::string>& names) {
        for (const std::string& name : names) {
            m_host->keyPress(name);
            frames(1);
        }
    }
    bool waitingAt(int column, int row) {
        return board().isWaitingCandyInPlace() && board().waitingCandy() == candyAt(column, row);
    }
    CandyBlock* candyAt(int column, int row) { return board().getObject(KIND_CANDY, column, row); }
    // Rebuilds the host and the screen as well as the board, so pointers taken in an earlier case
    // must not be used afterwards. It also brings back the full five moves.
    void freshBoardForCase() {
        TearDown();
        SetUp();
    }

    std::unique_ptr<engine::HeadlessHost> m_host;
};

TEST_F(TapAndKeyboard, ASecondClickOnANeighbourSwapsAsADragDoes) {
    struct Case {
        const char* name;
        int first[2];
        int second[2];
        int swapResult;       // canSwapCandy's code, -2 when no swap was tried
        int movesLeft;        // after the board has settled
        int waiting[2];       // the candy left selected, {-1, -1} for none
    };
    const Case cases[] = {
        {"neighbour below makes the row", {kWinColumn, kWinRow}, {kWinColumn, kWinRow - 1}, 1, 4, {-1, -1}},
        {"neighbour without a match swaps back", {0, 0}, {1, 0}, 0, 5, {-1, -1}},
        {"a hole beside it is refused", {0, 1}, {kHoleColumn, kHoleRow}, -1, 5, {-1, -1}},
        {"a candy further away takes the selection", {kWinColumn, kWinRow}, {5, 5}, -2, 5, {5, 5}},
        {"the same candy again puts it down", {4, 4}, {4, 4}, -2, 5, {-1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp has already made the board for the first case.
        if (&c != cases) freshBoardForCase();
        const int firstBefore = candyAt(c.first[0], c.first[1])->m_type;
        click(c.first[0], c.first[1]);
        ASSERT_TRUE(waitingAt(c.first[0], c.first[1])) << "one click selects";
        // Setting -2 after the first click means that a later value can come just from the second
        // click; it stays -2 if that click tries no swap.
        board().m_lastSwapResult = -2;
        click(c.second[0], c.second[1]);
        EXPECT_EQ(board().m_lastSwapResult, c.swapResult);
        settle();
        EXPECT_EQ(m_screen->movesLeft, c.movesLeft);
        if (c.waiting[0] >= 0) {
            EXPECT_TRUE(waitingAt(c.waiting[0], c.waiting[1]));
        } else {
            EXPECT_EQ(board().waitingCandy(), nullptr);
        }
        if (c.swapResult <= 0) {
            EXPECT_EQ(candyAt(c.first[0], c.first[1])->m_type, firstBefore) << "nothing moved";
        }
    }
}

// Arrows walk the cursor (over the hole, not onto it), space takes the candy,
// the next arrow swaps it; a mouse move puts the cursor away until the next key.
TEST_F(TapAndKeyboard, ArrowsSpaceAndAnArrowPlayAMove) {
    keys({"Left"});
    ASSERT_TRUE(board().isKeyCursorShown()) << "the first key shows the cursor";
    EXPECT_EQ(board().keyCursorPos(), board::makePos(4, 4)) << "it starts in the middle and did not move";
    m_host->mouseMoved(pixelsOf(6, 6));
    EXPECT_FALSE(board().isKeyCursorShown()) << "the mouse puts it away";
    keys({"Left"});
    EXPECT_EQ(board().keyCursorPos(), board::makePos(4, 4)) << "back where it was";
    // Four steps lead from column 4 to column 0; the fifth has nowhere to go.
    keys({"Left", "Left", "Left", "Left", "Left"});
    EXPECT_EQ(board().keyCursorPos(), board::makePos(0, 4)) << "it stops at the edge";
    // The first step goes from row 4 to row 3, the second from row 3 past the hole to row 1.
    keys({"Down", "Down"});
    EXPECT_EQ(board().keyCursorPos(), board::makePos(0, 1)) << "the hole at (0, 2) is passed over";
    // Two steps right from (0, 1) reach the candy that makes the winning row when it is swapped
    // downwards.
    keys({"Right", "Right", "Space"});
    ASSERT_TRUE(waitingAt(kWinColumn, kWinRow));
    keys({"Return"});
    EXPECT_EQ(board().waitingCandy(), nullptr) << "the taken candy is put down again";
    // Return left the cursor where it was, so Space takes the same candy again. Down then plays
    // the swap of the first click case, which costs one of the five moves.
    keys({"Space", "Down"});
    EXPECT_GE(board().m_lastSwapResult, 1);
    EXPECT_EQ(board().keyCursorPos(), board::makePos(kWinColumn, kWinRow - 1)) << "the cursor goes with the candy";
    settle();
    EXPECT_EQ(m_screen->movesLeft, 4);
}

}  // namespace
