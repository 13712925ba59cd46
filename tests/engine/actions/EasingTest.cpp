/*
 * Checks the easing curves against numbers worked out from their formulas, and at both ends. One
 * table feeds both tests: the first compares each curve at the row's own t, the second takes only
 * the function and calls it at 0 and 1. A new row is therefore covered by both.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/actions/Easing.h"

namespace engine {
namespace {

// The std::function lets plain curves share the table with lambdas that fix a second argument,
// such as the rate.
struct Point {
    const char* curve;
    std::function<float(float)> f;
    float t;
    float expected;
};

// Values from the curves' closed forms.
const Point kPoints[] = {
    {"easeIn rate 2", [](float t) { return easing::easeIn(t, 2.f); }, 0.5f, 0.25f},
    {"easeIn rate 3", [](float t) { return easing::easeIn(t, 3.f); }, 0.5f, 0.125f},
    {"easeOut rate 2", [](float t) { return easing::easeOut(t, 2.f); }, 0.25f, 0.5f},
    {"easeInOut rate 2 first half", [](float t) { return easing::easeInOut(t, 2.f); }, 0.25f, 0.125f},
    {"easeInOut rate 2 middle", [](float t) { return easing::easeInOut(t, 2.f); }, 0.5f, 0.5f},
    {"easeInOut rate 2 second half", [](float t) { return easing::easeInOut(t, 2.f); }, 0.75f, 0.875f},
    {"exponentialIn", easing::exponentialIn, 0.5f, 0.03125f},
    {"exponentialOut", easing::exponentialOut, 0.5f, 0.96875f},
    {"exponentialInOut", easing::exponentialInOut, 0.5f, 0.5f},
    {"sineIn", easing::sineIn, 0.5f, 0.29289322f},
    {"sineOut", easing::sineOut, 0.5f, 0.70710678f},
    {"sineInOut", easing::sineInOut, 0.25f, 0.14644661f},
    {"backIn dips below 0", easing::backIn, 0.5f, -0.0876975f},
    {"backOut overshoots 1", easing::backOut, 0.5f, 1.0876975f},
    {"backInOut middle", easing::backInOut, 0.5f, 0.5f},
    {"bounceOut first arc", easing::bounceOut, 0.2f, 0.3025f},
    {"bounceOut last arc", easing::bounceOut, 0.95f, 0.98453125f},
    {"bounceIn", easing::bounceIn, 0.8f, 0.6975f},
    {"elasticOut", [](float t) { return easing::elasticOut(t, 0.3f); }, 0.5f, 1.015625f},
    {"elasticIn", [](float t) { return easing::elasticIn(t, 0.3f); }, 0.5f, -0.015625f},
    {"elasticInOut middle", [](float t) { return easing::elasticInOut(t, 0.3f); }, 0.5f, 0.5f},
};

TEST(Easing, CurvesHitKnownPoints) {
    for (const Point& p : kPoints) {
        SCOPED_TRACE(p.curve);
        // For example easeOut at rate 2 is 0.25^(1/2) = 0.5, and exponentialIn at 0.5 is 2^-5 =
        // 0.03125. The tolerance covers float rounding.
        EXPECT_NEAR(p.f(p.t), p.expected, 1e-5f);
    }
}

TEST(Easing, EveryCurveStartsAtZeroAndEndsAtOneExactly) {
    for (const Point& p : kPoints) {
        SCOPED_TRACE(p.curve);
        // No tolerance here: the bare formula 2^(10(t - 1)) gives about 0.001 at t = 0, so such a
        // curve has to treat its ends separately.
        EXPECT_EQ(p.f(0.f), 0.f);
        EXPECT_EQ(p.f(1.f), 1.f);
    }
}

}  // namespace
}  // namespace engine
