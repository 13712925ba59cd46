// The designed bands and the plan file the catalogue reads them from.

#include <gtest/gtest.h>

#include <string>

#include "tools/lab/CataloguePlan.h"

// Pins the two halves of the plan: the mapping from a win rate to a difficulty band, and the
// parser that turns a text of JSON lines into a map of levels plus a list of problems. The band
// test asks the same question through bandOfWinRate, bandNamed and isInBand, so the three lookups
// cannot drift apart. The parser test mixes good and bad lines in one text and checks both results
// of the single call.
TEST(CataloguePlanTest, AWinRateFallsInOneBandWithItsLowEdgeIncluded) {
    struct Case {
        double winRate;
        const char* band;  // null: below every band
    };
    // Low edges are paired with a value just beneath: 0.60 is comfortable, 0.5999 is medium. A low
    // edge rounded or compared with > instead of >= fails here.
    const Case cases[] = {
        {1.0, "comfortable"}, {0.60, "comfortable"}, {0.5999, "medium"}, {0.40, "medium"}, {0.3999, "hard"},
        {0.15, "hard"},       {0.1499, "very_hard"}, {0.05, "very_hard"}, {0.0499, nullptr}, {0.0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.winRate);
        const DifficultyBand* band = bandOfWinRate(c.winRate);
        if (!c.band) {
            EXPECT_EQ(band, nullptr);
            continue;
        }
        ASSERT_NE(band, nullptr);
        EXPECT_STREQ(band->name, c.band);
        EXPECT_TRUE(isInBand(*bandNamed(c.band), c.winRate));
        // Bands must not overlap, so the other ones have to reject the rate. Comparing addresses
        // works only while bandOfWinRate returns an element of difficultyBands() itself, not a
        // copy.
        for (const DifficultyBand& other : difficultyBands()) {
            if (&other == band) continue;
            EXPECT_FALSE(isInBand(other, c.winRate)) << other.name;
        }
    }
}

TEST(CataloguePlanTest, BadLinesAreSkippedAndNamedAndTheFirstLineOfALevelIsKept) {
    const LevelPlan plan = parseLevelPlan(
        "{\"level\":1,\"band\":\"comfortable\",\"new\":[\"B1\",\"O1\"],\"families\":[\"B1\"],\"mode\":0}\n"
        "\n"
        "not json\n"
        "{\"band\":\"hard\"}\n"
        "{\"level\":0,\"band\":\"hard\"}\n"
        "{\"level\":3,\"band\":\"impossible\"}\n"
        "{\"level\":4,\"band\":\"hard\",\"new\":\"B1\"}\n"
        "{\"level\":1,\"band\":\"hard\"}\n"
        "{\"level\":5,\"band\":\"very_hard\"}");
    ASSERT_EQ(plan.levels.size(), 2u);
    EXPECT_STREQ(plan.levels.at(1).band->name, "comfortable") << "the first line of level 1 is kept";
    EXPECT_EQ(plan.levels.at(1).taught, (std::vector<std::string>{"B1", "O1"}));
    EXPECT_STREQ(plan.levels.at(5).band->name, "very_hard") << "the last line needs no newline";
    EXPECT_TRUE(plan.levels.at(5).taught.empty());
    const char* named[] = {"line 3", "line 4", "line 5", "line 6", "line 7", "line 8"};
    ASSERT_EQ(plan.problems.size(), std::size(named));
    for (std::size_t i = 0; i < std::size(named); ++i) EXPECT_NE(plan.problems[i].find(named[i]), std::string::npos) << plan.problems[i];
}
