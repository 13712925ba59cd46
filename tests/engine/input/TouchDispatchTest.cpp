/*
 * Sends touches and keys straight into the EventDispatcher and checks which listeners hear them
 * and in what order. Most tests stack 100x100 boxes at the same place, each logging its name and
 * the phase it received, and compare the log. A touch is offered at its start from the front node
 * to the back; a listener that returns true then gets its later phases. Input positions are frame
 * pixels with y down, while listeners read design units with y up.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/EventDispatcher.h"
#include "engine/scene/Node.h"
#include "../support/EngineFixture.h"

namespace engine {
namespace {

using test::EngineFixture;

class TouchDispatch : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The frame matches the design size, so one pixel is one unit and only the y axis has to
        // be flipped.
        director()->setFrameSize(1024, 576);
        director()->setDesignResolutionSize(1024.f, 576.f, ResolutionPolicy::FIXED_HEIGHT);
        scene = runScene();
    }
    EventDispatcher& dispatcher() { return *director()->getEventDispatcher(); }

    // A 100x100 box at `origin` whose listener logs "<name>:<phase>" and
    // claims touches inside it.
    Node* box(const std::string& name, Vec2 origin, bool swallow, Node* parent = nullptr, int z = 0) {
        Node* node = Node::create();
        node->setContentSize(Size(100.f, 100.f));
        node->setPosition(origin);
        (parent ? parent : scene)->addChild(node, z);
        auto* listener = EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(swallow);
        // The name is captured by value because the listener lives on after box() returns. The hit
        // test runs in the node's own space, so the position of the node and of its parents is
        // already taken into account. The returned value decides whether this listener claims the
        // touch.
        listener->onTouchBegan = [this, name](Touch* t, Event* e) {
            Node* target = e->getCurrentTarget();
            const Vec2 local = target->convertToNodeSpace(t->getLocation());
            const bool inside = Rect(Vec2::ZERO, target->getContentSize()).containsPoint(local);
            log.push_back(name + (inside ? ":began" : ":missed"));
            return inside;
        };
        listener->onTouchMoved = [this, name](Touch*, Event*) { log.push_back(name + ":moved"); };
        listener->onTouchEnded = [this, name](Touch*, Event*) { log.push_back(name + ":ended"); };
        // Ties the listener to the node, so its turn follows the node's place in the drawing
        // order.
        dispatcher().addEventListenerWithSceneGraphPriority(listener, node);
        return node;
    }

    // Set by SetUp for each test; box() uses it as the parent when none is given.
    Scene* scene = nullptr;
    std::vector<std::string> log;
};

// Frame pixels are y down: design (50, 50) is pixel (50, 526).
constexpr Vec2 kPixelAt50{50.f, 526.f};

TEST_F(TouchDispatch, FrontNodeFirstAndSwallowingStopsTheRest) {
    struct Case {
        bool frontSwallows;
        std::vector<std::string> expected;
    };
    // Both boxes have the same z-order, so the one added later is drawn in front and asked first.
    // Only a claim by a swallowing listener keeps the touch from the box behind.
    const Case cases[] = {
        {true, {"front:began", "front:moved", "front:ended"}},
        {false, {"front:began", "back:began", "front:moved", "back:moved", "front:ended", "back:ended"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frontSwallows);
        log.clear();
        // Removing the boxes of the previous case also takes their listeners out of play;
        // otherwise they would add lines to this case's log.
        scene->removeAllChildren();
        box("back", Vec2::ZERO, false);
        box("front", Vec2::ZERO, c.frontSwallows);
        dispatcher().dispatchTouchBegan(1, kPixelAt50);
        // Five units to the right is still inside the box.
        dispatcher().dispatchTouchMoved(1, kPixelAt50 + Vec2(5.f, 0.f));
        dispatcher().dispatchTouchEnded(1, kPixelAt50 + Vec2(5.f, 0.f));
        EXPECT_EQ(log, c.expected);
    }
}

TEST_F(TouchDispatch, DrawingOrderDecidesNotRegistrationOrder) {
    // The top box is registered first but has the higher z-order, so its place in front comes from
    // drawing order.
    Node* top = box("top", Vec2::ZERO, true, nullptr, 5);
    box("below", Vec2::ZERO, true, nullptr, 1);
    dispatcher().dispatchTouchBegan(1, kPixelAt50);
    EXPECT_EQ(log, (std::vector<std::string>{"top:began"}));
    log.clear();
    // Ends touch 1, which the top box had claimed, before the order changes and a new touch
    // begins.
    dispatcher().dispatchTouchEnded(1, kPixelAt50);
    // Global z-order outranks local: -1 puts this box behind the other's default 0, although its
    // local z-order is 5 against 1.
    top->setGlobalZOrder(-1.f);  // now drawn first, so hit last
    log.clear();
    dispatcher().dispatchTouchBegan(2, kPixelAt50);
    EXPECT_EQ(log, (std::vector<std::string>{"below:began"}));
}

TEST_F(TouchDispatch, HiddenAndOffSceneNodesGetNothing) {
    Node* hiddenParent = Node::create();
    hiddenParent->setVisible(false);
    scene->addChild(hiddenParent);
    // The box itself is still visible; it is the hidden parent that keeps touches from it.
    box("hidden", Vec2::ZERO, false, hiddenParent);
    // Held by the Ptr and never added to the scene, so its box is alive but not part of what is
    // shown.
    Ptr<Node> loose = Node::create();
    box("loose", Vec2::ZERO, false, loose.get());
    box("shown", Vec2::ZERO, false);
    dispatcher().dispatchTouchBegan(1, kPixelAt50);
    EXPECT_EQ(log, (std::vector<std::string>{"shown:began"}));
}

TEST_F(TouchDispatch, ClaimedTouchEndsEvenAfterTheNodeIsHidden) {
    Node* node = box("a", Vec2::ZERO, true);
    dispatcher().dispatchTouchBegan(1, kPixelAt50);
    // Visibility matters when a touch begins. Once claimed, the touch still reports its end, so a
    // listener is not left with a press that never finishes.
    node->setVisible(false);
    dispatcher().dispatchTouchEnded(1, kPixelAt50);
    EXPECT_EQ(log, (std::vector<std::string>{"a:began", "a:ended"}));
}

TEST_F(TouchDispatch, TouchLocationsAreDesignUnits) {
    director()->setFrameSize(512, 288);  // half a pixel per unit
    Vec2 location, start, delta;
    Node* node = Node::create();
    scene->addChild(node);
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [](Touch*, Event*) { return true; };
    listener->onTouchMoved = [&](Touch* t, Event*) {
        location = t->getLocation();
        start = t->getStartLocation();
        delta = t->getDelta();
    };
    dispatcher().addEventListenerWithSceneGraphPriority(listener, node);
    // The scale is 288 / 576 = 0.5 pixels per unit. Pixel (10, 278) becomes x = 10 / 0.5 = 20 and
    // y = (288 - 278) / 0.5 = 20; pixel (20, 268) becomes (40, 40), so the delta is (20, 20).
    dispatcher().dispatchTouchBegan(3, Vec2(10.f, 278.f));
    dispatcher().dispatchTouchMoved(3, Vec2(20.f, 268.f));
    EXPECT_EQ(start, Vec2(20.f, 20.f));
    EXPECT_EQ(location, Vec2(40.f, 40.f));
    EXPECT_EQ(delta, Vec2(20.f, 20.f));
}

TEST_F(TouchDispatch, ListenerRemovedInsideItsCallbackIsSafe) {
    Node* node = Node::create();
    scene->addChild(node);
    auto* listener = EventListenerTouchOneByOne::create();
    int calls = 0;
    listener->onTouchBegan = [&](Touch*, Event*) {
        ++calls;
        node->removeFromParent();  // destroys the node and its listener registration
        return true;
    };
    dispatcher().addEventListenerWithSceneGraphPriority(listener, node);
    step();  // drains the pool: the scene is the node's only owner now
    dispatcher().dispatchTouchBegan(1, kPixelAt50);
    // Touch 1 was claimed, but its listener left with the node, so neither this end nor the next
    // touch may reach it.
    dispatcher().dispatchTouchEnded(1, kPixelAt50);
    dispatcher().dispatchTouchBegan(2, kPixelAt50);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(TouchDispatch, KeysReachFixedAndNodeListeners) {
    std::vector<std::string> keys;
    auto* fixed = EventListenerKeyboard::create();
    fixed->onKeyReleased = [&](EventKeyboard::KeyCode k, Event*) {
        keys.push_back(k == EventKeyboard::KeyCode::KEY_BACK ? "fixed:back" : "fixed:other");
    };
    dispatcher().addEventListenerWithFixedPriority(fixed, 1);
    Node* node = Node::create();
    scene->addChild(node);
    auto* onNode = EventListenerKeyboard::create();
    onNode->onKeyReleased = [&](EventKeyboard::KeyCode k, Event*) {
        keys.push_back(k == EventKeyboard::KeyCode::KEY_BACK ? "node:back" : "node:other");
    };
    dispatcher().addEventListenerWithSceneGraphPriority(onNode, node);
    // Neither listener has a handler for presses, so this call adds nothing; only the release
    // below is recorded.
    dispatcher().dispatchKey(EventKeyboard::KeyCode::KEY_BACK, true);
    dispatcher().dispatchKey(EventKeyboard::KeyCode::KEY_BACK, false);
    // The node's listener comes before the one with fixed priority 1, although the fixed one was
    // registered first.
    EXPECT_EQ(keys, (std::vector<std::string>{"node:back", "fixed:back"}));
}

}  // namespace
}  // namespace engine
