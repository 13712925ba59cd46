/*
 * Implements the scene tree: ownership of children, transforms, colour, life cycle callbacks and
 * the walk that draws a frame. A parent retains its children and sorts them lazily, by local
 * z-order and then by arrival. Setters only store a value and mark something dirty; the matrix is
 * rebuilt when next asked for, and visit() carries transform and colour down the tree to a
 * SceneVisitor. Actions and timers live in the director's managers under the node's address, so
 * cleanup() and the destructor have to remove them there.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/Assert.h"
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scheduler/Scheduler.h"

namespace engine {

namespace {
// Shared by all nodes, so no two arrivals are equal and siblings with the same z-order still have
// a definite order.
uint64_t g_nextOrderOfArrival = 1;
// A region's rectangles in frame pixels, handed to the visitor at once (it
// copies them), so one buffer serves every clipped node of the walk.
std::vector<Rect> t_regionScratch;

ActionManager& actions() { return *Director::getInstance()->getActionManager(); }
Scheduler& scheduler() { return *Director::getInstance()->getScheduler(); }

// The upright rectangle around the box (0, 0, size) once `t` has moved it.
Rect boundsOfBox(const AffineTransform& t, const Size& size) {
    // All four corners are needed, as a rotation can make any of them the extreme one: a 100 by 50
    // box turned by 90 degrees comes out as 50 by 100.
    const Vec2 corners[4] = {t.apply({0.f, 0.f}), t.apply({size.width, 0.f}),
                             t.apply({size.width, size.height}), t.apply({0.f, size.height})};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}
}  // namespace

Node::Node() = default;

Node* Node::create() {
    Node* node = new Node;
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

Node::~Node() {
    // A child may outlive its parent if someone else retains it, so its back pointer is cleared
    // before the release. No exit callbacks run here.
    for (Node* child : m_children) {
        child->m_parent = nullptr;
        child->release();
    }
    m_children.clear();
    Director* director = Director::getInstance();
    // The managers must let go of this address now, or they would go on to call a destroyed node.
    director->getScheduler()->unscheduleAllForTarget(this);
    director->getActionManager()->removeAllActionsFromTarget(this);
    if (m_hadListener) director->getEventDispatcher()->removeEventListenersForTarget(this);
    if (m_userObject) m_userObject->release();
    detail::markFrameDirty();
}

// ---- tree -----------------------------------------------------------------

void Node::addChild(Node* child) { addChild(child, child ? child->m_localZOrder : 0); }

void Node::addChild(Node* child, int localZOrder) {
    ENGINE_ASSERT(child != nullptr, "addChild(nullptr)");
    ENGINE_ASSERT(child->m_parent == nullptr, "child already has a parent");
    ENGINE_ASSERT(child != this, "a node cannot be its own child");
    // The child is linked before its callbacks run, so its onEnter() can already reach the parent.
    // Under a parent that is not running it gets no callback yet; the parent's own onEnter()
    // passes it on later.
    insertChild(child, localZOrder);
    if (m_running) {
        child->onEnter();
        if (m_transitionFinished) child->onEnterTransitionDidFinish();
    }
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (child) child->m_tag = tag;
    addChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (child) child->m_name = name;
    addChild(child, localZOrder);
}

void Node::insertChild(Node* child, int localZOrder) {
    // This reference is the parent's ownership of the child; detachChild(),
    // removeAllChildrenWithCleanup() or the destructor gives it back.
    child->retain();
    m_children.push_back(child);
    child->m_parent = this;
    child->m_localZOrder = localZOrder;
    child->updateOrderOfArrival();
    // Sorting waits until the order is needed, so adding many children in a row costs one sort.
    m_reorderChildDirty = true;
    markTreeChanged();
    detail::markFrameDirty();
}

void Node::updateOrderOfArrival() { m_orderOfArrival = g_nextOrderOfArrival++; }

// Raises the version of this node and of every ancestor, so comparing one node's version is enough
// to notice a change anywhere below it.
void Node::markTreeChanged() {
    for (Node* n = this; n; n = n->m_parent) ++n->m_treeVersion;
}

void Node::detachChild(Node* child, std::size_t index, bool cleanup) {
    // Keep the child alive through its exit callbacks even if they drop the
    // last outside reference.
    Ptr<Node> keep(child);
    // The child leaves while still linked: exit callbacks first, then cleanup(), and only then is
    // the parent pointer cleared, so the callbacks can still use the parent.
    if (m_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    // onExit may have changed the child list; find the child again.
    if (index >= m_children.size() || m_children[index] != child) {
        auto it = std::find(m_children.begin(), m_children.end(), child);
        // A callback has already detached the child, and that call released the parent's
        // reference; going on would release it twice.
        if (it == m_children.end()) return;
        index = std::size_t(it - m_children.begin());
    }
    m_children.erase(m_children.begin() + std::ptrdiff_t(index));
    child->m_parent = nullptr;
    child->release();
    markTreeChanged();
    detail::markFrameDirty();
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child) return;
    auto it = std::find(m_children.begin(), m_children.end(), child);
    // A node that is not a direct child is ignored, which also makes a second removal harmless.
    if (it == m_children.end()) return;
    detachChild(child, std::size_t(it - m_children.begin()), cleanup);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (m_parent) m_parent->removeChild(this, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    std::vector<Node*> children;
    // The list is emptied before any callback runs. A child that removes itself in onExit() is
    // then not found and is not released twice, and a child added by a callback goes into the new
    // list and stays.
    children.swap(m_children);
    for (Node* child : children) {
        if (m_running) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanup) child->cleanup();
        child->m_parent = nullptr;
        child->release();
    }
    if (!children.empty()) markTreeChanged();
    detail::markFrameDirty();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* child = getChildByName(name)) removeChild(child, cleanup);
}

void Node::sortAllChildren() const {
    if (!m_reorderChildDirty) return;
    // std::sort does not keep equal elements in order, so arrival order has to break the ties.
    std::sort(m_children.begin(), m_children.end(), [](const Node* a, const Node* b) {
        if (a->m_localZOrder != b->m_localZOrder) return a->m_localZOrder < b->m_localZOrder;
        return a->m_orderOfArrival < b->m_orderOfArrival;
    });
    m_reorderChildDirty = false;
}

const std::vector<Node*>& Node::getChildren() const {
    // Callers see the children in drawing order. The reference is to the live list, so adding or
    // removing children while looping over it invalidates the loop.
    sortAllChildren();
    return m_children;
}

Node* Node::getChildByTag(int tag) const {
    // With duplicate tags the first child in drawing order wins, not the first one added.
    for (Node* child : getChildren())
        if (child->m_tag == tag) return child;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* child : getChildren())
        if (child->m_name == name) return child;
    return nullptr;
}

Node* Node::getChildByNameRecursive(const std::string& name) const {
    // Depth first: a child's whole subtree is searched before its next sibling, so a deep match
    // under the first child beats a direct second child. The node's own name is not tested.
    for (Node* child : getChildren()) {
        if (child->m_name == name) return child;
        if (Node* found = child->getChildByNameRecursive(name)) return found;
    }
    return nullptr;
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (!child || child->m_parent != this) return;
    child->m_localZOrder = localZOrder;
    // A fresh arrival number moves the child behind its equals even if z stays the same: with A, B
    // and C all at 0, reordering A to 0 gives B, C, A.
    child->updateOrderOfArrival();
    m_reorderChildDirty = true;
    markTreeChanged();
    detail::markFrameDirty();
}

// ---- transform ------------------------------------------------------------

void Node::setPosition(const Vec2& position) {
    if (m_position == position) return;
    m_position = position;
    markTransformDirty();
}

void Node::setScale(float scaleX, float scaleY) {
    if (m_scaleX == scaleX && m_scaleY == scaleY) return;
    m_scaleX = scaleX;
    m_scaleY = scaleY;
    markTransformDirty();
}

void Node::setRotation(float degrees) {
    if (m_rotation == degrees) return;
    m_rotation = degrees;
    markTransformDirty();
}

void Node::setAnchorPoint(const Vec2& anchor) {
    if (m_anchorPoint == anchor) return;
    m_anchorPoint = anchor;
    markTransformDirty();
}

void Node::setContentSize(const Size& size) {
    if (m_contentSize == size) return;
    m_contentSize = size;
    markTransformDirty();
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    if (m_ignoreAnchorForPosition == ignore) return;
    m_ignoreAnchorForPosition = ignore;
    markTransformDirty();
}

const AffineTransform& Node::getNodeToParentTransform() const {
    // The matrix is relative to the parent, so a moving parent leaves its children's cached
    // matrices valid.
    if (!m_transformDirty) return m_transform;
    // translate(position [+ anchor]) · rotate · scale · translate(-anchor);
    // clockwise rotation with y up.
    const Vec2 ap = getAnchorPointInPoints();
    // Sine and cosine are kept apart from the matrix, so a node that only moves or scales does not
    // compute them again.
    if (m_rotation != m_cachedRotation) {
        const double rad = double(m_rotation) * std::numbers::pi / 180.0;
        m_cos = float(std::cos(rad));
        m_sin = float(std::sin(rad));
        m_cachedRotation = m_rotation;
    }
    const float cosR = m_cos, sinR = m_sin;
    AffineTransform t;
    t.a = cosR * m_scaleX;
    t.b = -sinR * m_scaleX;
    t.c = sinR * m_scaleY;
    t.d = cosR * m_scaleY;
    // tx and ty are chosen so that the anchor lands on origin. With position (200, 100), anchor
    // offset (50, 25), scale 2 and no rotation they are 100 and 50. Ignoring the anchor moves
    // origin to (250, 125), which gives 150 and 75.
    Vec2 origin = m_position;
    if (m_ignoreAnchorForPosition) origin += ap;
    t.tx = origin.x - (t.a * ap.x + t.c * ap.y);
    t.ty = origin.y - (t.b * ap.x + t.d * ap.y);
    m_transform = t;
    m_transformDirty = false;
    return m_transform;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Goes from the node up to the root. Each parent is multiplied on the left, because its
    // transform applies after those below it.
    for (const Node* p = m_parent; p; p = p->m_parent) t = p->getNodeToParentTransform() * t;
    return t;
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    // Measures from the anchor instead of the bottom-left corner: with an anchor offset of (50,
    // 25), node point (60, 25) becomes (10, 0).
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Rect Node::getBoundingBox() const {
    return boundsOfBox(getNodeToParentTransform(), m_contentSize);
}

Rect Node::getWorldBoundingBox() const {
    return boundsOfBox(getNodeToWorldTransform(), m_contentSize);
}

bool Node::hitTest(const Vec2& worldPoint) const {
    // The point is taken into node space rather than the box into world space, so a rotated node
    // is tested against its true outline, not its upright bounding box. Visibility plays no part.
    return Rect(Vec2::ZERO, m_contentSize).containsPoint(convertToNodeSpace(worldPoint));
}

// ---- colour and visibility --------------------------------------------------

void Node::setVisible(bool visible) {
    if (m_visible == visible) return;
    m_visible = visible;
    detail::markFrameDirty();
}

void Node::setOpacity(uint8_t opacity) {
    if (m_opacity == opacity) return;
    m_opacity = opacity;
    markFrameDirtyIfShown();
}

void Node::setColor(const Color3B& color) {
    if (m_color == color) return;
    m_color = color;
    markFrameDirtyIfShown();
}

void Node::setCascadeOpacityEnabled(bool enabled) {
    if (m_cascadeOpacity == enabled) return;
    m_cascadeOpacity = enabled;
    markFrameDirtyIfShown();
}

void Node::setCascadeColorEnabled(bool enabled) {
    if (m_cascadeColor == enabled) return;
    m_cascadeColor = enabled;
    markFrameDirtyIfShown();
}

uint8_t Node::getDisplayedOpacity() const {
    uint8_t result = m_opacity;
    // Stops at the first ancestor that does not cascade, leaving out its opacity and everything
    // above it. Under such a parent, a child at 255 stays at 255 even if the grandparent is at
    // 128.
    for (const Node* p = m_parent; p && p->m_cascadeOpacity; p = p->m_parent)
        result = mulChannel(result, p->m_opacity);
    return result;
}

Color3B Node::getDisplayedColor() const {
    Color3B result = m_color;
    for (const Node* p = m_parent; p && p->m_cascadeColor; p = p->m_parent) {
        result.r = mulChannel(result.r, p->m_color.r);
        result.g = mulChannel(result.g, p->m_color.g);
        result.b = mulChannel(result.b, p->m_color.b);
    }
    return result;
}

// Gives visit() the same rule as getDisplayedOpacity() and getDisplayedColor(): a part that does
// not cascade is replaced by 255, which cuts off this node and all its ancestors. The two paths
// must stay in step.
Color4B Node::colorForChildren(Color4B displayed) const {
    Color4B out = displayed;
    if (!m_cascadeColor) out.r = out.g = out.b = 255;
    if (!m_cascadeOpacity) out.a = 255;
    return out;
}

// ---- z-order ----------------------------------------------------------------

void Node::setLocalZOrder(int z) {
    if (m_localZOrder == z) return;
    if (m_parent) {
        // The order belongs to the parent's list, so the parent must mark it for sorting. Unlike a
        // direct reorderChild(), an unchanged z returned above and keeps the arrival number.
        m_parent->reorderChild(this, z);
    } else {
        m_localZOrder = z;
    }
}

void Node::setGlobalZOrder(float z) {
    if (m_globalZOrder == z) return;
    m_globalZOrder = z;
    markFrameDirtyIfShown();
}

// ---- identity ---------------------------------------------------------------

void Node::setName(const std::string& name) {
    if (m_name == name) return;
    m_name = name;
    // A rename counts as a tree change, so whoever compares tree versions notices it.
    markTreeChanged();
}

void Node::setUserObject(Ref* object) {
    // Retained before the old one is released: if the same object is passed again and this node
    // holds the last reference, the other order would destroy it.
    if (object) object->retain();
    if (m_userObject) m_userObject->release();
    m_userObject = object;
}

// ---- actions ----------------------------------------------------------------

Action* Node::runAction(Action* action) {
    ENGINE_ASSERT(action != nullptr, "runAction(nullptr)");
    // Passing m_paused makes an action added to a paused node wait for resume(); the schedule
    // calls below do the same.
    actions().addAction(action, this, m_paused);
    return action;
}

void Node::stopAllActions() { actions().removeAllActionsFromTarget(this); }
void Node::stopAction(Action* action) { actions().removeAction(action); }
void Node::stopActionByTag(int tag) { actions().removeActionByTag(tag, this); }
void Node::stopAllActionsByTag(int tag) { actions().removeAllActionsByTag(tag, this); }
Action* Node::getActionByTag(int tag) const { return actions().getActionByTag(tag, this); }
std::size_t Node::getNumberOfRunningActions() const { return actions().getNumberOfRunningActionsInTarget(this); }

void Node::pause() {
    // The flag is kept for actions and timers added later; the two calls below deal with those
    // already there. Children are not paused.
    m_paused = true;
    actions().pauseTarget(this);
    scheduler().pauseTarget(this);
}

void Node::resume() {
    m_paused = false;
    actions().resumeTarget(this);
    scheduler().resumeTarget(this);
}

// ---- scheduling -------------------------------------------------------------

void Node::scheduleUpdate() { scheduleUpdateWithPriority(0); }
void Node::scheduleUpdateWithPriority(int priority) { scheduler().scheduleUpdate(this, priority, m_paused); }
void Node::unscheduleUpdate() { scheduler().unscheduleUpdate(this); }

void Node::schedule(std::function<void(float)> callback, float interval, const std::string& key) {
    scheduler().schedule(std::move(callback), this, interval, Scheduler::REPEAT_FOREVER, 0.f, m_paused, key);
}

void Node::schedule(std::function<void(float)> callback, float interval, unsigned repeat, float delay,
                    const std::string& key) {
    scheduler().schedule(std::move(callback), this, interval, repeat, delay, m_paused, key);
}

void Node::scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key) {
    scheduler().schedule(std::move(callback), this, 0.f, 0, delay, m_paused, key);
}

void Node::unschedule(const std::string& key) { scheduler().unschedule(key, this); }
bool Node::isScheduled(const std::string& key) const { return scheduler().isScheduled(key, this); }
void Node::unscheduleAllCallbacks() { scheduler().unscheduleAllForTarget(this); }

// ---- life cycle -------------------------------------------------------------

void Node::onEnter() {
    m_running = true;
    // Reset on every entry, so a child added during the transition gets only onEnter() from
    // addChild() and the second callback along with its siblings.
    m_transitionFinished = false;
    // Index loop: a child's onEnter may add siblings.
    for (std::size_t i = 0; i < m_children.size(); ++i) m_children[i]->onEnter();
}

void Node::onEnterTransitionDidFinish() {
    // From here on addChild() sends a new child both enter callbacks at once.
    m_transitionFinished = true;
    for (std::size_t i = 0; i < m_children.size(); ++i) m_children[i]->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    // Only passes the call on; the node still counts as running until onExit().
    for (std::size_t i = 0; i < m_children.size(); ++i) m_children[i]->onExitTransitionDidStart();
}

void Node::onExit() {
    m_running = false;
    m_transitionFinished = false;
    for (std::size_t i = 0; i < m_children.size(); ++i) m_children[i]->onExit();
}

void Node::cleanup() {
    // Covers actions and timers of the whole subtree, but not event listeners, which the
    // destructor removes. A child detached without cleanup keeps its actions and timers
    // registered.
    stopAllActions();
    unscheduleAllCallbacks();
    for (std::size_t i = 0; i < m_children.size(); ++i) m_children[i]->cleanup();
}

// ---- clipping and visiting ----------------------------------------------------

void Node::setClippingToBounds(bool clip) {
    if (m_clipToBounds == clip) return;
    m_clipToBounds = clip;
    markFrameDirtyIfShown();
}

void Node::setClipRegion(ClipRegion* region) {
    // Compares the pointer only, so editing the rectangles inside the region already set is not
    // noticed here.
    if (m_clipRegion.get() == region) return;
    m_clipRegion = region;
    markFrameDirtyIfShown();
}

void Node::visit(SceneVisitor& visitor, const AffineTransform& parentToPixels, Color4B parentColor) {
    // Returns before any clip is pushed, and skips the children too: hiding a node hides its
    // subtree.
    if (!m_visible) return;
    int clips = 0;
    if (m_clipRegion) {
        std::vector<Rect>& pixels = t_regionScratch;
        pixels.clear();
        for (const Rect& r : m_clipRegion->rects()) {
            // The region is placed by the parent's transform, so it stays put when this node
            // moves. The extra translation is there because boundsOfBox() takes a box that starts
            // at (0, 0).
            const AffineTransform at = parentToPixels * AffineTransform{1.f, 0.f, 0.f, 1.f, r.origin.x, r.origin.y};
            pixels.push_back(boundsOfBox(at, r.size));
        }
        visitor.pushClipRegion(pixels);
        ++clips;
    }
    DrawContext context;
    context.toPixels = parentToPixels * getNodeToParentTransform();
    context.color = Color4B(mulChannel(m_color.r, parentColor.r), mulChannel(m_color.g, parentColor.g),
                            mulChannel(m_color.b, parentColor.b), mulChannel(m_opacity, parentColor.a));
    if (m_clipToBounds) {
        // Uses the node's own transform, unlike the region above. The clip is an upright
        // rectangle, so a rotated node is clipped to the box around it, not to its tilted edges.
        visitor.pushClip(boundsOfBox(context.toPixels, m_contentSize));
        ++clips;
    }
    // Must come before the loops, which rely on children with negative z standing first in the
    // list.
    sortAllChildren();
    const Color4B childColor = colorForChildren(context.color);
    std::size_t i = 0;
    const std::size_t n = m_children.size();
    // Children below zero are drawn first, then the node, then the rest: with z of -1, 0 and 2,
    // the node comes between -1 and 0.
    for (; i < n && m_children[i]->m_localZOrder < 0; ++i)
        m_children[i]->visit(visitor, context.toPixels, childColor);
    visitor.visitNode(*this, context);
    for (; i < n; ++i) m_children[i]->visit(visitor, context.toPixels, childColor);
    // Takes off exactly what this node pushed (none, one or two clips), so siblings visited next
    // are not clipped by it.
    for (; clips > 0; --clips) visitor.popClip();
}

// Counts the node itself and everything below it, hidden nodes included; null counts as 0.
int countNodes(const Node* node) {
    if (!node) return 0;
    int n = 1;
    for (const Node* child : node->getChildren()) n += countNodes(child);
    return n;
}

}  // namespace engine
