#include <gtest/gtest.h>

#include <string>

#include "engine/backends/headless/HeadlessHost.h"
#include "engine/backends/headless/SoftwareRenderer.h"
#include "engine/base/Clock.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "game/app/GameApp.h"

namespace {

constexpr int kFramesPerSecond = 60;

// The play screen of a shipped level without a guided move with the hint
// pulsing, drawn into a kept frame as the window draws it: a few
// frames later only a small part of the window is redrawn, and the kept
// picture is the one a full redraw of the same frame makes.
TEST(PlayScreenDamage, APulsingHintRedrawsASmallPartAndMatchesAFullRedraw) {
    engine::Director::resetForTests();
    engine::FileUtils::getInstance().setDefaultSearchPaths(SUGARLANE_GENERATED_ASSETS,
                                                           std::string(SUGARLANE_SOURCE_DIR) + "/content");
    engine::WallClock::setSeedOverride(1);
    {
        engine::HeadlessHost host;
        GameApp::LaunchOptions launch;
        launch.level = 7;
        GameApp app(launch);
        ASSERT_TRUE(host.launch(app));
        ASSERT_NE(host.renderer(), nullptr);
        host.renderer()->setKeepsFrame(true);
        host.step(7 * kFramesPerSecond);  // the hint shows after five idle seconds
        engine::Image first, kept, whole;
        ASSERT_TRUE(host.readFrame(first));
        host.step(3);
        ASSERT_TRUE(host.readFrame(kept));
        float area = 0.f;
        for (const engine::Rect& r : host.renderer()->lastDamage()) area += r.size.width * r.size.height;
        EXPECT_GT(area, 0.f) << "the hint pulses";
        EXPECT_LT(area, 0.2f * 1024.f * 576.f) << "redrawn: " << area << " pixels";
        host.renderer()->setKeepsFrame(false);
        ASSERT_TRUE(host.readFrame(whole));
        EXPECT_TRUE(kept.rgba == whole.rgba) << "the kept frame differs from a full redraw";
        EXPECT_FALSE(first.rgba == whole.rgba) << "three frames of pulse changed nothing";
    }
    engine::Director::resetForTests();
}

}  // namespace
