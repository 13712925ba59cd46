#pragma once
// Base classes of timed actions. An action changes its target over time; the
// action manager steps it once per frame with the frame's dt (seconds).
//
// Contract for subclasses: startWithTarget() captures start values; update(t)
// applies progress t (0..1, eases may overshoot) and must write the exact end
// value at t = 1; step(dt) advances time. Instants act once per start.

#include <cstdint>

#include "engine/base/Ref.h"

namespace engine {

class Node;

class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    // Called by the action manager (or a composite) when the action starts.
    virtual void startWithTarget(Node* target);
    // Called when the action finishes or is removed; forgets the target.
    virtual void stop();
    // Advances the action by dt seconds.
    virtual void step(float dt) = 0;
    // Applies progress t in [0, 1].
    virtual void update(float t) { (void)t; }
    virtual bool isDone() const { return true; }
    // True while the action only stands by, changing nothing until code tells
    // it to (a layout timeline standing on a frame); the frame loop may then
    // sleep. Ordinary actions are never standing by.
    virtual bool isStandingBy() const { return false; }

    // Stops this action on its target (the same as target->stopAction(this)).
    void stopOnTarget();

    Node* getTarget() const { return m_target; }
    Node* getOriginalTarget() const { return m_originalTarget; }
    int getTag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    // Engine internal: the manager's frame serial when it was added.
    uint64_t addedSerial = 0;

protected:
    Action() = default;
    Node* m_target = nullptr;          // not retained; the action manager holds it
    Node* m_originalTarget = nullptr;
    int m_tag = INVALID_TAG;
};

// An action with a known length (possibly zero).
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return m_duration; }
    void setDuration(float seconds) { m_duration = seconds; }

protected:
    float m_duration = 0.f;
};

// Runs over time: progress = elapsed / duration; zero duration jumps to the end.
class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return m_done; }
    // Seconds run so far (may exceed the duration on the last step; the
    // surplus is the leftover a repeat hands on).
    double getElapsed() const { return m_elapsed; }

    // Two times closer than this count as equal (frame sums in float).
    static constexpr double TIME_EPSILON = 1e-5;

protected:
    bool initWithDuration(float seconds);
    double m_elapsed = 0.0;
    bool m_done = false;
};

// Acts at once, on its first step.
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void update(float t) override;
    bool isDone() const override { return m_fired; }

protected:
    // The instant's effect; runs once per start.
    virtual void execute() = 0;
    bool m_fired = false;
};

}  // namespace engine
