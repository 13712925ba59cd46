/*
 * Checks the scene tree: transforms, child order, lifetime, cascading colour and lookup. Nodes are
 * counted references: a new node belongs to the pool, which lets go at the end of a frame, so
 * whatever must outlive a step needs a Ptr, a parent or a running action. Several tests turn on
 * which of these owners is left. A step is one frame of 1/60 s, and the tests of pure geometry,
 * order or lookup need none.
 */
#include <gtest/gtest.h>

#include "engine/actions/Actions.h"
#include "engine/scene/Node.h"
#include "../support/EngineFixture.h"

namespace engine {
namespace {

using test::EngineFixture;

class NodeTest : public EngineFixture {};

void expectNear(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

TEST_F(NodeTest, SpaceConversionsFollowNestedScaleRotationAndAnchor) {
    Ptr<Node> parent = Node::create();
    parent->setContentSize(Size(100.f, 50.f));
    parent->setAnchorPoint(Vec2(0.5f, 0.5f));
    parent->setPosition(200.f, 100.f);
    parent->setScale(2.f);
    parent->setRotation(90.f);  // clockwise: +x turns to -y
    Node* child = Node::create();
    child->setContentSize(Size(10.f, 10.f));
    child->setAnchorPoint(Vec2(1.f, 0.f));
    // A child's position is measured from the parent's bottom-left corner, not from its anchor, so
    // half of 100 by 50 is the centre.
    child->setPosition(50.f, 25.f);  // the parent's centre
    child->setScale(3.f, 1.f);
    parent->addChild(child);

    struct Case {
        Vec2 local;
        Vec2 world;
    };
    // The child's anchor (its bottom-right corner) sits at the parent's centre,
    // which is the parent's position.
    const Case cases[] = {
        {{10.f, 0.f}, {200.f, 100.f}},
        {{0.f, 0.f}, {200.f, 160.f}},   // 10 units left * 3 * 2, turned to +y
        {{10.f, 10.f}, {220.f, 100.f}}, // 10 up * 2, turned to +x
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.local.x << "," << c.local.y);
        expectNear(child->convertToWorldSpace(c.local), c.world);
        // The same pairs are run backwards, so the two conversions must be inverses of each other.
        expectNear(child->convertToNodeSpace(c.world), c.local);
    }
    // The AR form measures from the anchor instead of the corner, so zero lands where (10, 0) did.
    expectNear(child->convertToWorldSpaceAR(Vec2::ZERO), Vec2(200.f, 100.f));
    // Scaled by 2 the parent is 200 by 100; the quarter turn swaps that to 100 by 200, centred on
    // (200, 100).
    const Rect box = parent->getBoundingBox();
    EXPECT_NEAR(box.getMinX(), 150.f, 1e-3f);
    EXPECT_NEAR(box.getMaxX(), 250.f, 1e-3f);
    EXPECT_NEAR(box.getMinY(), 0.f, 1e-3f);
    EXPECT_NEAR(box.getMaxY(), 200.f, 1e-3f);
}

TEST_F(NodeTest, ChildrenSortByLocalZThenArrival) {
    Ptr<Node> parent = Node::create();
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    parent->addChild(a, 1);
    parent->addChild(b, -1);
    parent->addChild(c, 1);
    EXPECT_EQ(parent->getChildren(), (std::vector<Node*>{b, a, c}));
    a->setLocalZOrder(1);  // unchanged: stays in place
    EXPECT_EQ(parent->getChildren(), (std::vector<Node*>{b, a, c}));
    b->setLocalZOrder(1);  // re-ordering puts it after its equals
    EXPECT_EQ(parent->getChildren(), (std::vector<Node*>{a, c, b}));
}

TEST_F(NodeTest, RemovedNodeRetainedElsewhereSurvivesAndKeepsActing) {
    Scene* scene = runScene();
    Ptr<Node> held = Node::create();
    scene->addChild(held);
    held->runAction(MoveBy::create(1.f, Vec2(60.f, 0.f)));
    step(10);
    // Without cleanup the action goes on outside the tree: 10 frames before and 20 after make half
    // a second, so 30 of the 60 units.
    held->removeFromParentAndCleanup(false);
    step(20);  // the pool drains every frame; the Ptr keeps the node
    EXPECT_EQ(held->getReferenceCount(), 2u);  // the Ptr and its running action
    EXPECT_NEAR(held->getPositionX(), 30.f, 1e-3f);
    // With no parent left this does nothing, and in particular does not clean up: the action is
    // still there.
    held->removeFromParent();
    EXPECT_EQ(held->getNumberOfRunningActions(), 1u);
}

TEST_F(NodeTest, ActionHoldsAnOtherwiseUnownedNodeUntilItEnds) {
    bool destroyed = false;
    // No Ptr here: once the pool has let go, the action is the only owner. It lasts 0.1 s, or 6
    // frames, so the probe lives at frame 3 and is gone by frame 8.
    auto* probe = test::DestructionProbe::create(&destroyed);
    probe->runAction(DelayTime::create(0.1f));
    step(3);
    EXPECT_FALSE(destroyed);
    step(5);
    EXPECT_TRUE(destroyed);
}

TEST_F(NodeTest, CleanupStopsActionsAndCallbacks) {
    Scene* scene = runScene();
    Ptr<Node> node = Node::create();
    scene->addChild(node);
    int ticks = 0;
    node->schedule([&](float) { ++ticks; }, 0.f, "tick");
    node->runAction(RepeatForever::create(RotateBy::create(1.f, 360.f)));
    step(2);
    // The default removal cleans up. The Ptr keeps the node alive, so the count stays at 2 because
    // the callback was dropped, not because the node died.
    node->removeFromParent();
    step(2);
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(node->isScheduled("tick"));
}

TEST_F(NodeTest, DisplayedOpacityAndColourCascade) {
    Ptr<Node> parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    parent->setOpacity(128);
    child->setOpacity(128);
    parent->setColor(Color3B{255, 0, 128});
    // Opacities multiply as fractions of 255: 128 * 128 / 255 is about 64.
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    EXPECT_EQ(child->getDisplayedColor(), (Color3B{255, 0, 128}));
    // The switch sits on the parent and cuts off what it passes down, so the child shows its own
    // 128 again.
    parent->setCascadeOpacityEnabled(false);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
}

TEST_F(NodeTest, LookupByNameTagAndRecursively) {
    Ptr<Node> root = Node::create();
    Node* a = Node::create();
    Node* deep = Node::create();
    root->addChild(a, 0, "a");
    a->addChild(deep, 0, 7);
    deep->setName("deep");
    EXPECT_EQ(root->getChildByName("a"), a);
    // The plain lookup sees direct children only; "deep" is one level further down.
    EXPECT_EQ(root->getChildByName("deep"), nullptr);
    EXPECT_EQ(root->getChildByNameRecursive("deep"), deep);
    EXPECT_EQ(a->getChildByTag(7), deep);
    Ptr<Ref> user(Node::create());
    deep->setUserObject(user);
    // No frame has run, so the pool has not yet let go.
    EXPECT_EQ(user->getReferenceCount(), 3u);  // pool, Ptr, node
}

}  // namespace
}  // namespace engine
