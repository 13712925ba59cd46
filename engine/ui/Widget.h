#pragma once
// Base of the touchable controls: an enabled flag, touch and click listeners,
// and a hit test on the node's content rectangle.
//
// A widget with touch enabled takes a touch that begins inside it (and inside
// every clipping ancestor) while it is enabled and visible: BEGAN, then MOVED,
// then ENDED with a click when the touch is released inside, or CANCELED when
// it is released outside, cancelled, or taken over by a scroll view the
// widget sits in (dragging the map never presses a level button).

#include <functional>

#include "engine/base/Ref.h"
#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"
#include "engine/scene/Node.h"


namespace engine::ui {

class ScrollView;

class Widget : public Node {
public:
    enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };
    using ccWidgetTouchCallback = std::function<void(Ref* sender, TouchEventType type)>;
    using ccWidgetClickCallback = std::function<void(Ref* sender)>;

    static Widget* create();
    bool init() override;
    ~Widget() override;

    // Off by default (buttons switch it on); a disabled widget takes no touch.
    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return m_touchEnabled; }
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }
    // Whether a touch this widget took is hidden from the widgets behind it
    // (on by default; off inside a scroll view that scrolls by touch, which
    // must see the drags).
    void setSwallowTouches(bool swallow) { m_swallowTouches = swallow; }
    bool isSwallowTouches() const { return m_swallowTouches; }
    // True while a touch holds the widget down inside its area.
    bool isHighlighted() const { return m_highlighted; }

    // One listener each; a new one replaces the old. Sender = this widget.
    void addTouchEventListener(ccWidgetTouchCallback callback) { m_touchCallback = std::move(callback); }
    void addClickEventListener(ccWidgetClickCallback callback) { m_clickCallback = std::move(callback); }

    // `worldPoint` (design units) lies in the content rectangle in node space
    // and inside every ancestor that clips to its bounds.
    virtual bool hitTest(const Vec2& worldPoint) const;

    // Touch handling, called by the widget's listener (public for tests that
    // drive a widget directly).
    bool onTouchBegan(Touch* touch, Event* event);
    void onTouchMoved(Touch* touch, Event* event);
    void onTouchEnded(Touch* touch, Event* event);
    void onTouchCancelled(Touch* touch, Event* event);

protected:
    Widget() = default;
    // Called when the pressed look should change (buttons swap pictures).
    virtual void onHighlightChanged() {}
    virtual void onEnabledChanged() {}

private:
    bool isShownInScene() const;
    ScrollView* enclosingScrollView() const;
    void setHighlighted(bool highlighted);
    void emit(TouchEventType type);
    void releaseTouch();

    bool m_touchEnabled = false;
    bool m_enabled = true;
    bool m_swallowTouches = true;
    bool m_highlighted = false;
    bool m_tracking = false;  // a touch began on this widget and is not over
    Ptr<EventListenerTouchOneByOne> m_listener;
    ccWidgetTouchCallback m_touchCallback;
    ccWidgetClickCallback m_clickCallback;
};

}  // namespace engine::ui
