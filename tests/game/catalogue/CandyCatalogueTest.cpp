/*
 * Checks the piece table g_CandyInfos and the functions that read it, mostly by comparing
 * hand-written case tables with the real rows in a loop. Table tests read rows by number, while
 * chain and colour tests first turn a code into a row number with getCandyTypeFromName and go on
 * from there. Row 0 is the "no piece" result of a lookup and also the end of most `next` chains.
 * Lookup tests use a fixture because a failed lookup leaves a message box record that quotes the
 * global level number. Tests of random results seed std::rand first so that their counts repeat.
 */
#include "game/catalogue/CandyCatalogue.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "engine/platform/MessageBox.h"
#include "game/catalogue/GameGlobals.h"
#include "game/catalogue/PieceTypes.h"

namespace {

// The expected columns of one table row. `type` is the row number used to reach it, so it has to
// be a valid index; the row's own `id` is compared in the test below instead.
struct RowCase {
    CANDY_TYPE type;
    const char* name;
    int score;
    CANDY_TYPE next;
    bool breakable;
    CANDY_KIND kind;
};

TEST(CandyCatalogue, EveryRowCarriesItsOwnIndexAndAUniqueCode) {
    std::set<std::string> codes;
    for (int i = 0; i < CANDY_TYPE_COUNT; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(g_CandyInfos[i].id, i);
        // insert().second is false when the code is already in the set, so a duplicate fails at
        // the later of the two rows.
        EXPECT_TRUE(codes.insert(g_CandyInfos[i].name).second) << g_CandyInfos[i].name;
        // With each `next` between 0 and CANDY_TYPE_COUNT - 1, code that follows the field from
        // any row can't leave the table.
        EXPECT_GE(g_CandyInfos[i].next, 0);
        EXPECT_LT(g_CandyInfos[i].next, CANDY_TYPE_COUNT);
        EXPECT_NE(g_CandyInfos[i].kind, 4) << "no piece lives in layer 4";
    }
}

TEST(CandyCatalogue, SpotCheckedRowsMatchTheTable) {
    // `next` is not simply the row above or below: 32 falls to 31, 42 goes up to 43, 79 returns to
    // 77, and 104 and 110 end on rows 9 and 8, which are ordinary pieces. Renumbering rows
    // therefore means updating these links too.
    const RowCase cases[] = {
        {0, "", 0, 0, false, KIND_NONE},
        {1, "N1", 60, 0, true, KIND_CANDY},
        {6, "N6", 60, 0, true, KIND_CANDY},
        {7, "N1H", 100, 0, true, KIND_CANDY},
        {9, "N1B", 100, 0, true, KIND_CANDY},
        {17, "N4V", 100, 0, true, KIND_CANDY},
        {24, "N6B", 100, 0, true, KIND_CANDY},
        {25, "N0L", 0, 0, true, KIND_CANDY},
        {26, "N0W", 0, 0, true, KIND_CANDY},
        {27, "BG1", 0, 0, true, KIND_CANDY},
        {28, "O2.1", 100, 0, true, KIND_BLOCKER},
        {32, "O2.5", 100, 31, true, KIND_BLOCKER},
        {33, "BK1", 100, 0, true, KIND_BLOCKER},
        {38, "BK6", 100, 37, true, KIND_BLOCKER},
        {39, "FOAM", 100, 0, true, KIND_BLOCKER},
        {40, "SAFE0", 100, 0, true, KIND_CANDY},
        {41, "SAFE1", 100, 40, false, KIND_CANDY},
        {42, "CANDLE0", 100, 43, true, KIND_BLOCKER},
        {43, "CANDLE1", 100, 0, false, KIND_BLOCKER},
        {44, "K1", 100, 0, true, KIND_CANDY},
        {49, "K6", 100, 0, true, KIND_CANDY},
        {50, "ROOM1", 100, 0, false, KIND_BLOCKER},
        {54, "ROOM5", 100, 53, false, KIND_BLOCKER},
        {55, "candy_milk", 0, 0, false, KIND_MILK},
        {56, "B1", 0, 0, true, KIND_FLOOR},
        {57, "B2", 0, 56, true, KIND_FLOOR},
        {58, "J", 0, 0, false, KIND_FLOOR},
        {59, "RB", 0, 0, true, KIND_FISH},
        {60, "O5", 0, 0, false, KIND_BLOCKER},
        {61, "O1", 0, 0, true, KIND_COVER},
        {62, "O3.1", 0, 63, true, KIND_BLOCKER},
        {79, "O3.6.2", 0, 77, true, KIND_BLOCKER},
        {80, "UM", 0, 0, true, KIND_BLOCKER},
        {81, "N0D.1", 200, 0, true, KIND_CANDY},
        {83, "N0D.3", 200, 0, true, KIND_CANDY},
        {84, "O4", 0, 0, false, KIND_BLOCKER},
        {85, "O7", 0, 0, false, KIND_BLOCKER},
        {86, "TN1", 0, 0, false, KIND_TUNNEL},
        {91, "TN6", 0, 0, false, KIND_TUNNEL},
        {92, "O6", 0, 0, false, KIND_BLOCKER},
        {93, "YARN", 0, 0, false, KIND_BLOCKER},
        {94, "YARN.1", 0, 0, true, KIND_BLOCKER},
        {96, "YARN.3", 0, 95, true, KIND_BLOCKER},
        {97, "O8", 0, 0, true, KIND_BLOCKER},
        {98, "O8.H1", 0, 0, true, KIND_BLOCKER},
        {101, "O8.H1.C1", 0, 0, true, KIND_BLOCKER},
        {104, "O8.H1.B1", 0, 9, true, KIND_BLOCKER},
        {110, "O8.H1.B3", 0, 8, true, KIND_BLOCKER},
        {115, "O8.H3.T1", 0, 114, true, KIND_BLOCKER},
        {116, "CH", 0, 0, false, KIND_CHAIN},
        {117, "L0", 0, 0, true, KIND_LOCK},
        {122, "L5", 0, 0, true, KIND_LOCK},
        {123, "WR", 0, 0, false, KIND_WALL_RIGHT},
        {124, "WT", 0, 0, false, KIND_WALL_TOP},
        {125, "ROUTE", 0, 0, false, KIND_ROUTE},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.name);
        const CandyInfo& row = g_CandyInfos[c.type];
        EXPECT_STREQ(row.name, c.name);
        EXPECT_EQ(row.score, c.score);
        EXPECT_EQ(row.next, c.next);
        EXPECT_EQ(row.breakable, c.breakable);
        EXPECT_EQ(row.kind, c.kind);
    }
}

// A multi-stage piece counts down through `next` until it is removed (or, for
// dirt hiding something, until it leaves what it hides).
struct ChainCase {
    const char* top;
    std::vector<std::string> stages;  // the codes seen after each hit; "" = removed
};

// The loader and the board name rows by these constants; a constant that
// slipped by one row would make a rule act on the wrong piece.
TEST(CandyCatalogue, NamedTypesAreTheRowsOfTheirCodes) {
    struct Named {
        CANDY_TYPE type;
        const char* code;
    };
    const Named named[] = {
        {pt::N1, "N1"},         {pt::N6, "N6"},         {pt::N1H, "N1H"},         {pt::N1V, "N1V"},
        {pt::N1B, "N1B"},       {pt::N6B, "N6B"},       {pt::N0L, "N0L"},         {pt::N0W, "N0W"},
        {pt::BG1, "BG1"},       {pt::O2_1, "O2.1"},     {pt::O2_3, "O2.3"},       {pt::BK1, "BK1"},
        {pt::BK6, "BK6"},       {pt::FOAM, "FOAM"},     {pt::SAFE0, "SAFE0"},     {pt::SAFE1, "SAFE1"},
        {pt::CANDLE0, "CANDLE0"}, {pt::CANDLE1, "CANDLE1"}, {pt::K1, "K1"},       {pt::K6, "K6"},
        {pt::ROOM1, "ROOM1"},   {pt::ROOM5, "ROOM5"},   {pt::CANDY_MILK, "candy_milk"}, {pt::B1, "B1"},
        {pt::B2, "B2"},         {pt::J, "J"},           {pt::RB, "RB"},           {pt::O5, "O5"},
        {pt::O1, "O1"},         {pt::O3_FIRST, "O3.1"}, {pt::O3_LAST, "O3.6.2"},  {pt::UM, "UM"},
        {pt::N0D_1, "N0D.1"},   {pt::N0D_2, "N0D.2"},   {pt::N0D_3, "N0D.3"},     {pt::O4, "O4"},
        {pt::O7, "O7"},         {pt::TN1, "TN1"},       {pt::TN6, "TN6"},         {pt::O6, "O6"},
        {pt::YARN, "YARN"},     {pt::YARN_1, "YARN.1"}, {pt::YARN_2, "YARN.2"},   {pt::YARN_3, "YARN.3"},
        {pt::O8_H1_C1, "O8.H1.C1"}, {pt::O8_H3_C1, "O8.H3.C1"}, {pt::O8_H1_B1, "O8.H1.B1"}, {pt::O8_H1_B2, "O8.H1.B2"},
        {pt::O8_H1_B3, "O8.H1.B3"}, {pt::CH, "CH"},     {pt::L0, "L0"},           {pt::L5, "L5"},
        {pt::WR, "WR"},         {pt::WT, "WT"},         {pt::ROUTE, "ROUTE"},
    };
    for (const Named& n : named) {
        SCOPED_TRACE(n.code);
        // Reads through candyInfo() rather than the array, so the constant and the accessor are
        // both checked against the code.
        EXPECT_STREQ(candyInfo(n.type).name, n.code);
    }
}

TEST(CandyCatalogue, MultiStageChainsCountDownToTheirEnd) {
    const ChainCase cases[] = {
        {"O2.5", {"O2.4", "O2.3", "O2.2", "O2.1", ""}},
        {"BK6", {"BK5", "BK4", "BK3", "BK2", "BK1", ""}},
        {"ROOM5", {"ROOM4", "ROOM3", "ROOM2", "ROOM1", ""}},
        {"YARN.3", {"YARN.2", "YARN.1", ""}},
        {"SAFE1", {"SAFE0", ""}},
        {"CANDLE0", {"CANDLE1", ""}},
        {"B2", {"B1", ""}},
        {"O8.H3", {"O8.H2", "O8.H1", ""}},
        {"O8.H3.C1", {"O8.H2.C1", "O8.H1.C1", ""}},
        {"O8.H3.B1", {"O8.H2.B1", "O8.H1.B1", "N1B"}},
        {"O8.H3.B2", {"O8.H2.B2", "O8.H1.B2", ""}},
        {"O8.H3.B3", {"O8.H2.B3", "O8.H1.B3", "N1V"}},
        {"O8.H3.T1", {"O8.H2.T1", "O8.H1.T1", ""}},
    };
    for (const ChainCase& c : cases) {
        SCOPED_TRACE(c.top);
        CANDY_TYPE type = getCandyTypeFromName(c.top);
        // A failed lookup gives 0, and stepping on from row 0 would only report misleading stage
        // errors. ASSERT leaves the whole test, so the chains after a bad one are not tried in
        // that run.
        ASSERT_NE(type, 0);
        for (const std::string& expected : c.stages) {
            // The step comes before the comparison, so `stages` leaves out the top itself. For
            // SAFE1 the first step goes from row 41 to row 40, SAFE0, and the second to row 0.
            type = g_CandyInfos[type].next;
            EXPECT_EQ(g_CandyInfos[type].name, expected);
        }
    }
}

// Unlike the chains above, these never reach row 0: three rows per colour form a ring. Colour 0
// runs 62, 63, 64 and back to 62; colour 5 runs 77, 78, 79 and back to 77.
TEST(CandyCatalogue, ColouredBoxesCycleWithinTheirColour) {
    for (int colour = 0; colour < 6; ++colour) {
        SCOPED_TRACE(colour);
        const std::string base = "O3." + std::to_string(colour + 1);
        const CANDY_TYPE first = getCandyTypeFromName(base);
        ASSERT_EQ(first, 62 + 3 * colour);
        const CANDY_TYPE second = g_CandyInfos[first].next;
        const CANDY_TYPE third = g_CandyInfos[second].next;
        EXPECT_EQ(g_CandyInfos[second].name, base + ".1");
        EXPECT_EQ(g_CandyInfos[third].name, base + ".2");
        EXPECT_EQ(g_CandyInfos[third].next, first);
    }
}

// Both ends of the range are included, so a family of one row has `first` equal to `last`.
struct FamilyCase {
    CANDY_TYPE first;
    CANDY_TYPE last;
    CANDY_KIND kind;
};

TEST(CandyCatalogue, EveryFamilyLivesInItsLayer) {
    // The ranges join without gaps from 1 to 125, so the layer of each row in that span is
    // checked. A piece inserted in the middle shifts the ranges after it.
    const FamilyCase cases[] = {
        {1, 27, KIND_CANDY},      {28, 39, KIND_BLOCKER},   {40, 41, KIND_CANDY},
        {42, 43, KIND_BLOCKER},   {44, 49, KIND_CANDY},     {50, 54, KIND_BLOCKER},
        {55, 55, KIND_MILK},      {56, 58, KIND_FLOOR},     {59, 59, KIND_FISH},
        {60, 60, KIND_BLOCKER},   {61, 61, KIND_COVER},     {62, 80, KIND_BLOCKER},
        {81, 83, KIND_CANDY},     {84, 85, KIND_BLOCKER},   {86, 91, KIND_TUNNEL},
        {92, 115, KIND_BLOCKER},  {116, 116, KIND_CHAIN},   {117, 122, KIND_LOCK},
        {123, 123, KIND_WALL_RIGHT}, {124, 124, KIND_WALL_TOP}, {125, 125, KIND_ROUTE},
    };
    for (const FamilyCase& c : cases) {
        for (CANDY_TYPE t = c.first; t <= c.last; ++t) {
            SCOPED_TRACE(g_CandyInfos[t].name);
            EXPECT_EQ(g_CandyInfos[t].kind, c.kind);
        }
    }
}

TEST(CandyCatalogue, SpecialsFollowColourThenShape) {
    const char shapes[] = {'H', 'V', 'B'};
    for (int colour = 0; colour < 6; ++colour) {
        for (int shape = 0; shape < 3; ++shape) {
            const std::string code = "N" + std::to_string(colour + 1) + shapes[shape];
            SCOPED_TRACE(code);
            // Three shapes per colour starting at row 7: for N4V, colour is 3 and shape is 1,
            // giving 7 + 9 + 1 = 17.
            EXPECT_EQ(g_CandyInfos[7 + 3 * colour + shape].name, code);
        }
    }
}

TEST(CandyCatalogue, ColourNames) {
    const char* expected[] = {"red", "orange", "yellow", "green", "blue", "purple"};
    for (int i = 0; i < 6; ++i) EXPECT_STREQ(g_strColorName[i], expected[i]);
}

// Channels are written as 0 to 255; the test scales them to the 0 to 1 range of Color4F.
struct ColourCase {
    const char* code;
    int r, g, b;
};

TEST(CandyCatalogue, CandyColourTintsTheWholeFamily) {
    // The tint follows the colour digit across plain pieces, specials and O3 boxes, so N1, N1H and
    // O3.1.2 share one. A digit alone is not enough: K1 and L1 have one and stay white.
    const ColourCase cases[] = {
        {"N1", 213, 26, 0},     {"N1H", 213, 26, 0},    {"N1B", 213, 26, 0},
        {"O3.1.2", 213, 26, 0}, {"N2V", 250, 145, 0},   {"O3.2", 250, 145, 0},
        {"N3", 255, 218, 0},    {"O3.3.1", 255, 218, 0}, {"N4B", 49, 198, 15},
        {"N5H", 33, 94, 235},   {"O3.5.2", 33, 94, 235}, {"N6", 167, 1, 249},
        {"O3.6.2", 167, 1, 249}, {"N0W", 255, 255, 255}, {"N0L", 255, 255, 255},
        {"BG1", 255, 255, 255}, {"K1", 255, 255, 255},  {"L1", 255, 255, 255},
    };
    for (const ColourCase& c : cases) {
        SCOPED_TRACE(c.code);
        const engine::Color4F colour = getCandyColor(getCandyTypeFromName(c.code));
        // The float divisor matters: 213 / 255 in integers would be 0, while 213 / 255.f is about
        // 0.835.
        EXPECT_FLOAT_EQ(colour.r, c.r / 255.f);
        EXPECT_FLOAT_EQ(colour.g, c.g / 255.f);
        EXPECT_FLOAT_EQ(colour.b, c.b / 255.f);
        EXPECT_FLOAT_EQ(colour.a, 1.f);
    }
    // Row 0 and numbers outside the table, below or above, give opaque white, so callers get a
    // usable colour for them.
    EXPECT_EQ(getCandyColor(0), (engine::Color4F{1.f, 1.f, 1.f, 1.f}));
    EXPECT_EQ(getCandyColor(-3), (engine::Color4F{1.f, 1.f, 1.f, 1.f}));
    EXPECT_EQ(getCandyColor(500), (engine::Color4F{1.f, 1.f, 1.f, 1.f}));
}

// The message records and g_nLevelIndex outlive a single test, so both are put back here. TearDown
// also runs after a failed ASSERT, which keeps a changed level number from reaching later tests.
class CandyNameLookup : public ::testing::Test {
protected:
    void SetUp() override {
        engine::MessageBox::clearRecords();
        m_savedLevel = g_nLevelIndex;
    }
    void TearDown() override {
        g_nLevelIndex = m_savedLevel;
        engine::MessageBox::clearRecords();
    }
    int m_savedLevel = 1;
};

struct NameCase {
    const char* code;
    CANDY_TYPE expected;
};

TEST_F(CandyNameLookup, KnownCodesAndShortFormsNeedNoMessage) {
    // Short forms resolve to a particular row: O2 gives 28 (O2.1) and B gives 56 (B1). O8 gives
    // 101, the O8.H1.C1 row, although row 97 carries the code O8 itself. N0R gives 0 like an
    // unknown code, but counts as known and raises no message.
    const NameCase cases[] = {
        {"N1", 1},      {"ROUTE", 125}, {"candy_milk", 55}, {"O8", 101}, {"O2", 28},
        {"B", 56},      {"B1", 56},     {"O2.1", 28},       {"O8.H1.C1", 101}, {"N0R", 0},
        {"O3.6.2", 79}, {"J", 58},      {"YARN", 93},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(getCandyTypeFromName(c.code), c.expected);
    }
    EXPECT_TRUE(engine::MessageBox::records().empty());
}

TEST_F(CandyNameLookup, DownItemsAreDrawnFromAllThreeKinds) {
    std::srand(7);
    std::set<CANDY_TYPE> seen;
    // If the three kinds come equally often, the chance that 200 draws miss one of them is
    // negligible, so a missing kind points to the choice itself.
    for (int i = 0; i < 200; ++i) {
        const CANDY_TYPE t = getCandyTypeFromName("N0D");
        ASSERT_GE(t, 81);
        ASSERT_LE(t, 83);
        seen.insert(t);
    }
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_TRUE(engine::MessageBox::records().empty());
}

TEST_F(CandyNameLookup, UnknownCodesGiveNoPieceAndOneMessage) {
    // Matching is exact: n1 fails on case, " N1" on the leading space, and O2.1.1 although it
    // begins with a known code.
    const char* unknown[] = {"N7", "N1X", "ROUTE1", "O2.1.1", "n1", "", "N0D.4", " N1", "O8.H4"};
    g_nLevelIndex = 42;
    for (const char* code : unknown) {
        SCOPED_TRACE(code);
        // Clearing for each code makes the count of one below belong to this lookup alone.
        engine::MessageBox::clearRecords();
        EXPECT_EQ(getCandyTypeFromName(code), 0);
        // ASSERT rather than EXPECT, because records()[0] must not be read when nothing was
        // recorded.
        ASSERT_EQ(engine::MessageBox::records().size(), 1u);
        EXPECT_EQ(engine::MessageBox::records()[0].title, "Message");
        EXPECT_EQ(engine::MessageBox::records()[0].message, std::string("Failed Find In 42 : ") + code);
    }
}

// --- weighted draw ----------------------------------------------------------

using Weights = std::array<int, CANDY_TYPE_COUNT>;

// Counts draws by type, while weights are indexed by type minus one: w[0] belongs to type 1. The
// result therefore has one more slot than the weights.
std::array<int, CANDY_TYPE_COUNT + 1> drawMany(const Weights& weights, int draws) {
    std::array<int, CANDY_TYPE_COUNT + 1> histogram{};
    for (int i = 0; i < draws; ++i) {
        const CANDY_TYPE t = getCandyIndex(weights);
        EXPECT_GE(t, 1);
        EXPECT_LT(t, CANDY_TYPE_COUNT);
        // The EXPECTs above report a bad type but carry on, so this check keeps it from writing
        // outside the histogram. ASSERT can't be used here because the function returns a value.
        if (t >= 0 && t <= CANDY_TYPE_COUNT) ++histogram[t];
    }
    return histogram;
}

TEST(CandyWeightedDraw, TwoEqualWeightsSplitAboutEvenly) {
    std::srand(12345);
    Weights w{};
    w[0] = 1;
    w[1] = 1;
    const auto h = drawMany(w, 20000);
    EXPECT_EQ(h[1] + h[2], 20000);
    // The standard deviation here is about 71, so 600 leaves ample room for chance while still
    // catching a real bias.
    EXPECT_NEAR(h[1], 10000, 600);
}

TEST(CandyWeightedDraw, ProportionsFollowTheWeights) {
    std::srand(99);
    Weights w{};
    w[0] = 1;   // N1
    w[3] = 3;   // N4
    w[5] = 6;   // N6
    const auto h = drawMany(w, 30000);
    // The three counts must use up all draws, which shows that entries of weight zero are not
    // chosen. The weights add up to 10, so the expected shares are 3000, 9000 and 18000.
    EXPECT_EQ(h[1] + h[4] + h[6], 30000);
    EXPECT_NEAR(h[1], 3000, 400);
    EXPECT_NEAR(h[4], 9000, 600);
    EXPECT_NEAR(h[6], 18000, 700);
}

struct DegenerateCase {
    const char* label;
    Weights weights;
    CANDY_TYPE only;  // the one type every draw must give
};

// Entries are (index, weight) pairs and the rest stay 0. Indexes are not checked, so they must lie
// within the array; a repeated index keeps its last value.
Weights weightsWith(std::initializer_list<std::pair<int, int>> entries) {
    Weights w{};
    for (auto [index, value] : entries) w[index] = value;
    return w;
}

TEST(CandyWeightedDraw, DegenerateWeightsNeverDivideByZero) {
    // With no positive weight to use, the draw falls back to type 1. Negative weights count as
    // zero: -10 and 4 add up to -6, yet type 3 must still be drawn. Entry 125 is ignored even at
    // weight 1000. In the last case the two positive weights total 4294967294, more than a 32-bit
    // int can hold.
    const DegenerateCase cases[] = {
        {"all zero", Weights{}, 1},
        {"all negative", weightsWith({{0, -5}, {1, -1}, {124, -9}}), 1},
        {"negatives cancel a positive", weightsWith({{0, -10}, {2, 4}}), 3},
        {"only the entry without a type", weightsWith({{125, 50}}), 1},
        {"last real type", weightsWith({{124, 1}, {125, 1000}}), 125},
        {"sum beyond 32 bits", weightsWith({{3, 2147483647}, {4, 2147483647}, {0, -2147483647}}), 0},
    };
    std::srand(5);
    for (const DegenerateCase& c : cases) {
        SCOPED_TRACE(c.label);
        for (int i = 0; i < 200; ++i) {
            const CANDY_TYPE t = getCandyIndex(c.weights);
            // 0 is not a type a draw may give, so it marks the one case with two valid answers,
            // types 4 and 5 from entries 3 and 4.
            if (c.only == 0) {
                EXPECT_TRUE(t == 4 || t == 5) << t;
            } else {
                EXPECT_EQ(t, c.only);
            }
        }
    }
}

}  // namespace
