#pragma once
// Geometry of a radial reveal: the part of a picture uncovered by a hand that
// starts at 12 o'clock above the midpoint and sweeps clockwise (or
// counter-clockwise when reversed) through a percentage of a full turn.

#include <vector>

#include "engine/base/Types.h"

namespace engine {

// Points of the revealed part of the unit square [0, 1]^2 as a triangle fan:
// [0] is the midpoint (clamped into the square), then the boundary points in
// sweep order, from the top point to where the hand stands (the top point
// again at 100 %). Empty at 0 % or below; above 100 % counts as 100 %.
std::vector<Vec2> radialFan(float percentage, Vec2 midpoint, bool reverse);

}  // namespace engine
