/*
 * Drives each frame in a fixed order: update() scales the time, steps the action manager, then
 * walks the per-frame entries by priority and last the keyed timers, which call out through
 * fire(). Callbacks can schedule and remove while those walks run, because a removal then just
 * marks its entry and a new entry goes at the end; compact() erases and re-sorts once the walks
 * are over. m_updating tells the other methods which case they are in, and m_serial keeps entries
 * added during a frame from running in it. The function queue has its own lock and is run by
 * runQueuedFunctions(), not by update().
 */
#include "engine/scheduler/Scheduler.h"

#include <algorithm>

#include "engine/actions/ActionManager.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {
constexpr double kEps = 1e-5;  // frame sums in float land a hair either side
}

// One keyed callback. elapsed is the time not yet paid out in calls: a call subtracts the delay or
// interval it used up and leaves the remainder. While useDelay is set, the timer waits for delay
// instead of interval.
struct Scheduler::Timer {
    Callback callback;
    void* target = nullptr;
    Node* node = nullptr;  // the target when it is a node (held during calls)
    std::string key;
    double interval = 0.0;
    double delay = 0.0;
    unsigned repeat = 0;
    unsigned executed = 0;
    double elapsed = 0.0;
    bool useDelay = false;
    bool paused = false;
    bool removed = false;
    // The frame in which the timer was added from inside update(), else 0. m_serial is at least 1
    // when the loops compare it, so a 0 does not hold the timer back.
    uint64_t addedSerial = 0;
};

struct Scheduler::UpdateEntry {
    void* target = nullptr;
    Node* node = nullptr;  // calls node->update(dt) when set
    Callback callback;     // otherwise this
    int priority = 0;
    bool paused = false;
    bool removed = false;
    uint64_t addedSerial = 0;
};

Scheduler::Scheduler() = default;
// Defined here because the unique_ptr members need the complete Timer and UpdateEntry, which the
// header just declares.
Scheduler::~Scheduler() = default;

// Skips timers marked removed, so a key counts as free at once, even though its old timer stays in
// m_timers until compact().
Scheduler::Timer* Scheduler::findTimer(const std::string& key, const void* target) const {
    for (const auto& t : m_timers)
        if (!t->removed && t->target == target && t->key == key) return t.get();
    return nullptr;
}

bool Scheduler::targetPaused(const void* target) const {
    return std::find(m_pausedTargets.begin(), m_pausedTargets.end(), target) != m_pausedTargets.end();
}

void Scheduler::schedule(Callback callback, void* target, float interval, unsigned repeat, float delay, bool paused,
                         const std::string& key) {
    // Must come before targetPaused() is read below, so that the new timer starts paused too.
    if (paused) pauseTarget(target);
    Timer* timer = findTimer(key, target);
    if (timer && m_updating) {
        // Its callback may be the one running now: retire it, make a new one.
        timer->removed = true;
        m_needsCompact = true;
        timer = nullptr;
    }
    if (!timer) {
        m_timers.push_back(std::make_unique<Timer>());
        timer = m_timers.back().get();
        timer->target = target;
        timer->key = key;
    }
    // Outside an update an existing timer is overwritten in place: it restarts from zero but keeps
    // its position in m_timers and so its turn among the timers.
    timer->callback = std::move(callback);
    timer->interval = interval > 0.f ? interval : 0.0;
    timer->delay = delay > 0.f ? delay : 0.0;
    timer->useDelay = delay > 0.f;
    timer->repeat = repeat;
    timer->executed = 0;
    timer->elapsed = 0.0;
    timer->paused = targetPaused(target);
    timer->addedSerial = m_updating ? m_serial : 0;
}

void Scheduler::schedule(Callback callback, Node* target, float interval, unsigned repeat, float delay, bool paused,
                         const std::string& key) {
    schedule(std::move(callback), static_cast<void*>(target), interval, repeat, delay, paused, key);
    // The shared overload knows the target as a bare pointer; the node is filled in afterwards so
    // that fire() can hold it during calls.
    if (Timer* t = findTimer(key, target)) t->node = target;
}

void Scheduler::unschedule(const std::string& key, void* target) {
    if (Timer* t = findTimer(key, target)) {
        // A callback may unschedule its own timer. Erasing it here would destroy the function
        // object that is still executing, so during an update it is just marked.
        t->removed = true;
        m_needsCompact = true;
        if (!m_updating) compact();
    }
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const { return findTimer(key, target) != nullptr; }

void Scheduler::unscheduleAllForTarget(void* target) {
    bool any = false;
    for (auto& t : m_timers) {
        if (t->target == target && !t->removed) {
            t->removed = true;
            any = true;
        }
    }
    for (auto& u : m_updates) {
        if (u->target == target && !u->removed) {
            u->removed = true;
            any = true;
        }
    }
    // The pause is forgotten along with the entries; otherwise a new object at the same address
    // would start out paused.
    auto it = std::find(m_pausedTargets.begin(), m_pausedTargets.end(), target);
    if (it != m_pausedTargets.end()) m_pausedTargets.erase(it);
    if (any) {
        m_needsCompact = true;
        if (!m_updating) compact();
    }
}

void Scheduler::unscheduleAll() {
    for (auto& t : m_timers) t->removed = true;
    for (auto& u : m_updates) u->removed = true;
    m_pausedTargets.clear();
    m_needsCompact = true;
    if (!m_updating) compact();
}

void Scheduler::scheduleUpdate(Node* node, int priority, bool paused) {
    scheduleUpdate(static_cast<void*>(node), nullptr, priority, paused);
    for (auto& u : m_updates)
        if (u->target == node && !u->removed) u->node = node;
}

// A second call for a scheduled target keeps the old callback and priority, though paused = true
// still takes effect. To change the priority, unschedule first.
void Scheduler::scheduleUpdate(void* target, Callback callback, int priority, bool paused) {
    if (paused) pauseTarget(target);
    for (auto& u : m_updates) {
        if (u->target == target && !u->removed) return;  // already scheduled
    }
    auto entry = std::make_unique<UpdateEntry>();
    entry->target = target;
    entry->callback = std::move(callback);
    entry->priority = priority;
    entry->paused = targetPaused(target);
    entry->addedSerial = m_updating ? m_serial : 0;
    // Stable by priority: equal priorities run in the order scheduled.
    auto pos = std::upper_bound(m_updates.begin(), m_updates.end(), priority,
                                [](int p, const std::unique_ptr<UpdateEntry>& e) { return p < e->priority; });
    if (m_updating) {
        // Inserting would shift the entries the running loop indexes; new
        // entries wait at the end until the compaction re-sorts them.
        m_updates.push_back(std::move(entry));
        m_needsCompact = true;
    } else {
        m_updates.insert(pos, std::move(entry));
    }
}

void Scheduler::unscheduleUpdate(void* target) {
    for (auto& u : m_updates) {
        if (u->target == target && !u->removed) {
            u->removed = true;
            m_needsCompact = true;
        }
    }
    if (m_needsCompact && !m_updating) compact();
}

// The target is remembered even when it has no entries yet, so whatever is scheduled for it later
// starts paused. A paused timer gathers no time and resumes with the elapsed it had.
void Scheduler::pauseTarget(void* target) {
    if (!targetPaused(target)) m_pausedTargets.push_back(target);
    for (auto& t : m_timers)
        if (t->target == target) t->paused = true;
    for (auto& u : m_updates)
        if (u->target == target) u->paused = true;
}

void Scheduler::resumeTarget(void* target) {
    auto it = std::find(m_pausedTargets.begin(), m_pausedTargets.end(), target);
    if (it == m_pausedTargets.end()) return;
    m_pausedTargets.erase(it);
    for (auto& t : m_timers)
        if (t->target == target) t->paused = false;
    for (auto& u : m_updates)
        if (u->target == target) u->paused = false;
}

bool Scheduler::isTargetPaused(const void* target) const { return targetPaused(target); }

void Scheduler::runOnMainThread(std::function<void()> function) {
    std::lock_guard<std::mutex> lock(m_queueMutex);
    m_queue.push_back(std::move(function));
}

bool Scheduler::hasQueuedFunctions() const {
    std::lock_guard<std::mutex> lock(m_queueMutex);
    return !m_queue.empty();
}

void Scheduler::discardQueuedFunctions() {
    // Swapped out under the lock but destroyed after it is released: destroying a function
    // destroys its captures, and one that queued something from its destructor would deadlock on
    // the mutex.
    std::vector<std::function<void()>> dropped;
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        dropped.swap(m_queue);
    }
}

void Scheduler::runQueuedFunctions() {
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        if (m_queue.empty()) return;
        // The functions run from m_running with the lock released, so they can call
        // runOnMainThread() themselves and other threads are not blocked meanwhile.
        m_running.swap(m_queue);
    }
    // Functions queued while these run wait for the next frame.
    for (auto& f : m_running)
        if (f) f();
    m_running.clear();
}

void Scheduler::update(float rawDt) {
    const float dt = rawDt * m_timeScale;
    // Raised before anything runs, so entries added by actions, updates or timers in this frame
    // carry this serial and are skipped below.
    ++m_serial;
    m_updating = true;

    if (m_actionManager) m_actionManager->update(dt);

    // Indexed, with the size read anew on each pass, because a callback may append and reallocate
    // the vector. The entry itself is on the heap and does not move.
    for (std::size_t i = 0; i < m_updates.size(); ++i) {
        UpdateEntry* u = m_updates[i].get();
        if (u->removed || u->paused || u->addedSerial == m_serial) continue;
        if (u->node) {
            Ptr<Node> keep(u->node);  // update() may remove the node
            const detail::AmbientScope ambient(u->node->isAmbient());
            u->node->update(dt);
        } else if (u->callback) {
            u->callback(dt);
        }
    }

    for (std::size_t i = 0; i < m_timers.size(); ++i) {
        // Timers live on the heap and removal waits for compact(), so `t`
        // stays valid while its callback runs (a re-schedule during an update
        // makes a new timer instead of overwriting this one).
        Timer* t = m_timers[i].get();
        if (t->removed || t->paused || t->addedSerial == m_serial) continue;
        t->elapsed += double(dt);
        if (t->useDelay) {
            if (t->elapsed + kEps < t->delay) continue;
            // Only the delay is taken off, so the overshoot counts towards the first interval:
            // with a delay of 0.5 and 0.52 elapsed, 0.02 carries over.
            t->elapsed -= t->delay;
            t->useDelay = false;
            fire(*t, float(t->delay));
            if (t->removed) continue;
        }
        if (t->interval <= 0.0) {
            t->elapsed = 0.0;
            fire(*t, dt);  // every frame, with the frame's dt
            continue;
        }
        // Bounded catch-up: a long frame runs a short interval a few times.
        for (int n = 0; n < 64 && !t->removed && t->elapsed + kEps >= t->interval; ++n) {
            // With interval 0.1 and 0.35 elapsed this makes three calls and leaves about 0.05.
            // Time beyond 64 calls also stays in elapsed and is worked off in later frames.
            t->elapsed -= t->interval;
            fire(*t, float(t->interval));
        }
    }

    m_updating = false;
    if (m_needsCompact) compact();
}

void Scheduler::fire(Timer& t, float dt) {
    ++t.executed;
    // With repeat = 2 the third call makes executed 3 and retires the timer. It is marked before
    // the callback runs, so the callback can schedule the same key again and get a fresh timer.
    if (t.repeat != REPEAT_FOREVER && t.executed > t.repeat) {
        t.removed = true;
        m_needsCompact = true;
    }
    Ptr<Node> keep(t.node);
    const detail::AmbientScope ambient(t.node && t.node->isAmbient());
    if (t.callback) t.callback(dt);
}

void Scheduler::compact() {
    m_needsCompact = false;
    std::erase_if(m_timers, [](const std::unique_ptr<Timer>& t) { return t->removed; });
    std::erase_if(m_updates, [](const std::unique_ptr<UpdateEntry>& u) { return u->removed; });
    // Entries added during the update sit at the end in the order scheduled; a stable sort moves
    // them to their priority and keeps that order among equals.
    std::stable_sort(m_updates.begin(), m_updates.end(),
                     [](const std::unique_ptr<UpdateEntry>& a, const std::unique_ptr<UpdateEntry>& b) {
                         return a->priority < b->priority;
                     });
}

// Paused entries do not count as work, and the action manager is not consulted.
bool Scheduler::isIdle() const {
    for (const auto& u : m_updates)
        if (!u->removed && !u->paused) return false;
    for (const auto& t : m_timers)
        if (!t->removed && !t->paused) return false;
    return !hasQueuedFunctions();
}

}  // namespace engine
