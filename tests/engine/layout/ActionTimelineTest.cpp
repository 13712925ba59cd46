/*
 * Plays layout timelines on nodes loaded by CSLoader and checks positions, ranges and the callback
 * for the last frame. The fixture loads the crow layout, puts it in the scene and runs its
 * timeline as an action of the root node, which leaves it at rest until play or one of the goto
 * calls starts it. Tests then advance whole engine frames and count callbacks in m_ends. Layouts
 * that are missing, broken or without a timeline are covered too: they still give a usable
 * timeline that reports its end, so code waiting for the callback is not left hanging.
 */
#include "engine/layout/ActionTimeline.h"

#include "engine/actions/Actions.h"
#include "engine/layout/CSLoader.h"
#include "tests/engine/layout/LayoutTestSupport.h"

namespace engine {
namespace {

// The crow fixture runs at 10 frames per second: one timeline frame is six
// engine frames. "walk_left" is frames 0..10, "crow_idle" 20..30; "body"
// moves (0,0) -> (100,0) over frames 0..10, holds (100,50) from 20 to 30.
constexpr int kEngineFramesPerFrame = 6;

class ActionTimelineTest : public testing::LayoutTest {
protected:
    void SetUp() override {
        LayoutTest::SetUp();
        m_node = CSLoader::createNode("layouts/crow.csb");
        m_scene->addChild(m_node.get());
        m_body = m_node->getChildByName("body");
        ASSERT_NE(m_body, nullptr);
        m_timeline = CSLoader::createTimeline("layouts/crow.csb");
        m_timeline->setLastFrameCallFunc([this] { ++m_ends; });
        // Running the action only attaches the timeline to the node; nothing moves until a test
        // picks a range.
        m_node->runAction(m_timeline.get());
    }

    Ptr<Node> m_node;
    // A plain pointer, valid while the body stays in the tree under m_node. The Ptr members hold
    // the root and the timeline, so both survive being stopped or removed.
    Node* m_body = nullptr;
    Ptr<ActionTimeline> m_timeline;
    int m_ends = 0;
};

TEST_F(ActionTimelineTest, NamedAnimationPlaysItsRangeOnceAndEndsOnce) {
    m_timeline->play("walk_left", false);
    EXPECT_TRUE(m_timeline->isPlaying());
    EXPECT_EQ(m_timeline->getStartFrame(), 0);
    EXPECT_EQ(m_timeline->getEndFrame(), 10);
    // Thirty engine frames are five timeline frames, half of the range: the body is at 50 of 100,
    // and the opacity is 255 / 2 = 127.5, which rounds to 128.
    frames(5 * kEngineFramesPerFrame);
    EXPECT_EQ(m_timeline->getCurrentFrame(), 5);
    EXPECT_NEAR(m_body->getPositionX(), 50.f, 1e-3f);
    EXPECT_EQ(m_body->getOpacity(), 128);  // 0 -> 255 over frames 0..10, rounded
    EXPECT_EQ(m_ends, 0);

    frames(5 * kEngineFramesPerFrame);
    EXPECT_EQ(m_ends, 1);
    EXPECT_FALSE(m_timeline->isPlaying());
    EXPECT_EQ(m_body->getPosition(), Vec2(100, 0));  // the exact end value

    // The callback belongs to reaching the end, so time spent resting on frame 10 must not fire it
    // again.
    frames(60);
    EXPECT_EQ(m_ends, 1);
    EXPECT_EQ(m_timeline->getCurrentFrame(), 10);
    EXPECT_EQ(m_node->getNumberOfRunningActions(), 1u);  // stays, to be played again
}

TEST_F(ActionTimelineTest, LoopFiresOncePerPass) {
    m_timeline->play("crow_idle", true);
    EXPECT_EQ(m_body->getPosition(), Vec2(100, 50));  // frame 20 shown at once
    // One engine frame short of the full pass of ten timeline frames, so the end has not been
    // reported yet.
    frames(10 * kEngineFramesPerFrame - 1);
    EXPECT_EQ(m_ends, 0);
    EXPECT_EQ(m_body->getPosition(), Vec2(100, 50));  // "constant" holds until frame 30
    frames(1);
    EXPECT_EQ(m_ends, 1);
    // 120 engine frames are two more passes of 60, which brings the count from 1 to 3.
    frames(20 * kEngineFramesPerFrame);
    EXPECT_EQ(m_ends, 3);
    EXPECT_TRUE(m_timeline->isPlaying());
    EXPECT_GE(m_timeline->getCurrentFrame(), 20);
    EXPECT_LE(m_timeline->getCurrentFrame(), 30);
}

TEST_F(ActionTimelineTest, TimeSpeedScalesPlayback) {
    const struct {
        float speed;
        int enginFramesToEnd;
    } cases[] = {{1.f, 60}, {2.f, 30}, {0.5f, 120}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.speed);
        m_ends = 0;
        m_timeline->setTimeSpeed(c.speed);
        EXPECT_EQ(m_timeline->getTimeSpeed(), c.speed);
        // Playing again starts from frame 0, so each speed is measured over the full range: ten
        // timeline frames take 60 engine frames at speed 1, 30 at speed 2 and 120 at speed 0.5.
        m_timeline->play("walk_left", false);
        // Stopping one frame early shows that the end comes on exactly the expected frame, not
        // merely by then.
        frames(c.enginFramesToEnd - 1);
        EXPECT_EQ(m_ends, 0);
        frames(1);
        EXPECT_EQ(m_ends, 1);
    }
}

TEST_F(ActionTimelineTest, StopAllActionsStopsIt) {
    m_timeline->play("walk_left", false);
    frames(12);
    const Vec2 where = m_body->getPosition();
    // Stopping through the node cuts the animation off after two timeline frames. That is not an
    // end, so the callback stays silent and the body keeps its place.
    m_node->stopAllActions();
    EXPECT_EQ(m_node->getNumberOfRunningActions(), 0u);
    frames(120);
    EXPECT_EQ(m_body->getPosition(), where);
    EXPECT_EQ(m_ends, 0);
}

// Each track writes to the first node its names lead to in drawing order as
// the tree stands on that frame: renames, new and removed children, z-order
// moves and moves to another parent all count from the next frame on.
TEST_F(ActionTimelineTest, TracksFollowTheTreeAsItChanges) {
    m_timeline->play("walk_left", false);
    // Each block below advances one timeline frame, which adds 10 to the x of whichever node is
    // the current target. A node that loses the track keeps its last value.
    frames(kEngineFramesPerFrame);
    EXPECT_NEAR(m_body->getPositionX(), 10.f, 1e-3f);

    Node* old = m_body;
    old->setName("old");
    Ptr<Node> fresh(Node::create());
    m_node->addChild(fresh.get(), 0, "body");
    frames(kEngineFramesPerFrame);
    EXPECT_NEAR(old->getPositionX(), 10.f, 1e-3f);
    EXPECT_NEAR(fresh->getPositionX(), 20.f, 1e-3f);

    Ptr<Node> front(Node::create());
    m_node->addChild(front.get(), -1, "body");  // drawn first: the first match
    frames(kEngineFramesPerFrame);
    EXPECT_NEAR(front->getPositionX(), 30.f, 1e-3f);
    EXPECT_NEAR(fresh->getPositionX(), 20.f, 1e-3f);

    front->setLocalZOrder(5);  // now drawn after `fresh`
    frames(kEngineFramesPerFrame);
    EXPECT_NEAR(fresh->getPositionX(), 40.f, 1e-3f);
    EXPECT_NEAR(front->getPositionX(), 30.f, 1e-3f);

    fresh->removeFromParent();
    frames(kEngineFramesPerFrame);
    // Goes from 30 straight to 50: the track writes the position that belongs to the frame and
    // does not add to what the node had.
    EXPECT_NEAR(front->getPositionX(), 50.f, 1e-3f);
    EXPECT_NEAR(fresh->getPositionX(), 40.f, 1e-3f);

    // Out of reach one level down; the renamed body comes back with its wing.
    Ptr<Node> box(Node::create());
    m_node->addChild(box.get());
    // The node is only moving to another parent, so it is removed without a cleanup. Under the
    // unnamed box it is no longer a direct child of the root, and the body track does not find it
    // there.
    front->removeFromParentAndCleanup(false);
    box->addChild(front.get(), 0, "body");
    old->setName("body");
    Node* wing = old->getChildByName("wing");
    ASSERT_NE(wing, nullptr);
    const float wingBefore = wing->getRotation();
    frames(kEngineFramesPerFrame);
    EXPECT_NEAR(old->getPositionX(), 60.f, 1e-3f);
    EXPECT_NEAR(front->getPositionX(), 50.f, 1e-3f);
    EXPECT_GT(wing->getRotation(), wingBefore);
}

TEST_F(ActionTimelineTest, GotoFrameAndPlayAndPause) {
    m_timeline->gotoFrameAndPause(25);
    EXPECT_FALSE(m_timeline->isPlaying());
    EXPECT_FALSE(m_body->isVisible());  // hidden from frame 25
    m_timeline->gotoFrameAndPlay(0, false);  // to the timeline's last frame
    EXPECT_TRUE(m_body->isVisible());
    // With only a start frame given, the range runs to the timeline's duration, here 0 to 30.
    EXPECT_EQ(m_timeline->getEndFrame(), m_timeline->getDuration());
    EXPECT_EQ(m_timeline->getDuration(), 30);
    frames(15 * kEngineFramesPerFrame);
    // The child is looked up by name through its parent; after 15 timeline frames the wing has
    // turned 45 degrees.
    EXPECT_NEAR(m_node->getChildByName("body")->getChildByName("wing")->getRotation(), 45.f, 1e-3f);
    m_timeline->pause();
    frames(30);
    EXPECT_EQ(m_timeline->getCurrentFrame(), 15);
    m_timeline->resume();
    // Resuming continues from frame 15, so the remaining 15 frames reach frame 30 and end the
    // range once.
    frames(15 * kEngineFramesPerFrame);
    EXPECT_EQ(m_ends, 1);
    // The range from 2 to 4 is two timeline frames long, so the wait below is exactly one pass and
    // adds one end.
    m_timeline->gotoFrameAndPlay(2, 4, true);
    frames(2 * kEngineFramesPerFrame);
    EXPECT_EQ(m_ends, 2);
}

TEST_F(ActionTimelineTest, CallbackMayReplayClearOrStop) {
    // "when that animation's last frame has played, play the idle loop and
    // drop the callback"
    m_timeline->setLastFrameCallFunc([this] {
        ++m_ends;
        // Starts a new range from inside the end report of the old one. The callback is then
        // cleared while it is still running, which the timeline must tolerate.
        m_timeline->play("crow_idle", true);
        m_timeline->clearLastFrameCallFunc();
    });
    m_timeline->play("walk_left", false);
    frames(60);
    EXPECT_EQ(m_ends, 1);
    EXPECT_TRUE(m_timeline->isPlaying());
    EXPECT_EQ(m_timeline->getStartFrame(), 20);
    // Three full passes of the idle loop, none of which is counted, because the callback has been
    // dropped.
    frames(180);
    EXPECT_EQ(m_ends, 1);

    // A callback that removes the node and stops everything does not crash.
    m_timeline->setLastFrameCallFunc([this] {
        ++m_ends;
        m_node->stopAllActions();
        // The root leaves the scene during its own timeline's callback. The fixture's Ptr keeps it
        // alive, so its parent can still be checked afterwards.
        m_node->removeFromParent();
    });
    frames(60);
    EXPECT_EQ(m_ends, 2);
    EXPECT_EQ(m_node->getParent(), nullptr);
}

TEST_F(ActionTimelineTest, KeptAsUserObjectItPlaysAgainAfterAStop) {
    // The user object gives other code a way to find the timeline again after stopAllActions has
    // dropped it from the running actions.
    m_node->setUserObject(m_timeline.get());
    m_timeline->play("walk_left", false);
    frames(60);
    m_node->stopAllActions();
    auto* kept = dynamic_cast<ActionTimeline*>(m_node->getUserObject());
    ASSERT_EQ(kept, m_timeline.get());
    // The stopped timeline has to be run on the node again before playing, or no frame would
    // advance it.
    m_node->runAction(kept);
    kept->gotoFrameAndPlay(0, 10, false);
    // The jump shows frame 0 at once, before any engine frame has passed.
    EXPECT_EQ(m_body->getPosition(), Vec2(0, 0));
    frames(60);
    EXPECT_EQ(m_ends, 2);
}

TEST_F(ActionTimelineTest, MissingAnimationEndsOnTheNextFrameAndLogsOnce) {
    EXPECT_TRUE(m_timeline->IsAnimationInfoExists("walk_left"));
    EXPECT_FALSE(m_timeline->IsAnimationInfoExists("fly"));
    m_timeline->play("fly", false);
    EXPECT_FALSE(m_timeline->isPlaying());
    // The end is not reported from inside play(); it waits for the next frame, so a caller may
    // finish its own work first.
    EXPECT_EQ(m_ends, 0);
    frames(1);
    EXPECT_EQ(m_ends, 1);
    frames(30);
    EXPECT_EQ(m_ends, 1);
    m_timeline->play("fly", true);
    frames(30);
    EXPECT_EQ(m_ends, 2);  // a loop of nothing ends once too
    // The name was played twice but is logged once, so a repeated request does not flood the log.
    EXPECT_EQ(logLinesWith("\"fly\""), 1);
    EXPECT_EQ(logLinesWith("layouts/crow.csb"), 1);
}

TEST_F(ActionTimelineTest, ARestingTimelineLetsTheFrameLoopSleep) {
    auto* director = Director::getInstance();
    frames(1);
    EXPECT_TRUE(director->isIdle());  // run but never played
    m_timeline->play("walk_left", false);
    EXPECT_FALSE(director->isIdle());
    frames(60);
    EXPECT_EQ(m_ends, 1);
    EXPECT_TRUE(director->isIdle());  // ended on its last frame
    m_timeline->play("crow_idle", true);
    frames(100);
    EXPECT_FALSE(director->isIdle());  // a loop never rests
    // Pausing ends the loop's claim on the frame loop at once, with no frame needed in between.
    m_timeline->gotoFrameAndPause(3);
    EXPECT_TRUE(director->isIdle());
    m_timeline->play("no such animation", false);
    EXPECT_FALSE(director->isIdle());  // its end is still to be reported
    frames(1);
    EXPECT_TRUE(director->isIdle());
}

// Uses the plain layout fixture without the crow, so the nodes and timelines here come only from
// the paths each test loads.
class MissingLayoutTest : public testing::LayoutTest {};

TEST_F(MissingLayoutTest, MissingOrBrokenFileGivesEmptyNodeAndStandInTimeline) {
    for (const char* path : {"layouts/none.csb", "layouts/broken.csb"}) {
        SCOPED_TRACE(path);
        Ptr<Node> node = CSLoader::createNode(path);
        // A failed load gives an empty node rather than null, so callers can add it and run
        // actions on it without a check.
        ASSERT_NE(node.get(), nullptr);
        EXPECT_EQ(node->getChildrenCount(), 0u);
        Ptr<ActionTimeline> timeline = CSLoader::createTimeline(path);
        ASSERT_NE(timeline.get(), nullptr);
        EXPECT_TRUE(timeline->isEmpty());
        int ends = 0;
        timeline->setLastFrameCallFunc([&] { ++ends; });
        node->runAction(timeline.get());
        // Asks for a loop, yet the empty timeline reports a single end on the next frame; playing
        // a named animation afterwards reports one more.
        timeline->gotoFrameAndPlay(0, true);
        frames(1);
        EXPECT_EQ(ends, 1);
        timeline->play("open", false);
        frames(10);
        EXPECT_EQ(ends, 2);
    }
    // Each path is loaded twice, once for the node and once for the timeline, but its failure is
    // logged only once. The message names the .layout.json file that stands behind the .csb path.
    EXPECT_EQ(logLinesWith("layouts/none.layout.json: file missing"), 1);
    EXPECT_EQ(logLinesWith("layouts/broken.layout.json: JSON parse error"), 1);
}

TEST_F(MissingLayoutTest, FileWithoutTimelineEndsOnTheNextFrame) {
    Ptr<Node> node = CSLoader::createNode("layouts/dialog.csb");
    Ptr<ActionTimeline> timeline = CSLoader::createTimeline("layouts/dialog.csb");
    EXPECT_FALSE(timeline->isEmpty());
    EXPECT_EQ(timeline->getDuration(), 0);
    int ends = 0;
    timeline->setLastFrameCallFunc([&] { ++ends; });
    node->runAction(timeline.get());
    // The range is 0 to 0, so there is nothing to play and the end comes on the next frame, once.
    timeline->gotoFrameAndPlay(0, false);
    frames(1);
    EXPECT_EQ(ends, 1);
    frames(10);
    EXPECT_EQ(ends, 1);
}

}  // namespace
}  // namespace engine
