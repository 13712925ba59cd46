#pragma once
// Factory helper for the game's scene objects: constructs, initialises and
// returns an autoreleased object, or null when init() fails.

#include <new>

#include "engine/base/Ref.h"

template <class T>
T* createAutoreleased() {
    auto object = engine::makeRef<T>();
    if (!object->init()) return nullptr;
    object->retain();
    object->autorelease();
    return object.get();
}
