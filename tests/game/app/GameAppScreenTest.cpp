/*
 * Drives GameApp's start-up, screen-size and background callbacks and checks the globals and
 * director state they leave behind. A size change sets the frame size, derives SCREEN_WIDTH,
 * SCREEN_HEIGHT and g_ScreenOrientation from it, then logs the running scene's tag and calls the
 * relayout function registered for that tag. Launching also loads saved progress, seeds the random
 * generator and runs a scene. Because director, settings store, clock and game globals are shared
 * by the process, the fixture sets up the ones it needs before each test and restores or closes
 * them afterwards.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/base/Clock.h"
#include "engine/director/Director.h"
#include "engine/platform/SettingsStore.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/app/GameApp.h"
#include "game/catalogue/GameGlobals.h"

namespace {

namespace fs = std::filesystem;

// Whole seconds. The wall clock works in milliseconds, which is why SetUp multiplies by 1000.
constexpr int64_t NOW = 1773144000;

// A fresh director, a temporary store and a fixed clock per test.
class AppScreen : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::resetForTests();
        // Process id and test name together keep the directories apart when several test processes
        // run at once.
        m_dir = fs::temp_directory_path() /
                ("sugarlane_app_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        ASSERT_TRUE(engine::SettingsStore::getInstance().open((m_dir / "settings.db").string()));
        engine::WallClock::set([] { return NOW * 1000; });
        // g_DebugAll is a global that DebugStartOpensEveryLevel changes, so its old value is kept
        // here and put back in TearDown.
        m_savedDebug = g_DebugAll;
    }
    void TearDown() override {
        g_DebugAll = m_savedDebug;
        engine::Director::resetForTests();
        engine::SettingsStore::getInstance().close();
        engine::WallClock::set(nullptr);
        fs::remove_all(m_dir);
    }

    fs::path m_dir;
    bool m_savedDebug = false;
};

struct SizeCase {
    const char* label;
    int frameWidth;
    int frameHeight;
    int designWidth;
    int designHeight;
    int orientation;
};

TEST_F(AppScreen, DesignSizeAndOrientationFollowTheFrame) {
    // The design height is 1024 when the frame is no wider than tall and 576 otherwise; the width
    // follows the frame's proportions. 1080x1920 gives 1024 * 1080 / 1920 = 576, and 2400x1080
    // gives 576 * 2400 / 1080 = 1280. Fractions go up to the next whole number here: 460.8 becomes
    // 461 and 576.576 becomes 577. Orientation is 1 for portrait, which includes the square, and 0
    // for landscape.
    const SizeCase cases[] = {
        {"tall phone", 1080, 1920, 576, 1024, 1},
        {"wide phone", 1920, 1080, 1024, 576, 0},
        {"square counts as portrait", 1000, 1000, 1024, 1024, 1},
        {"very wide", 2400, 1080, 1280, 576, 0},
        {"narrow portrait, width rounded up", 720, 1600, 461, 1024, 1},
        {"one pixel wider than tall", 1001, 1000, 577, 576, 0},
    };
    GameApp app;
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.label);
        app.applicationScreenSizeChanged(c.frameWidth, c.frameHeight);
        const engine::Size frame = engine::Director::getInstance()->getFrameSize();
        EXPECT_EQ(frame.width, static_cast<float>(c.frameWidth));
        EXPECT_EQ(frame.height, static_cast<float>(c.frameHeight));
        EXPECT_EQ(SCREEN_WIDTH, c.designWidth);
        EXPECT_EQ(SCREEN_HEIGHT, c.designHeight);
        EXPECT_EQ(g_ScreenOrientation, c.orientation);
    }
}

TEST_F(AppScreen, EmptyFrameSizesAreIgnored) {
    GameApp app;
    app.applicationScreenSizeChanged(1080, 1920);
    // A zero or negative side must leave the values of the earlier 1080x1920 call untouched, so
    // that call has to come first.
    for (auto [w, h] : std::vector<std::pair<int, int>>{{0, 1920}, {1080, 0}, {-5, -5}}) {
        app.applicationScreenSizeChanged(w, h);
        EXPECT_EQ(SCREEN_WIDTH, 576);
        EXPECT_EQ(SCREEN_HEIGHT, 1024);
        EXPECT_EQ(g_ScreenOrientation, 1);
    }
}

struct RelayoutCase {
    const char* label;
    int sceneTag;
    int childTag;       // tag of the scene's child; -1 = no child
    int registeredTag;  // tag the screen registered for
    bool relaidOut;
};

TEST_F(AppScreen, SizeChangeLogsTheSceneTagAndRelaysOutItsScreen) {
    // The scene's tag does two jobs: it selects the registered function and it finds the child to
    // pass to it. Tag 10005 fails on the first because only 10001 is registered; the last case
    // fails on the second because the child carries tag 7, not 10001.
    const RelayoutCase cases[] = {
        {"level map", 10001, 10001, 10001, true},
        {"play screen", 10002, 10002, 10002, true},
        {"splash", 0, 0, 0, true},
        {"unregistered tag is ignored", 10005, 10005, 10001, false},
        {"screen child missing", 10001, 7, 10001, false},
    };
    for (const RelayoutCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case needs its own running scene, so the director is reset to drop the one from the
        // case before.
        engine::Director::resetForTests();
        engine::Scene* scene = engine::Scene::create();
        scene->setTag(c.sceneTag);
        engine::Node* screen = engine::Node::create();
        scene->addChild(screen, 0, c.childTag);
        engine::Director::getInstance()->runWithScene(scene);

        GameApp app;
        std::vector<engine::Node*> relaidOut;
        app.setScreenRelayout(c.registeredTag, [&relaidOut](engine::Node* n) { relaidOut.push_back(n); });
        testing::internal::CaptureStdout();
        app.applicationScreenSizeChanged(1920, 1080);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("Current Tag = " + std::to_string(c.sceneTag) + "\n"), std::string::npos) << out;
        if (c.relaidOut) {
            ASSERT_EQ(relaidOut.size(), 1u);
            // The function receives the scene's child, not the scene itself.
            EXPECT_EQ(relaidOut[0], screen);
        } else {
            EXPECT_TRUE(relaidOut.empty());
        }
    }
}

TEST_F(AppScreen, NoRunningSceneLogsNothing) {
    GameApp app;
    testing::internal::CaptureStdout();
    // Without a running scene there is no tag to print, yet the size change must still go through
    // without a crash.
    app.applicationScreenSizeChanged(1920, 1080);
    EXPECT_EQ(testing::internal::GetCapturedStdout().find("Current Tag"), std::string::npos);
}

TEST_F(AppScreen, StartUpFitsTheScreenLoadsProgressSeedsAndRunsAScene) {
    // Progress must be in the store before launch, since launching is what loads it into the
    // globals checked below.
    engine::SettingsStore::getInstance().setIntegerForKey("AvailableLevelIndex", 42);
    engine::SettingsStore::getInstance().setIntegerForKey("Coins", 99);
    engine::Director::getInstance()->setFrameSize(1080, 1920);
    // Starts from 30 frames per second so that the later check for 1/60 shows the launch really
    // set the interval.
    engine::Director::getInstance()->setAnimationInterval(1.0 / 30.0);
    {
        // The inner scope ends the app's life before the last check, which expects g_App to be
        // null again.
        GameApp app;
        ASSERT_TRUE(app.applicationDidFinishLaunching());
        EXPECT_EQ(g_App, &app);
        EXPECT_EQ(SCREEN_WIDTH, 576);
        EXPECT_EQ(SCREEN_HEIGHT, 1024);
        EXPECT_EQ(g_ScreenOrientation, 1);
        EXPECT_DOUBLE_EQ(engine::Director::getInstance()->getAnimationInterval(), 1.0 / 60.0);
        EXPECT_EQ(g_nAvailableLevelIndex, 42);
        EXPECT_EQ(g_nLevelIndex, 42);
        EXPECT_EQ(g_nCoin, 99);
        EXPECT_NE(engine::Director::getInstance()->getRunningScene(), nullptr);
        EXPECT_TRUE(engine::Director::getInstance()->isAnimationRunning());

        // The generator was seeded from the (fixed) clock.
        std::vector<int> drawn(5);
        // Draws five numbers from the generator as the launch left it, then reseeds with the same
        // second and compares. The sequences agree only if nothing has drawn a number between the
        // seeding and this loop.
        for (int& v : drawn) v = std::rand();
        std::srand(static_cast<unsigned>(NOW));
        for (int v : drawn) EXPECT_EQ(v, std::rand());
    }
    EXPECT_EQ(g_App, nullptr);
}

TEST_F(AppScreen, DebugStartOpensEveryLevel) {
    // Must be set before launch. The store is empty here, so the level numbers below come from the
    // debug switch and not from saved progress.
    g_DebugAll = true;
    GameApp app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    EXPECT_EQ(g_nAvailableLevelIndex, 2100);
    EXPECT_EQ(g_nLevelIndex, 1505);
}

TEST_F(AppScreen, BackgroundStopsTheFrameLoopAndForegroundRestartsIt) {
    GameApp app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    app.applicationDidEnterBackground();
    EXPECT_FALSE(engine::Director::getInstance()->isAnimationRunning());
    app.applicationWillEnterForeground();
    EXPECT_TRUE(engine::Director::getInstance()->isAnimationRunning());
}

}  // namespace
