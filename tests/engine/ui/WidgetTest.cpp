/*
 * Sends simulated touches through the director's event dispatcher and checks how a button reacts:
 * its highlight and look, the touch events it reports, and its clicks. The fixture places one 60
 * by 40 button in the scene and records its callbacks in m_events and m_clicks, which the tests
 * read after each gesture. Later tests put the same button inside a clipping panel or a scroll
 * view, or cover it with a second button, to see who gets the touch. A gesture starts with "began"
 * and keeps the same touch id until it ends.
 */
#include "engine/ui/Button.h"

#include "engine/input/EventDispatcher.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "tests/engine/layout/LayoutTestSupport.h"

namespace engine {
namespace {

using Type = ui::Widget::TouchEventType;

class WidgetTest : public testing::LayoutTest {
protected:
    void SetUp() override {
        LayoutTest::SetUp();
        m_button = ui::Button::create();
        m_button->setContentSize(Size(60, 40));
        m_button->setPosition(Vec2(100, 100));  // anchor in the middle: spans (70..130, 80..120)
        m_button->addTouchEventListener([this](Ref*, Type type) { m_events.push_back(type); });
        m_button->addClickEventListener([this](Ref* sender) {
            EXPECT_EQ(sender, m_button.get());
            ++m_clicks;
        });
        m_scene->addChild(m_button.get());
    }

    // Points are given in design coordinates and converted to frame pixels, the unit handed to the
    // dispatcher. A word other than the four below dispatches nothing, so a misspelt one shows up
    // only as missing events.
    static void touch(const char* what, int id, Vec2 design) {
        auto* d = Director::getInstance();
        const Vec2 px = d->convertDesignToFramePixels(design);
        auto* events = d->getEventDispatcher();
        const std::string w = what;
        if (w == "began") events->dispatchTouchBegan(id, px);
        if (w == "moved") events->dispatchTouchMoved(id, px);
        if (w == "ended") events->dispatchTouchEnded(id, px);
        if (w == "cancelled") events->dispatchTouchCancelled(id, px);
    }

    Ptr<ui::Button> m_button;
    std::vector<Type> m_events;
    int m_clicks = 0;
};

TEST_F(WidgetTest, PressAndReleaseInsideClicks) {
    touch("began", 1, {75, 85});
    EXPECT_TRUE(m_button->isHighlighted());
    EXPECT_EQ(m_button->getLook(), ui::Button::Look::Pressed);
    touch("moved", 1, {120, 110});
    touch("ended", 1, {120, 110});
    EXPECT_EQ(m_events, (std::vector<Type>{Type::BEGAN, Type::MOVED, Type::ENDED}));
    EXPECT_EQ(m_clicks, 1);
    EXPECT_FALSE(m_button->isHighlighted());
    EXPECT_EQ(m_button->getLook(), ui::Button::Look::Normal);
}

TEST_F(WidgetTest, HitTestFollowsTheContentRectangle) {
    const struct {
        Vec2 point;
        // The half size is 30 by 20, so x runs from 100 - 30 = 70 to 130 and y from 80 to 120. The
        // corner (70, 80) counts as inside, while points one unit beyond each side miss.
        bool hit;
    } cases[] = {
        {{100, 100}, true}, {{70, 80}, true},    {{129, 119}, true}, {{69, 100}, false},
        {{131, 100}, false}, {{100, 121}, false}, {{100, 79}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "(" << c.point.x << ", " << c.point.y << ")");
        EXPECT_EQ(m_button->hitTest(c.point), c.hit);
    }
    // Scaled and rotated with its parent: the test runs in node space.
    m_button->setRotation(90.f);
    // A quarter turn swaps the extents: the button now covers 80..120 in x and 70..130 in y. So
    // (100, 125) is inside and (125, 100) is not, the reverse of the unrotated button.
    EXPECT_TRUE(m_button->hitTest({100, 125}));
    EXPECT_FALSE(m_button->hitTest({125, 100}));
}

TEST_F(WidgetTest, ReleaseOutsideCancelsWithoutClick) {
    touch("began", 1, {100, 100});
    touch("moved", 1, {300, 300});
    // The highlight drops as soon as the finger leaves, before the release, and the release then
    // reports CANCELED in place of ENDED.
    EXPECT_FALSE(m_button->isHighlighted());
    touch("ended", 1, {300, 300});
    EXPECT_EQ(m_events, (std::vector<Type>{Type::BEGAN, Type::MOVED, Type::CANCELED}));
    EXPECT_EQ(m_clicks, 0);
}

TEST_F(WidgetTest, TouchesThatMustNotPressTheButton) {
    const struct {
        const char* label;
        std::function<void(ui::Button&)> setUp;
    } cases[] = {
        {"outside", [](ui::Button&) {}},
        {"disabled", [](ui::Button& b) { b.setEnabled(false); }},
        {"touch off", [](ui::Button& b) { b.setTouchEnabled(false); }},
        {"hidden", [](ui::Button& b) { b.setVisible(false); }},
        {"hidden parent", [](ui::Button& b) { b.getParent()->setVisible(false); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The cases share one button and scene, so whatever an earlier case switched off must be
        // switched on again. m_clicks is not cleared, because it has to stay 0 through the whole
        // loop.
        m_button->setEnabled(true);
        m_button->setTouchEnabled(true);
        m_button->setVisible(true);
        m_scene->setVisible(true);
        m_events.clear();
        c.setUp(*m_button);
        // The "outside" case changes nothing on the button and differs only in where it touches,
        // so its label selects the point.
        const Vec2 where = std::string(c.label) == "outside" ? Vec2(10, 10) : Vec2(100, 100);
        touch("began", 1, where);
        touch("ended", 1, where);
        EXPECT_TRUE(m_events.empty());
        EXPECT_EQ(m_clicks, 0);
    }
    m_button->setEnabled(false);
    EXPECT_EQ(m_button->getLook(), ui::Button::Look::Disabled);
}

TEST_F(WidgetTest, DisablingDuringAPressCancelsIt) {
    touch("began", 1, {100, 100});
    // The button is disabled between press and release, so the release lands on the button and
    // still must not click.
    m_button->setEnabled(false);
    touch("ended", 1, {100, 100});
    EXPECT_EQ(m_clicks, 0);
}

TEST_F(WidgetTest, ClippedAwayPartsAreNotTouchable) {
    Ptr<ui::Layout> panel = ui::Layout::create();
    panel->setContentSize(Size(100, 100));  // (0..100, 0..100)
    panel->setClippingEnabled(true);
    // The button moves to a new parent without cleanup, and m_button keeps hold of it while it has
    // none.
    m_button->removeFromParentAndCleanup(false);
    panel->addChild(m_button.get());
    m_scene->addChild(panel.get());
    // (90, 90) lies in both the button's and the panel's rectangle. (120, 110) is within the
    // button's 70..130 by 80..120 but past the panel's limit of 100.
    EXPECT_TRUE(m_button->hitTest({90, 90}));
    EXPECT_FALSE(m_button->hitTest({120, 110}));  // on the button, outside the panel
    touch("began", 1, {120, 110});
    EXPECT_TRUE(m_events.empty());
}

TEST_F(WidgetTest, FrontButtonSwallowsTheTouch) {
    Ptr<ui::Button> front = ui::Button::create();
    front->setContentSize(Size(60, 40));
    front->setPosition(Vec2(100, 100));
    int frontClicks = 0;
    front->addClickEventListener([&](Ref*) { ++frontClicks; });
    m_scene->addChild(front.get());  // added later: drawn over the first
    touch("began", 1, {100, 100});
    touch("ended", 1, {100, 100});
    EXPECT_EQ(frontClicks, 1);
    EXPECT_EQ(m_clicks, 0);
}

TEST_F(WidgetTest, DraggingAScrollViewCancelsTheButtonUnderTheFinger) {
    Ptr<ui::ScrollView> view = ui::ScrollView::create(Size(400, 300));
    view->setDirection(ui::ScrollView::Direction::VERTICAL);
    view->setContentSize(Size(400, 1000));
    m_button->removeFromParentAndCleanup(false);
    view->addChild(m_button.get());
    m_scene->addChild(view.get());

    // A tap still clicks.
    touch("began", 1, {100, 100});
    touch("ended", 1, {100, 100});
    EXPECT_EQ(m_clicks, 1);

    // A drag scrolls and cancels the press.
    m_events.clear();
    // The second gesture uses a new id and moves down 40 units in two steps, from y = 100 to 60,
    // which gives the offset of -40. The click count stays at the 1 left by the tap, and x stays 0
    // because the view scrolls vertically.
    touch("began", 2, {100, 100});
    touch("moved", 2, {100, 80});
    touch("moved", 2, {100, 60});
    touch("ended", 2, {100, 60});
    EXPECT_EQ(m_clicks, 1);
    ASSERT_FALSE(m_events.empty());
    EXPECT_EQ(m_events.back(), Type::CANCELED);
    EXPECT_NEAR(view->getContentOffset().y, -40.f, 1e-3f);
    EXPECT_EQ(view->getContentOffset().x, 0.f);
}

}  // namespace
}  // namespace engine
