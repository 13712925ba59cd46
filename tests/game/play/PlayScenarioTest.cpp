// One level played by touch on the headless engine, from the first swap to
// the saved high score.

#include <gtest/gtest.h>

#include "PlayTestSupport.h"
#include "game/screens/CompleteLayer.h"
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/platform/SettingsStore.h"
#include "game/app/GameApp.h"
#include "game/catalogue/GameGlobals.h"

using namespace play_testing;

namespace {

class PlayScenarioTest : public PlayTest {
protected:
    // A board cell's centre in frame pixels (y down), as the window reports touches.
    engine::Vec2 framePixelsOf(int column, int row) {
        const engine::Vec2 world = board().convertToWorldSpace(board::cellCentre(board::makePos(column, row)));
        const engine::Size frame = engine::Director::getInstance()->getFrameSize();
        const engine::Size design = engine::Director::getInstance()->getWinSize();
        return {world.x * frame.width / design.width, frame.height - world.y * frame.height / design.height};
    }
    // Presses the cell, drags 40 pixels in `direction` over four frames, releases.
    void drag(int column, int row, int direction) {
        static constexpr float kStep[5][2] = {{0, 0}, {0, -1}, {0, 1}, {-1, 0}, {1, 0}};  // y down
        engine::EventDispatcher* input = engine::Director::getInstance()->getEventDispatcher();
        const engine::Vec2 start = framePixelsOf(column, row);
        input->dispatchTouchBegan(1, start);
        for (int k = 1; k <= 4; ++k) {
            frames(1);
            input->dispatchTouchMoved(1, start + engine::Vec2(kStep[direction][0], kStep[direction][1]) * (10.f * k));
        }
        input->dispatchTouchEnded(1, start + engine::Vec2(kStep[direction][0], kStep[direction][1]) * 40.f);
        frames(1);
    }
};

TEST_F(PlayScenarioTest, ALevelWonByTouchRunsTheBonusAndSavesTheHighScore) {
    GameApp app;
    g_App = &app;
    g_nAvailableLevelIndex = 1;
    g_nLevelStars[1] = 0;
    g_nHighScore[1] = 0;

    PlayLevel level;
    level.moves = 4;
    level.stars = {30, 60, 90};
    level.boards = {winnableBoard()};
    ASSERT_NE(openSettled(level), nullptr);

    drag(kWinColumn, kWinRow, kWinDirection);
    EXPECT_EQ(m_screen->movesLeft, 3) << "the touch made the swap";
    bool sawBonusState = false;
    const int ran = runUntil(
        [&] {
            sawBonusState = sawBonusState || m_screen->playState == STATE_BONUS;
            return m_screen->endDialogOpen;
        },
        60 * 40);
    ASSERT_GE(ran, 0) << "the level did not end";
    EXPECT_TRUE(m_screen->levelWon);
    EXPECT_TRUE(m_screen->bonusRunning);
    EXPECT_TRUE(sawBonusState);
    EXPECT_EQ(m_screen->starsEarned, 3);
    EXPECT_EQ(g_nStar, 3);
    EXPECT_GE(g_nScore, 3 * 2000) << "three moves left became stripes";

    // What the complete dialog records reached the file.
    const int score = g_nScore;
    engine::SettingsStore& store = engine::SettingsStore::getInstance();
    ASSERT_TRUE(store.open(storeFile()));
    EXPECT_EQ(store.getIntegerForKey("LH1", -1), score);
    EXPECT_EQ(store.getIntegerForKey("LS1", -1), 3);
    EXPECT_EQ(store.getIntegerForKey("AvailableLevelIndex", -1), 2);
    EXPECT_TRUE(store.getBoolForKey("FIRST_PLAY", false));
    EXPECT_TRUE(g_bTopLevelSuccess);

    // Next leaves for the map and the next level's start dialog.
    auto* done = dynamic_cast<CompleteLayer*>(m_screen->getChildByTag(CompleteLayer::TAG));
    ASSERT_NE(done, nullptr);
    EXPECT_TRUE(done->press("btnNext"));
    EXPECT_FALSE(done->press("btnReplay")) << "a dialog that leaves ignores its other buttons";
    EXPECT_EQ(m_leaves, std::vector<int>{LAYER_LEVEL_NEXT});
    g_App = nullptr;
}

}  // namespace
