// The turn loop: wait timer, end-of-move order, after-move step, praise.

#include "BoardTestSupport.h"
#include "game/board/BoardDriver.h"
#include "game/catalogue/GameGlobals.h"

using board::makePos;

// Checks when the board goes on, when a move counts as over and what the step after it does.
// m_waitTime links these: ticks count it down, and fills and the after-move step set it again, so
// the board rests just when nothing has renewed it. Some tests set that state by hand and make a
// single call to onTick, detect_Msg or processAfterOneMove; others play real swaps and run frames
// until the board or the play screen reacts.
class TurnLoopTest : public BoardTest {};

// "Proceeded" is seen through an empty cell: a tick that gets past the wait
// fills it and waits DELAY_TIME_AFTER_FILLBOARD.
TEST_F(TurnLoopTest, WaitTimerDecidesWhetherATickProceeds) {
    struct Case {
        const char* what;
        bool active;
        double wait;
        float touchDelay;
        float dt;
        bool proceeds;
    };
    // With a tick of 0.016, a wait of 0.01 is used up and the tick proceeds, while 0.02 leaves
    // 0.004 and holds it. The inactive case has the short wait too, so it is the flag and not the
    // timer that stops it.
    const Case cases[] = {
        {"wait runs out inside the tick", true, 0.01, 0.f, 0.016f, true},
        {"wait still running", true, 0.02, 0.f, 0.016f, false},
        {"a touch delay alone does not hold the board", true, 0.0, 0.5f, 0.016f, true},
        {"an inactive board neither counts down nor refills", false, 0.01, 0.f, 0.016f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> rows = quietGrid();
        setCell(rows, 6, 0, "EM");
        start({rows});
        GameBoard& b = board();
        b.m_active = c.active;
        // Overwrites whatever wait the start left, so that the single tick below depends on the
        // case alone.
        b.m_waitTime = c.wait;
        b.m_touchDelay = c.touchDelay;
        b.onTick(c.dt);
        if (c.proceeds) {
            // The new wait is set afresh, not added up: the 0.006 by which the tick overran the
            // old wait of 0.01 is not taken off it.
            EXPECT_NEAR(b.m_waitTime, DELAY_TIME_AFTER_FILLBOARD, 1e-6);
            EXPECT_NE(candy(6, 0), nullptr);
        } else {
            EXPECT_EQ(candy(6, 0), nullptr);
            EXPECT_NEAR(b.m_waitTime, c.active ? c.wait - c.dt : c.wait, 1e-6);
            EXPECT_TRUE(b.m_busy);
        }
        freshBoard();
    }
}

// The play screen hears about the end of a move only once the last cascade
// and the after-move step are done.
TEST_F(TurnLoopTest, MoveEndsAfterTheLastCascade) {
    std::vector<std::string> rows = emptyGrid();
    // Listed from row 0 upwards. The swap brings the N4 of (1, 2) to (0, 2) and completes column 0
    // with N4s at rows 0 to 2. Once they are gone, the N5 above falls to (0, 0) beside the two N5s
    // and makes the second match.
    const char* layout[6][3] = {{"N4", "N5", "N5"}, {"N4", "N2", "N3"}, {"N3", "N4", "N1"},
                                {"N5", "0", "0"},   {"N2", "0", "0"},   {"N1", "0", "0"}};
    for (int row = 0; row < 6; ++row)
        for (int column = 0; column < 3; ++column) setCell(rows, column, row, layout[row][column]);
    TestLevel level{rows};
    // With a single move, the end of this move is also the end of the level, which shows in
    // playState.
    level.moves = 1;
    startSettled(level);
    ASSERT_EQ(BoardDriver::swap(board(), 1, 2, 3), 1);
    int removalsSeen = 0;
    int lastScore = g_nScore;
    for (int f = 0; f < 600 && m_screen->playState == STATE_PLAYING; ++f) {
        frames(1);
        // Removals are counted through changes of the score from frame to frame, so two in the
        // same frame would count as one.
        if (g_nScore != lastScore) ++removalsSeen, lastScore = g_nScore;
        if (m_screen->playState != STATE_PLAYING) {
            // 540 is the score after both matches; a lower one here would mean that the screen
            // heard of the end between them.
            EXPECT_EQ(g_nScore, 540) << "failure declared before the cascade ended";
        }
    }
    EXPECT_EQ(removalsSeen, 2);
    EXPECT_EQ(m_screen->playState, STATE_FAILED);
    settle();
    EXPECT_TRUE(m_screen->endDialogOpen);
    EXPECT_FALSE(m_screen->levelWon);
}

TEST_F(TurnLoopTest, PraiseMessageBySizeOfTheMove) {
    struct Case {
        int removed, message;
    };
    // The message changes at 9, 12, 15 and 18 removals; the cases stand on both sides of these
    // steps.
    const Case cases[] = {{5, 0}, {6, 0}, {8, 0}, {9, 20111}, {11, 20111}, {12, 20112}, {14, 20112}, {15, 20113}, {17, 20113}, {18, 20114}, {40, 20114}};
    start({quietGrid()});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.removed << " removed");
        // A small move sends no message, so without this reset the one from an earlier case could
        // be taken for its result.
        m_screen->lastMessage = 0;
        // The same cell is entered over and over: the size of the list decides, not how many
        // different cells it names.
        board().m_removedThisMove.assign(c.removed, makePos(0, 0));
        board().detect_Msg();
        EXPECT_EQ(m_screen->lastMessage, c.message);
        EXPECT_TRUE(board().m_removedThisMove.empty());
    }
}

TEST_F(TurnLoopTest, SafesAlternateOnEveryMove) {
    std::vector<std::string> rows = quietGrid();
    setCell(rows, 8, 8, "SAFE0");
    setCell(rows, 7, 8, "SAFE1");
    setCell(rows, 4, 4, "N4");
    setCell(rows, 5, 4, "N5");
    setCell(rows, 5, 3, "N4");
    setCell(rows, 5, 5, "N4");
    // Prepares the second move away from the first: the N5 at (2, 1) goes down into the gap at (2,
    // 0) and completes a row of four.
    setCell(rows, 0, 0, "N5");
    setCell(rows, 1, 0, "N5");
    setCell(rows, 2, 0, "N6");
    setCell(rows, 3, 0, "N5");
    setCell(rows, 2, 1, "N5");
    startSettled({rows});
    ASSERT_EQ(code(KIND_CANDY, 8, 8), "SAFE0");
    ASSERT_EQ(BoardDriver::swap(board(), 4, 4, 4), 1);
    settle();
    EXPECT_EQ(code(KIND_CANDY, 8, 8), "SAFE1");
    EXPECT_EQ(code(KIND_CANDY, 7, 8), "SAFE0");
    ASSERT_GE(BoardDriver::swap(board(), 2, 1, 2), 1);
    settle();
    EXPECT_EQ(code(KIND_CANDY, 8, 8), "SAFE0");
    EXPECT_EQ(code(KIND_CANDY, 7, 8), "SAFE1");
}

TEST_F(TurnLoopTest, ChocoMakersSkipAMoveThatBrokeACover) {
    struct Case {
        bool coverBroken;
        double expectedWait;
    };
    // The chocolate sets off 0.4 s into the step and the wait covers its flight.
    const Case cases[] = {{false, 0.4 + EFFECT_TIME_CHOCO_MAKE + DELAY_TIME_AFTER_CHOCO_MAKE}, {true, 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coverBroken ? "cover broken" : "no cover broken");
        std::vector<std::string> rows = quietGrid();
        setCell(rows, 4, 8, "O6");
        startSettled({rows});
        // Starts from zero so that the value read below is just what the step itself asked for.
        board().m_waitTime = 0.0;
        board().m_coverBrokenThisMove = c.coverBroken;
        board().processAfterOneMove();
        EXPECT_NEAR(board().m_waitTime, c.expectedWait, 1e-6);
        freshBoard();
    }
}

TEST_F(TurnLoopTest, BoardAfterSetUpIsQuietOnlyOnceItsWaitRanOut) {
    std::vector<std::string> rows = quietGrid();
    setCell(rows, 8, 8, "N0W");  // a move, so that the board is not reshuffled
    start({rows});
    EXPECT_FALSE(board().isQuiet());
    frames(46);  // 0.77 s
    EXPECT_FALSE(board().isQuiet());
    // 49 frames are about 0.82 s, so the two checks place the end of the wait between 0.77 s and
    // that.
    frames(3);
    EXPECT_TRUE(board().isQuiet());
}
