// Win and failure tests, the bonus phase and the board change.

#include <gtest/gtest.h>

#include <algorithm>

#include "PlayTestSupport.h"
#include "engine/director/Director.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Label.h"
#include "engine/ui/Text.h"
#include "game/board/BoardDriver.h"
#include "game/catalogue/PieceTypes.h"
#include "game/catalogue/GameGlobals.h"
#include "game/effects/UIUtils.h"
#include "game/screens/ContinueLayer.h"

using namespace play_testing;

namespace {

// Plays short levels up to their end and checks what the screen does there: win, failure, bonus
// and the change of board. A test describes a level, opens it with openSettled, then either makes
// the winning swap or writes the screen's fields itself to reach a state directly. It then steps
// frames and reads the results from the screen, the game's globals, the recorded bridge events and
// the board. The bonus tests compare stripe counts taken from the current board's candy layer. An
// ASSERT leaves the test at once, so in a table of cases the later ones do not run.
class LevelEndTest : public PlayTest {
protected:
    int stripedCandies() {
        int n = 0;
        for (int i = 0; i < board::CELL_COUNT; ++i)
            if (const CandyBlock* p = board().m_objects[KIND_CANDY].atIndex(i); p && pt::isStriped(p->m_type)) ++n;
        return n;
    }
};

TEST_F(LevelEndTest, CompletingTheLastTargetWithTheLastMoveWins) {
    PlayLevel level;
    // With a single move the winning swap brings both ends about at once: no moves are left and
    // the target is complete. Only the order of the two checks decides the result.
    level.moves = 1;
    level.boards = {winnableBoard()};
    ASSERT_NE(openSettled(level), nullptr);
    EXPECT_GT(swapToWin(), 0);
    EXPECT_EQ(m_screen->movesLeft, 0);
    settle(30.f);
    EXPECT_TRUE(m_screen->endDialogOpen);
    EXPECT_TRUE(m_screen->levelWon) << "the win test runs before the failure test";
    EXPECT_TRUE(m_screen->bonusRunning);
    EXPECT_NE(m_screen->getChildByTag(10009), nullptr) << "the level complete dialog is open";
    EXPECT_TRUE(std::find(m_events.begin(), m_events.end(), BridgeEvent{1, 1}) != m_events.end());
}

TEST_F(LevelEndTest, RunningOutOfMovesWithTargetsOpenFails) {
    PlayLevel level;
    level.moves = 1;
    // Far more N1 than the one swap is expected to collect, so the moves run out first.
    level.targets = "N1:50";
    level.boards = {winnableBoard()};
    ASSERT_NE(openSettled(level), nullptr);
    EXPECT_GT(swapToWin(), 0);
    settle(30.f);
    EXPECT_TRUE(m_screen->endDialogOpen);
    EXPECT_FALSE(m_screen->levelWon);
    EXPECT_EQ(m_screen->playState, STATE_FAILED);
    // The cast gives null both when no child has this tag and when the child is of another type,
    // so the next check covers both and guards the press below.
    auto* offer = dynamic_cast<ContinueLayer*>(m_screen->getChildByTag(10007));
    ASSERT_NE(offer, nullptr) << "the out-of-moves dialog is open";
    // The event is looked for on both sides of the press. Absent here and present afterwards, it
    // must come from declining, not from the moves running out.
    EXPECT_TRUE(std::find(m_events.begin(), m_events.end(), BridgeEvent{1, 2}) == m_events.end());
    EXPECT_TRUE(offer->press("btnClose"));
    EXPECT_TRUE(std::find(m_events.begin(), m_events.end(), BridgeEvent{1, 2}) != m_events.end())
        << "declining the offer is the lost event";
    EXPECT_NE(m_screen->getChildByTag(10013), nullptr) << "the failed dialog follows";
}

// The moves left become stripes 0.5 s + 0.1 s each after the bonus starts,
// 2000 points each, and the firing starts 0.1 s per move + 1.1 s after it.
TEST_F(LevelEndTest, BonusTurnsEachMoveLeftIntoAStripeOnTime) {
    // One move leaves 0 for the bonus, which must still run without stripes; eight leave 7.
    struct Case {
        int moves;  // the winning swap uses one
    } cases[] = {{1}, {8}};
    for (const Case& c : cases) {
        const int left = c.moves - 1;
        SCOPED_TRACE(left);
        PlayLevel level;
        level.moves = c.moves;
        level.stars = {100000, 200000, 300000};
        level.boards = {winnableBoard()};
        ASSERT_NE(openSettled(level), nullptr);
        EXPECT_GT(swapToWin(), 0);
        // A negative result means the condition was not met within the 1200 frames, 20 seconds at
        // 60 frames a second.
        ASSERT_GE(runUntil([&] { return m_screen->bonusRunning; }, 60 * 20), 0);
        // Score and stripes are taken as the bonus starts, because the winning swap has already
        // scored and may have left stripes of its own. Later checks use only the difference.
        const int startScore = g_nScore;
        const int stripesBefore = stripedCandies();
        EXPECT_EQ(m_screen->movesShown(), left);
        std::vector<int> stripeFrames;
        int firingFrame = -1;
        int scoreBeforeFiring = startScore;
        // f counts frames since the bonus was seen running. Several stripes in one frame are each
        // entered with that frame, so the total still agrees and the timing check is what fails.
        // The score is not copied on the frame that turns to STATE_BONUS, which keeps points from
        // the firing out of the sum. If firing does not start within 200 frames, firingFrame stays
        // -1 and fails its check.
        for (int f = 1; f <= 200 && firingFrame < 0; ++f) {
            frames(1);
            while (static_cast<int>(stripeFrames.size()) < stripedCandies() - stripesBefore) stripeFrames.push_back(f);
            if (m_screen->playState == STATE_BONUS) firingFrame = f;
            else scoreBeforeFiring = g_nScore;
        }
        // The loop below indexes stripeFrames up to left - 1, so a wrong count has to stop here.
        ASSERT_EQ(static_cast<int>(stripeFrames.size()), left);
        // With 7 moves left the stripes are due at frames 30, 36, 42 and so on to 66, give or take
        // one frame.
        for (int i = 0; i < left; ++i) EXPECT_NEAR(stripeFrames[i], (0.5 + 0.1 * i) * 60, 1.0) << "stripe " << i;
        // Due at frame 66 with no moves left and at frame 108 with 7: (0.7 + 1.1) * 60.
        EXPECT_NEAR(firingFrame, (left < 1 ? 1.1 : 0.1 * left + 1.1) * 60, 1.0);
        EXPECT_EQ(m_screen->movesShown(), 0);
        EXPECT_EQ(scoreBeforeFiring - startScore, 2000 * left) << "2000 points per stripe";
        settle(60.f);
        EXPECT_TRUE(m_screen->endDialogOpen && m_screen->levelWon);
        EXPECT_EQ(stripedCandies(), 0) << "every stripe has fired";
        // gtest calls SetUp and TearDown once around the whole test, so each case rebuilds the
        // fixture itself. The last SetUp is matched by gtest's own TearDown.
        TearDown();
        SetUp();
    }
}

TEST_F(LevelEndTest, TheSecondBoardStartsWithTheMovesLeftFromTheFirst) {
    PlayLevel level;
    level.moves = 5;
    // On a level of several boards the first target counts what stands on
    // the board: no N5 here, so the N1 target decides.
    level.targets = "N5:9,N1:3";
    level.boards = {winnableBoard(), winnableBoard()};
    ASSERT_NE(openSettled(level), nullptr);
    EXPECT_GT(swapToWin(), 0);
    // The index counts from 0, so 1 is the second board. One of the 5 moves went into the swap,
    // hence the 4 below.
    ASSERT_GE(runUntil([&] { return m_screen->currentBoardIndex == 1; }, 60 * 20), 0);
    EXPECT_EQ(m_screen->movesLeft, 4);
    EXPECT_EQ(m_screen->movesShown(), 4);
    EXPECT_EQ(m_screen->playState, STATE_PLAYING);
    EXPECT_FALSE(g_GameOver);
    EXPECT_TRUE(m_screen->boards[1]->isVisible() && m_screen->boards[1]->m_active);
    EXPECT_FALSE(m_screen->boards[0]->isVisible() || m_screen->boards[0]->m_active);
    EXPECT_EQ(m_screen->lastMessage, MSG_STEP);
    const engine::Node* step = m_screen->messageNode(MSG_STEP);
    const auto digits = std::find_if(step->getChildren().begin(), step->getChildren().end(),
                                     [](engine::Node* n) { return dynamic_cast<engine::LabelAtlas*>(n) != nullptr; });
    // The next line dereferences the iterator, which is not allowed at the end of the range.
    ASSERT_NE(digits, step->getChildren().end());
    EXPECT_EQ(static_cast<engine::LabelAtlas*>(*digits)->getString(), "2/2") << "the board now played, of all boards";
    EXPECT_EQ(m_screen->targetCollected[1], 0) << "the second board's targets start from 0";
    EXPECT_EQ(m_screen->boardContainer->getContentSize(), engine::Size(10000.f, 10000.f));
    EXPECT_FLOAT_EQ(m_screen->boards[0]->getPositionY() - m_screen->boards[1]->getPositionY(), 1408.f) << "the old board stands above";
    // The second swap needs a board at rest. No board follows this one, so completing its target
    // wins the level.
    settle();
    EXPECT_GT(swapToWin(), 0);
    settle();
    EXPECT_TRUE(m_screen->endDialogOpen && m_screen->levelWon);
}

TEST_F(LevelEndTest, TheWinStoresFirstPlayOnlyForALevelWithoutStars) {
    struct Case {
        int savedStars;
        bool firstPlay;
    } cases[] = {{0, true}, {1, false}, {3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.savedStars);
        PlayLevel level;
        level.boards = {winnableBoard()};
        ASSERT_NE(openSettled(level), nullptr);
        // Set after opening and before ShowWin, which is called directly here; no swap is needed
        // to reach the win.
        g_nLevelStars[1] = c.savedStars;
        m_screen->starsEarned = 2;
        m_screen->ShowWin();
        EXPECT_EQ(g_nStar, 2);
        EXPECT_TRUE(g_GamePause);
        EXPECT_TRUE(engine::SettingsStore::getInstance().hasKey("FIRST_PLAY"));
        // The default passed is the opposite of the expected value, so a match can only come from
        // what was stored. For 1 saved star the default is true and false must be read.
        EXPECT_EQ(engine::SettingsStore::getInstance().getBoolForKey("FIRST_PLAY", !c.firstPlay), c.firstPlay);
        // 40 frames are about 0.67 s, just past the 36 frames that 0.6 s takes.
        frames(40);
        EXPECT_TRUE(m_screen->endDialogOpen) << "the complete dialog opens 0.6 s later";
        // This is a global, not part of the fixture, so it is put back to keep the saved stars out
        // of the next case.
        g_nLevelStars[1] = 0;
        TearDown();
        SetUp();
    }
}

// A board that is not the last one waits for its milk: no win, and with no
// move left the level fails instead of standing still.
TEST_F(LevelEndTest, ABoardWaitingForItsMilkIsNotWonAndCanFail) {
    struct Case {
        int movesLeft;
        bool fails;
    } cases[] = {{3, false}, {0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.movesLeft);
        PlayLevel level;
        level.boards = {winnableBoard(), winnableBoard()};
        ASSERT_NE(openSettled(level), nullptr);
        board().m_level->roadEndColumn = 8;
        board().m_level->roadEndRow = 8;  // no milk stands there
        // The target is marked as met by hand, so the milk is the only thing left that can hold
        // back the win.
        m_screen->targetCollected[0] = m_screen->targetRequired[0];
        m_screen->movesLeft = c.movesLeft;
        EXPECT_FALSE(m_screen->detect_Win());
        EXPECT_EQ(m_screen->playState, STATE_PLAYING);
        EXPECT_EQ(m_screen->detect_Failed(), c.fails);
        EXPECT_EQ(m_screen->playState, c.fails ? STATE_FAILED : STATE_PLAYING);
        // With the milk home the board is done.
        m_screen->playState = STATE_PLAYING;
        // The case with 0 moves ended in STATE_FAILED, so play and turn state are both put back
        // before the win is tried again.
        board().m_turnState = TURN_IDLE;
        board().createObject(KIND_MILK, pt::CANDY_MILK, board::makePos(8, 8));
        EXPECT_TRUE(m_screen->detect_Win());
        // Another board follows, so the result is STATE_BOARD_CLEARED and not STATE_LEVEL_CLEARED.
        EXPECT_EQ(m_screen->playState, STATE_BOARD_CLEARED);
        TearDown();
        SetUp();
    }
}

// Five moves picked up from dirt: a lost level plays again, a won one (or
// one in its bonus phase) only gets the moves.
TEST_F(LevelEndTest, MovesAddedToAWonLevelDoNotRestartPlay) {
    struct Case {
        const char* name;
        GAME_STATE state;
        bool won;
        bool bonus;
        GAME_STATE expectState;
        bool expectGameOver;
    } cases[] = {
        {"failed", STATE_FAILED, false, false, STATE_PLAYING, false},
        {"won", STATE_LEVEL_CLEARED, true, false, STATE_LEVEL_CLEARED, true},
        {"bonus", STATE_BONUS, true, true, STATE_BONUS, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayLevel level;
        level.moves = 2;
        level.boards = {winnableBoard()};
        ASSERT_NE(openSettled(level), nullptr);
        if (c.won) {
            // The win is detected first because detect_Win sets the play state itself; the case's
            // own state is written over it below.
            m_screen->targetCollected[0] = m_screen->targetRequired[0];
            ASSERT_TRUE(m_screen->detect_Win());
        }
        // Set by hand in every case, so a false value afterwards shows that addMoves cleared it.
        g_GameOver = true;
        m_screen->playState = c.state;
        m_screen->bonusRunning = c.bonus;
        const int shownBefore = m_screen->movesShown();
        m_screen->addMoves(5);
        // No swap was made, so 2 + 5 = 7. The count rises in all three cases; only state and text
        // differ.
        EXPECT_EQ(m_screen->movesLeft, 7);
        EXPECT_EQ(m_screen->playState, c.expectState);
        EXPECT_EQ(g_GameOver, c.expectGameOver);
        EXPECT_EQ(m_screen->movesShown(), c.bonus ? shownBefore : 7) << "the bonus counts its stripes on the text";
        TearDown();
        SetUp();
    }
}

// Chained pieces cannot be removed, so the bonus never picks them.
TEST_F(LevelEndTest, TheBonusSkipsChainedPieces) {
    PlayLevel level;
    level.moves = 4;
    level.boards = {winnableBoard()};
    ASSERT_NE(openSettled(level), nullptr);
    // Every plain candy but one is chained; a chained stripe lies at (8, 8).
    const int freeCell = board::makePos(5, 5);
    for (int i = 0; i < board::CELL_COUNT; ++i)
        if (board::posOfIndex(i) != freeCell) board().createObject(KIND_CHAIN, pt::CH, board::posOfIndex(i));
    board().createObject(KIND_CANDY, pt::N1H, board::makePos(8, 8));
    board().createObject(KIND_CANDY, pt::N0W, board::makePos(0, 8));  // a chained colour wipe next to plain candies
    // Only one candy can be picked, so the second and third shots find no candidate and must leave
    // the board as it is.
    for (int shot = 0; shot < 3; ++shot) m_screen->shootStar();
    const CandyBlock* free = board().getObject(KIND_CANDY, freeCell);
    ASSERT_NE(free, nullptr);
    EXPECT_TRUE(pt::isStriped(free->m_type)) << "the one free candy became the stripe";
    int stripes = 0;
    for (int i = 0; i < board::CELL_COUNT; ++i)
        if (const CandyBlock* p = board().m_objects[KIND_CANDY].atIndex(i); p && pt::isStriped(p->m_type)) ++stripes;
    // The two are the new stripe at (5, 5) and the N1H placed at (8, 8).
    EXPECT_EQ(stripes, 2) << "chained candies stay plain";

    m_screen->explodeRowColsWhenGettingBonus();
    EXPECT_EQ(m_screen->playState, STATE_BONUS);
    g_GameOver = true;
    settle(30.f);
    EXPECT_TRUE(m_screen->endDialogOpen) << "the bonus ends although a chained stripe and wipe stay";
    ASSERT_NE(board().getObject(KIND_CANDY, 8, 8), nullptr);
    EXPECT_EQ(board().getObject(KIND_CANDY, 8, 8)->m_type, pt::N1H);
}

// The banner, its rays and the bonus's stripes wait as files' bytes during
// play; once the level is won they are decoded one a frame before the banner
// shows, so no frame of the level end decodes several of them at once.
TEST_F(LevelEndTest, TheLevelEndsPicturesAreDecodedOneAFrameBeforeTheBannerShows) {
    PlayLevel level;
    level.boards = {winnableBoard()};
    ASSERT_NE(openSettled(level), nullptr);
    engine::TextureCache* cache = engine::Director::getInstance()->getTextureCache();
    const char* pictures[] = {"img_res/effect/shine1.png", "img_res/effect/shine2.png",
                              "img_res/ui/texts/sweet_party.png", "pic/jewels_common/N1V.png",
                              "img_res/ui/gameui/greenNum.png"};
    // Counts how many of the listed pictures the cache holds as textures; the comparison adds 0 or
    // 1 for each.
    auto decoded = [&] {
        int n = 0;
        for (const char* path : pictures) n += cache->getTextureForKey(getResPath(path)) != nullptr;
        return n;
    };
    EXPECT_EQ(decoded(), 0);
    EXPECT_GT(swapToWin(), 0);
    ASSERT_GE(runUntil([&] { return m_screen->isWinPending(); }, 600), 0);
    const engine::Node* banner = m_screen->messageNode(MSG_SWEET_PARTY);
    ASSERT_NE(banner, nullptr);
    // Keeps the largest rise within a single frame. The final total alone would not show whether
    // several were decoded together.
    int mostInAFrame = 0;
    for (int frame = 0; frame < 600 && !banner->isVisible(); ++frame) {
        const int before = decoded();
        frames(1);
        mostInAFrame = std::max(mostInAFrame, decoded() - before);
    }
    ASSERT_TRUE(banner->isVisible()) << "the banner never showed";
    EXPECT_EQ(decoded(), int(std::size(pictures))) << "not all were decoded before the banner";
    EXPECT_EQ(mostInAFrame, 1);
    // Decoding a waiting file changes this byte count, so an equal count one frame later also
    // covers files outside the list above.
    const std::size_t beforeBanner = cache->getPreloadedFileBytes();
    frames(1);
    EXPECT_EQ(cache->getPreloadedFileBytes(), beforeBanner) << "the banner's frames still decode";
}

}  // namespace
