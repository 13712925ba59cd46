#include <gtest/gtest.h>

#include <string>

#include "engine/backends/headless/HeadlessHost.h"
#include "engine/base/Clock.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "game/app/GameApp.h"
#include "game/effects/Character.h"
#include "game/play/GameLayer.h"

namespace {

constexpr int kFramesPerSecond = 60;

// The play screen of a shipped level without a guided move (level 7; the
// tutorial's hand glides for ever) as the desktop program opens it,
// with a draw list built on every changed frame (as in a window), and the
// player doing nothing. Once the opening and the character's first pass of
// her idle are over, nothing moves until the hint comes after five idle
// seconds, so no frame may need redrawing: a blink on a hidden highlight or a
// setter rewriting the same value every tick would keep the window
// presenting for nothing. The hint itself pulses, which is motion, so the
// screen redraws again once it shows.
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
        EXPECT_GT(redrawnFrames(kFramesPerSecond / 2), 0) << "the character plays her idle";
        while (!screen->character->isResting() && host.frame() < uint64_t(3 * kFramesPerSecond)) host.step();
        ASSERT_TRUE(screen->character->isResting()) << "her first pass is over by now";
        host.step();  // the frame her pass ended in
        const int still = 5 * kFramesPerSecond - int(host.frame());
        EXPECT_EQ(redrawnFrames(still), 0) << "frames redrawn with nothing moving";
        host.step(2 * kFramesPerSecond);
        EXPECT_EQ(redrawnFrames(kFramesPerSecond), kFramesPerSecond) << "the shown hint pulses";
    }
    engine::Director::resetForTests();
}

}  // namespace
