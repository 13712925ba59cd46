/*
 * Puts a 400x300 vertical scroll view over content 1000 high and checks how its container offset
 * moves. Offsets are set directly or come from touches sent through the director's event
 * dispatcher; the recording delegate notes the offset at each call. Direct moves and drags take
 * effect at once, while animation, fling and spring back need frames to run. Resting offsets run
 * from -700 to 0 in y, and a more negative value shows content further up.
 */
#include "engine/ui/ScrollView.h"

#include "engine/input/EventDispatcher.h"
#include "engine/render/DrawList.h"
#include "engine/scene/Sprite.h"
#include "tests/engine/layout/LayoutTestSupport.h"

namespace engine {
namespace {

class RecordingDelegate : public ui::ScrollViewDelegate {
public:
    // Copies the offset at the time of the call, so the list keeps the whole path and not just the
    // end.
    void scrollViewDidScroll(ui::ScrollView* view) override { offsets.push_back(view->getContentOffset()); }
    std::vector<Vec2> offsets;
};

class ScrollViewTest : public testing::LayoutTest {
protected:
    void SetUp() override {
        LayoutTest::SetUp();
        m_view = ui::ScrollView::create(Size(400, 300));
        m_view->setDirection(ui::ScrollView::Direction::VERTICAL);
        m_view->setContentSize(Size(400, 1000));
        m_view->setDelegate(&m_delegate);
        m_scene->addChild(m_view.get());
    }

    // Sends one step of a touch, given in design coordinates; the dispatcher takes frame pixels,
    // hence the conversion. The steps of one gesture must share an id. Any other word sends
    // nothing.
    static void touch(const char* what, int id, Vec2 design) {
        auto* d = Director::getInstance();
        const Vec2 px = d->convertDesignToFramePixels(design);
        const std::string w = what;
        if (w == "began") d->getEventDispatcher()->dispatchTouchBegan(id, px);
        if (w == "moved") d->getEventDispatcher()->dispatchTouchMoved(id, px);
        if (w == "ended") d->getEventDispatcher()->dispatchTouchEnded(id, px);
    }

    Ptr<ui::ScrollView> m_view;
    RecordingDelegate m_delegate;
};

TEST_F(ScrollViewTest, SizesAndOffsetRange) {
    EXPECT_EQ(m_view->getViewSize(), Size(400, 300));
    EXPECT_EQ(m_view->getContentSize(), Size(400, 1000));
    EXPECT_EQ(m_view->getContainer()->getContentSize(), Size(400, 1000));
    // View height minus content height: 300 - 1000 = -700.
    EXPECT_EQ(m_view->minContainerOffset(), Vec2(0, -700));
    EXPECT_EQ(m_view->maxContainerOffset(), Vec2(0, 0));
    // Content smaller than the view cannot scroll.
    m_view->setContentSize(Size(100, 100));
    // The same subtraction would give 300 - 100 = 200 here, but the lower limit must not rise
    // above the upper one.
    EXPECT_EQ(m_view->minContainerOffset(), Vec2(0, 0));
}

TEST_F(ScrollViewTest, SetOffsetMovesTheContainerAndTellsTheDelegate) {
    m_view->setContentOffset(Vec2(0, -250), false);
    EXPECT_EQ(m_view->getContentOffset(), Vec2(0, -250));
    EXPECT_EQ(m_view->getContainer()->getPosition(), Vec2(0, -250));
    ASSERT_EQ(m_delegate.offsets.size(), 1u);
    EXPECT_EQ(m_delegate.offsets[0], Vec2(0, -250));

    // A bounceable view may be placed past its ends; one that does not bounce clamps.
    const struct {
        bool bounce;
        Vec2 asked;
        Vec2 result;
    } cases[] = {
        {true, {0, 50}, {0, 50}},  {true, {0, -900}, {0, -900}}, {false, {0, 50}, {0, 0}},
        {false, {0, -900}, {0, -700}}, {false, {0, -10}, {0, -10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "bounce " << c.bounce << " y " << c.asked.y);
        m_view->setBounceable(c.bounce);
        m_view->setContentOffset(c.asked);
        EXPECT_EQ(m_view->getContentOffset(), c.result);
        // The delegate must hear the offset after clamping: without bounce, -900 is reported as
        // -700.
        EXPECT_EQ(m_delegate.offsets.back(), c.result);
    }
}

// 0.15 s is 9 frames. The offset stays put until the first of them runs, though the view already
// counts as scrolling. Reports may repeat a value but never turn back, and they stop once the
// target is reached.
TEST_F(ScrollViewTest, AnimatedOffsetArrivesExactlyAndReportsEveryFrame) {
    m_view->setContentOffset(Vec2(0, -300), true);
    EXPECT_EQ(m_view->getContentOffset(), Vec2(0, 0));  // not yet
    EXPECT_TRUE(m_view->isScrolling());
    frames(9);  // 0.15 s
    EXPECT_EQ(m_view->getContentOffset(), Vec2(0, -300));
    EXPECT_FALSE(m_view->isScrolling());
    EXPECT_GE(m_delegate.offsets.size(), 8u);
    for (size_t i = 1; i < m_delegate.offsets.size(); ++i) {
        EXPECT_LE(m_delegate.offsets[i].y, m_delegate.offsets[i - 1].y);
    }
    const size_t told = m_delegate.offsets.size();
    frames(10);
    EXPECT_EQ(m_delegate.offsets.size(), told);
}

// The delegate moves the view from inside its own callback. The first call sees 80 and sets 0,
// which calls it again; 0 is not above 0, so the nesting ends there with 2 calls. A view that
// clamped 80 beforehand would not reach that count.
TEST_F(ScrollViewTest, DelegateMayResetTheOffset) {
    // The map's rule: "if the container is above 0, put it back to 0".
    struct Resetting : ui::ScrollViewDelegate {
        void scrollViewDidScroll(ui::ScrollView* view) override {
            ++calls;
            if (view->getContentOffset().y > 0.f) view->setContentOffset(Vec2(0, 0));
        }
        int calls = 0;
    } resetting;
    m_view->setDelegate(&resetting);
    m_view->setContentOffset(Vec2(0, 80));
    EXPECT_EQ(m_view->getContentOffset(), Vec2(0, 0));
    EXPECT_EQ(resetting.calls, 2);
    // `resetting` is a local and dies before the fixture's view, so the view must let go of it
    // here.
    m_view->setDelegate(nullptr);
}

// Adding, finding and removing through the view act on its container, which is what makes the
// children scroll along. The z order and name must survive the detour.
TEST_F(ScrollViewTest, ChildrenGoIntoTheContainer) {
    Ptr<Node> marker = Node::create();
    m_view->addChild(marker.get(), 10, std::string("nextlevel"));
    EXPECT_EQ(marker->getParent(), m_view->getContainer());
    EXPECT_EQ(marker->getLocalZOrder(), 10);
    EXPECT_EQ(m_view->getChildByName("nextlevel"), marker.get());
    m_view->removeChild(marker.get());
    EXPECT_EQ(m_view->getChildByName("nextlevel"), nullptr);
}

TEST_F(ScrollViewTest, DragMovesAlongItsDirectionAndFlingsOn) {
    touch("began", 1, {200, 150});
    touch("moved", 1, {205, 145});  // below the drag threshold: a tap so far
    EXPECT_EQ(m_view->getContentOffset(), Vec2(0, 0));
    EXPECT_FALSE(m_view->isTouchMoved());
    touch("moved", 1, {230, 100});
    EXPECT_TRUE(m_view->isTouchMoved());
    // Counted from where the touch began, 100 - 150 = -50, and not from the last point below the
    // threshold, which would give -45.
    EXPECT_EQ(m_view->getContentOffset(), Vec2(0, -50));  // x never moves
    touch("moved", 1, {230, 80});
    EXPECT_EQ(m_view->getContentOffset(), Vec2(0, -70));
    const size_t toldWhileDragging = m_delegate.offsets.size();
    // One report for each move past the threshold; the small first move made none.
    EXPECT_EQ(toldWhileDragging, 2u);
    touch("ended", 1, {230, 80});
    // Two seconds, enough for the fling to come to rest within the range.
    frames(120);
    const float after = m_view->getContentOffset().y;
    EXPECT_LT(after, -70.f);  // the fling carried it on
    EXPECT_GE(after, -700.f);
    EXPECT_FALSE(m_view->isScrolling());
    EXPECT_GT(m_delegate.offsets.size(), toldWhileDragging);
}

TEST_F(ScrollViewTest, DraggedPastTheEndItSpringsBack) {
    touch("began", 1, {200, 150});
    touch("moved", 1, {200, 200});
    touch("moved", 1, {200, 200.5f});  // almost still when released: no fling
    // Only the sign is checked while the finger holds the content past its end; the exact return
    // to 0 is checked after the release.
    EXPECT_GT(m_view->getContentOffset().y, 0.f);
    touch("ended", 1, {200, 200.5f});
    frames(30);
    EXPECT_EQ(m_view->getContentOffset(), Vec2(0, 0));
}

// The listener does no hit test of its own, so `seen` counts whatever touch reaches it. The view
// lies in front, at a higher z order, and must claim the touch at x = 200; x = 600 is beyond its
// width of 400 and passes through.
TEST_F(ScrollViewTest, WhatLiesBehindDoesNotSeeItsDrags) {
    Ptr<Node> behind = Node::create();
    m_scene->addChild(behind.get(), -1);
    int seen = 0;
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch*, Event*) {
        ++seen;
        return true;
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, behind.get());
    touch("began", 1, {200, 150});  // inside the view
    touch("ended", 1, {200, 150});
    EXPECT_EQ(seen, 0);
    touch("began", 2, {600, 150});  // outside it
    touch("ended", 2, {600, 150});
    EXPECT_EQ(seen, 1);
}

// The move of 100 units would easily count as a drag, but a touch that begins outside must not
// scroll, nor even report an unchanged offset.
TEST_F(ScrollViewTest, TouchOutsideTheViewIsIgnored) {
    touch("began", 1, {600, 150});
    touch("moved", 1, {600, 50});
    touch("ended", 1, {600, 50});
    EXPECT_EQ(m_view->getContentOffset(), Vec2(0, 0));
    EXPECT_TRUE(m_delegate.offsets.empty());
}

TEST_F(ScrollViewTest, ClipsItsContentToTheView) {
    // A picture on the content, so that something is drawn inside the clip.
    Ptr<Texture> texture = makeRef<Texture>(10, 10, nullptr, "dot");
    Sprite* dot = Sprite::createWithTexture(texture.get());
    dot->setPosition(Vec2(50, 500));
    m_view->addChild(dot);
    m_view->setPosition(Vec2(20, 30));
    m_view->setClippingToBounds(true);
    EXPECT_TRUE(m_view->isClippingToBounds());

    // Builds the list straight from the scene, without running a frame.
    Director::getInstance()->buildDrawList();
    const DrawList& list = Director::getInstance()->getDrawList();
    ASSERT_EQ(list.clipCount(), 1u);
    // The view's rectangle, not the content's, in frame pixels (y down, 576 high).
    EXPECT_EQ(list.clipRects(0)[0], Rect(20.f, 576.f - 30.f - 300.f, 400.f, 300.f));
    ASSERT_EQ(list.commands().size(), 1u);
    // An index into the clip list: the dot's command must refer to the rectangle checked above.
    EXPECT_EQ(list.commands()[0].clip, 0);
}

}  // namespace
}  // namespace engine
