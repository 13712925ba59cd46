/*
 * Shapes an action's progress: each function maps a time fraction t to an eased fraction, holding
 * no state between calls. Apart from the linear one, every curve runs through a shared helper that
 * fixes the ends at 0 and 1, so the formulas only need to be right between them. Back and elastic
 * curves leave the 0 to 1 range on the way, so callers must accept such values.
 */
#include "engine/actions/Easing.h"

#include <cmath>
#include <numbers>

namespace engine::easing {

namespace {
constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBackOvershoot = 1.70158f;

// Pins the end points so rounding in a curve never leaves an action short.
template <class F>
float pinned(float t, F curve) {
    // Out-of-range t is clamped here too, which keeps pow away from negative bases.
    if (t <= 0.f) return 0.f;
    if (t >= 1.f) return 1.f;
    return curve(t);
}

// Four parabolas of equal curvature, each shifted so that neighbours meet at 1. The second is
// centred on 1.5/2.75, and half a unit either side adds 0.25 to its low point of 0.75.
float bounceTime(float t) {
    if (t < 1.f / 2.75f) return 7.5625f * t * t;
    if (t < 2.f / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}
}  // namespace

float linear(float t) { return t; }

float easeIn(float t, float rate) {
    return pinned(t, [rate](float x) { return std::pow(x, rate); });
}

float easeOut(float t, float rate) {
    // The inverse of easeIn at the same rate, so rate must not be 0. With rate 2, 0.25 gives 0.5.
    return pinned(t, [rate](float x) { return std::pow(x, 1.f / rate); });
}

float easeInOut(float t, float rate) {
    return pinned(t, [rate](float x) {
        x *= 2.f;
        if (x < 1.f) return 0.5f * std::pow(x, rate);
        return 1.f - 0.5f * std::pow(2.f - x, rate);
    });
}

float exponentialIn(float t) {
    // Starts near 2^-10, about 0.001, not 0; pinning supplies the exact 0.
    return pinned(t, [](float x) { return std::pow(2.f, 10.f * (x - 1.f)); });
}

float exponentialOut(float t) {
    return pinned(t, [](float x) { return 1.f - std::pow(2.f, -10.f * x); });
}

float exponentialInOut(float t) {
    return pinned(t, [](float x) {
        x *= 2.f;
        if (x < 1.f) return 0.5f * std::pow(2.f, 10.f * (x - 1.f));
        return 0.5f * (2.f - std::pow(2.f, -10.f * (x - 1.f)));
    });
}

float sineIn(float t) {
    return pinned(t, [](float x) { return 1.f - std::cos(x * kPi / 2.f); });
}

float sineOut(float t) {
    return pinned(t, [](float x) { return std::sin(x * kPi / 2.f); });
}

float sineInOut(float t) {
    return pinned(t, [](float x) { return -0.5f * (std::cos(kPi * x) - 1.f); });
}

float backIn(float t) {
    // Negative until x passes about 0.63; x = 0.5 gives roughly -0.088.
    return pinned(t, [](float x) { return x * x * ((kBackOvershoot + 1.f) * x - kBackOvershoot); });
}

float backOut(float t) {
    return pinned(t, [](float x) {
        x -= 1.f;
        return x * x * ((kBackOvershoot + 1.f) * x + kBackOvershoot) + 1.f;
    });
}

float backInOut(float t) {
    return pinned(t, [](float x) {
        const float o = kBackOvershoot * 1.525f;
        x *= 2.f;
        if (x < 1.f) return (x * x * ((o + 1.f) * x - o)) / 2.f;
        x -= 2.f;
        return (x * x * ((o + 1.f) * x + o)) / 2.f + 1.f;
    });
}

float bounceIn(float t) {
    return pinned(t, [](float x) { return 1.f - bounceTime(1.f - x); });
}

float bounceOut(float t) { return pinned(t, bounceTime); }

float bounceInOut(float t) {
    return pinned(t, [](float x) {
        if (x < 0.5f) return (1.f - bounceTime(1.f - x * 2.f)) * 0.5f;
        return bounceTime(x * 2.f - 1.f) * 0.5f + 0.5f;
    });
}

float elasticIn(float t, float period) {
    return pinned(t, [period](float x) {
        // A quarter-period shift makes the sine -1 at x = 0, so the curve arrives at exactly 1. A
        // zero period would divide by zero.
        const float s = period / 4.f;
        x -= 1.f;
        return -std::pow(2.f, 10.f * x) * std::sin((x - s) * 2.f * kPi / period);
    });
}

float elasticOut(float t, float period) {
    return pinned(t, [period](float x) {
        const float s = period / 4.f;
        return std::pow(2.f, -10.f * x) * std::sin((x - s) * 2.f * kPi / period) + 1.f;
    });
}

float elasticInOut(float t, float period) {
    return pinned(t, [period](float x) {
        const float s = period / 4.f;
        x = x * 2.f - 1.f;
        // Both halves give 0.5 at x = 0, so they join without a jump.
        if (x < 0.f) return -0.5f * std::pow(2.f, 10.f * x) * std::sin((x - s) * 2.f * kPi / period);
        return std::pow(2.f, -10.f * x) * std::sin((x - s) * 2.f * kPi / period) * 0.5f + 1.f;
    });
}

}  // namespace engine::easing
