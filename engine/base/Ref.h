#pragma once
// Intrusive reference counting for scene objects.
//
// Ownership rules: a `Ref` starts with a count of 1 owned by whoever created
// it. Factories (`X::create()`) call `autorelease()` before returning, so the
// object dies at the end of the frame unless something retained it (a parent
// node, a `Ptr`, an action). Game code holds scene objects through `Ptr<T>`
// and never calls retain/release by hand.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace engine {

class Ref {
public:
    Ref() { s_live.fetch_add(1, std::memory_order_relaxed); }
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref() { s_live.fetch_sub(1, std::memory_order_relaxed); }

    // Objects alive now, of every kind (for the memory soak: a count that
    // grows from level to level is a leak).
    static int64_t liveCount() { return s_live.load(std::memory_order_relaxed); }

    void retain() { ++m_refCount; }
    // Deletes the object when the count reaches zero.
    void release();

    // Scene objects and actions come and go by the hundred each frame: small
    // ones are kept for reuse by size (per thread) instead of going back to
    // the general heap. Larger ones, and every one in sanitizer builds, use
    // the global operators.
    static void* operator new(std::size_t size);
    static void operator delete(void* pointer, std::size_t size) noexcept;
    // Hands one reference to the current pool; the pool releases it when it
    // is drained (once per frame by the director).
    Ref* autorelease();
    uint32_t getReferenceCount() const { return m_refCount; }

private:
    uint32_t m_refCount = 1;
    static inline std::atomic<int64_t> s_live{0};
};

// The pool drained at the end of every frame. Tests drain it by hand.
class AutoreleasePool {
public:
    static AutoreleasePool& current();
    void add(Ref* object) { m_objects.push_back(object); }
    // Releases every object added so far (objects added while draining are
    // kept for the next drain).
    void clear();
    bool contains(const Ref* object) const;
    std::size_t size() const { return m_objects.size(); }

private:
    std::vector<Ref*> m_objects;
};

// Strong intrusive pointer. Holding one keeps the object alive.
template <class T>
class Ptr {
public:
    Ptr() = default;
    Ptr(std::nullptr_t) {}
    Ptr(T* p) : m_p(p) { if (m_p) m_p->retain(); }
    Ptr(const Ptr& o) : Ptr(o.m_p) {}
    Ptr(Ptr&& o) noexcept : m_p(std::exchange(o.m_p, nullptr)) {}
    template <class U>
    Ptr(const Ptr<U>& o) : Ptr(o.get()) {}
    ~Ptr() { if (m_p) m_p->release(); }

    Ptr& operator=(Ptr o) noexcept { std::swap(m_p, o.m_p); return *this; }

    T* get() const { return m_p; }
    T* operator->() const { return m_p; }
    T& operator*() const { return *m_p; }
    explicit operator bool() const { return m_p != nullptr; }
    operator T*() const { return m_p; }
    void reset() { Ptr().swap(*this); }
    void swap(Ptr& o) noexcept { std::swap(m_p, o.m_p); }

    // Takes over a reference the caller already owns (count not raised).
    static Ptr adopt(T* p) { Ptr r; r.m_p = p; return r; }

private:
    T* m_p = nullptr;
};

template <class T, class... Args>
Ptr<T> makeRef(Args&&... args) {
    return Ptr<T>::adopt(new T(std::forward<Args>(args)...));
}

}  // namespace engine
