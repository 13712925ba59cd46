#pragma once
// The frame clock's fan-out: per-frame updates, interval callbacks by key and
// target, pause/resume per target, a time scale, and a thread-safe queue of
// functions run on the main thread at the start of the next frame.
//
// Time comes only from update(dt): with whole 1/60 s frames a callback due
// "after 0.5 s" runs on frame 30 on every machine. A callback added during an
// update first counts time from the next frame. Targets are not retained:
// nodes unschedule themselves when they are cleaned up or destroyed.

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class ActionManager;
class Node;

class Scheduler {
public:
    // Repeat count meaning "for ever".
    static constexpr unsigned REPEAT_FOREVER = std::numeric_limits<unsigned>::max() - 1;
    // Update priority of the action manager: before every node update.
    static constexpr int PRIORITY_SYSTEM = std::numeric_limits<int>::min();

    using Callback = std::function<void(float)>;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Calls `callback(interval)` every `interval` seconds (0 = every frame, with
    // the frame's dt) repeat + 1 times, the first after `delay` seconds (the
    // first after `interval` when delay is 0). Scheduling an existing key of
    // the same target replaces its timing. paused = true pauses the whole
    // target (as pauseTarget does); false leaves its pause state alone.
    void schedule(Callback callback, void* target, float interval, unsigned repeat, float delay,
                  bool paused, const std::string& key);
    void schedule(Callback callback, void* target, float interval, bool paused, const std::string& key) {
        schedule(std::move(callback), target, interval, REPEAT_FOREVER, 0.f, paused, key);
    }
    // The same for a node, which is held for the length of each call (a
    // callback may remove its own node).
    void schedule(Callback callback, Node* target, float interval, unsigned repeat, float delay, bool paused,
                  const std::string& key);
    void unschedule(const std::string& key, void* target);
    bool isScheduled(const std::string& key, const void* target) const;
    // Removes the timers and the update of `target`.
    void unscheduleAllForTarget(void* target);
    void unscheduleAll();

    // Calls node->update(dt) every frame, lower priority first.
    void scheduleUpdate(Node* node, int priority, bool paused);
    // A per-frame function for a non-node target.
    void scheduleUpdate(void* target, Callback callback, int priority, bool paused);
    void unscheduleUpdate(void* target);

    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(const void* target) const;

    // dt multiplier for everything the scheduler drives (1 = real time).
    void setTimeScale(float scale) { m_timeScale = scale; }
    float getTimeScale() const { return m_timeScale; }

    // Thread-safe: queues `function` for the main thread's next frame.
    void runOnMainThread(std::function<void()> function);
    // Runs the queued functions (the director does it at the start of a frame).
    void runQueuedFunctions();
    bool hasQueuedFunctions() const;
    // Drops the queued functions unrun (a reset of the engine).
    void discardQueuedFunctions();

    // The action manager is stepped first in every update.
    void setActionManager(ActionManager* manager) { m_actionManager = manager; }

    // Advances one frame by dt seconds (times the time scale).
    void update(float dt);

    // True when no update, unpaused timer or queued function is pending.
    bool isIdle() const;

private:
    struct Timer;
    struct UpdateEntry;
    Timer* findTimer(const std::string& key, const void* target) const;
    bool targetPaused(const void* target) const;
    void fire(Timer& timer, float dt);
    void compact();

    std::vector<std::unique_ptr<Timer>> m_timers;
    std::vector<std::unique_ptr<UpdateEntry>> m_updates;  // sorted by priority
    std::vector<const void*> m_pausedTargets;
    ActionManager* m_actionManager = nullptr;
    float m_timeScale = 1.f;
    uint64_t m_serial = 0;
    bool m_updating = false;
    bool m_needsCompact = false;

    mutable std::mutex m_queueMutex;
    std::vector<std::function<void()>> m_queue;
    std::vector<std::function<void()>> m_running;
};

}  // namespace engine
