#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/base/Types.h"

namespace engine {
namespace {

// The inline rounding must give what std::lround clamped to a byte gives,
// halves away from zero included: fades and tints are recorded frame by frame.
TEST(RoundToByteTest, MatchesTheLibraryRounding) {
    const struct {
        float value;
        int expected;
    } cases[] = {
        {0.f, 0},          {0.49999997f, 0}, {0.5f, 1},     {1.5f, 2},      {2.5f, 3},
        {127.49999f, 127}, {127.5f, 128},    {254.5f, 255}, {255.4f, 255},  {255.5f, 255},
        {300.f, 255},      {1e10f, 255},     {-0.f, 0},     {-0.4f, 0},     {-0.5f, 0},
        {-3.f, 0},         {-1e10f, 0},      {8388607.5f, 255},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(int(roundToByte(c.value)), c.expected);
        EXPECT_EQ(int(roundToByte(c.value)), int(std::clamp(std::lround(c.value), 0l, 255l)));
    }
}

}  // namespace
}  // namespace engine
