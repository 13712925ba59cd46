/*
 * Keeps an action's target and clock: a start resets them, each step turns the elapsed seconds
 * into a progress for the subclass's update(), and a stop clears the target.
 */
#include "engine/actions/Action.h"

#include "engine/scene/Node.h"

namespace engine {

void Action::startWithTarget(Node* target) {
    m_target = target;
    m_originalTarget = target;
}

void Action::stop() { m_target = nullptr; }

void Action::stopOnTarget() {
    if (m_originalTarget) m_originalTarget->stopAction(this);
}

bool ActionInterval::initWithDuration(float seconds) {
    m_duration = seconds > 0.f ? seconds : 0.f;
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_elapsed = 0.0;
    m_done = false;
}

void ActionInterval::step(float dt) {
    m_elapsed += double(dt);
    const double duration = m_duration;
    float t = 1.f;
    // With a duration of 0.5, an elapsed 0.499995 already counts as the end and yields exactly t =
    // 1.
    if (duration <= 0.0 || m_elapsed >= duration - TIME_EPSILON) {
        m_done = true;
    } else {
        t = float(m_elapsed / duration);
    }
    update(t);
}

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_fired = false;
}

void ActionInstant::step(float dt) {
    (void)dt;
    update(1.f);
}

void ActionInstant::update(float t) {
    (void)t;
    if (m_fired || !m_target) return;
    // Set first, so an update() from inside execute() does not fire twice.
    m_fired = true;
    execute();
}

}  // namespace engine
