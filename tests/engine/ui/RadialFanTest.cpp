/*
 * Checks the pure geometry of the radial sweep in a unit square with y up, without a director or
 * textures. A table compares point count, end point and covered area for chosen percentages, and a
 * sweep in steps of 5 checks that the area keeps growing. Both measure the fan with fanArea.
 */
#include "engine/ui/RadialFan.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine {
namespace {

// Adds up the triangles between the first point and each neighbouring pair. The absolute value
// makes clockwise and reversed fans count alike; fewer than three points give 0. For 12.5% the
// sides are (0, 0.5) and (0.5, 0.5), so the area is 0.125.
float fanArea(const std::vector<Vec2>& fan) {
    float area = 0.f;
    for (size_t i = 2; i < fan.size(); ++i) {
        const Vec2 a = fan[i - 1] - fan[0];
        const Vec2 b = fan[i] - fan[0];
        area += std::fabs(a.x * b.y - a.y * b.x) * 0.5f;
    }
    return area;
}

struct FanCase {
    float percentage;
    Vec2 midpoint;
    bool reverse;
    size_t points;  // midpoint included
    Vec2 last;      // where the hand stands
    float area;     // of the unit square
};

// The percentage is a share of the angle, not of the area: with the midpoint at x = 0.25, half a
// turn covers everything to its right, 0.75. A hand that stops exactly on a corner must not add
// that corner twice, so 12.5% has 3 points.
TEST(RadialFan, RevealsClockwiseFromTwelveOClock) {
    const FanCase cases[] = {
        {25.f, {0.5f, 0.5f}, false, 4, {1.f, 0.5f}, 0.25f},   // top, top-right, right edge
        {50.f, {0.5f, 0.5f}, false, 5, {0.5f, 0.f}, 0.5f},    // down to 6 o'clock
        {12.5f, {0.5f, 0.5f}, false, 3, {1.f, 1.f}, 0.125f},  // exactly to the corner
        {100.f, {0.5f, 0.5f}, false, 7, {0.5f, 1.f}, 1.f},    // closed at the top
        {150.f, {0.5f, 0.5f}, false, 7, {0.5f, 1.f}, 1.f},    // clamped to a full turn
        {25.f, {0.5f, 0.5f}, true, 4, {0.f, 0.5f}, 0.25f},    // reversed: to 9 o'clock
        {50.f, {0.25f, 0.5f}, false, 5, {0.25f, 0.f}, 0.75f},  // the score arc's midpoint
        {25.f, {0.25f, 0.5f}, false, 4, {1.f, 0.5f}, 0.375f},
    };
    for (const FanCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.percentage << "% mid (" << c.midpoint.x << ", " << c.midpoint.y
                                        << ") reverse " << c.reverse);
        const auto fan = radialFan(c.percentage, c.midpoint, c.reverse);
        ASSERT_EQ(fan.size(), c.points);
        EXPECT_EQ(fan[0], c.midpoint);
        EXPECT_NEAR(fan[1].x, c.midpoint.x, 1e-5f);
        EXPECT_NEAR(fan[1].y, 1.f, 1e-5f);
        EXPECT_NEAR(fan.back().x, c.last.x, 1e-5f);
        EXPECT_NEAR(fan.back().y, c.last.y, 1e-5f);
        EXPECT_NEAR(fanArea(fan), c.area, 1e-4f);
    }
}

TEST(RadialFan, NothingAtZeroOrInvalid) {
    EXPECT_TRUE(radialFan(0.f, {0.5f, 0.5f}, false).empty());
    EXPECT_TRUE(radialFan(-5.f, {0.5f, 0.5f}, false).empty());
    // NaN compares false with everything, so a plain "not above zero" test by comparison with <=
    // would let it through.
    EXPECT_TRUE(radialFan(std::nanf(""), {0.5f, 0.5f}, false).empty());
}

TEST(RadialFan, AreaGrowsWithThePercentage) {
    float previous = 0.f;
    // Multiples of 5 are exact in a float, so the last round really is 100 and leaves the full
    // square in `previous`.
    for (float p = 5.f; p <= 100.f; p += 5.f) {
        SCOPED_TRACE(p);
        const float area = fanArea(radialFan(p, {0.3f, 0.7f}, false));
        EXPECT_GT(area, previous);
        previous = area;
        for (const Vec2& v : radialFan(p, {0.3f, 0.7f}, false)) {
            EXPECT_GE(v.x, 0.f);
            EXPECT_LE(v.x, 1.f);
            EXPECT_GE(v.y, 0.f);
            EXPECT_LE(v.y, 1.f);
        }
    }
    EXPECT_NEAR(previous, 1.f, 1e-4f);
}

}  // namespace
}  // namespace engine
