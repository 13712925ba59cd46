/*
 * Turns raw touches into press, move, release and click callbacks for one control. The listener
 * made in setTouchEnabled feeds the four onTouch handlers; onTouchBegan sets m_tracking, and the
 * later phases do nothing without it. releaseTouch is the one place that ends a press, clearing
 * both the tracking and the pressed look. Handlers change that state before they call out, because
 * callbacks may disable, alter or drop the widget.
 */
#include "engine/ui/Widget.h"

#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TouchForwarding.h"

namespace engine::ui {

Widget* Widget::create() {
    auto* widget = new Widget();
    if (!widget->init()) {
        delete widget;
        return nullptr;
    }
    widget->autorelease();
    return widget;
}

bool Widget::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    return true;
}

Widget::~Widget() {
    // The listener's lambdas hold a raw pointer to this widget, so it must leave the dispatcher
    // before the object is gone.
    if (m_listener) Director::getInstance()->getEventDispatcher()->removeEventListener(m_listener.get());
}

void Widget::setTouchEnabled(bool enabled) {
    if (enabled == m_touchEnabled) return;
    m_touchEnabled = enabled;
    auto* dispatcher = Director::getInstance()->getEventDispatcher();
    if (enabled) {
        m_listener = createForwardingTouchListener(this);
        dispatcher->addEventListenerWithSceneGraphPriority(m_listener.get(), this);
    } else {
        if (m_listener) dispatcher->removeEventListener(m_listener.get());
        m_listener.reset();
        // Ends a press in progress without emitting CANCELED; the touch's remaining phases are
        // then ignored because m_tracking is false.
        releaseTouch();
    }
}

void Widget::setEnabled(bool enabled) {
    if (enabled == m_enabled) return;
    m_enabled = enabled;
    if (!enabled) releaseTouch();
    onEnabledChanged();
}

bool Widget::isShownInScene() const {
    if (!isRunning()) return false;
    for (const Node* n = this; n; n = n->getParent()) {
        if (!n->isVisible()) return false;
    }
    return true;
}

ScrollView* Widget::enclosingScrollView() const {
    for (Node* n = getParent(); n; n = n->getParent()) {
        if (auto* view = dynamic_cast<ScrollView*>(n)) return view;
    }
    return nullptr;
}

// Tests the widget's own rectangle first, then each clipping ancestor's in that ancestor's space.
// A button half scrolled out of a clipping view therefore reacts only on its visible half.
bool Widget::hitTest(const Vec2& worldPoint) const {
    const Size size = getContentSize();
    if (!Rect(0.f, 0.f, size.width, size.height).containsPoint(convertToNodeSpace(worldPoint))) return false;
    // A part scrolled or clipped out of sight is not there to be touched.
    for (const Node* n = getParent(); n; n = n->getParent()) {
        if (!n->isClippingToBounds()) continue;
        const Size clip = n->getContentSize();
        if (!Rect(0.f, 0.f, clip.width, clip.height).containsPoint(n->convertToNodeSpace(worldPoint))) {
            return false;
        }
    }
    return true;
}

void Widget::setHighlighted(bool highlighted) {
    if (highlighted == m_highlighted) return;
    m_highlighted = highlighted;
    onHighlightChanged();
}

void Widget::emit(TouchEventType type) {
    if (m_touchCallback) {
        const auto callback = m_touchCallback;  // it may replace itself
        callback(this, type);
    }
}

void Widget::releaseTouch() {
    m_tracking = false;
    setHighlighted(false);
}

bool Widget::onTouchBegan(Touch* touch, Event* event) {
    (void)event;
    // m_tracking in this test refuses a second finger while the first still holds the widget.
    if (!m_touchEnabled || !m_enabled || m_tracking || !isShownInScene() || !hitTest(touch->getLocation())) {
        return false;
    }
    // Inside a scroll view the view must see the touch too, to scroll.
    const ScrollView* view = enclosingScrollView();
    if (m_listener) m_listener->setSwallowTouches(m_swallowTouches && !(view && view->isTouchEnabled()));
    // A callback may drop the last outside reference to the widget; this one keeps the members
    // valid until the handler returns.
    Ptr<Widget> keepAlive(this);
    m_tracking = true;
    setHighlighted(true);
    emit(TouchEventType::BEGAN);
    return true;
}

void Widget::onTouchMoved(Touch* touch, Event* event) {
    (void)event;
    if (!m_tracking) return;
    Ptr<Widget> keepAlive(this);
    if (const ScrollView* view = enclosingScrollView(); view && view->isTouchMoved()) {
        releaseTouch();
        emit(TouchEventType::CANCELED);
        return;
    }
    // Sliding off only drops the pressed look. Tracking goes on, so sliding back in presses the
    // widget again.
    setHighlighted(hitTest(touch->getLocation()));
    emit(TouchEventType::MOVED);
}

void Widget::onTouchEnded(Touch* touch, Event* event) {
    (void)event;
    if (!m_tracking) return;
    Ptr<Widget> keepAlive(this);
    const ScrollView* view = enclosingScrollView();
    const bool inside = hitTest(touch->getLocation()) && !(view && view->isTouchMoved());
    // The press is over before any callback runs, so a callback sees the widget released and a
    // CANCELED or click cannot be followed by another phase of this touch.
    releaseTouch();
    if (!inside || !m_enabled) {
        emit(TouchEventType::CANCELED);
        return;
    }
    emit(TouchEventType::ENDED);
    // Read after ENDED was emitted, so a click listener that the touch callback just set or
    // cleared is the one that counts.
    if (m_clickCallback) {
        const auto callback = m_clickCallback;
        callback(this);
    }
}

void Widget::onTouchCancelled(Touch* touch, Event* event) {
    (void)touch;
    (void)event;
    if (!m_tracking) return;
    Ptr<Widget> keepAlive(this);
    releaseTouch();
    emit(TouchEventType::CANCELED);
}

}  // namespace engine::ui
