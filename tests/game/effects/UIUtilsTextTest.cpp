/*
 * Checks four UI helpers: digit grouping, the angle between two points, text splitting and
 * resource paths. The first three run a table of inputs and expected results in a loop, each row
 * under a SCOPED_TRACE so that a failure names the row. The tests share no state, so their order
 * does not matter.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "game/effects/UIUtils.h"

namespace {

struct CommaCase {
    int value;
    const char* expected;
};

TEST(CommaStr, GroupsOfThreeFromTheRight) {
    const CommaCase cases[] = {
        {0, "0"},           {7, "7"},           {99, "99"},           {999, "999"},
        {1000, "1,000"},    {12345, "12,345"},  {100000, "100,000"},  {999999, "999,999"},
        {1000000, "1,000,000"}, {1234567, "1,234,567"}, {INT_MAX, "2,147,483,647"},
        {-1000, "-1,000"},  {-999, "-999"},     {INT_MIN, "-2,147,483,648"},
    };
    for (const CommaCase& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(getCommaStr(c.value), c.expected);
    }
}

struct AngleCase {
    engine::Vec2 from;
    engine::Vec2 to;
    float expected;
};

// Angles are degrees from the positive x axis towards positive y: (0, 5) gives 90 and (0, -5)
// gives 270. Two equal points give 0.
TEST(WatchAngle, QuadrantsAndAxes) {
    const AngleCase cases[] = {
        {{0, 0}, {1, 1}, 45.f},    {{0, 0}, {-1, 1}, 135.f},  {{0, 0}, {-1, -1}, 225.f},
        {{0, 0}, {1, -1}, 315.f},  {{0, 0}, {0, 5}, 90.f},    {{0, 0}, {0, -5}, 270.f},
        {{0, 0}, {0, 0}, 0.f},     {{0, 0}, {-3, 0}, 180.f},  {{0, 0}, {3, 0}, 0.f},
        {{10, 10}, {11, 11}, 45.f}, {{5, 5}, {5, 1}, 270.f},  {{0, 0}, {1, -1e-30f}, 0.f},
    };
    for (const AngleCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.to.x - c.from.x << ", " << c.to.y - c.from.y << ")");
        const float a = watchAngle(c.from, c.to);
        EXPECT_NEAR(a, c.expected, 1e-3f);
        EXPECT_GE(a, 0.f);
        // The bound is strict because of the row (1, -1e-30): its raw angle is a tiny negative
        // number, and adding 360 to it in float rounds to exactly 360, where 0 is expected.
        EXPECT_LT(a, 360.f);
    }
}

struct SplitCase {
    const char* text;
    const char* separator;
    std::vector<std::string> expected;
};

// The separator matches only as a whole, so "a:b" split by "::" stays one piece, and an empty
// separator returns the text undivided.
TEST(ComponentsSeparatedByString, DropsEmptyPieces) {
    const SplitCase cases[] = {
        {"a,,b,", ",", {"a", "b"}},
        {"abc", ",", {"abc"}},
        {"", ",", {}},
        {",", ",", {}},
        {",a", ",", {"a"}},
        {"1,2,3", ",", {"1", "2", "3"}},
        {"x::y::::z", "::", {"x", "y", "z"}},
        {"a:b", "::", {"a:b"}},
        {"N1|O1|", "|", {"N1", "O1"}},
        {"abc", "", {"abc"}},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "'" << c.text << "' by '" << c.separator << "'");
        EXPECT_EQ(componentsSeparatedByString(c.text, c.separator), c.expected);
    }
}

TEST(ResPath, PathIsUnchanged) {
    EXPECT_EQ(getResPath("pic/jewels_common/N1.png"), "pic/jewels_common/N1.png");
    EXPECT_EQ(getResPath(""), "");
}

}  // namespace
