#pragma once
// A scroll container: a view rectangle (the scroll view's own size) through
// which a larger content container is seen and dragged.
//
// Children added to the scroll view go into its container; the content
// offset is the container's position (0, 0 shows the content's bottom-left
// corner at the view's bottom-left; scrolling up the content makes y
// negative, down to viewHeight - contentHeight). The delegate is told after
// every change of the offset: by code, by a drag, a fling or a bounce.
//
// Touch: a touch that begins inside the view (and the view is visible) and
// moves more than a few units drags the content along the scroll direction;
// releasing it flings the content on, slowing down, and a bounceable view
// that was dragged past its ends springs back. The view keeps the touches it
// takes from what lies behind it; the buttons on its content are in front,
// get the touch first and leave it to the view too, which cancels their press
// once the drag starts.

#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"
#include "engine/scene/Node.h"


namespace engine::ui {

class ScrollView;

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView* view) { (void)view; }
    virtual void scrollViewDidZoom(ScrollView* view) { (void)view; }
};

class ScrollView : public Node {
public:
    enum class Direction { NONE = -1, HORIZONTAL = 0, VERTICAL = 1, BOTH = 2 };

    // Movement below this (design units) is still a tap, not a drag.
    static constexpr float DRAG_THRESHOLD = 10.f;
    // Seconds of an animated offset change and of the spring back.
    static constexpr float BOUNCE_DURATION = 0.15f;

    static ScrollView* create();
    // `container` (optional) becomes the content container.
    static ScrollView* create(const Size& viewSize, Node* container = nullptr);
    bool initWithViewSize(const Size& viewSize, Node* container);
    ~ScrollView() override;

    // ---- geometry -------------------------------------------------------------
    void setViewSize(const Size& size);
    const Size& getViewSize() const { return m_viewSize; }
    // The content container's size (not the view's).
    void setContentSize(const Size& size) override;
    const Size& getContentSize() const;
    Node* getContainer() const { return m_container.get(); }
    // Replaces the container (children of the old one go with it).
    void setContainer(Node* container);

    // ---- offset ---------------------------------------------------------------
    // Moves the content; a view that does not bounce clamps the offset to its
    // range. Animated: over BOUNCE_DURATION seconds, the delegate told each frame.
    void setContentOffset(Vec2 offset, bool animated = false);
    void setContentOffsetInDuration(Vec2 offset, float seconds);
    Vec2 getContentOffset() const;
    // The offset range: min = view size - content size (per axis, at most 0), max = (0, 0).
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const;

    // ---- behaviour --------------------------------------------------------------
    void setDirection(Direction direction) { m_direction = direction; }
    Direction getDirection() const { return m_direction; }
    void setBounceable(bool bounceable) { m_bounceable = bounceable; }
    bool isBounceable() const { return m_bounceable; }
    // Not owned; null = none.
    void setDelegate(ScrollViewDelegate* delegate) { m_delegate = delegate; }
    ScrollViewDelegate* getDelegate() const { return m_delegate; }
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return m_touchEnabled; }
    // A touch is held on the view.
    bool isDragging() const { return m_dragging; }
    // The held touch has moved far enough to scroll (buttons under it cancel).
    bool isTouchMoved() const { return m_touchMoved; }
    // Whether the content moves on by itself (fling, spring back or animation).
    bool isScrolling() const;

    // ---- children go into the container ------------------------------------------
    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    // Look in the container (where the children went).
    Node* getChildByName(const std::string& name) const;
    Node* getChildByTag(int tag) const;

    // Touch handling, called by the view's listener (public for tests).
    bool onTouchBegan(Touch* touch, Event* event);
    void onTouchMoved(Touch* touch, Event* event);
    void onTouchEnded(Touch* touch, Event* event);
    void onTouchCancelled(Touch* touch, Event* event);

    void update(float dt) override;

protected:
    ScrollView() = default;

private:
    Vec2 clampOffset(Vec2 offset) const;
    void moveContainer(Vec2 offset);
    void endDrag();
    void startMotion();
    void startSpringBack();

    Ptr<Node> m_container;
    Size m_viewSize;
    Direction m_direction = Direction::BOTH;
    bool m_bounceable = true;
    ScrollViewDelegate* m_delegate = nullptr;

    bool m_touchEnabled = true;
    Ptr<EventListenerTouchOneByOne> m_listener;
    int m_touchId = -1;
    bool m_dragging = false;
    bool m_touchMoved = false;
    Vec2 m_touchStart;     // world
    Vec2 m_lastVelocity;   // units per frame of the last move

    // Motion after the finger left: a fling (velocity) or an eased move.
    enum class Motion { None, Fling, Animated };
    Motion m_motion = Motion::None;
    Vec2 m_flingVelocity;  // units per 1/60 s
    Vec2 m_animFrom, m_animTo;
    float m_animDuration = 0.f;
    float m_animElapsed = 0.f;
};

}  // namespace engine::ui

namespace engine::extension {
using ScrollView = engine::ui::ScrollView;
using ScrollViewDelegate = engine::ui::ScrollViewDelegate;
}  // namespace engine::extension
