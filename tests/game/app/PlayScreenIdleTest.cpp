#include <gtest/gtest.h>

#include <string>

#include "engine/backends/headless/HeadlessHost.h"
#include "engine/base/Clock.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "game/app/GameApp.h"
#include "game/effects/Character.h"
#include "game/play/GameLayer.h"

namespace {

constexpr int kFramesPerSecond = 60;

// The play screen of a shipped level without a guided move (level 7; the
// tutorial's hand glides for ever) as the desktop program opens it,
// with a draw list built on every changed frame (as in a window), and the
// player doing nothing. Between the end of the opening and the hint that comes
// after five idle seconds nothing moves, so no frame may need redrawing: a
// blink on a hidden highlight or a setter rewriting the same value every tick
// would keep the window presenting for nothing. The hint itself pulses, which
// is motion, so the screen redraws again once it shows. So is the character's
// idle loop beside the board: it is hidden for the still part and then shown.
TEST(PlayScreenIdle, UnguidedLevelStandsStillUntilTheHintShows) {
    engine::Director::resetForTests();
    engine::FileUtils::getInstance().setDefaultSearchPaths(SUGARLANE_GENERATED_ASSETS,
                                                           std::string(SUGARLANE_SOURCE_DIR) + "/content");
    engine::WallClock::setSeedOverride(1);
    {
        engine::HeadlessHost host;  // screenshots mode: draw lists are built
        GameApp::LaunchOptions launch;
        launch.level = 7;
        GameApp app(launch);
        ASSERT_TRUE(host.launch(app));
        engine::Director* director = engine::Director::getInstance();
        const auto redrawnFrames = [&](int frames) {
            int redrawn = 0;
            for (int frame = 0; frame < frames; ++frame) {
                host.step();
                if (director->needsRedraw()) ++redrawn;
            }
            return redrawn;
        };
        EXPECT_GT(redrawnFrames(kFramesPerSecond), 0) << "the opening draws";
        GameLayer* screen = GameLayer::getInstance();
        ASSERT_TRUE(screen && screen->character && screen->character->skeleton());
        engine::Node* figure = screen->character->skeleton();
        figure->setVisible(false);
        host.step();  // the frame that hides it
        EXPECT_EQ(redrawnFrames(4 * kFramesPerSecond - 11), 0) << "frames redrawn with nothing moving";
        figure->setVisible(true);
        EXPECT_EQ(redrawnFrames(5), 5) << "the character's idle loop moves";
        host.step(2 * kFramesPerSecond - 5);
        EXPECT_EQ(redrawnFrames(kFramesPerSecond), kFramesPerSecond) << "the shown hint pulses";
    }
    engine::Director::resetForTests();
}

}  // namespace
