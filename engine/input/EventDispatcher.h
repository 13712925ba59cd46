#pragma once
// Routes touches and keys to listeners. Order: fixed priorities below 0
// (lowest first), then node listeners front to back in drawing order (only
// nodes in the running scene whose whole chain is visible), then fixed
// priorities above 0. The host feeds it frame pixels (y down); touches carry
// design units. Listeners may be added or removed from inside callbacks.

#include <map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/input/Event.h"
#include "engine/input/EventListener.h"
#include "engine/input/InputJournal.h"
#include "engine/input/Touch.h"

namespace engine {

class Node;

class EventDispatcher {
public:
    EventDispatcher() = default;
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // The listener is retained; one listener registers once.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // Priority 0 is reserved for node listeners.
    void addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node, bool recursive = false);
    void removeAllEventListeners();
    void pauseEventListenersForTarget(Node* node, bool recursive = false);
    void resumeEventListenersForTarget(Node* node, bool recursive = false);
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }

    // Host entry points (frame pixels, y down).
    void dispatchTouchBegan(int id, Vec2 framePixels);
    void dispatchTouchMoved(int id, Vec2 framePixels);
    void dispatchTouchEnded(int id, Vec2 framePixels);
    void dispatchTouchCancelled(int id, Vec2 framePixels);
    void dispatchKey(EventKeyboard::KeyCode key, bool pressed);
    // The pointer moved with no button held.
    void dispatchMouseMoved(Vec2 framePixels);

private:
    std::vector<Ptr<EventListener>> listenersInOrder(EventListener::Type type) const;
    void dispatchTouch(EventTouch::EventCode code, int id, Vec2 framePixels);
    void noteInput(InputEvent::Kind kind, int id, Vec2 at) const;
    void purgeRemoved();

    std::vector<EventListener*> m_listeners;  // retained
    std::map<int, Ptr<Touch>> m_touches;       // touches in progress by id
    int m_dispatching = 0;
    bool m_enabled = true;
};

}  // namespace engine
