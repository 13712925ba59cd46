/*
 * Registers listeners and delivers touches, keys and pointer moves to them in priority order. An
 * entry point notes the event for the journal, builds an ordered snapshot of the matching
 * listeners and calls them until one stops the event. Node listeners are ranked by walking the
 * running scene, so their order follows the scene as it stands at that moment. While m_dispatching
 * is above zero, removal only marks a listener, and the outermost dispatch purges the marked ones
 * at its end. Touches also carry state between events: m_touches holds the Touch for an id,
 * m_claimed the ids a listener took.
 */
#include "engine/input/EventDispatcher.h"
#include "engine/input/InputJournal.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "engine/base/Assert.h"
#include "engine/director/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace engine {

// The new listener's own reference goes to the autorelease pool, so one that nobody retains or
// registers dies when the pool drains.
EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    auto* l = new EventListenerTouchOneByOne;
    l->autorelease();
    return l;
}

EventListenerKeyboard* EventListenerKeyboard::create() {
    auto* l = new EventListenerKeyboard;
    l->autorelease();
    return l;
}

EventListenerMouse* EventListenerMouse::create() {
    auto* l = new EventListenerMouse;
    l->autorelease();
    return l;
}

namespace {

// Sort entry shared by both kinds of listener. For a node listener globalZ and order are the
// node's global Z and drawing rank; for a fixed one they are its priority and its index in
// m_listeners.
struct Ranked {
    float globalZ;
    uint32_t order;
    EventListener* listener;
};

// Drawing order of the visible nodes that carry listeners.
void rankNodes(const Node* node, const std::unordered_set<const Node*>& wanted,
               std::unordered_map<const Node*, uint32_t>& order, uint32_t& counter) {
    // Leaving here skips the whole subtree, so a visible child of a hidden node gets no rank and
    // its listeners hear nothing.
    if (!node->isVisible()) return;
    const auto& children = node->getChildren();
    std::size_t i = 0;
    // Children with negative local Z draw before their parent. The loop stops at the first child
    // that is not negative, so it relies on the children being sorted by local Z. With children at
    // -1, 0 and 2 the ranks are 0 for the first child, 1 for the node, then 2 and 3.
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) rankNodes(children[i], wanted, order, counter);
    if (wanted.count(node)) order[node] = counter;
    ++counter;
    for (; i < children.size(); ++i) rankNodes(children[i], wanted, order, counter);
}

// A node counts as its own descendant. The walk uses parent links, so a subtree that is already
// detached from the ancestor is not matched.
bool isDescendant(const Node* node, const Node* ancestor) {
    for (const Node* p = node; p; p = p->getParent())
        if (p == ancestor) return true;
    return false;
}

}  // namespace

EventDispatcher::~EventDispatcher() { removeAllEventListeners(); }

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    ENGINE_ASSERT(listener && node, "a scene-graph listener needs a node");
    ENGINE_ASSERT(!listener->m_registered, "listener registered twice");
    // This reference is given back by purgeRemoved, not by the remove methods.
    listener->retain();
    listener->m_registered = true;
    listener->m_removed = false;
    listener->m_node = node;
    node->m_hadListener = true;
    listener->m_fixedPriority = 0;
    // Adding from inside a callback is fine: the running dispatch works on its own snapshot, so
    // the new listener first hears the next event.
    m_listeners.push_back(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority) {
    ENGINE_ASSERT(listener != nullptr, "null listener");
    ENGINE_ASSERT(!listener->m_registered, "listener registered twice");
    ENGINE_ASSERT(fixedPriority != 0, "fixed priority 0 is reserved for node listeners");
    listener->retain();
    listener->m_registered = true;
    listener->m_removed = false;
    listener->m_node = nullptr;
    listener->m_fixedPriority = fixedPriority;
    m_listeners.push_back(listener);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    // A null listener or a second removal does nothing, so the reference is released once.
    if (!listener || !listener->m_registered) return;
    listener->m_registered = false;
    listener->m_removed = true;
    listener->m_node = nullptr;
    // Outside a dispatch the release happens at once and may destroy the listener, so the caller
    // needs its own reference to go on using it.
    if (m_dispatching == 0) purgeRemoved();
}

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
    bool any = false;
    for (EventListener* l : m_listeners) {
        // Fixed-priority listeners have no node and are never matched by a target.
        if (l->m_removed || !l->m_node) continue;
        if (l->m_node == node || (recursive && isDescendant(l->m_node, node))) {
            l->m_registered = false;
            l->m_removed = true;
            l->m_node = nullptr;
            any = true;
        }
    }
    // Purging waits until the loop is over because it erases from the list being walked.
    if (any && m_dispatching == 0) purgeRemoved();
}

void EventDispatcher::removeAllEventListeners() {
    for (EventListener* l : m_listeners) {
        l->m_registered = false;
        l->m_removed = true;
        l->m_node = nullptr;
    }
    // Forgetting the touches in progress means that their later moves and ends find no entry in
    // dispatchTouch and are dropped.
    m_touches.clear();
    if (m_dispatching == 0) purgeRemoved();
}

// Pausing sets a flag on the listeners registered now; one added to the same node later starts
// with its own flag.
void EventDispatcher::pauseEventListenersForTarget(Node* node, bool recursive) {
    for (EventListener* l : m_listeners)
        if (l->m_node && (l->m_node == node || (recursive && isDescendant(l->m_node, node)))) l->m_paused = true;
}

void EventDispatcher::resumeEventListenersForTarget(Node* node, bool recursive) {
    for (EventListener* l : m_listeners)
        if (l->m_node && (l->m_node == node || (recursive && isDescendant(l->m_node, node)))) l->m_paused = false;
}

void EventDispatcher::purgeRemoved() {
    // Listeners are released only after the erase is complete. Destroying one destroys its
    // callbacks and whatever they captured, and that may call back into the dispatcher, which must
    // then find the list whole.
    std::vector<EventListener*> dead;
    std::erase_if(m_listeners, [&dead](EventListener* l) {
        if (!l->m_removed) return false;
        dead.push_back(l);
        return true;
    });
    for (EventListener* l : dead) l->release();
}

// Disabled and paused listeners stay in the result; the dispatch loops decide what these flags
// mean for their event.
std::vector<Ptr<EventListener>> EventDispatcher::listenersInOrder(EventListener::Type type) const {
    std::vector<Ranked> fixedLow, fixedHigh, graph;
    std::unordered_set<const Node*> wanted;
    for (EventListener* l : m_listeners) {
        if (l->m_removed || l->m_type != type) continue;
        if (l->m_node) wanted.insert(l->m_node);
    }
    std::unordered_map<const Node*, uint32_t> order;
    // The scene walk is skipped when no listener of this type has a node. Without a running scene
    // the order map stays empty and node listeners are left out.
    if (!wanted.empty()) {
        if (const Scene* scene = Director::getInstance()->getRunningScene()) {
            uint32_t counter = 0;
            rankNodes(scene, wanted, order, counter);
        }
    }
    for (uint32_t i = 0; i < m_listeners.size(); ++i) {
        EventListener* l = m_listeners[i];
        if (l->m_removed || l->m_type != type) continue;
        if (l->m_node) {
            auto it = order.find(l->m_node);
            if (it != order.end()) graph.push_back({l->m_node->getGlobalZOrder(), it->second, l});
        } else if (l->m_fixedPriority < 0) {
            fixedLow.push_back({float(l->m_fixedPriority), i, l});
        } else {
            fixedHigh.push_back({float(l->m_fixedPriority), i, l});
        }
    }
    // Global Z outranks drawing order: a node at global Z 1 with rank 2 comes before one at global
    // Z 0 with rank 9 once the list is reversed. Fixed listeners of equal priority fall back to
    // their index, so the earlier registered goes first.
    auto byKey = [](const Ranked& a, const Ranked& b) {
        return a.globalZ != b.globalZ ? a.globalZ < b.globalZ : a.order < b.order;
    };
    std::sort(fixedLow.begin(), fixedLow.end(), byKey);
    std::sort(fixedHigh.begin(), fixedHigh.end(), byKey);
    // Drawn last is hit first. Listeners of one node: the newest first.
    std::stable_sort(graph.begin(), graph.end(), byKey);
    // Listeners of one node have equal keys, so the stable sort keeps them in registration order
    // and the reversal puts the newest in front. An unstable sort would lose that.
    std::reverse(graph.begin(), graph.end());

    std::vector<Ptr<EventListener>> out;
    out.reserve(fixedLow.size() + graph.size() + fixedHigh.size());
    for (const Ranked& r : fixedLow) out.emplace_back(r.listener);
    for (const Ranked& r : graph) out.emplace_back(r.listener);
    for (const Ranked& r : fixedHigh) out.emplace_back(r.listener);
    return out;
}

// What reaches the dispatcher from outside (not from a listener) is the run's
// input, kept by the journal when a run is recorded.
void EventDispatcher::noteInput(InputEvent::Kind kind, int id, Vec2 at) const {
    // A dispatch made by a callback is not noted, because a replay runs the callback again and the
    // event would then arrive twice.
    if (m_dispatching != 0 || !journal::isRecording()) return;
    InputEvent e;
    e.kind = kind;
    e.id = id;
    e.at = at;
    journal::note(e);
}

void EventDispatcher::dispatchTouchBegan(int id, Vec2 p) {
    // Noting comes before the m_enabled test and uses raw frame pixels, so input is recorded even
    // while the dispatcher is off.
    noteInput(InputEvent::Kind::TouchBegan, id, p);
    dispatchTouch(EventTouch::EventCode::BEGAN, id, p);
}
void EventDispatcher::dispatchTouchMoved(int id, Vec2 p) {
    noteInput(InputEvent::Kind::TouchMoved, id, p);
    dispatchTouch(EventTouch::EventCode::MOVED, id, p);
}
void EventDispatcher::dispatchTouchEnded(int id, Vec2 p) {
    noteInput(InputEvent::Kind::TouchEnded, id, p);
    dispatchTouch(EventTouch::EventCode::ENDED, id, p);
}
void EventDispatcher::dispatchTouchCancelled(int id, Vec2 p) {
    noteInput(InputEvent::Kind::TouchCancelled, id, p);
    dispatchTouch(EventTouch::EventCode::CANCELLED, id, p);
}

void EventDispatcher::dispatchTouch(EventTouch::EventCode code, int id, Vec2 framePixels) {
    // A touch that begins while the dispatcher is off gets no entry, so its moves and end are
    // ignored even if it is turned on meanwhile.
    if (!m_enabled) return;
    const Vec2 design = Director::getInstance()->convertFramePixelsToDesign(framePixels);
    Ptr<Touch> touch;
    if (code == EventTouch::EventCode::BEGAN) {
        touch = Ptr<Touch>::adopt(new Touch);
        touch->setTouchInfo(id, design, framePixels, true);
        m_touches[id] = touch;
    } else {
        auto it = m_touches.find(id);
        if (it == m_touches.end()) return;  // a move or end without a start
        touch = it->second;
        touch->setTouchInfo(id, design, framePixels, false);
        // The entry goes before the callbacks run, so a callback that begins a new touch with this
        // id keeps the new entry. The local Ptr holds the old Touch until the end.
        if (code != EventTouch::EventCode::MOVED) m_touches.erase(it);
    }

    // A count and not a flag, since a callback may dispatch another event.
    ++m_dispatching;
    std::vector<Ptr<EventListener>> listeners = listenersInOrder(EventListener::Type::TOUCH_ONE_BY_ONE);
    if (code != EventTouch::EventCode::BEGAN) {
        // A touch already claimed finishes at its listener even if that node
        // was hidden or left the scene meanwhile.
        for (EventListener* l : m_listeners) {
            if (l->m_type != EventListener::Type::TOUCH_ONE_BY_ONE || l->m_removed) continue;
            // A listener already in the ordered list must not be added again, or it would hear one
            // move twice. Those without a claim on this id are skipped further down.
            if (std::none_of(listeners.begin(), listeners.end(), [l](const Ptr<EventListener>& p) { return p.get() == l; }))
                listeners.emplace_back(l);
        }
    }
    EventTouch event;
    event.setEventCode(code);
    for (const Ptr<EventListener>& base : listeners) {
        auto* l = static_cast<EventListenerTouchOneByOne*>(base.get());
        // An earlier callback in this loop may have removed the listener after the snapshot was
        // taken.
        if (l->m_removed) continue;
        Ptr<Node> keepNode(l->m_node);  // a callback may remove its own node
        event.setCurrentTarget(l->m_node);
        if (code == EventTouch::EventCode::BEGAN) {
            // Enabled and paused matter only when a touch begins, so a listener paused in mid-drag
            // still gets the end of its touch. Without onTouchBegan a listener can claim nothing,
            // and its other touch callbacks stay silent.
            if (!l->m_enabled || l->m_paused || !l->onTouchBegan) continue;
            if (l->onTouchBegan(touch.get(), &event)) {
                l->m_claimed.push_back(id);
                // Only a claimed touch is swallowed. Listeners behind this one never see the
                // begin, hold no claim, and so ignore the later moves and end too.
                if (l->m_swallow) break;
            }
        } else {
            auto claim = std::find(l->m_claimed.begin(), l->m_claimed.end(), id);
            if (claim == l->m_claimed.end()) continue;
            // The claim is dropped before the callback, which could change m_claimed and leave the
            // iterator invalid.
            if (code != EventTouch::EventCode::MOVED) l->m_claimed.erase(claim);
            if (code == EventTouch::EventCode::MOVED && l->onTouchMoved) l->onTouchMoved(touch.get(), &event);
            if (code == EventTouch::EventCode::ENDED && l->onTouchEnded) l->onTouchEnded(touch.get(), &event);
            if (code == EventTouch::EventCode::CANCELLED && l->onTouchCancelled) l->onTouchCancelled(touch.get(), &event);
            if (l->m_swallow) break;
        }
        if (event.isStopped()) break;
    }
    if (--m_dispatching == 0) purgeRemoved();
}

void EventDispatcher::dispatchMouseMoved(Vec2 framePixels) {
    noteInput(InputEvent::Kind::MouseMoved, 0, framePixels);
    if (!m_enabled) return;
    ++m_dispatching;
    std::vector<Ptr<EventListener>> listeners = listenersInOrder(EventListener::Type::MOUSE);
    EventMouse event(Director::getInstance()->convertFramePixelsToDesign(framePixels));
    for (const Ptr<EventListener>& base : listeners) {
        auto* l = static_cast<EventListenerMouse*>(base.get());
        // There are no claims for the pointer, so the flags are tested on every move.
        if (l->m_removed || !l->m_enabled || l->m_paused) continue;
        Ptr<Node> keepNode(l->m_node);
        event.setCurrentTarget(l->m_node);
        if (l->onMouseMove) l->onMouseMove(&event);
        if (event.isStopped()) break;
    }
    if (--m_dispatching == 0) purgeRemoved();
}

void EventDispatcher::dispatchKey(EventKeyboard::KeyCode key, bool pressed) {
    // Same rule as noteInput, written out here because a key carries a code and a pressed state
    // instead of an id and a position.
    if (m_dispatching == 0 && journal::isRecording()) {
        InputEvent e;
        e.kind = InputEvent::Kind::Key;
        // The enum's number goes into the recording, KEY_ESCAPE as 2 for instance, so inserting or
        // reordering key codes changes what existing recordings mean.
        e.key = int(key);
        e.pressed = pressed;
        journal::note(e);
    }
    if (!m_enabled) return;
    ++m_dispatching;
    std::vector<Ptr<EventListener>> listeners = listenersInOrder(EventListener::Type::KEYBOARD);
    EventKeyboard event(key, pressed);
    for (const Ptr<EventListener>& base : listeners) {
        auto* l = static_cast<EventListenerKeyboard*>(base.get());
        if (l->m_removed || !l->m_enabled || l->m_paused) continue;
        Ptr<Node> keepNode(l->m_node);
        event.setCurrentTarget(l->m_node);
        // Press and release are delivered independently: a listener paused between the two misses
        // the release.
        if (pressed && l->onKeyPressed) l->onKeyPressed(key, &event);
        if (!pressed && l->onKeyReleased) l->onKeyReleased(key, &event);
        if (event.isStopped()) break;
    }
    if (--m_dispatching == 0) purgeRemoved();
}

}  // namespace engine
