// The tutorial overlay on the shipped first levels, headless on the frame
// clock: its step maps, tiles and hand, touches through the dispatcher, the
// legality check, the back key, a turned window and the level's end.

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "../content/ShippedLevels.h"
#include "../play/PlayTestSupport.h"
#include "engine/director/Director.h"
#include "engine/input/EventListener.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "game/board/BoardDriver.h"
#include "game/catalogue/GameGlobals.h"
#include "game/play/PlayDialog.h"
#include "game/screens/TutorialLayer.h"

using namespace play_testing;
using engine::Vec2;

namespace {

struct Cell {
    int column, row;
};

Cell fromCell(const TUTORIAL_DATA& step) { return {step.swap[0] - '0', step.swap[1] - '0'}; }
int stepDirection(const TUTORIAL_DATA& step) {
    return TutorialLayer::moveDirection(step.swap[0] - '0', step.swap[1] - '0', step.swap[2] - '0', step.swap[3] - '0');
}

class TutorialTest : public PlayTest {
protected:
    GameLayer* openShipped(int level) {
        content_testing::loadShippedCatalogue();
        engine::FileUtils::getInstance().setSearchPaths({SUGARLANE_GENERATED_ASSETS, std::string(SUGARLANE_SOURCE_DIR) + "/content"});
        g_nLevelIndex = level;
        m_scene = GameLayer::scene();
        if (!m_scene) return nullptr;
        engine::Director::getInstance()->runWithScene(m_scene);
        m_screen = GameLayer::getInstance();
        settle();
        return m_screen;
    }
    TutorialLayer* tutorial() { return board().tutorial(); }
    // The guided move of the shown step, made as a finger makes it.
    int playShownStep() {
        const TUTORIAL_DATA* step = tutorial()->shownStep();
        if (!step) return -9;
        const Cell from = fromCell(*step);
        const int result = BoardDriver::swapByTouch(board(), from.column, from.row, stepDirection(*step));
        settle();
        return result;
    }
    // Every cell tile as the step should leave it: half-lit cells at 100, the
    // move's two cells hidden, every other cell dark at 200.
    void expectTilesOf(const TUTORIAL_DATA& step) {
        std::map<int, int> expected;  // column * 9 + row -> opacity, -1 hidden
        for (const char* p = step.highlight; p[0] && p[1]; p += 2) expected[(p[0] - '0') * 9 + p[1] - '0'] = TutorialLayer::kHalfOpacity;
        expected[(step.swap[0] - '0') * 9 + step.swap[1] - '0'] = -1;
        expected[(step.swap[2] - '0') * 9 + step.swap[3] - '0'] = -1;
        for (int c = 0; c < 9; ++c) {
            for (int r = 0; r < 9; ++r) {
                SCOPED_TRACE("tile " + std::to_string(c) + "," + std::to_string(r));
                auto it = expected.find(c * 9 + r);
                const int want = it == expected.end() ? TutorialLayer::kDarkOpacity : it->second;
                engine::ui::Button* tile = tutorial()->cellTile(c, r);
                EXPECT_EQ(tile->isVisible(), want != -1);
                if (want != -1) {
                    EXPECT_EQ(int(tile->getOpacity()), want);
                }
            }
        }
    }
};

TEST(TutorialTable, StepMapsHoldEveryRowOfTheirLevel) {
    engine::Director::resetForTests();
    const std::map<int, int> stepsOf = {{1, 2}, {2, 2}, {3, 2}, {4, 1}, {5, 2}, {6, 2}, {7, 0},
                                        {8, 1}, {9, 1}, {10, 0}, {903, 1}, {924, 5}, {931, 2}};
    for (auto [level, count] : stepsOf) {
        SCOPED_TRACE("level " + std::to_string(level));
        engine::Ptr<TutorialLayer> overlay = TutorialLayer::create();
        overlay->initWithLevelIndex(nullptr, level);
        ASSERT_EQ(int(overlay->steps().size()), count);
        int expectedStep = 1;
        for (const auto& [number, row] : overlay->steps()) {
            EXPECT_EQ(number, expectedStep++);
            EXPECT_EQ(row.level, level);
        }
        // 40 by 40 dark tiles and the hand; a level without steps has only the hand.
        const int tiles = count > 0 ? 4 * TutorialLayer::kTileReach * TutorialLayer::kTileReach : 0;
        EXPECT_EQ(overlay->getChildrenCount(), tiles + 1);
    }
    // Without a row for the level the first step hides the overlay at once.
    engine::Ptr<TutorialLayer> none = TutorialLayer::create();
    none->initWithLevelIndex(nullptr, 7);
    none->setVisible(true);
    none->showNextTutorial();
    EXPECT_FALSE(none->isVisible());
    engine::Director::resetForTests();
}

TEST(TutorialTable, DirectionRule) {
    struct Case {
        const char* swap;
        int direction;
    } const cases[] = {
        {"3646", 4}, {"4636", 3}, {"2726", 2}, {"2223", 1}, {"4444", 0},
        // Rows decide before columns.
        {"1122", 1}, {"2211", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.swap);
        EXPECT_EQ(TutorialLayer::moveDirection(c.swap[0] - '0', c.swap[1] - '0', c.swap[2] - '0', c.swap[3] - '0'), c.direction);
    }
}

TEST_F(TutorialTest, HandGlidesFromTheFirstCellToTheSecondForEver) {
    m_scene = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(m_scene);
    frames(1);
    engine::Ptr<TutorialLayer> overlay = TutorialLayer::create();
    overlay->initWithLevelIndex(nullptr, 1);
    m_scene->addChild(overlay.get());
    overlay->showNextTutorial();  // no board: the move cannot be checked, but the hand runs
    engine::Sprite* hand = overlay->hand();
    EXPECT_FLOAT_EQ(hand->getScale(), 2.f);
    struct Probe {
        int frame;  // after the step was shown
        float x, y;
        int opacity;
    } const probes[] = {
        {0, 3 * 128.f, 6 * 128.f, 0},    {18, 3 * 128.f, 6 * 128.f, 255},  // faded in after 0.3 s
        {84, 3 * 128.f, 6 * 128.f, 255},                                   // waits 1.1 s in all
        {102, 3.5f * 128.f, 6 * 128.f, 255},                               // half way of 0.6 s
        {120, 4 * 128.f, 6 * 128.f, 255},  {150, 4 * 128.f, 6 * 128.f, 0},  // faded out after 0.5 s
        {168, 3 * 128.f, 6 * 128.f, 255},                                  // and again
    };
    int at = 0;
    for (const Probe& p : probes) {
        frames(p.frame - at);
        at = p.frame;
        SCOPED_TRACE("frame " + std::to_string(p.frame));
        EXPECT_NEAR(hand->getPosition().x, p.x, 0.5f);
        EXPECT_NEAR(hand->getPosition().y, p.y, 0.5f);
        EXPECT_NEAR(int(hand->getOpacity()), p.opacity, 1);
    }
}

TEST_F(TutorialTest, EachStepShowsItsTilesAndTheNextFollowsTheMove) {
    for (int level : {1, 2, 3, 5, 6}) {
        SCOPED_TRACE("level " + std::to_string(level));
        ASSERT_TRUE(openShipped(level));
        ASSERT_TRUE(tutorial());
        for (int step = 1; step <= 2; ++step) {
            SCOPED_TRACE("step " + std::to_string(step));
            ASSERT_TRUE(tutorial()->isVisible());
            ASSERT_EQ(tutorial()->currentStep(), step);
            expectTilesOf(*tutorial()->shownStep());
            const int moves = m_screen->moves();
            EXPECT_GE(playShownStep(), 1);
            EXPECT_EQ(m_screen->moves(), moves - 1);
        }
        EXPECT_FALSE(tutorial()->isVisible());
        TearDown();
        SetUp();
    }
}

TEST_F(TutorialTest, OnlyTheClearCellsTakeATouch) {
    ASSERT_TRUE(openShipped(1));
    ASSERT_TRUE(tutorial()->isVisible());
    const int moves = m_screen->moves();
    // A dark cell and a half-lit one swallow the finger: nothing moves.
    EXPECT_EQ(BoardDriver::swapByTouch(board(), 0, 0, 1), -2);
    EXPECT_EQ(BoardDriver::swapByTouch(board(), 4, 5, 1), -2);
    frames(30);
    EXPECT_EQ(m_screen->moves(), moves);
    EXPECT_TRUE(tutorial()->isVisible());
    EXPECT_GE(BoardDriver::swapByTouch(board(), 3, 6, 4), 1);
    frames(13);
    EXPECT_FALSE(tutorial()->isVisible()) << "hidden 0.2 s into the swap";
    settle();
    EXPECT_EQ(m_screen->moves(), moves - 1);
    EXPECT_EQ(tutorial()->currentStep(), 2);
}

TEST_F(TutorialTest, AStepWhoseMoveCannotBeMadeEndsTheTutorial) {
    ASSERT_TRUE(openShipped(1));
    ASSERT_EQ(tutorial()->currentStep(), 1);
    // Step 2 starts from (4, 2): with no candy there its move cannot be made.
    board().m_objects[KIND_CANDY].erase(board::makePos(4, 2));
    tutorial()->showNextTutorial();
    EXPECT_FALSE(tutorial()->isVisible());
    EXPECT_TRUE(tutorial()->steps().empty());
    tutorial()->showNextTutorial();
    EXPECT_FALSE(tutorial()->isVisible());
}

TEST_F(TutorialTest, OverlayFollowsTheBoardWhenTheWindowTurns) {
    ASSERT_TRUE(openShipped(1));
    const Vec2 before = tutorial()->getPosition();
    setWindow(576, 1024);
    m_screen->OnChangeScreenSize(0.f);
    frames(31);
    const Vec2 origin = board().convertToWorldSpace(Vec2::ZERO);
    const float scale = origin.distance(board().convertToWorldSpace(Vec2(0, 100))) / 100.f;
    EXPECT_GT(before.distance(origin), 1.f) << "the board moved";
    EXPECT_NEAR(tutorial()->getPosition().x, origin.x, 0.01f);
    EXPECT_NEAR(tutorial()->getPosition().y, origin.y, 0.01f);
    EXPECT_NEAR(tutorial()->getScale(), scale, 1e-4f);
    // The guided move can still be made through the clear cells.
    EXPECT_GE(playShownStep(), 1);
    EXPECT_EQ(tutorial()->currentStep(), 2);
}

TEST_F(TutorialTest, BackKeyHidesTheOverlayForThePausePanel) {
    ASSERT_TRUE(openShipped(1));
    ASSERT_TRUE(tutorial()->isVisible());
    m_screen->onKeyReleased(static_cast<int>(engine::EventKeyboard::KeyCode::KEY_BACK));
    EXPECT_FALSE(tutorial()->isVisible());
    EXPECT_TRUE(m_screen->isPaused());
    m_screen->onKeyReleased(static_cast<int>(engine::EventKeyboard::KeyCode::KEY_BACK));
    frames(30);  // the panel slides away and resumes the level
    EXPECT_TRUE(tutorial()->isVisible());
    EXPECT_EQ(tutorial()->currentStep(), 1);
}

// The overlay stands over every dialog's z: it steps aside while the quit
// question or a shop is open, and the same step comes back after.
TEST_F(TutorialTest, OverlayStepsAsideWhileADialogIsOpen) {
    ASSERT_TRUE(openShipped(1));
    const std::pair<const char*, int> dialogs[] = {{"quit", QUIT_DIALOG_TAG}, {"tool shop", TOOL_SHOP_TAG}};
    for (const auto& [name, tag] : dialogs) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(tutorial()->isVisible());
        if (tag == QUIT_DIALOG_TAG) m_screen->openQuitLayer();
        else m_screen->openToolShop(TOOL_HAMMER);
        auto* dialog = dynamic_cast<PlayDialog*>(m_screen->getChildByTag(tag));
        ASSERT_NE(dialog, nullptr);
        frames(1);
        EXPECT_FALSE(tutorial()->isVisible());
        dialog->closeDlg();
        frames(30);
        ASSERT_EQ(m_screen->getChildByTag(tag), nullptr);
        EXPECT_TRUE(tutorial()->isVisible());
        EXPECT_EQ(tutorial()->currentStep(), 1);
    }
    // Paused, then the quit question from the panel: back through both.
    m_screen->onKeyReleased(static_cast<int>(engine::EventKeyboard::KeyCode::KEY_BACK));
    m_screen->openQuitLayer();
    frames(1);
    EXPECT_FALSE(tutorial()->isVisible());
    m_screen->onKeyReleased(static_cast<int>(engine::EventKeyboard::KeyCode::KEY_BACK));
    frames(30);
    EXPECT_FALSE(tutorial()->isVisible()) << "the pause panel is still open";
    m_screen->onKeyReleased(static_cast<int>(engine::EventKeyboard::KeyCode::KEY_BACK));
    frames(30);
    EXPECT_TRUE(tutorial()->isVisible());
    EXPECT_GE(playShownStep(), 1);
}

TEST_F(TutorialTest, OverlayHidesWhenTheMovesRunOutDuringTheTutorial) {
    ASSERT_TRUE(openShipped(1));
    m_screen->movesLeft = 1;
    EXPECT_GE(playShownStep(), 1);
    frames(180);
    ASSERT_TRUE(g_GameOver);
    EXPECT_FALSE(tutorial()->isVisible());
    EXPECT_TRUE(tutorial()->steps().empty()) << "no later step shows";
}

}  // namespace
