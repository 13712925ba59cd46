// Calls the board makes into rules that later work brings. Each waits for
// the piece of work that enables it; none may be dropped silently.

#include <gtest/gtest.h>

TEST(LaterRules, AcceptedSwapOnAWitchLevelPlaysTheCharactersIdle) {
    GTEST_SKIP() << "needs the play screen's character (Character::idle1)";
}
