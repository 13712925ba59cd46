/*
 * Drives the Director one frame at a time and checks how it maps design units to frame pixels,
 * counts time, and changes scenes. Scene changes are followed through LifeLog scenes, which append
 * each life-cycle call to the fixture's log, so the tests compare whole call orders. Replace,
 * push, pop and end are requests that take effect in the next step, while runWithScene enters its
 * scene at once. The expected numbers rest on a step of one sixtieth of a second.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/director/Transition.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Layer.h"
#include "../support/EngineFixture.h"
#include "../support/FakeBackends.h"

namespace engine {
namespace {

using test::EngineFixture;

class DirectorTest : public EngineFixture {
protected:
    // Outlives the scenes the tear-down destroys.
    std::vector<std::string> log;
};

TEST_F(DirectorTest, ResolutionPoliciesGiveTheseSizes) {
    struct Case {
        const char* name;
        int frameW, frameH;
        ResolutionPolicy policy;
        Size win, visible;
        Vec2 pixelOfDesignOrigin;  // frame pixels, y down
    };
    // FIXED_HEIGHT scales by frame height: 1000x700 gives 700/576 = 1.215 pixels per unit, so 1000
    // pixels show 822.86 units and the window size rounds up to 823. SHOW_ALL takes the smaller
    // scale: for 2048x576 that is 1, leaving (2048 - 1024) / 2 = 512 pixels on each side.
    // NO_BORDER takes the larger: for 1024x1152 that is 2, so only 512 units of width are visible
    // and the origin lies at pixel -512.
    const Case cases[] = {
        {"fixed height, wider frame", 1280, 576, ResolutionPolicy::FIXED_HEIGHT, {1280.f, 576.f}, {1280.f, 576.f},
         {0.f, 576.f}},
        {"fixed height rounds the width up", 1000, 700, ResolutionPolicy::FIXED_HEIGHT, {823.f, 576.f},
         {1000.f * 576.f / 700.f, 576.f}, {(1000.f - 823.f * 700.f / 576.f) / 2.f, 700.f}},
        {"fixed height, whole width", 1920, 1080, ResolutionPolicy::FIXED_HEIGHT, {1024.f, 576.f}, {1024.f, 576.f},
         {0.f, 1080.f}},
        {"fixed height, half width", 1366, 768, ResolutionPolicy::FIXED_HEIGHT, {1025.f, 576.f}, {1024.5f, 576.f},
         {-(1025.f - 1024.5f) * (768.f / 576.f) / 2.f, 768.f}},  // the half unit hangs over both sides
        {"show all letterboxes", 2048, 576, ResolutionPolicy::SHOW_ALL, {1024.f, 576.f}, {1024.f, 576.f},
         {512.f, 576.f}},
        {"exact fit stretches", 512, 576, ResolutionPolicy::EXACT_FIT, {1024.f, 576.f}, {1024.f, 576.f},
         {0.f, 576.f}},
        {"no border crops", 1024, 1152, ResolutionPolicy::NO_BORDER, {1024.f, 576.f}, {512.f, 576.f},
         {-512.f, 1152.f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh Director for each case keeps the previous frame size and policy out of the
        // result.
        Director::resetForTests();
        director()->setFrameSize(c.frameW, c.frameH);
        director()->setDesignResolutionSize(1024.f, 576.f, c.policy);
        EXPECT_EQ(director()->getWinSize(), c.win);
        EXPECT_NEAR(director()->getVisibleSize().width, c.visible.width, 1e-3f);
        EXPECT_NEAR(director()->getVisibleSize().height, c.visible.height, 1e-3f);
        // The design origin is the lower left corner, so with y down its pixel y equals the frame
        // height in these cases.
        const Vec2 p = director()->convertDesignToFramePixels(Vec2::ZERO);
        EXPECT_NEAR(p.x, c.pixelOfDesignOrigin.x, 1e-2f);
        EXPECT_NEAR(p.y, c.pixelOfDesignOrigin.y, 1e-2f);
        // Converting back must return to the origin, which shows that the two conversions are
        // inverses there.
        const Vec2 back = director()->convertFramePixelsToDesign(p);
        EXPECT_NEAR(back.x, 0.f, 1e-2f);
        EXPECT_NEAR(back.y, 0.f, 1e-2f);
    }
}

TEST_F(DirectorTest, WindowSizeChangeRecomputesTheDesignWidth) {
    director()->setDesignResolutionSize(1024.f, 576.f, ResolutionPolicy::FIXED_HEIGHT);
    // The policy set earlier is applied again to the new frame: 1024 / 576 = 1.778 pixels per
    // unit, and 768 / 1.778 = 432 units of width.
    director()->setFrameSize(768, 1024);
    EXPECT_EQ(director()->getWinSize(), Size(432.f, 576.f));
}

TEST_F(DirectorTest, FramesCountTimeAndStoppedAnimationHoldsEverything) {
    Ptr<Node> node = Node::create();
    node->runAction(MoveBy::create(1.f, Vec2(60.f, 0.f)));
    // Thirty steps are half a second, so the one-second move has covered 30 of its 60 units. The
    // steps taken while stopped add neither frames nor movement, and the last thirty finish the
    // move exactly.
    step(30);
    EXPECT_EQ(director()->getTotalFrames(), 30u);
    EXPECT_DOUBLE_EQ(director()->getTotalTime(), 0.5);
    director()->stopAnimation();
    step(30);
    EXPECT_EQ(director()->getTotalFrames(), 30u);
    EXPECT_NEAR(node->getPositionX(), 30.f, 1e-3f);
    director()->startAnimation();
    step(30);
    EXPECT_EQ(node->getPositionX(), 60.f);
}

TEST_F(DirectorTest, AutoreleasedObjectsDieAtTheEndOfTheFrame) {
    bool destroyed = false;
    test::DestructionProbe::create(&destroyed);  // held by nothing but the pool
    EXPECT_FALSE(destroyed);
    step();
    EXPECT_TRUE(destroyed);
}

// Each override calls Scene first and logs afterwards. The log pointer must be set before the
// scene enters and must outlive the scene, because the destructor writes through it too.
struct LifeLog : Scene {
    std::vector<std::string>* log = nullptr;
    std::string name;
    void onEnter() override {
        Scene::onEnter();
        log->push_back(name + ":enter");
    }
    void onEnterTransitionDidFinish() override {
        Scene::onEnterTransitionDidFinish();
        log->push_back(name + ":finished");
    }
    void onExit() override {
        Scene::onExit();
        log->push_back(name + ":exit");
    }
    void cleanup() override {
        Scene::cleanup();
        log->push_back(name + ":cleanup");
    }
    ~LifeLog() override { log->push_back(name + ":destroyed"); }
};

LifeLog* makeScene(std::vector<std::string>& log, const std::string& name) {
    auto* s = new LifeLog;
    s->log = &log;
    s->name = name;
    s->init();
    // Until the Director takes the scene, only the autorelease pool holds it, so callers must hand
    // it over before the next step drains the pool.
    s->autorelease();
    return s;
}

TEST_F(DirectorTest, ReplaceSceneTakesEffectOnTheNextFrame) {
    director()->runWithScene(makeScene(log, "a"));
    director()->replaceScene(makeScene(log, "b"));
    EXPECT_EQ(log, (std::vector<std::string>{"a:enter", "a:finished"}));
    step();
    // The old scene exits and is cleaned up before the new one enters, but its destructor runs
    // only after b has finished entering.
    EXPECT_EQ(log, (std::vector<std::string>{"a:enter", "a:finished", "a:exit", "a:cleanup", "b:enter", "b:finished",
                                             "a:destroyed"}));
}

TEST_F(DirectorTest, FadeTransitionShowsOldThenNewAndHandsOver) {
    test::RecordingRenderer renderer;
    director()->setRenderer(&renderer);
    LifeLog* a = makeScene(log, "a");
    a->addChild(LayerColor::create(Color4B(255, 0, 0, 255)));
    director()->runWithScene(a);
    LifeLog* b = makeScene(log, "b");
    b->addChild(LayerColor::create(Color4B(0, 0, 255, 255)));
    director()->replaceScene(TransitionFade::create(1.f, b, Color3B::BLACK));
    step();  // the transition starts; b enters, its entrance not finished
    EXPECT_EQ(log, (std::vector<std::string>{"a:enter", "a:finished", "b:enter"}));
    EXPECT_FALSE(director()->getEventDispatcher()->isEnabled());
    // Vertices are stored in drawing order: the first belongs to the scene's colour layer, and
    // during the fade the last belongs to the cover.
    auto firstColour = [&] { return director()->getDrawList().vertices().front().color; };
    auto coverAlpha = [&] { return director()->getDrawList().vertices().back().color.a; };
    // About 15 of the fade's 60 frames have now run, which is half of the darkening half, so the
    // cover's alpha is near 127.
    step(14);
    EXPECT_EQ(firstColour(), (Color4B{255, 0, 0, 255}));  // old scene under a darkening cover
    EXPECT_GT(coverAlpha(), 100);
    step(30);
    EXPECT_EQ(firstColour(), (Color4B{0, 0, 255, 255}));  // new scene under a lifting cover
    // This passes frame 60, so the fade is over and b itself is the running scene.
    step(20);
    EXPECT_EQ(director()->getRunningScene(), b);
    EXPECT_EQ(log, (std::vector<std::string>{"a:enter", "a:finished", "b:enter", "a:exit", "a:cleanup", "a:destroyed",
                                             "b:finished"}));
    EXPECT_TRUE(director()->getEventDispatcher()->isEnabled());
    EXPECT_EQ(director()->getDrawList().vertices().size(), 4u);  // b's layer alone
}

TEST_F(DirectorTest, IdleWhenNothingActsOrIsScheduled) {
    Scene* scene = runScene();
    step();
    EXPECT_TRUE(director()->isIdle());
    scene->runAction(DelayTime::create(0.1f));
    EXPECT_FALSE(director()->isIdle());
    // A delay of 0.1 seconds is six frames, after which nothing is left to act.
    step(6);
    EXPECT_TRUE(director()->isIdle());
    scene->scheduleOnce([](float) {}, 0.5f, "later");
    EXPECT_FALSE(director()->isIdle());
    scene->unschedule("later");
    // A paused node's actions keep nobody busy.
    Node* paused = Node::create();
    scene->addChild(paused);
    paused->pause();
    paused->runAction(RepeatForever::create(RotateBy::create(1.f, 90.f)));
    EXPECT_TRUE(director()->isIdle());
    paused->resume();
    EXPECT_FALSE(director()->isIdle());
}

TEST_F(DirectorTest, PushedSceneWaitsAndComesBackOnPop) {
    LifeLog* a = makeScene(log, "a");
    director()->runWithScene(a);
    director()->pushScene(makeScene(log, "b"));
    step();
    director()->popScene();
    step();
    // The pushed-over scene exits without a cleanup, since it will enter again. The popped scene
    // gets both, and is destroyed after a is back.
    EXPECT_EQ(log, (std::vector<std::string>{"a:enter", "a:finished", "a:exit", "b:enter", "b:finished", "b:exit",
                                             "b:cleanup", "a:enter", "a:finished", "b:destroyed"}));
    EXPECT_EQ(director()->getRunningScene(), a);
}

TEST_F(DirectorTest, EndExitsTheSceneAtTheNextFrame) {
    director()->runWithScene(makeScene(log, "a"));
    director()->end();
    EXPECT_FALSE(director()->isEnded());
    step();
    EXPECT_TRUE(director()->isEnded());
    EXPECT_EQ(director()->getRunningScene(), nullptr);
    EXPECT_EQ(log.back(), "a:destroyed");
}

}  // namespace
}  // namespace engine
