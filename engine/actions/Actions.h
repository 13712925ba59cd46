#pragma once
// Every action and ease. Factories return autoreleased actions; give them to
// Node::runAction or to a composite (which retains them).
//
// Sections: interval actions (move, Bézier, scale, rotate, fade, tint) |
// instants (show, hide, place, flip, remove, calls) | composites (sequence,
// spawn, repeat, speed) | eases.
//
// Time: durations in seconds; an action that finishes writes its exact end
// value; zero duration jumps to the end on the first step; a sequence hands
// the time left over by one step to the next, so a call after DelayTime(0.5)
// runs on the first frame at or after 0.5 s.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <type_traits>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/actions/Easing.h"
#include "engine/base/Types.h"

namespace engine {

// ---- interval actions --------------------------------------------------------

// Moves by a delta. Moves stack: changes made to the position by others while
// it runs are kept.
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Vec2 m_delta;
    Vec2 m_start;
    Vec2 m_end;
    Vec2 m_previous;
};

class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, const Vec2& position);
    void startWithTarget(Node* target) override;

private:
    Vec2 m_destination;
};

struct ccBezierConfig {
    Vec2 endPosition;
    Vec2 controlPoint_1;
    Vec2 controlPoint_2;
};

// Cubic Bézier relative to the start position.
class BezierBy : public ActionInterval {
public:
    static BezierBy* create(float duration, const ccBezierConfig& config);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    ccBezierConfig m_config;  // relative to the start
    Vec2 m_start;
    Vec2 m_end;
    Vec2 m_previous;
};

// Cubic Bézier in the parent's space.
class BezierTo : public BezierBy {
public:
    static BezierTo* create(float duration, const ccBezierConfig& config);
    void startWithTarget(Node* target) override;

private:
    ccBezierConfig m_absolute;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale) { return create(duration, scale, scale); }
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float m_endX = 1.f, m_endY = 1.f;
    float m_startX = 1.f, m_startY = 1.f;
};

// Multiplies the start scale.
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float scale) { return create(duration, scale, scale); }
    static ScaleBy* create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;

private:
    float m_byX = 1.f, m_byY = 1.f;
};

// Turns the shorter way to an angle (degrees, clockwise).
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float m_destination = 0.f;
    float m_start = 0.f;
    float m_diff = 0.f;
};

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float deltaDegrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float m_delta = 0.f;
    float m_start = 0.f;
};

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    uint8_t m_to = 255;
    uint8_t m_from = 255;
};

// To opacity 255.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
};

// To opacity 0.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
};

class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, uint8_t r, uint8_t g, uint8_t b);
    static TintTo* create(float duration, const Color3B& color) { return create(duration, color.r, color.g, color.b); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Color3B m_to;
    Color3B m_from;
};

class TintBy : public ActionInterval {
public:
    static TintBy* create(float duration, int16_t deltaR, int16_t deltaG, int16_t deltaB);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    int16_t m_dr = 0, m_dg = 0, m_db = 0;
    int16_t m_fromR = 0, m_fromG = 0, m_fromB = 0;
};

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
};

// ---- instants ------------------------------------------------------------------

class Show : public ActionInstant {
public:
    static Show* create();

protected:
    void execute() override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();

protected:
    void execute() override;
};

class ToggleVisibility : public ActionInstant {
public:
    static ToggleVisibility* create();

protected:
    void execute() override;
};

// Removes the target from its parent (with clean-up by default).
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);

protected:
    void execute() override;

private:
    bool m_cleanup = true;
};

class Place : public ActionInstant {
public:
    static Place* create(const Vec2& position);

protected:
    void execute() override;

private:
    Vec2 m_position;
};

// Flips a Sprite horizontally / vertically (no effect on other nodes).
class FlipX : public ActionInstant {
public:
    static FlipX* create(bool flipped);

protected:
    void execute() override;

private:
    bool m_flipped = false;
};

class FlipY : public ActionInstant {
public:
    static FlipY* create(bool flipped);

protected:
    void execute() override;

private:
    bool m_flipped = false;
};

// Calls a function. The action's target stays alive until the call has run;
// another object the function uses can be held with the second form (or a
// Ptr captured in the function).
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> function);
    // Retains `keepAlive` until the action is destroyed.
    static CallFunc* create(Ref* keepAlive, std::function<void()> function);

protected:
    void execute() override;

private:
    std::function<void()> m_function;
    Ptr<Ref> m_keepAlive;
};

// Calls a function with the target node.
class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(std::function<void(Node*)> function);

protected:
    void execute() override;

private:
    std::function<void(Node*)> m_function;
};

// ---- composites -------------------------------------------------------------------

// Runs its actions one after the other. Sequence::create(a, b, c) and
// Sequence::create({a, b, c}); null entries (a trailing nullptr) are ignored.
// Null when no action is given.
class Sequence : public ActionInterval {
public:
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions) {
        return createFrom(actions.begin(), actions.size());
    }
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions) {
        return createFrom(actions.data(), actions.size());
    }
    template <class... A>
        requires(sizeof...(A) > 0 && (std::is_convertible_v<A, FiniteTimeAction*> && ...))
    static Sequence* create(A... actions) {
        FiniteTimeAction* const list[] = {static_cast<FiniteTimeAction*>(actions)...};
        return createFrom(list, sizeof...(A));
    }
    ~Sequence() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    static Sequence* createFrom(FiniteTimeAction* const* actions, std::size_t count);
    // One step: its action (retained) and when it starts and ends, in seconds
    // from the sequence's start (a step starts where the one before ended).
    struct Step {
        FiniteTimeAction* action;
        double start;
        double end;
    };
    std::vector<Step> m_steps;
    std::size_t m_current = 0;
    bool m_currentStarted = false;
};

// Runs its actions together; lasts as long as the longest.
class Spawn : public ActionInterval {
public:
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions) {
        return createFrom(actions.begin(), actions.size());
    }
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions) {
        return createFrom(actions.data(), actions.size());
    }
    template <class... A>
        requires(sizeof...(A) > 0 && (std::is_convertible_v<A, FiniteTimeAction*> && ...))
    static Spawn* create(A... actions) {
        FiniteTimeAction* const list[] = {static_cast<FiniteTimeAction*>(actions)...};
        return createFrom(list, sizeof...(A));
    }
    ~Spawn() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    static Spawn* createFrom(FiniteTimeAction* const* actions, std::size_t count);
    struct Part {
        FiniteTimeAction* action;  // retained
        bool finished;
    };
    std::vector<Part> m_parts;
};

// Runs an action `times` times back to back.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    ~Repeat() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    FiniteTimeAction* m_inner = nullptr;  // retained
    unsigned m_times = 1;
    unsigned m_completed = 0;
};

// Restarts an interval action each time it ends, handing on the time it ran
// over. Never done.
class RepeatForever : public ActionInterval {
public:
    static RepeatForever* create(ActionInterval* action);
    ~RepeatForever() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }

private:
    ActionInterval* m_inner = nullptr;  // retained
};

// Runs an action at `speed` times real time. Done when the action is.
class Speed : public Action {
public:
    static Speed* create(ActionInterval* action, float speed);
    ~Speed() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override;
    float getSpeed() const { return m_speed; }
    void setSpeed(float speed) { m_speed = speed; }

private:
    ActionInterval* m_inner = nullptr;  // retained
    float m_speed = 1.f;
};

// ---- eases --------------------------------------------------------------------------

// Wraps an interval action and bends its progress with a curve.
class ActionEase : public ActionInterval {
public:
    ~ActionEase() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    ActionInterval* getInnerAction() const { return m_inner; }

protected:
    bool initWithAction(ActionInterval* action);
    virtual float ease(float t) const = 0;
    ActionInterval* m_inner = nullptr;  // retained
};

#define ENGINE_DECLARE_EASE(Name)                                  \
    class Name : public ActionEase {                               \
    public:                                                        \
        static Name* create(ActionInterval* action);               \
                                                                   \
    protected:                                                     \
        float ease(float t) const override;                        \
    };

#define ENGINE_DECLARE_RATE_EASE(Name, DefaultRate)                            \
    class Name : public ActionEase {                                           \
    public:                                                                    \
        static Name* create(ActionInterval* action, float rate = DefaultRate); \
        float getRate() const { return m_rate; }                               \
                                                                               \
    protected:                                                                 \
        float ease(float t) const override;                                    \
        float m_rate = DefaultRate;                                            \
    };

ENGINE_DECLARE_RATE_EASE(EaseIn, 2.f)
ENGINE_DECLARE_RATE_EASE(EaseOut, 2.f)
ENGINE_DECLARE_RATE_EASE(EaseInOut, 2.f)
ENGINE_DECLARE_EASE(EaseExponentialIn)
ENGINE_DECLARE_EASE(EaseExponentialOut)
ENGINE_DECLARE_EASE(EaseExponentialInOut)
ENGINE_DECLARE_EASE(EaseSineIn)
ENGINE_DECLARE_EASE(EaseSineOut)
ENGINE_DECLARE_EASE(EaseSineInOut)
ENGINE_DECLARE_EASE(EaseBackIn)
ENGINE_DECLARE_EASE(EaseBackOut)
ENGINE_DECLARE_EASE(EaseBackInOut)
ENGINE_DECLARE_EASE(EaseBounceIn)
ENGINE_DECLARE_EASE(EaseBounceOut)
ENGINE_DECLARE_EASE(EaseBounceInOut)
// The period is in units of the action's progress (0.3 = 30 % of it).
ENGINE_DECLARE_RATE_EASE(EaseElasticIn, 0.3f)
ENGINE_DECLARE_RATE_EASE(EaseElasticOut, 0.3f)
ENGINE_DECLARE_RATE_EASE(EaseElasticInOut, 0.3f)

#undef ENGINE_DECLARE_EASE
#undef ENGINE_DECLARE_RATE_EASE

}  // namespace engine
