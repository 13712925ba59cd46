/*
 * Answers time queries from an installed source or, when that is empty, from the system clock;
 * seconds and the default seed derive from the same reading.
 */
#include "engine/base/Clock.h"

#include <atomic>
#include <chrono>
#include <mutex>

namespace engine {
namespace {

struct ClockState {
    std::mutex mutex;
    std::function<int64_t()> millisSource;  // empty = the system clock
    std::atomic<bool> hasSeed{false};
    std::atomic<int64_t> seed{0};
};

ClockState& state() {
    static ClockState s;
    return s;
}

int64_t systemMillis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

int64_t WallClock::nowMillis() {
    ClockState& s = state();
    std::function<int64_t()> source;
    {
        // Copied under the lock but called after it is released, so a source may itself call set()
        // without deadlocking.
        std::lock_guard lock(s.mutex);
        source = s.millisSource;
    }
    return source ? source() : systemMillis();
}

int64_t WallClock::now() {
    // Floor division so a clock set before 1970 still rounds toward the past.
    const int64_t ms = nowMillis();
    // -1 ms gives -((1 + 999) / 1000) = -1, where plain division would give 0.
    return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}

void WallClock::set(std::function<int64_t()> millisSinceEpoch) {
    ClockState& s = state();
    std::lock_guard lock(s.mutex);
    s.millisSource = std::move(millisSinceEpoch);
}

void WallClock::setSeedOverride(int64_t seed) {
    ClockState& s = state();
    s.seed.store(seed);
    // Set after the value, so a thread that sees the flag also sees a stored seed.
    s.hasSeed.store(true);
}

bool WallClock::hasSeedOverride() { return state().hasSeed.load(); }

int64_t WallClock::seed() {
    ClockState& s = state();
    return s.hasSeed.load() ? s.seed.load() : now();
}

}  // namespace engine
