#include "engine/base/Ref.h"

#include <algorithm>
#include <new>

#include "engine/base/Assert.h"

namespace engine {

namespace {

// GCC names the sanitizers with macros, clang (before 16) only through __has_feature.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define SUGARLANE_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || defined(SUGARLANE_SANITIZED)
constexpr bool kRecycle = false;  // the sanitizers must see every free
#else
constexpr bool kRecycle = true;
#endif
constexpr std::size_t kGrain = 16;       // sizes are rounded up to this
constexpr std::size_t kLargest = 1024;   // bytes; larger objects are not kept

struct FreeBlock {
    FreeBlock* next;
};
// Per size class (size / kGrain, rounded up): the blocks free for reuse.
thread_local FreeBlock* t_freeBlocks[kLargest / kGrain + 1] = {};

std::size_t sizeClass(std::size_t size) { return (size + kGrain - 1) / kGrain; }

}  // namespace

void* Ref::operator new(std::size_t size) {
    if (!kRecycle || size > kLargest) return ::operator new(size);
    const std::size_t cls = sizeClass(size);
    if (FreeBlock* block = t_freeBlocks[cls]) {
        t_freeBlocks[cls] = block->next;
        return block;
    }
    return ::operator new(cls * kGrain);
}

void Ref::operator delete(void* pointer, std::size_t size) noexcept {
    if (!pointer) return;
    if (!kRecycle || size > kLargest) {
        ::operator delete(pointer);
        return;
    }
    auto* block = static_cast<FreeBlock*>(pointer);
    const std::size_t cls = sizeClass(size);
    block->next = t_freeBlocks[cls];
    t_freeBlocks[cls] = block;
}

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
