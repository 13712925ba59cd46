// Calls the board makes into rules that later work brings. Each waits for
// the piece of work that enables it; none may be dropped silently.

#include <gtest/gtest.h>

TEST(LaterRules, FullUmbrellaClearsTheBoardOnAQuietTick) {
    GTEST_SKIP() << "needs the umbrella piece (CandyUmbrella, blocker pieces)";
}

TEST(LaterRules, UmbrellaNextToAMatchRecordsTheMatchedType) {
    GTEST_SKIP() << "needs the umbrella piece (CandyUmbrella, blocker pieces)";
}

TEST(LaterRules, CreateObjectMakesKeysRoomsAndUmbrellasWithTheirOwnClasses) {
    GTEST_SKIP() << "needs CandyKey, CandyRoom and CandyUmbrella (blocker pieces)";
}

TEST(LaterRules, EveryRemovalLetsTheFishesCheckWhetherTheyRise) {
    GTEST_SKIP() << "needs CandyFish::checkFishUp (blocker pieces)";
}

TEST(LaterRules, RemovedLockMakesEveryLockGroupCheckItsBreak) {
    GTEST_SKIP() << "needs CandyLockGroup::checkBreak (static blockers)";
}

TEST(LaterRules, AcceptedSwapOnAWitchLevelPlaysTheCharactersIdle) {
    GTEST_SKIP() << "needs the play screen's character (Character::idle1)";
}
