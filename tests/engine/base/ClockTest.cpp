/*
 * Checks the replaceable wall clock: a function installed with WallClock::set supplies
 * milliseconds, and now() and seed() give whole seconds derived from it. The clock and the seed
 * override are shared by the whole process, so the fixture puts the system clock back after each
 * test.
 */
#include "engine/base/Clock.h"

#include <gtest/gtest.h>

#include <chrono>

namespace engine {
namespace {

class WallClockTest : public ::testing::Test {
protected:
    void TearDown() override { WallClock::set(nullptr); }
};

TEST_F(WallClockTest, AnInstalledClockReplacesTheSystemClock) {
    struct Case {
        int64_t millis;
        int64_t seconds;
    };
    // Seconds round down, not toward zero: -1001 ms is -1.001 s and gives -2, where plain integer
    // division would give -1.
    const Case cases[] = {
        {1'700'000'000'123, 1'700'000'000},
        {999, 0},
        {0, 0},
        {-1, -1},  // before 1970 rounds toward the past
        {-1000, -1},
        {-1001, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.millis);
        WallClock::set([&] { return c.millis; });
        EXPECT_EQ(WallClock::nowMillis(), c.millis);
        EXPECT_EQ(WallClock::now(), c.seconds);
    }
}

TEST_F(WallClockTest, NullRestoresTheSystemClock) {
    WallClock::set([] { return int64_t(5); });
    WallClock::set(nullptr);
    using namespace std::chrono;
    const int64_t system = duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
    // The two clocks are read at different moments, so the seconds may differ slightly.
    EXPECT_NEAR(double(WallClock::now()), double(system), 2.0);
}

// The override cannot be removed again; no other engine test reads the seed.
TEST_F(WallClockTest, SeedComesFromTheClockUntilOverridden) {
    // On a repeated run in one process the override already stands, so the first half is skipped.
    if (!WallClock::hasSeedOverride()) {
        WallClock::set([] { return int64_t(42'000); });
        EXPECT_EQ(WallClock::seed(), 42);
    }
    WallClock::setSeedOverride(-7);
    WallClock::set([] { return int64_t(99'000); });
    EXPECT_TRUE(WallClock::hasSeedOverride());
    EXPECT_EQ(WallClock::seed(), -7);
}

}  // namespace
}  // namespace engine
