#pragma once
// The touch listener a widget or a scroll view registers for itself.

#include "engine/input/EventListener.h"

namespace engine::ui {

// A new (autoreleased) listener that swallows the touches it takes and hands
// every phase to `owner`'s onTouchBegan/Moved/Ended/Cancelled. The owner
// removes it from the dispatcher before it dies.
template <class Owner>
EventListenerTouchOneByOne* createForwardingTouchListener(Owner* owner) {
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [owner](Touch* t, Event* e) { return owner->onTouchBegan(t, e); };
    listener->onTouchMoved = [owner](Touch* t, Event* e) { owner->onTouchMoved(t, e); };
    listener->onTouchEnded = [owner](Touch* t, Event* e) { owner->onTouchEnded(t, e); };
    listener->onTouchCancelled = [owner](Touch* t, Event* e) { owner->onTouchCancelled(t, e); };
    return listener;
}

}  // namespace engine::ui
