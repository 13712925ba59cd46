/*
 * Turns a progress value into changes of a node and combines such actions into larger ones.
 * Starting an action captures what it needs of the node's current state, and update(t) computes
 * the new value from that capture; several write the stored end value itself at t = 1. Sequence,
 * Spawn, Repeat and the eases drive inner actions through update(), while RepeatForever and Speed
 * pass time on through step(). These wrappers retain what they hold and start and stop it
 * themselves. An inner action may end the whole by removing the node, so the composites with loops
 * test m_target again after running one.
 */
#include "engine/actions/Actions.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Assert.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace engine {

namespace {

// The factories keep no reference of their own, so whoever stores the result must retain it, as
// the composites below and the action manager do.
template <class T>
T* autoreleased(T* action) {
    action->autorelease();
    return action;
}

// Works in float because to - from may be negative: 200 to 100 at t = 0.25 gives 175.
uint8_t lerpByte(uint8_t from, uint8_t to, float t) {
    return roundToByte(float(from) + (float(to) - float(from)) * t);
}

uint8_t clampByte(float v) { return roundToByte(v); }

// Cubic Bézier for one axis. The weights sum to 1, at t = 0.5 they are 0.125, 0.375, 0.375 and
// 0.125, so the curve starts at a and ends at d while b and c only pull on it.
float bezierAt(float a, float b, float c, float d, float t) {
    const float u = 1.f - t;
    return u * u * u * a + 3.f * t * u * u * b + 3.f * t * t * u * c + t * t * t * d;
}

constexpr double kEps = ActionInterval::TIME_EPSILON;

}  // namespace

// ---- moves ----------------------------------------------------------------------

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    auto* a = new MoveBy;
    a->initWithDuration(duration);
    a->m_delta = delta;
    return autoreleased(a);
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // m_previous is the position this action last wrote; update() compares against it to notice
    // moves made by others.
    m_start = m_previous = target->getPosition();
    m_end = m_start + m_delta;
}

// Example: from x = 0 by 100, t = 0.5 writes 50. If something else then moves the node to 60, the
// difference of 10 shifts start and end to 10 and 110, and t = 0.6 writes 70.
void MoveBy::update(float t) {
    if (!m_target) return;
    // Keep what others did to the position meanwhile (moves stack).
    const Vec2 diff = m_target->getPosition() - m_previous;
    if (diff.x != 0.f || diff.y != 0.f) {
        m_start += diff;
        m_end += diff;
    }
    const Vec2 p = t == 1.f ? m_end : m_start + m_delta * t;
    m_target->setPosition(p);
    m_previous = p;
}

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    auto* a = new MoveTo;
    a->initWithDuration(duration);
    a->m_destination = position;
    return autoreleased(a);
}

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = m_previous = target->getPosition();
    // Worked out at each start, not in create(), so a repeated action measures from where the node
    // then stands.
    m_delta = m_destination - m_start;
    m_end = m_destination;
}

// ---- Bézier ---------------------------------------------------------------------

BezierBy* BezierBy::create(float duration, const ccBezierConfig& config) {
    auto* a = new BezierBy;
    a->initWithDuration(duration);
    a->m_config = config;
    return autoreleased(a);
}

// The config is relative to the start, so the end position is an offset here and the curve in
// update() begins at 0.
void BezierBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = m_previous = target->getPosition();
    m_end = m_start + m_config.endPosition;
}

void BezierBy::update(float t) {
    if (!m_target) return;
    // The same correction as in MoveBy::update(): a foreign shift moves the whole curve along
    // instead of being overwritten.
    const Vec2 diff = m_target->getPosition() - m_previous;
    if (diff.x != 0.f || diff.y != 0.f) {
        m_start += diff;
        m_end += diff;
    }
    Vec2 p;
    if (t == 1.f) {
        p = m_end;
    } else {
        const ccBezierConfig& c = m_config;
        p = m_start + Vec2(bezierAt(0.f, c.controlPoint_1.x, c.controlPoint_2.x, c.endPosition.x, t),
                           bezierAt(0.f, c.controlPoint_1.y, c.controlPoint_2.y, c.endPosition.y, t));
    }
    m_target->setPosition(p);
    m_previous = p;
}

BezierTo* BezierTo::create(float duration, const ccBezierConfig& config) {
    auto* a = new BezierTo;
    a->initWithDuration(duration);
    a->m_absolute = config;
    return autoreleased(a);
}

void BezierTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = m_previous = target->getPosition();
    // m_absolute stays untouched and the offsets are rebuilt from it, so a second start does not
    // subtract a start position twice.
    m_config.controlPoint_1 = m_absolute.controlPoint_1 - m_start;
    m_config.controlPoint_2 = m_absolute.controlPoint_2 - m_start;
    m_config.endPosition = m_absolute.endPosition - m_start;
    m_end = m_absolute.endPosition;
}

// ---- scale ----------------------------------------------------------------------

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    auto* a = new ScaleTo;
    a->initWithDuration(duration);
    a->m_endX = scaleX;
    a->m_endY = scaleY;
    return autoreleased(a);
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_startX = target->getScaleX();
    m_startY = target->getScaleY();
}

// Writes from the captured scale alone, so a scale set by others during the run is overwritten,
// unlike the moves above.
void ScaleTo::update(float t) {
    if (!m_target) return;
    if (t == 1.f) {
        m_target->setScale(m_endX, m_endY);
    } else {
        m_target->setScale(m_startX + (m_endX - m_startX) * t, m_startY + (m_endY - m_startY) * t);
    }
}

ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY) {
    auto* a = new ScaleBy;
    a->initWithDuration(duration);
    a->m_byX = scaleX;
    a->m_byY = scaleY;
    return autoreleased(a);
}

// The base start must run first, as the end is a multiple of the scale it captures. A node at 2
// scaled by 1.5 ends at 3, and a second run takes it to 4.5.
void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    m_endX = m_startX * m_byX;
    m_endY = m_startY * m_byY;
}

// ---- rotation -------------------------------------------------------------------

RotateTo* RotateTo::create(float duration, float degrees) {
    auto* a = new RotateTo;
    a->initWithDuration(duration);
    a->m_destination = degrees;
    return autoreleased(a);
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // fmod drops full turns but keeps the sign: 725 becomes 5 and -30 stays -30.
    m_start = std::fmod(target->getRotation(), 360.f);
    // From 350 to 10 the difference is -340, which the loops turn into +20, so the node turns on
    // to 370 instead of going back almost a full circle.
    m_diff = m_destination - m_start;
    // The shorter way round.
    while (m_diff > 180.f) m_diff -= 360.f;
    while (m_diff < -180.f) m_diff += 360.f;
}

void RotateTo::update(float t) {
    if (!m_target) return;
    if (t == 1.f) {
        // In that example the end is 370, far from 10, so 370 is kept and the stored angle does
        // not jump. When both agree within 0.001, the requested value replaces the rounded sum.
        const float end = m_start + m_diff;
        // Land on the asked angle itself when the turn arrives there.
        m_target->setRotation(std::fabs(end - m_destination) < 1e-3f ? m_destination : end);
    } else {
        m_target->setRotation(m_start + m_diff * t);
    }
}

RotateBy* RotateBy::create(float duration, float deltaDegrees) {
    auto* a = new RotateBy;
    a->initWithDuration(duration);
    a->m_delta = deltaDegrees;
    return autoreleased(a);
}

// The delta is not reduced to the shorter way, so 720 makes two full turns.
void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getRotation();
}

void RotateBy::update(float t) {
    if (m_target) m_target->setRotation(m_start + m_delta * t);
}

// ---- fades and tints -----------------------------------------------------------

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    auto* a = new FadeTo;
    a->initWithDuration(duration);
    a->m_to = opacity;
    return autoreleased(a);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The fade begins at whatever opacity the node has at that moment, so a fade to the value it
    // already has changes nothing visible but still takes its time.
    m_from = target->getOpacity();
}

void FadeTo::update(float t) {
    if (m_target) m_target->setOpacity(t == 1.f ? m_to : lerpByte(m_from, m_to, t));
}

FadeIn* FadeIn::create(float duration) {
    auto* a = new FadeIn;
    a->initWithDuration(duration);
    a->m_to = 255;
    return autoreleased(a);
}

FadeOut* FadeOut::create(float duration) {
    auto* a = new FadeOut;
    a->initWithDuration(duration);
    a->m_to = 0;
    return autoreleased(a);
}

TintTo* TintTo::create(float duration, uint8_t r, uint8_t g, uint8_t b) {
    auto* a = new TintTo;
    a->initWithDuration(duration);
    a->m_to = Color3B{r, g, b};
    return autoreleased(a);
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_from = target->getColor();
}

void TintTo::update(float t) {
    if (!m_target) return;
    if (t == 1.f) {
        m_target->setColor(m_to);
    } else {
        m_target->setColor(
            Color3B{lerpByte(m_from.r, m_to.r, t), lerpByte(m_from.g, m_to.g, t), lerpByte(m_from.b, m_to.b, t)});
    }
}

TintBy* TintBy::create(float duration, int16_t deltaR, int16_t deltaG, int16_t deltaB) {
    auto* a = new TintBy;
    a->initWithDuration(duration);
    a->m_dr = deltaR;
    a->m_dg = deltaG;
    a->m_db = deltaB;
    return autoreleased(a);
}

void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    const Color3B c = target->getColor();
    m_fromR = c.r;
    m_fromG = c.g;
    m_fromB = c.b;
}

// Each channel is computed from the captured colour, so rounding does not add up over the frames.
// The sum may leave the byte range, for example 200 + 100 = 300, and so goes through clampByte().
void TintBy::update(float t) {
    if (!m_target) return;
    m_target->setColor(Color3B{clampByte(float(m_fromR) + float(m_dr) * t), clampByte(float(m_fromG) + float(m_dg) * t),
                               clampByte(float(m_fromB) + float(m_db) * t)});
}

// Carries only a length; inside a sequence it pushes back the start of the steps after it.
DelayTime* DelayTime::create(float duration) {
    auto* a = new DelayTime;
    a->initWithDuration(duration);
    return autoreleased(a);
}

// ---- instants -----------------------------------------------------------------------

Show* Show::create() { return autoreleased(new Show); }
void Show::execute() { m_target->setVisible(true); }

Hide* Hide::create() { return autoreleased(new Hide); }
void Hide::execute() { m_target->setVisible(false); }

ToggleVisibility* ToggleVisibility::create() { return autoreleased(new ToggleVisibility); }
// Reads the state when it fires, so repeating it makes the node blink.
void ToggleVisibility::execute() { m_target->setVisible(!m_target->isVisible()); }

RemoveSelf* RemoveSelf::create(bool cleanup) {
    auto* a = new RemoveSelf;
    a->m_cleanup = cleanup;
    return autoreleased(a);
}
// Removal with cleanup may stop the very composite this instant runs in, which is why the
// composites test m_target after an update. The manager's reference keeps the node alive until the
// deferred release.
void RemoveSelf::execute() { m_target->removeFromParentAndCleanup(m_cleanup); }

Place* Place::create(const Vec2& position) {
    auto* a = new Place;
    a->m_position = position;
    return autoreleased(a);
}
void Place::execute() { m_target->setPosition(m_position); }

FlipX* FlipX::create(bool flipped) {
    auto* a = new FlipX;
    a->m_flipped = flipped;
    return autoreleased(a);
}
void FlipX::execute() {
    // A target that is not a Sprite is left as it is, and the instant still counts as done.
    if (auto* sprite = dynamic_cast<Sprite*>(m_target)) sprite->setFlippedX(m_flipped);
}

FlipY* FlipY::create(bool flipped) {
    auto* a = new FlipY;
    a->m_flipped = flipped;
    return autoreleased(a);
}
void FlipY::execute() {
    if (auto* sprite = dynamic_cast<Sprite*>(m_target)) sprite->setFlippedY(m_flipped);
}

CallFunc* CallFunc::create(std::function<void()> function) {
    auto* a = new CallFunc;
    a->m_function = std::move(function);
    return autoreleased(a);
}
CallFunc* CallFunc::create(Ref* keepAlive, std::function<void()> function) {
    CallFunc* a = create(std::move(function));
    a->m_keepAlive = keepAlive;
    return a;
}

void CallFunc::execute() {
    if (m_function) m_function();
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> function) {
    auto* a = new CallFuncN;
    a->m_function = std::move(function);
    return autoreleased(a);
}
void CallFuncN::execute() {
    // The node is passed in, so one function can serve actions on many nodes.
    if (m_function) m_function(m_target);
}

// ---- sequence ---------------------------------------------------------------------------

Sequence* Sequence::createFrom(FiniteTimeAction* const* actions, std::size_t count) {
    // Null entries (a trailing nullptr) are dropped.
    const auto given = std::count_if(actions, actions + count, [](const FiniteTimeAction* a) { return a != nullptr; });
    // With nothing to run the result is null, which callers must expect. It also means a Sequence
    // has at least one step, as update() relies on when it reads m_steps.back().
    if (given == 0) return nullptr;
    auto* s = new Sequence;
    s->m_steps.reserve(std::size_t(given));
    // Each step gets its place on a common time line: lengths 0.5, 0 and 1 become 0 to 0.5, 0.5 to
    // 0.5 and 0.5 to 1.5. The sum is kept in double so that long chains lose little to rounding.
    double total = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        FiniteTimeAction* a = actions[i];
        if (!a) continue;
        a->retain();
        const double start = total;
        total += double(a->getDuration());
        s->m_steps.push_back(Step{a, start, total});
    }
    s->initWithDuration(float(total));
    return autoreleased(s);
}

Sequence::~Sequence() {
    for (const Step& step : m_steps) step.action->release();
}

// Starts no step yet. update() starts each one when its turn comes, so it captures the state its
// predecessor left behind.
void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_current = 0;
    m_currentStarted = false;
}

void Sequence::stop() {
    // Only the step under way needs stopping: finished ones were stopped in update(), and later
    // ones have not been started.
    if (m_currentStarted && m_current < m_steps.size()) m_steps[m_current].action->stop();
    m_currentStarted = false;
    ActionInterval::stop();
}

// With steps 0 to 0.5 and 0.5 to 1.5, t = 0.8 means 1.2 seconds: the first step is finished and
// the second gets (1.2 - 0.5) / 1 = 0.7, in the same call. m_current only moves forward, so an
// ease that swings back does not undo finished steps.
void Sequence::update(float t) {
    // Taken from the last step and not from m_duration, whose float rounding could fall short of
    // that step's end.
    const double total = m_steps.back().end;
    const double now = t >= 1.f ? total : double(t) * double(m_duration);
    while (m_current < m_steps.size() && m_target) {
        const Step& step = m_steps[m_current];
        FiniteTimeAction* action = step.action;
        if (!m_currentStarted) {
            action->startWithTarget(m_target);
            m_currentStarted = true;
        }
        // An instant has equal start and end, so it is finished in the pass that reaches it and
        // the loop goes straight on.
        if (now + kEps >= step.end) {
            // This step is over: finish it exactly and hand the rest of the
            // time to the next one.
            action->update(1.f);
            // stop() has then already stopped this step and cleared m_currentStarted, so neither
            // may be done again here.
            if (!m_target) return;  // the step stopped this sequence
            action->stop();
            ++m_current;
            m_currentStarted = false;
            continue;
        }
        action->update(float((now - step.start) / (step.end - step.start)));
        return;
    }
}

// ---- spawn ------------------------------------------------------------------------------

Spawn* Spawn::createFrom(FiniteTimeAction* const* actions, std::size_t count) {
    const auto given = std::count_if(actions, actions + count, [](const FiniteTimeAction* a) { return a != nullptr; });
    if (given == 0) return nullptr;
    auto* s = new Spawn;
    s->m_parts.reserve(std::size_t(given));
    float longest = 0.f;
    for (std::size_t i = 0; i < count; ++i) {
        FiniteTimeAction* a = actions[i];
        if (!a) continue;
        a->retain();
        // The spawn lasts as long as its longest part; shorter ones finish on their own in
        // update().
        longest = std::max(longest, a->getDuration());
        s->m_parts.push_back(Part{a, false});
    }
    s->initWithDuration(longest);
    return autoreleased(s);
}

Spawn::~Spawn() {
    for (const Part& part : m_parts) part.action->release();
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    for (Part& part : m_parts) part.finished = false;
    // All parts start before any of them is updated, so they capture the same state of the node.
    for (Part& part : m_parts) part.action->startWithTarget(target);
}

void Spawn::stop() {
    // Finished parts were stopped in update() and must not be stopped a second time.
    for (Part& part : m_parts)
        if (!part.finished) part.action->stop();
    ActionInterval::stop();
}

void Spawn::update(float t) {
    const double now = t >= 1.f ? double(m_duration) : double(t) * double(m_duration);
    for (std::size_t i = 0; i < m_parts.size() && m_target; ++i) {
        if (m_parts[i].finished) continue;
        FiniteTimeAction* a = m_parts[i].action;
        const double d = a->getDuration();
        // t >= 1 finishes whatever is left, whatever the rounding; the zero test comes first and
        // also keeps the division below from dividing by zero.
        if (d <= 0.0 || now + kEps >= d || t >= 1.f) {
            m_parts[i].finished = true;
            a->update(1.f);
            if (!m_target) return;
            a->stop();
        } else {
            a->update(float(now / d));
        }
    }
}

// ---- repeat ------------------------------------------------------------------------------

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    if (!action) return nullptr;
    auto* r = new Repeat;
    action->retain();
    r->m_inner = action;
    r->m_times = times;
    // Zero times gives zero length, and then the inner action is neither started nor updated.
    r->initWithDuration(action->getDuration() * float(times));
    return autoreleased(r);
}

Repeat::~Repeat() {
    if (m_inner) m_inner->release();
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_completed = 0;
    if (m_times > 0) m_inner->startWithTarget(target);
}

void Repeat::stop() {
    // After the last round the inner action is already stopped and not started again, so there is
    // nothing left to stop.
    if (m_completed < m_times) m_inner->stop();
    ActionInterval::stop();
}

// With an inner length of 0.5 and 3 times, t = 0.8 means 1.2 seconds: two rounds are completed,
// and the third gets (1.2 - 1.0) / 0.5 = 0.4. One slow frame can thus finish several rounds.
void Repeat::update(float t) {
    const double inner = m_inner->getDuration();
    const double now = t >= 1.f ? inner * m_times : double(t) * inner * m_times;
    // An inner length of zero meets this test every time, so all rounds run in one update.
    while (m_completed < m_times && m_target && now + kEps >= inner * (m_completed + 1)) {
        m_inner->update(1.f);
        if (!m_target) return;
        m_inner->stop();
        ++m_completed;
        // A fresh start captures the node anew, so relative actions build on the round before.
        if (m_completed < m_times) m_inner->startWithTarget(m_target);
    }
    if (m_completed < m_times && m_target && inner > 0.0)
        m_inner->update(float((now - inner * m_completed) / inner));
}

RepeatForever* RepeatForever::create(ActionInterval* action) {
    if (!action) return nullptr;
    auto* r = new RepeatForever;
    action->retain();
    r->m_inner = action;
    // This is the length of one round. step() bypasses ActionInterval::step(), so m_done stays
    // false however long the action runs.
    r->initWithDuration(action->getDuration());
    return autoreleased(r);
}

RepeatForever::~RepeatForever() {
    if (m_inner) m_inner->release();
}

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_inner->startWithTarget(target);
}

void RepeatForever::stop() {
    m_inner->stop();
    ActionInterval::stop();
}

void RepeatForever::step(float dt) {
    m_inner->step(dt);
    // A bounded number of restarts per frame: a very short inner action
    // cannot stall the frame.
    for (int restarts = 0; restarts < 1000 && m_target && m_inner->isDone(); ++restarts) {
        // Read before the restart, which sets the elapsed time back to 0. At 0.45 of 0.5 seconds,
        // a dt of 0.1 leaves 0.05 for the next round, so the rhythm does not drift with the frame
        // rate.
        const double over = m_inner->getElapsed() - double(m_inner->getDuration());
        m_inner->stop();
        m_inner->startWithTarget(m_target);
        // A zero-length action runs once per frame; otherwise the time it ran
        // over goes to the next round.
        if (m_inner->getDuration() <= 0.f || over <= kEps) break;
        m_inner->step(float(over));
    }
}

// ---- speed -----------------------------------------------------------------------------------

Speed* Speed::create(ActionInterval* action, float speed) {
    if (!action) return nullptr;
    auto* s = new Speed;
    action->retain();
    s->m_inner = action;
    s->m_speed = speed;
    return autoreleased(s);
}

Speed::~Speed() {
    if (m_inner) m_inner->release();
}

void Speed::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_inner->startWithTarget(target);
}

void Speed::stop() {
    m_inner->stop();
    Action::stop();
}

// Scales time, not progress: at speed 2 an inner action of 1 second is over after 0.5. Its end is
// taken from the inner action's own clock through isDone().
void Speed::step(float dt) { m_inner->step(dt * m_speed); }

bool Speed::isDone() const { return m_inner->isDone(); }

// ---- eases ---------------------------------------------------------------------------------------

bool ActionEase::initWithAction(ActionInterval* action) {
    ENGINE_ASSERT(action != nullptr, "an ease needs an action");
    action->retain();
    m_inner = action;
    // The ease takes over the inner length, as it bends only the progress and not the running
    // time.
    return initWithDuration(action->getDuration());
}

ActionEase::~ActionEase() {
    if (m_inner) m_inner->release();
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_inner->startWithTarget(target);
}

void ActionEase::stop() {
    m_inner->stop();
    ActionInterval::stop();
}

// The inner action's own step() is not called, so its clock stands still and the ease alone
// decides when it is over. The curve must return exactly 1 at t = 1, or inner actions that compare
// with 1.f miss their exact end.
void ActionEase::update(float t) { m_inner->update(ease(t)); }

// Defines the factory and the curve of one ease. Null is turned away before initWithAction(),
// whose assertion would otherwise meet it.
#define ENGINE_DEFINE_EASE(Name, curve)                 \
    Name* Name::create(ActionInterval* action) {        \
        if (!action) return nullptr;                    \
        auto* e = new Name;                             \
        e->initWithAction(action);                      \
        return autoreleased(e);                         \
    }                                                   \
    float Name::ease(float t) const { return curve(t); }

// The same for curves with a parameter: the rate is kept in the object and passed as the second
// argument at each update.
#define ENGINE_DEFINE_RATE_EASE(Name, curve)                   \
    Name* Name::create(ActionInterval* action, float rate) {   \
        if (!action) return nullptr;                           \
        auto* e = new Name;                                    \
        e->initWithAction(action);                             \
        e->m_rate = rate;                                      \
        return autoreleased(e);                                \
    }                                                          \
    float Name::ease(float t) const { return curve(t, m_rate); }

// A new ease needs a line here and a class whose create() and ease() match the macro, including
// m_rate for the kind with a rate.
ENGINE_DEFINE_RATE_EASE(EaseIn, easing::easeIn)
ENGINE_DEFINE_RATE_EASE(EaseOut, easing::easeOut)
ENGINE_DEFINE_RATE_EASE(EaseInOut, easing::easeInOut)
ENGINE_DEFINE_EASE(EaseExponentialIn, easing::exponentialIn)
ENGINE_DEFINE_EASE(EaseExponentialOut, easing::exponentialOut)
ENGINE_DEFINE_EASE(EaseExponentialInOut, easing::exponentialInOut)
ENGINE_DEFINE_EASE(EaseSineIn, easing::sineIn)
ENGINE_DEFINE_EASE(EaseSineOut, easing::sineOut)
ENGINE_DEFINE_EASE(EaseSineInOut, easing::sineInOut)
ENGINE_DEFINE_EASE(EaseBackIn, easing::backIn)
ENGINE_DEFINE_EASE(EaseBackOut, easing::backOut)
ENGINE_DEFINE_EASE(EaseBackInOut, easing::backInOut)
ENGINE_DEFINE_EASE(EaseBounceIn, easing::bounceIn)
ENGINE_DEFINE_EASE(EaseBounceOut, easing::bounceOut)
ENGINE_DEFINE_EASE(EaseBounceInOut, easing::bounceInOut)
ENGINE_DEFINE_RATE_EASE(EaseElasticIn, easing::elasticIn)
ENGINE_DEFINE_RATE_EASE(EaseElasticOut, easing::elasticOut)
ENGINE_DEFINE_RATE_EASE(EaseElasticInOut, easing::elasticInOut)

}  // namespace engine
