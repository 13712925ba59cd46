#pragma once
// The scene-graph node: transform, colour, z-order, children, actions and
// scheduled callbacks.
//
// Sections: creation and tree | transform | colour and visibility | z-order |
// identity and user data | space conversion | actions | scheduling |
// life cycle | drawing (engine internal).
//
// Coordinates are design units, origin bottom-left, y up; rotation in degrees,
// clockwise positive; the anchor point is a fraction of the content size.
// Ownership: a parent retains its children; factories return autoreleased
// nodes (hold them in a Ptr<T> or give them to a parent).
//
// Actions and scheduled callbacks of a node run whether or not the node is
// part of the running scene: a node taken off its parent without clean-up
// keeps playing while something holds it (an action holds its own target).
// Removal with clean-up (the default) stops its actions and callbacks.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/scene/ClipRegion.h"

namespace engine {

class Action;
class ActionManager;
class DrawList;

namespace detail {
// Set by every change that can alter a frame; the director reads and clears it
// once per frame so the host can skip presenting an unchanged frame.
inline bool g_frameDirty = true;
// Changes made while an ambient node's actions or update run (see
// Node::setAmbient) are marked here instead.
inline bool g_ambientDirty = false;
inline bool g_steppingAmbient = false;
inline void markFrameDirty() { (g_steppingAmbient ? g_ambientDirty : g_frameDirty) = true; }
// While it lives, the frame changes made count as ambient when `ambient` is set.
class AmbientScope {
public:
    explicit AmbientScope(bool ambient) : m_saved(g_steppingAmbient) { g_steppingAmbient = ambient; }
    ~AmbientScope() { g_steppingAmbient = m_saved; }
    AmbientScope(const AmbientScope&) = delete;
    AmbientScope& operator=(const AmbientScope&) = delete;

private:
    bool m_saved;
};
}  // namespace detail

// What a node needs to draw itself: node space → frame pixels (y down) and the
// displayed colour/opacity (cascaded from the parents).
struct DrawContext {
    AffineTransform toPixels;
    Color4B color;  // displayed colour in rgb, displayed opacity in a
};

class Node : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    static Node* create();
    virtual bool init() { return true; }
    ~Node() override;

    // ---- tree -------------------------------------------------------------
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    // cleanup = stop the child's (and its subtree's) actions and callbacks.
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    // Children in drawing order (local z, then order of arrival).
    const std::vector<Node*>& getChildren() const;
    std::size_t getChildrenCount() const { return m_children.size(); }
    // First match in drawing order; null when none.
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    // Depth-first, first match in child order; null when none.
    Node* getChildByNameRecursive(const std::string& name) const;
    Node* getParent() const { return m_parent; }
    // Moves `child` in its parent's drawing order (same as child->setLocalZOrder).
    void reorderChild(Node* child, int localZOrder);
    void sortAllChildren() const;

    // ---- transform --------------------------------------------------------
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return m_position; }
    void getPosition(float* x, float* y) const { *x = m_position.x; *y = m_position.y; }
    void setPositionX(float x) { setPosition(Vec2(x, m_position.y)); }
    void setPositionY(float y) { setPosition(Vec2(m_position.x, y)); }
    float getPositionX() const { return m_position.x; }
    float getPositionY() const { return m_position.y; }
    virtual void setScale(float scale) { setScale(scale, scale); }
    virtual void setScale(float scaleX, float scaleY);
    void setScaleX(float sx) { setScale(sx, m_scaleY); }
    void setScaleY(float sy) { setScale(m_scaleX, sy); }
    // The x scale (as the engine this API follows does when x and y differ).
    float getScale() const { return m_scaleX; }
    float getScaleX() const { return m_scaleX; }
    float getScaleY() const { return m_scaleY; }
    virtual void setRotation(float degrees);
    float getRotation() const { return m_rotation; }
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return m_anchorPoint; }
    Vec2 getAnchorPointInPoints() const {
        return {m_anchorPoint.x * m_contentSize.width, m_anchorPoint.y * m_contentSize.height};
    }
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return m_contentSize; }
    // When set (scenes and layers), the position names the bottom-left corner
    // while scale and rotation still turn about the anchor point.
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return m_ignoreAnchorForPosition; }

    // ---- colour and visibility -------------------------------------------
    virtual void setVisible(bool visible);
    bool isVisible() const { return m_visible; }
    // Ambient motion (a pulse, a sparkle, a figure's idle) is decoration: what
    // this node's own actions, update and scheduled callbacks change may be
    // shown a frame late,
    // so a window in which nothing else moves can draw it at a lower rate.
    // Changes made to the node from elsewhere are never ambient.
    void setAmbient(bool ambient) { m_ambient = ambient; }
    bool isAmbient() const { return m_ambient; }
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return m_opacity; }
    // Own opacity times the parents' (while cascading is on).
    uint8_t getDisplayedOpacity() const;
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return m_color; }
    Color3B getDisplayedColor() const;
    // Both on by default: a child shows its parent's opacity and tint too.
    void setCascadeOpacityEnabled(bool enabled);
    bool isCascadeOpacityEnabled() const { return m_cascadeOpacity; }
    void setCascadeColorEnabled(bool enabled);
    bool isCascadeColorEnabled() const { return m_cascadeColor; }

    // ---- z-order ----------------------------------------------------------
    // Order among siblings; lower draws first, negative below the parent.
    virtual void setLocalZOrder(int z);
    int getLocalZOrder() const { return m_localZOrder; }
    void setZOrder(int z) { setLocalZOrder(z); }
    int getZOrder() const { return m_localZOrder; }
    // Order across the whole scene: lower draws first; equal global z keeps
    // the scene-graph order.
    void setGlobalZOrder(float z);
    float getGlobalZOrder() const { return m_globalZOrder; }

    // ---- identity and user data ------------------------------------------
    void setTag(int tag) { m_tag = tag; }
    int getTag() const { return m_tag; }
    void setName(const std::string& name);
    const std::string& getName() const { return m_name; }
    // The node retains its user object.
    void setUserObject(Ref* object);
    Ref* getUserObject() const { return m_userObject; }
    // Not owned.
    void setUserData(void* data) { m_userData = data; }
    void* getUserData() const { return m_userData; }

    // ---- space conversion ---------------------------------------------------
    // World = the scene's space (design units).
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // The same relative to the anchor point.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    // Axis-aligned box of the content rectangle in the parent's space.
    Rect getBoundingBox() const;
    // The same in the scene's space (design units).
    Rect getWorldBoundingBox() const;
    // Whether a world point falls inside this node's content rectangle.
    bool hitTest(const Vec2& worldPoint) const;
    const AffineTransform& getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const { return getNodeToParentTransform().inverse(); }
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }

    // ---- actions ----------------------------------------------------------
    // Starts `action` on this node (the action manager retains both). Returns it.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    std::size_t getNumberOfRunningActions() const;
    // Pauses / resumes this node's actions and scheduled callbacks; actions
    // and callbacks added while paused wait too.
    virtual void pause();
    virtual void resume();
    bool isPaused() const { return m_paused; }

    // ---- scheduling -------------------------------------------------------
    // Calls update(dt) every frame (dt in seconds).
    void scheduleUpdate();
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    // Every `interval` seconds (0 = every frame); a key names the callback.
    void schedule(std::function<void(float)> callback, float interval, const std::string& key);
    void schedule(std::function<void(float)> callback, const std::string& key) { schedule(std::move(callback), 0.f, key); }
    // Runs repeat + 1 times, the first after `delay` seconds.
    void schedule(std::function<void(float)> callback, float interval, unsigned repeat, float delay,
                  const std::string& key);
    void scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();
    virtual void update(float dt) { (void)dt; }

    // ---- life cycle ---------------------------------------------------------
    // Called when the node joins / leaves the running scene (children follow).
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops the actions and callbacks of this node and its subtree.
    virtual void cleanup();
    bool isRunning() const { return m_running; }

    // ---- clipping ---------------------------------------------------------
    // When on, this node's subtree is drawn only inside the node's content
    // rectangle (its axis-aligned box on screen); scroll containers use it.
    void setClippingToBounds(bool clip);
    bool isClippingToBounds() const { return m_clipToBounds; }
    // A region in the parent's space that this node and its subtree are drawn
    // inside (null = none; inside any clip of the ancestors as well). Shared,
    // not copied: siblings given one region are batched as one clip.
    void setClipRegion(ClipRegion* region);
    ClipRegion* getClipRegion() const { return m_clipRegion.get(); }

    // ---- drawing (engine internal) -------------------------------------------
    // Emits this node's own picture (not its children's) into the list.
    virtual void draw(DrawList& list, const DrawContext& context) { (void)list; (void)context; }
    // Walks this node and its subtree in drawing order (used by the director
    // and the touch dispatcher).
    virtual void visit(class SceneVisitor& visitor, const AffineTransform& parentToPixels,
                       Color4B parentColor);
    // Whether the node paints anything itself (draw() above is not empty).
    virtual bool hasContent() const { return false; }
    uint64_t getOrderOfArrival() const { return m_orderOfArrival; }
    // Changes whenever a child is added, removed, renamed or moved in the
    // drawing order anywhere in this node's subtree (never when nothing did),
    // so a lookup by names below the node can be kept while it stands.
    uint64_t getTreeVersion() const { return m_treeVersion; }

protected:
    Node();
    // Invalidates the cached transform (called by every transform setter).
    void markTransformDirty() {
        m_transformDirty = true;
        markFrameDirtyIfShown();
    }
    // A change to the node's own look or place: a hidden node draws nothing
    // of itself or its children, so the frame changes only when it is shown
    // (setVisible(true) marks the frame, and the picture is rebuilt whole).
    // Keeps a blink running on a hidden highlight from redrawing every frame.
    void markFrameDirtyIfShown() const {
        if (m_visible) detail::markFrameDirty();
    }
    // The colour handed to children (own displayed colour when cascading).
    Color4B colorForChildren(Color4B displayed) const;

private:
    friend class EventDispatcher;  // marks the nodes it keeps listeners for
    friend class ActionManager;    // keeps its entry for the node here

    void insertChild(Node* child, int localZOrder);
    void detachChild(Node* child, std::size_t index, bool cleanup);
    void updateOrderOfArrival();
    // This node and every ancestor: their subtrees changed shape.
    void markTreeChanged();

    Node* m_parent = nullptr;
    mutable std::vector<Node*> m_children;
    mutable bool m_reorderChildDirty = false;
    uint64_t m_orderOfArrival = 0;
    uint64_t m_treeVersion = 1;

    Vec2 m_position;
    float m_scaleX = 1.f;
    float m_scaleY = 1.f;
    float m_rotation = 0.f;
    Vec2 m_anchorPoint;
    Size m_contentSize;
    bool m_ignoreAnchorForPosition = false;
    mutable bool m_transformDirty = true;
    mutable AffineTransform m_transform;
    // cos/sin of m_cachedRotation: moves and scales need no trigonometry.
    mutable float m_cachedRotation = 0.f;
    mutable float m_cos = 1.f;
    mutable float m_sin = 0.f;

    bool m_visible = true;
    bool m_ambient = false;
    uint8_t m_opacity = 255;
    Color3B m_color = Color3B::WHITE;
    bool m_cascadeOpacity = true;
    bool m_cascadeColor = true;

    int m_localZOrder = 0;
    float m_globalZOrder = 0.f;
    int m_tag = INVALID_TAG;
    std::string m_name;
    Ref* m_userObject = nullptr;
    void* m_userData = nullptr;

    bool m_running = false;
    bool m_paused = false;
    // A listener was ever attached to this node: only then does its end
    // search the dispatcher's listeners (most nodes never have one).
    bool m_hadListener = false;
    // The action manager's entry for this node while it has actions (null
    // otherwise): found without a search on every run, stop and clean-up.
    void* m_actionEntry = nullptr;
    bool m_transitionFinished = false;
    bool m_clipToBounds = false;
    Ptr<ClipRegion> m_clipRegion;

};

// Nodes in `node`'s subtree, the node itself included; 0 for null. The
// figure the tests, the lab and the benchmarks compare.
int countNodes(const Node* node);

// Visits the scene graph in drawing order. The director's draw-list builder
// and the touch dispatcher implement it.
class SceneVisitor {
public:
    virtual ~SceneVisitor() = default;
    // Called for each visible node in drawing order. `context` holds the
    // node's transform to pixels and displayed colour.
    virtual void visitNode(Node& node, const DrawContext& context) = 0;
    // Clipping of a subtree: the rectangle is in frame pixels.
    virtual void pushClip(const Rect& framePixels) { (void)framePixels; }
    // A clip of several rectangles (frame pixels); closed by popClip() too.
    virtual void pushClipRegion(const std::vector<Rect>& framePixels) { (void)framePixels; }
    virtual void popClip() {}
};

}  // namespace engine

// `static T* create()` for a node class with a public default constructor and
// an init(): constructs, initialises, autoreleases; null when init() fails.
#define ENGINE_CREATE_FUNC(T)                  \
    static T* create() {                       \
        T* object = new T();                   \
        if (!object->init()) {                 \
            delete object;                     \
            return nullptr;                    \
        }                                      \
        object->autorelease();                 \
        return object;                         \
    }
