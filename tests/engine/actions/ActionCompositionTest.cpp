#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/actions/ActionManager.h"
#include "engine/actions/Actions.h"
#include "engine/scene/Node.h"
#include "../support/EngineFixture.h"

namespace engine {
namespace {

using test::EngineFixture;

class ActionComposition : public EngineFixture {
protected:
    uint64_t frame() const { return director()->getTotalFrames() + 1; }
    CallFunc* mark(std::vector<uint64_t>& into) {
        return CallFunc::create([this, &into] { into.push_back(frame()); });
    }
};

TEST_F(ActionComposition, SpawnLastsAsLongAsItsLongestPart) {
    Ptr<Node> node = Node::create();
    std::vector<uint64_t> done;
    node->runAction(Sequence::create(
        Spawn::create(MoveBy::create(0.5f, Vec2(30.f, 0.f)), FadeOut::create(0.25f), mark(done)), mark(done)));
    step(1);
    EXPECT_EQ(done, (std::vector<uint64_t>{1}));  // the instant inside the spawn runs at once
    step(14);
    EXPECT_EQ(node->getOpacity(), 0);            // 0.25 s
    EXPECT_NEAR(node->getPositionX(), 15.f, 1e-3f);
    step(15);
    EXPECT_EQ(done, (std::vector<uint64_t>{1, 30}));
    EXPECT_EQ(node->getPositionX(), 30.f);
}

TEST_F(ActionComposition, RepeatRunsItsActionBackToBack) {
    Ptr<Node> node = Node::create();
    std::vector<uint64_t> ends;
    node->runAction(Repeat::create(Sequence::create(MoveBy::create(0.25f, Vec2(10.f, 0.f)), mark(ends)), 3));
    step(100);
    EXPECT_EQ(ends, (std::vector<uint64_t>{15, 30, 45}));
    EXPECT_EQ(node->getPositionX(), 30.f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionComposition, RepeatForeverHandsOnTheTimeItRanOver) {
    // 0.1 s rounds on 1/60 s frames: each round ends between frames, and the
    // surplus goes into the next round, so round k ends on frame ceil(6k).
    Ptr<Node> node = Node::create();
    std::vector<uint64_t> ends;
    node->runAction(RepeatForever::create(Sequence::create(DelayTime::create(0.1f), mark(ends))));
    step(60);
    EXPECT_EQ(ends, (std::vector<uint64_t>{6, 12, 18, 24, 30, 36, 42, 48, 54, 60}));
    node->runAction(RepeatForever::create(Sequence::create(DelayTime::create(0.025f), mark(ends))));
    ends.clear();
    step(6);
    // 0.025 s = 1.5 frames: rounds end on frames 2, 3, 5, 6 of the new run
    // (the first loop still ends a round on frame 66 too).
    EXPECT_EQ(ends, (std::vector<uint64_t>{62, 63, 65, 66, 66}));
}

TEST_F(ActionComposition, SpeedScalesTime) {
    Ptr<Node> node = Node::create();
    std::vector<uint64_t> ends;
    node->runAction(Speed::create(Sequence::create(DelayTime::create(1.f), mark(ends)), 2.f));
    step(40);
    EXPECT_EQ(ends, (std::vector<uint64_t>{30}));
}

TEST_F(ActionComposition, EasedMoveFollowsItsCurveAndEndsExactly) {
    Ptr<Node> node = Node::create();
    node->runAction(EaseInOut::create(MoveTo::create(0.5f, Vec2(100.f, 0.f)), 2.f));
    step(15);  // half time: ease in-out at 0.5 is 0.5
    EXPECT_NEAR(node->getPositionX(), 50.f, 1e-3f);
    step(15);
    EXPECT_EQ(node->getPositionX(), 100.f);
    node->runAction(EaseBackOut::create(MoveBy::create(0.5f, Vec2(100.f, 0.f))));
    step(15);
    EXPECT_GT(node->getPositionX(), 200.f);  // overshoots past the middle's linear point
    step(15);
    EXPECT_EQ(node->getPositionX(), 200.f);
}

TEST_F(ActionComposition, MovesStackWithOtherPositionChanges) {
    Ptr<Node> node = Node::create();
    node->runAction(MoveBy::create(1.f, Vec2(60.f, 0.f)));
    node->runAction(MoveBy::create(1.f, Vec2(0.f, 60.f)));
    step(60);
    EXPECT_EQ(node->getPosition(), Vec2(60.f, 60.f));
}

TEST_F(ActionComposition, BezierPassesItsCurveAndLandsOnTheEnd) {
    Ptr<Node> node = Node::create();
    node->setPosition(10.f, 10.f);
    ccBezierConfig c{{110.f, 10.f}, {10.f, 110.f}, {110.f, 110.f}};
    node->runAction(BezierTo::create(1.f, c));
    step(30);
    EXPECT_NEAR(node->getPositionX(), 60.f, 1e-3f);  // symmetric curve: middle at x centre
    EXPECT_NEAR(node->getPositionY(), 85.f, 1e-3f);  // 10 + 0.75 * 100
    step(30);
    EXPECT_EQ(node->getPosition(), Vec2(110.f, 10.f));
}

TEST_F(ActionComposition, TagsPauseAndStopping) {
    Ptr<Node> node = Node::create();
    Action* tagged = node->runAction(MoveBy::create(1.f, Vec2(60.f, 0.f)));
    tagged->setTag(7);
    node->runAction(RotateBy::create(1.f, 60.f))->setTag(7);
    node->runAction(FadeOut::create(1.f))->setTag(8);
    EXPECT_EQ(node->getActionByTag(7), tagged);
    step(10);
    node->pause();
    step(10);
    EXPECT_NEAR(node->getPositionX(), 10.f, 1e-3f);
    node->resume();
    node->stopActionByTag(7);  // the first with the tag
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
    node->stopAllActionsByTag(7);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    step(10);
    EXPECT_NEAR(node->getRotation(), 10.f, 1e-3f);
    EXPECT_EQ(node->getOpacity(), 255 - 85);
}

TEST_F(ActionComposition, ActionsAndCallbacksAddedToAPausedNodeWait) {
    Ptr<Node> node = Node::create();
    node->pause();
    node->runAction(MoveBy::create(0.5f, Vec2(30.f, 0.f)));
    int calls = 0;
    node->scheduleOnce([&](float) { ++calls; }, 0.f, "once");
    step(10);
    EXPECT_EQ(node->getPositionX(), 0.f);
    EXPECT_EQ(calls, 0);
    node->resume();
    step(30);
    EXPECT_EQ(node->getPositionX(), 30.f);
    EXPECT_EQ(calls, 1);
}

TEST_F(ActionComposition, ActionStoppedByHandLeavesTheManager) {
    Ptr<Node> node = Node::create();
    Action* forever = node->runAction(RepeatForever::create(RotateBy::create(0.5f, 90.f)));
    step(3);
    forever->stop();
    step();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(node->getReferenceCount(), 1u);
}

TEST_F(ActionComposition, TargetRemovedByAnotherNodesCallbackInTheSameFrame) {
    struct Case {
        bool cleanup;
        float expectedX;  // where the other node ends after 20 frames
    };
    // The removal in frame 5 comes before the second node's own step of that
    // frame (actions run in the order their targets first acted).
    const Case cases[] = {{true, 4.f}, {false, 20.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cleanup);
        Director::resetForTests();
        Scene* scene = runScene();
        Node* first = Node::create();
        Node* second = Node::create();
        scene->addChild(first);
        scene->addChild(second);
        step();  // the scene is the only owner of both
        first->runAction(Sequence::create(DelayTime::create(5.f / 60.f), CallFunc::create([second, c] {
                                              second->removeFromParentAndCleanup(c.cleanup);
                                          })));
        second->runAction(MoveBy::create(20.f / 60.f, Vec2(20.f, 0.f)));
        Ptr<Node> watch(second);
        step(20);
        EXPECT_NEAR(watch->getPositionX(), c.expectedX, 1e-3f);
        EXPECT_EQ(watch->getParent(), nullptr);
        EXPECT_EQ(watch->getReferenceCount(), 1u);  // only the watcher: the action let go
    }
}

TEST_F(ActionComposition, CallbackMayStopEverythingOnItsTarget) {
    Ptr<Node> node = Node::create();
    int after = 0;
    node->runAction(Sequence::create(CallFunc::create([&] { node->stopAllActions(); }),
                                     CallFunc::create([&] { ++after; })));
    node->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { ++after; })));
    step(20);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(node->getReferenceCount(), 1u);  // the manager let go
}

// Writes its name to a log each frame it is stepped; lasts `frames` frames
// (0 = for ever) and may run a hook on a given frame of its own.
class Probe : public ActionInterval {
public:
    static Probe* create(std::string name, std::vector<std::string>& log, int frames = 0) {
        auto* p = new Probe(std::move(name), log, frames);
        p->autorelease();
        return p;
    }
    void step(float dt) override {
        m_log.push_back(m_name);
        ActionInterval::step(dt);
        if (++m_steps == m_hookAt && m_hook) m_hook();
    }
    bool isDone() const override { return m_frames > 0 && m_steps >= m_frames; }
    void onStep(int step, std::function<void()> hook) {
        m_hookAt = step;
        m_hook = std::move(hook);
    }

private:
    Probe(std::string name, std::vector<std::string>& log, int frames)
        : m_name(std::move(name)), m_log(log), m_frames(frames) {
        initWithDuration(1000.f);
    }
    std::string m_name;
    std::vector<std::string>& m_log;
    int m_frames = 0;
    int m_steps = 0;
    int m_hookAt = -1;
    std::function<void()> m_hook;
};

// Actions run in the order their targets first acted, and on a target in the
// order they were started, however finished and stopped actions, new ones and
// paused targets come and go between and during frames.
TEST_F(ActionComposition, StepOrderSurvivesFinishingStoppingAndStarting) {
    std::vector<std::string> log;
    Ptr<Node> a = Node::create(), b = Node::create(), c = Node::create();
    a->runAction(Probe::create("a1", log, 2));
    a->runAction(Probe::create("a2", log));
    b->runAction(Probe::create("b1", log, 1));
    Action* b2 = b->runAction(Probe::create("b2", log));
    Probe* c1 = Probe::create("c1", log);
    c->runAction(c1);
    // On its second step c1 stops b's last action (b leaves the manager) and
    // starts one on b (b joins again, now last) and one more on a.
    c1->onStep(2, [&] {
        b->stopAction(b2);
        b->runAction(Probe::create("b3", log));
        a->runAction(Probe::create("a3", log));
    });
    const auto frameLog = [&] {
        log.clear();
        step();
        return log;
    };
    using Log = std::vector<std::string>;
    EXPECT_EQ(frameLog(), (Log{"a1", "a2", "b1", "b2", "c1"}));
    EXPECT_EQ(frameLog(), (Log{"a1", "a2", "b2", "c1"}));
    EXPECT_EQ(frameLog(), (Log{"a2", "a3", "c1", "b3"}));
    a->pause();
    EXPECT_EQ(frameLog(), (Log{"c1", "b3"}));
    a->runAction(Probe::create("a4", log, 1));  // waits with its paused target
    c->stopAllActions();
    EXPECT_EQ(frameLog(), (Log{"b3"}));
    a->resume();
    c->runAction(Probe::create("c2", log));
    EXPECT_EQ(frameLog(), (Log{"a2", "a3", "a4", "b3", "c2"}));
    EXPECT_EQ(frameLog(), (Log{"a2", "a3", "b3", "c2"}));
}

TEST_F(ActionComposition, TintAndVisibilityInstants) {
    Ptr<Node> node = Node::create();
    node->runAction(Sequence::create(Hide::create(), TintTo::create(0.5f, 0, 100, 200), Show::create()));
    step(1);
    EXPECT_FALSE(node->isVisible());
    step(29);
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(node->getColor(), (Color3B{0, 100, 200}));
}

}  // namespace
}  // namespace engine
