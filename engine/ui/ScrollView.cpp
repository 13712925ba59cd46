/*
 * Moves a content container inside a fixed view rectangle, by code, by a finger or by motion that
 * goes on after release. Offset changes made here end in moveContainer(), which clamps if bouncing
 * is off, positions the container and tells the delegate. m_motion selects what update() does;
 * startMotion() schedules update(), which unschedules itself once the motion is None. A touch is
 * held from onTouchBegan() to endDrag(), and the way it ends decides between a fling, a spring
 * back and no motion.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"
#include "engine/ui/TouchForwarding.h"

namespace engine::ui {

namespace {

// A fling loses this share of its speed every 1/60 s and stops below
// kFlingStop units per 1/60 s.
constexpr float kFlingKeep = 0.95f;
constexpr float kFlingStop = 1.f;
constexpr float kFrame = 1.f / 60.f;
// A delegate that sets the offset from its callback may trigger one more
// callback; deeper chains are cut.
constexpr int kMaxDelegateDepth = 4;

// One hidden ancestor is enough to make the node count as not shown.
bool shownInScene(const Node* node) {
    if (!node->isRunning()) return false;
    for (const Node* n = node; n; n = n->getParent()) {
        if (!n->isVisible()) return false;
    }
    return true;
}

// Starts fast and slows down: at t = 0.5 it has covered 1 - 0.25 = 0.75 of the way.
float easeOut(float t) { return 1.f - (1.f - t) * (1.f - t); }

// Shared by all scroll views, so a chain of callbacks that passes through several of them counts
// as one.
int g_delegateDepth = 0;

}  // namespace

ScrollView* ScrollView::create() { return create(Size(200.f, 200.f)); }

ScrollView* ScrollView::create(const Size& viewSize, Node* container) {
    auto* view = new ScrollView();
    if (!view->initWithViewSize(viewSize, container)) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool ScrollView::initWithViewSize(const Size& viewSize, Node* container) {
    if (!init()) return false;
    setContainer(container ? container : Node::create());
    setViewSize(viewSize);

    // What lies behind the view does not see the drags it takes; the buttons
    // on the content are in front and see the touch first.
    m_listener = createForwardingTouchListener(this);
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(m_listener.get(), this);
    return true;
}

ScrollView::~ScrollView() {
    // m_listener is still null if init() failed and create() deletes the view.
    if (m_listener) Director::getInstance()->getEventDispatcher()->removeEventListener(m_listener.get());
}

// The Node:: qualifier matters: the override below would resize the content container instead of
// the view.
void ScrollView::setViewSize(const Size& size) {
    m_viewSize = size;
    Node::setContentSize(size);  // the clip rectangle and the touch area
}

void ScrollView::setContentSize(const Size& size) {
    if (m_container) m_container->setContentSize(size);
}

const Size& ScrollView::getContentSize() const {
    return m_container ? m_container->getContentSize() : Node::getContentSize();
}

void ScrollView::setContainer(Node* container) {
    // Null is ignored, so once a container is set there is no way back to having none.
    if (!container || container == m_container.get()) return;
    if (m_container) Node::removeChild(m_container.get(), true);
    m_container = container;
    // With the anchor at zero, the container's position is its bottom-left corner, which the
    // offset range relies on.
    m_container->setIgnoreAnchorPointForPosition(false);
    m_container->setAnchorPoint(Vec2::ZERO);
    Node::addChild(m_container.get());
}

Vec2 ScrollView::minContainerOffset() const {
    // A view 200 high over content 500 high gives -300, or -800 with the content scaled by 2.
    // Content 100 high gives 0 and cannot move. The cap at 0 also keeps the lower bound from
    // exceeding the upper one, which std::clamp requires.
    const Size content = getContentSize();
    const float sx = m_container ? m_container->getScaleX() : 1.f;
    const float sy = m_container ? m_container->getScaleY() : 1.f;
    return {std::min(0.f, m_viewSize.width - content.width * sx),
            std::min(0.f, m_viewSize.height - content.height * sy)};
}

Vec2 ScrollView::maxContainerOffset() const { return Vec2::ZERO; }

Vec2 ScrollView::clampOffset(Vec2 offset) const {
    const Vec2 lo = minContainerOffset();
    const Vec2 hi = maxContainerOffset();
    return {std::clamp(offset.x, lo.x, hi.x), std::clamp(offset.y, lo.y, hi.y)};
}

Vec2 ScrollView::getContentOffset() const { return m_container ? m_container->getPosition() : Vec2::ZERO; }

void ScrollView::moveContainer(Vec2 offset) {
    if (!m_container) return;
    // A bounceable view may go outside its range here; startSpringBack() brings it in later.
    if (!m_bounceable) offset = clampOffset(offset);
    m_container->setPosition(offset);
    // At the depth limit the container still moves, but the delegate is not called.
    if (m_delegate && g_delegateDepth < kMaxDelegateDepth) {
        // The delegate may drop the last other reference to the view during the call.
        Ptr<ScrollView> keepAlive(this);
        ++g_delegateDepth;
        m_delegate->scrollViewDidScroll(this);
        --g_delegateDepth;
    }
}

void ScrollView::setContentOffset(Vec2 offset, bool animated) {
    if (animated) {
        setContentOffsetInDuration(offset, BOUNCE_DURATION);
        return;
    }
    // Cancels a running fling or animation. If update() is still scheduled, it unschedules itself
    // on its next call.
    m_motion = Motion::None;
    moveContainer(offset);
}

void ScrollView::setContentOffsetInDuration(Vec2 offset, float seconds) {
    // Written this way to catch NaN as well as zero and negative times, which would spoil the
    // division in update().
    if (!(seconds > 0.f)) {
        setContentOffset(offset, false);
        return;
    }
    m_motion = Motion::Animated;
    m_animFrom = getContentOffset();
    // Clamping the target first lets the easing slow down at the edge; clamping only in
    // moveContainer() would stop the content abruptly on the way.
    m_animTo = m_bounceable ? offset : clampOffset(offset);
    m_animDuration = seconds;
    m_animElapsed = 0.f;
    startMotion();
}

bool ScrollView::isScrolling() const { return m_motion != Motion::None; }

void ScrollView::startMotion() { scheduleUpdate(); }

// Does nothing but clear the motion when the offset is already in range, so callers need not check
// first.
void ScrollView::startSpringBack() {
    const Vec2 offset = getContentOffset();
    const Vec2 inside = clampOffset(offset);
    if (inside == offset) {
        m_motion = Motion::None;
        return;
    }
    setContentOffsetInDuration(inside, BOUNCE_DURATION);
}

void ScrollView::update(float dt) {
    switch (m_motion) {
        case Motion::None: break;
        case Motion::Animated: {
            m_animElapsed += dt;
            const float t = std::min(1.f, m_animElapsed / m_animDuration);
            const bool done = t >= 1.f;
            if (done) m_motion = Motion::None;  // before the delegate, which may start another
            moveContainer(done ? m_animTo : m_animFrom + (m_animTo - m_animFrom) * easeOut(t));
            break;
        }
        case Motion::Fling: {
            // Velocity is per 1/60 s, so a step of 1/30 s counts as 2 frames: it moves twice the
            // velocity and keeps 0.95 * 0.95 = 0.9025 of the speed. The slowdown thus does not
            // depend on the frame rate.
            const float frames = dt / kFrame;
            Vec2 offset = getContentOffset() + m_flingVelocity * frames;
            m_flingVelocity *= std::pow(kFlingKeep, frames);
            const Vec2 inside = clampOffset(offset);
            const bool outside = !(inside == offset);
            // Without bouncing the content stops at the edge. With it, the overshoot of this step
            // stays and is sprung back below.
            if (outside && !m_bounceable) offset = inside;
            const bool slow = std::fabs(m_flingVelocity.x) < kFlingStop && std::fabs(m_flingVelocity.y) < kFlingStop;
            // Cleared before moveContainer() so that a motion started by the delegate is not
            // overwritten. The next check reads m_motion again for the same reason.
            if (slow || outside) m_motion = Motion::None;
            moveContainer(offset);
            if (m_motion == Motion::None && m_bounceable) startSpringBack();
            break;
        }
    }
    // Checked after the switch, so a spring back or a motion started by the delegate keeps
    // update() scheduled.
    if (m_motion == Motion::None) unscheduleUpdate();
}

// ---- children --------------------------------------------------------------------

void ScrollView::addChild(Node* child) { addChild(child, child ? child->getLocalZOrder() : 0); }

// Children are passed on to the container. The container itself must go to Node, or it would be
// added to itself.
void ScrollView::addChild(Node* child, int localZOrder) {
    if (m_container && child != m_container.get()) {
        m_container->addChild(child, localZOrder);
    } else {
        Node::addChild(child, localZOrder);
    }
}

void ScrollView::addChild(Node* child, int localZOrder, int tag) {
    if (m_container && child != m_container.get()) {
        m_container->addChild(child, localZOrder, tag);
    } else {
        Node::addChild(child, localZOrder, tag);
    }
}

void ScrollView::addChild(Node* child, int localZOrder, const std::string& name) {
    if (m_container && child != m_container.get()) {
        m_container->addChild(child, localZOrder, name);
    } else {
        Node::addChild(child, localZOrder, name);
    }
}

void ScrollView::removeChild(Node* child, bool cleanup) {
    // Only direct children of the container are routed there; anything else, including the
    // container, is left to Node.
    if (m_container && child && child->getParent() == m_container.get()) {
        m_container->removeChild(child, cleanup);
    } else {
        Node::removeChild(child, cleanup);
    }
}

void ScrollView::removeAllChildrenWithCleanup(bool cleanup) {
    // Empties the container but keeps it attached to the view.
    if (m_container) m_container->removeAllChildrenWithCleanup(cleanup);
}

Node* ScrollView::getChildByName(const std::string& name) const {
    return m_container ? m_container->getChildByName(name) : Node::getChildByName(name);
}

Node* ScrollView::getChildByTag(int tag) const {
    return m_container ? m_container->getChildByTag(tag) : Node::getChildByTag(tag);
}

// ---- touch --------------------------------------------------------------------

void ScrollView::setTouchEnabled(bool enabled) {
    m_touchEnabled = enabled;
    // Lets go of a held touch; its later events no longer match m_touchId and are ignored.
    if (!enabled) endDrag();
}

bool ScrollView::onTouchBegan(Touch* touch, Event* event) {
    (void)event;
    // An id of -1 means no touch is held, so a second finger is refused until the first one ends.
    if (!m_touchEnabled || m_touchId != -1 || !shownInScene(this)) return false;
    const Vec2 local = convertToNodeSpace(touch->getLocation());
    // Uses the view size, because getContentSize() would give the content's area.
    if (!Rect(0.f, 0.f, m_viewSize.width, m_viewSize.height).containsPoint(local)) return false;
    // A finger put down stops a fling or an eased move where it is.
    m_motion = Motion::None;
    unscheduleUpdate();
    m_touchId = touch->getID();
    m_dragging = true;
    m_touchMoved = false;
    m_touchStart = touch->getLocation();
    m_lastVelocity = Vec2::ZERO;
    return true;
}

void ScrollView::onTouchMoved(Touch* touch, Event* event) {
    (void)event;
    if (touch->getID() != m_touchId || !m_dragging) return;
    Vec2 from = touch->getPreviousLocation();
    if (!m_touchMoved) {
        // 9 units away is still a tap; exactly 10 starts the drag.
        if (touch->getLocation().distance(m_touchStart) < DRAG_THRESHOLD) return;
        m_touchMoved = true;
        from = m_touchStart;  // the content follows the finger from where it went down
    }
    // Both ends are converted before subtracting, so the content keeps up with the finger in a
    // scaled view: at scale 2, a move of 20 on screen becomes 10 here.
    Vec2 delta = convertToNodeSpace(touch->getLocation()) - convertToNodeSpace(from);
    if (m_direction == Direction::VERTICAL) delta.x = 0.f;
    if (m_direction == Direction::HORIZONTAL) delta.y = 0.f;
    if (m_direction == Direction::NONE) delta = Vec2::ZERO;
    // Only the latest move counts; a release takes it as the fling speed per 1/60 s.
    m_lastVelocity = delta;
    moveContainer(getContentOffset() + delta);
}

void ScrollView::onTouchEnded(Touch* touch, Event* event) {
    (void)event;
    if (touch->getID() != m_touchId) return;
    // Saved first, because endDrag() clears it.
    const bool moved = m_touchMoved;
    endDrag();
    if (!moved) return;
    // A fling released beyond the ends lasts one update() step and then springs back, unless that
    // step brings the content inside.
    if (m_lastVelocity.length() > kFlingStop) {
        m_motion = Motion::Fling;
        m_flingVelocity = m_lastVelocity;
        startMotion();
    } else if (m_bounceable) {
        startSpringBack();
    }
}

void ScrollView::onTouchCancelled(Touch* touch, Event* event) {
    (void)event;
    if (touch->getID() != m_touchId) return;
    endDrag();
    // A cancelled touch does not fling, however fast it was moving.
    if (m_bounceable) startSpringBack();
}

void ScrollView::endDrag() {
    m_touchId = -1;
    m_dragging = false;
    m_touchMoved = false;
}

}  // namespace engine::ui
