/*
 * Runs the SDL window host for a fixed number of frames and compares the frames it stepped with
 * those it presented. Most tests pass a callback that a small application schedules on a layer;
 * what the callback changes decides which frames need drawing. The Director is shared by the whole
 * process, so it is reset before each run and again once the counts are taken.
 */
#include "engine/backends/sdl/SdlWindowHost.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "engine/actions/Actions.h"
#include "engine/director/Director.h"
#include "engine/render/Renderer.h"
#include "engine/platform/Application.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

// Builds a scene with one layer and hands that layer to the test's callback on each scheduled
// tick.
class TickingApp : public Application {
public:
    explicit TickingApp(std::function<void(Node*, float)> tick) : m_tick(std::move(tick)) {}
    bool applicationDidFinishLaunching() override {
        Scene* scene = Scene::create();
        LayerColor* layer = LayerColor::create(Color4B(20, 40, 60, 255), 50.f, 50.f);
        scene->addChild(layer);
        Ptr<LayerColor> keep(layer);
        // Something is always scheduled, so the director is never idle.
        layer->schedule([this, keep](float dt) { m_tick(keep.get(), dt); }, 0.f, "tick");
        Director::getInstance()->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}

private:
    std::function<void(Node*, float)> m_tick;
};

// Runs the window on SDL's dummy video driver (no display needed) for `frames` frames.
struct WindowRun {
    uint64_t stepped = 0;
    uint64_t presented = 0;
};

// Counts start at zero and stay so if the window can't open, which then fails the callers' checks
// on stepped frames.
WindowRun runWindow(uint64_t frames, std::function<void(Node*, float)> tick) {
    // Must come before the window opens, because SDL picks its video driver when video starts. The
    // last argument replaces a value already set.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    Director::resetForTests();
    WindowRun run;
    {
        WindowOptions options;
        options.width = 160;
        options.height = 90;
        options.maxFrames = frames;
        SdlWindowHost host(options);
        if (!host.open()) return run;
        TickingApp app(std::move(tick));
        EXPECT_EQ(host.run(app), 0);
        run.stepped = host.framesStepped();
        run.presented = host.framesPresented();
        // Reset while the application still exists: the scheduled lambda holds a plain pointer to
        // it.
        Director::resetForTests();
    }
    return run;
}

TEST(SdlWindowHostTest, UnchangedFramesAreNotPresentedAgain) {
    const WindowRun still = runWindow(20, [](Node*, float) {});
    EXPECT_EQ(still.stepped, 20u);
    // Up to two presentations are allowed for the opening of the window.
    EXPECT_LE(still.presented, 2u) << "a frame with nothing changed was drawn again";

    const WindowRun moving = runWindow(20, [](Node* node, float) { node->setPositionX(node->getPositionX() + 1.f); });
    EXPECT_EQ(moving.stepped, 20u);
    EXPECT_GE(moving.presented, 19u) << "a frame that changed was not drawn";
}

// Ambient motion alone is shown every third frame, and its last change is
// shown even when nothing follows it; any other change is shown at once.
TEST(SdlWindowHostTest, AmbientMotionAloneIsShownAtAThirdOfTheRate) {
    const auto ambient = [](Node* node, float) {
        node->setAmbient(true);
        node->setPositionX(node->getPositionX() + 1.f);
    };
    // A run without changes gives the number of presentations the opening alone takes, the
    // baseline for the single change below.
    const uint64_t opening = runWindow(20, [](Node*, float) {}).presented;
    const WindowRun pulse = runWindow(40, ambient);
    EXPECT_EQ(pulse.stepped, 40u);
    // 40 frames at one in three make about 13; the range up to 16 leaves room for the opening
    // frames.
    EXPECT_GE(pulse.presented, 12u);
    EXPECT_LE(pulse.presented, 16u);

    int frame = 0;
    const WindowRun once = runWindow(20, [&](Node* node, float dt) {
        // Only the fifth tick moves the node. No later change follows that could bring the
        // held-back one to the screen.
        if (++frame == 5) ambient(node, dt);
    });
    EXPECT_EQ(once.presented, opening + 1) << "the one ambient change is shown";

    // The lambdas capture this counter by reference, so it has to start again for the next run.
    frame = 0;
    // The action lasts 10 seconds, far beyond 20 frames, so the scene keeps moving while the
    // layer's ambient motion goes on.
    const WindowRun both = runWindow(20, [&](Node* node, float dt) {
        // The scene's own action is no ambient motion.
        if (++frame == 1) node->getParent()->runAction(MoveBy::create(10.f, Vec2(100.f, 0.f)));
        ambient(node, dt);
    });
    EXPECT_GE(both.presented, 18u) << "a change that is not ambient waits for nothing";
}

// A screen at rest wakes only now and then, but the first frame that changes
// after the rest is still shown.
TEST(SdlWindowHostTest, AChangeAfterARestIsShown) {
    const uint64_t opening = runWindow(90, [](Node*, float) {}).presented;
    int frame = 0;
    const WindowRun run = runWindow(90, [&](Node* node, float) {
        // The 59 ticks before this one change nothing, which gives the host time to settle into
        // its rest.
        if (++frame == 60) node->setPositionX(node->getPositionX() + 1.f);
    });
    EXPECT_EQ(run.stepped, 90u);
    EXPECT_EQ(run.presented, opening + 1) << "the frame that changed after the rest";
}

// The window shows the loading colour before the game starts reading its files.
TEST(SdlWindowHostTest, TheLoadingFrameIsShownBeforeTheGameLaunches) {
    // Reads the renderer's pixels at launch, before any scene runs, so what it finds was drawn by
    // the host beforehand.
    struct PeekingApp : Application {
        bool applicationDidFinishLaunching() override {
            Image picture;
            if (!Director::getInstance()->getRenderer()->readPixels(picture) || picture.empty()) return false;
            // Dividing by 8 and then multiplying by 4 lands on the first byte of a pixel halfway
            // through the data. For a 160x90 picture that is 57600 / 8 = 7200, the left end of row
            // 45. Alpha is fixed at 255, so only the colour is compared.
            centre = Color4B(picture.rgba[(picture.rgba.size() / 8) * 4], picture.rgba[(picture.rgba.size() / 8) * 4 + 1],
                             picture.rgba[(picture.rgba.size() / 8) * 4 + 2], 255);
            Director::getInstance()->runWithScene(Scene::create());
            return true;
        }
        void applicationDidEnterBackground() override {}
        void applicationWillEnterForeground() override {}
        Color4B centre;
    };
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    Director::resetForTests();
    {
        WindowOptions options;
        options.width = 160;
        options.height = 90;
        options.maxFrames = 2;
        options.loadingColour = Color4B(255, 214, 234, 255);
        SdlWindowHost host(options);
        ASSERT_TRUE(host.open());
        PeekingApp app;
        EXPECT_EQ(host.run(app), 0);
        EXPECT_EQ(app.centre, options.loadingColour);
        Director::resetForTests();
    }
}

TEST(SdlWindowHostTest, FramesCarryWholeIntervals) {
    int ticks = 0;
    const WindowRun run = runWindow(12, [&](Node*, float dt) {
        ++ticks;
        // Each tick must get exactly one sixtieth of a second, within float rounding, however long
        // the frame really took.
        EXPECT_FLOAT_EQ(dt, 1.f / 60.f);
    });
    EXPECT_EQ(run.stepped, 12u);
    // One of the 12 stepped frames may pass without a tick.
    EXPECT_GE(ticks, 11);
}

}  // namespace
}  // namespace engine
