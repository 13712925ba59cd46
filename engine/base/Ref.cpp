#include "engine/base/Ref.h"

#include <algorithm>

#include "engine/base/Assert.h"

namespace engine {

void Ref::release() {
    ENGINE_ASSERT(m_refCount > 0, "release() of an object with no references");
    if (--m_refCount == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::current().add(this);
    return this;
}

AutoreleasePool& AutoreleasePool::current() {
    // Never destroyed: objects may still be released during static destruction.
    static AutoreleasePool* pool = new AutoreleasePool;
    return *pool;
}

void AutoreleasePool::clear() {
    // Releasing may destroy objects whose destructors autorelease others; those
    // land in the fresh m_objects and wait for the next drain.
    std::vector<Ref*> draining;
    draining.swap(m_objects);
    for (Ref* object : draining) object->release();
    if (m_objects.empty()) {
        draining.clear();
        m_objects.swap(draining);  // keep the capacity: no allocation next frame
    }
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(m_objects.begin(), m_objects.end(), object) != m_objects.end();
}

}  // namespace engine
