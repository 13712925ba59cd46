#pragma once
// The one place the program reads the wall clock (random seeds, daily-bonus
// and reminder clocks). Frame time never comes from here: the director counts
// frames. Tests install a fixed clock.

#include <cstdint>
#include <functional>

namespace engine {

class WallClock {
public:
    // Seconds since the Unix epoch.
    static int64_t now();
    // Milliseconds since the Unix epoch.
    static int64_t nowMillis();
    // Replaces the clock (null restores the system clock). Returns milliseconds.
    static void set(std::function<int64_t()> millisSinceEpoch);
    // A fixed seed from the command line replaces every seed the game makes.
    static void setSeedOverride(int64_t seed);
    static bool hasSeedOverride();
    // The seed override when set, otherwise now().
    static int64_t seed();
};

}  // namespace engine
