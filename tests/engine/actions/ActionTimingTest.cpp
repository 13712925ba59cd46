/*
 * Pins actions to frame numbers: delays, chained sequences, end values and self-removal are run
 * with the fixture's step() and checked against the exact frame or value. Apart from the last
 * test, nodes are created without a scene, and their actions still advance on every step.
 * Callbacks capture test locals by reference, so those locals must live until the stepping is
 * done. The expected frames follow from 60 steps a second.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/actions/Actions.h"
#include "engine/scene/Node.h"
#include "../support/EngineFixture.h"

namespace engine {
namespace {

using test::EngineFixture;

class ActionTiming : public EngineFixture {};

TEST_F(ActionTiming, CallAfterDelayRunsOnFirstFrameAtOrAfterTheDelay) {
    struct Case {
        float delay;
        // Counted from 1: the first step after runAction() is frame 1.
        uint64_t expectedFrame;
    };
    // At 60 frames a second 0.51 s is 30.6 frames and 0.49 s is 29.4, so they round up to 31 and
    // 30. A zero delay still waits for the first step.
    const Case cases[] = {{0.5f, 30}, {0.f, 1}, {1.f / 60.f, 1}, {0.51f, 31}, {1.0f, 60}, {0.49f, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delay);
        // The expected frames are absolute, so the frame count has to start again for each case.
        Director::resetForTests();
        Ptr<Node> node = Node::create();
        uint64_t calledAt = 0;
        node->runAction(Sequence::create(DelayTime::create(c.delay),
                                         CallFunc::create([&] { calledAt = director()->getTotalFrames() + 1; })));
        // A call that never comes ends the loop at 120 steps with calledAt still 0, which fails
        // the check instead of hanging.
        for (int i = 0; i < 120 && calledAt == 0; ++i) step();
        EXPECT_EQ(calledAt, c.expectedFrame);
    }
}

TEST_F(ActionTiming, ChainedSequencesDoNotDrift) {
    // A call that starts another delayed call: the second runs exactly one
    // delay later, and a delay inside one sequence behaves the same.
    Ptr<Node> a = Node::create();
    // Starts its delay inside a's callback on frame 30 and must count from there: 30 + 30 = 60.
    Ptr<Node> b = Node::create();
    std::vector<uint64_t> frames;
    auto now = [&] { return director()->getTotalFrames() + 1; };
    a->runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([&] {
                                      frames.push_back(now());
                                      b->runAction(Sequence::create(DelayTime::create(0.5f),
                                                                    CallFunc::create([&] { frames.push_back(now()); })));
                                  })));
    Ptr<Node> c = Node::create();
    std::vector<uint64_t> inOne;
    // 0.25 s is 15 frames, so the calls are due at 15, 15 + 15 = 30 and 30 + 30 = 60.
    c->runAction(Sequence::create(DelayTime::create(0.25f), CallFunc::create([&] { inOne.push_back(now()); }),
                                  DelayTime::create(0.25f), CallFunc::create([&] { inOne.push_back(now()); }),
                                  DelayTime::create(0.5f), CallFunc::create([&] { inOne.push_back(now()); })));
    step(90);
    EXPECT_EQ(frames, (std::vector<uint64_t>{30, 60}));
    EXPECT_EQ(inOne, (std::vector<uint64_t>{15, 30, 60}));
}

TEST_F(ActionTiming, SequenceFormsAgree) {
    // Variadic, with a trailing nullptr, and braced: the same steps.
    std::vector<int> order;
    Ptr<Node> node = Node::create();
    auto call = [&](int n) { return CallFunc::create([&order, n] { order.push_back(n); }); };
    node->runAction(Sequence::create(call(1), DelayTime::create(0.1f), call(2), nullptr));
    node->runAction(Sequence::create({call(3), DelayTime::create(0.1f), call(4)}));
    node->runAction(Spawn::create(call(5), MoveBy::create(0.1f, Vec2(1.f, 0.f)), nullptr));
    step(10);
    // 1, 3 and 5 run on the first frame in the order the actions were started; 2 and 4 wait 0.1 s,
    // which is 6 frames.
    EXPECT_EQ(order, (std::vector<int>{1, 3, 5, 2, 4}));
    EXPECT_EQ(Sequence::create(std::vector<FiniteTimeAction*>{}), nullptr);
}

TEST_F(ActionTiming, FinishedActionsWriteTheirExactEndValues) {
    Ptr<Node> node = Node::create();
    node->setPosition(3.3f, 7.7f);
    // No duration is a whole number of frames (0.37 s is 22.2), so each action is carried past its
    // end by its last step. The longest, 0.41 s, is done on frame 25.
    node->runAction(Spawn::create(MoveTo::create(0.37f, Vec2(101.1f, -33.3f)), ScaleTo::create(0.29f, 1.7f, 0.3f),
                                  RotateTo::create(0.41f, -20.f), FadeTo::create(0.33f, 77)));
    step(30);
    // Compared without tolerance: adding up interpolated parts could miss the target by a rounding
    // error.
    EXPECT_EQ(node->getPosition(), Vec2(101.1f, -33.3f));
    EXPECT_EQ(node->getScaleX(), 1.7f);
    EXPECT_EQ(node->getScaleY(), 0.3f);
    EXPECT_EQ(node->getRotation(), -20.f);
    EXPECT_EQ(node->getOpacity(), 77);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTiming, ZeroDurationJumpsToTheEndOnTheFirstFrame) {
    Ptr<Node> node = Node::create();
    node->runAction(MoveBy::create(0.f, Vec2(10.f, 20.f)));
    node->runAction(FadeOut::create(0.f));
    EXPECT_EQ(node->getPosition(), Vec2::ZERO);
    step();
    EXPECT_EQ(node->getPosition(), Vec2(10.f, 20.f));
    EXPECT_EQ(node->getOpacity(), 0);
}

TEST_F(ActionTiming, RemoveSelfKeepsTheNodeAliveUntilTheSequenceEnds) {
    Scene* scene = runScene();
    // A plain pointer: once the action has removed the child, the test holds no reference, so it
    // must not touch child after step(6).
    Node* child = Node::create();
    scene->addChild(child);
    bool after = false;
    // The call comes after the removal, so it runs only if the sequence outlives the node's place
    // in the scene.
    child->runAction(Sequence::create(MoveBy::create(0.1f, Vec2(5.f, 0.f)), RemoveSelf::create(false),
                                      CallFunc::create([&] { after = true; })));
    step(6);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_TRUE(after);
}

}  // namespace
}  // namespace engine
