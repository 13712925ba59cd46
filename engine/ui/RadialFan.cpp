/*
 * Computes the outline that a clock hand sweeps in the unit square. radialFan() starts with the
 * midpoint and the top point, adds the corners whose sweepAngle() lies before the hand, and ends
 * with boundaryPoint(), where the hand meets an edge.
 */
#include "engine/ui/RadialFan.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace engine {

namespace {

constexpr float kTurn = 2.f * std::numbers::pi_v<float>;

// Sweep angle of `p` seen from `mid`: 0 straight up, growing with the sweep.
float sweepAngle(Vec2 mid, Vec2 p, bool reverse) {
    const float dx = reverse ? mid.x - p.x : p.x - mid.x;
    // Passing x first measures from straight up instead of from the right: seen from (0.5, 0.5),
    // the corner (1, 0) is at 135 degrees.
    float a = std::atan2(dx, p.y - mid.y);
    if (a < 0.f) a += kTurn;
    return a;
}

// Where the hand at `angle` leaves the square.
Vec2 boundaryPoint(Vec2 mid, float angle, bool reverse) {
    const Vec2 d{reverse ? -std::sin(angle) : std::sin(angle), std::cos(angle)};
    // The nearest edge wins. A direction component near zero is skipped, as dividing by it would
    // give a huge or undefined distance.
    float t = std::numeric_limits<float>::max();
    if (d.x > 1e-6f) t = std::min(t, (1.f - mid.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, -mid.x / d.x);
    if (d.y > 1e-6f) t = std::min(t, (1.f - mid.y) / d.y);
    if (d.y < -1e-6f) t = std::min(t, -mid.y / d.y);
    const Vec2 p = mid + d * t;
    return {std::clamp(p.x, 0.f, 1.f), std::clamp(p.y, 0.f, 1.f)};
}

}  // namespace

std::vector<Vec2> radialFan(float percentage, Vec2 midpoint, bool reverse) {
    if (!(percentage > 0.f)) return {};  // also rejects NaN
    const float fraction = std::min(percentage, 100.f) / 100.f;
    const Vec2 mid{std::clamp(midpoint.x, 0.f, 1.f), std::clamp(midpoint.y, 0.f, 1.f)};
    const Vec2 top{mid.x, 1.f};
    // Corners in sweep order from 12 o'clock.
    const Vec2 clockwise[4] = {{1.f, 1.f}, {1.f, 0.f}, {0.f, 0.f}, {0.f, 1.f}};
    const Vec2 counter[4] = {{0.f, 1.f}, {0.f, 0.f}, {1.f, 0.f}, {1.f, 1.f}};
    const Vec2* corners = reverse ? counter : clockwise;

    std::vector<Vec2> fan{mid, top};
    // A full turn ends exactly on the top point, not on a rounded hand position.
    if (fraction >= 1.f) {
        for (int i = 0; i < 4; ++i) fan.push_back(corners[i]);
        fan.push_back(top);
        return fan;
    }
    const float hand = fraction * kTurn;
    for (int i = 0; i < 4; ++i) {
        const float a = sweepAngle(mid, corners[i], reverse);
        // At 30 % the hand is at 108 degrees, so from the centre only the 45 degree corner is
        // added. A corner exactly under the hand is left to boundaryPoint(), which avoids adding
        // it twice.
        if (a > 0.f && a < hand) fan.push_back(corners[i]);
    }
    fan.push_back(boundaryPoint(mid, hand, reverse));
    return fan;
}

}  // namespace engine
