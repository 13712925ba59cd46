/*
 * Holds the constant table of pieces and the lookups that depend on how its rows are ordered. A
 * level file's piece code becomes a type by widening short forms, settling the two random codes,
 * then scanning the names; a coloured type becomes a tint through a colour index worked out from
 * its row number. A third path draws a type from a list of weights. The row arithmetic holds only
 * while the plain candies, the specials, the coloured boxes and the items to bring down stay in
 * unbroken runs. Both random paths use the process-wide rand() sequence, so each draw shifts the
 * results of later ones.
 */
#include "game/catalogue/CandyCatalogue.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "engine/platform/MessageBox.h"
#include "game/catalogue/GameGlobals.h"

// clang-format off
const CandyInfo g_CandyInfos[CANDY_TYPE_COUNT] = {
    {0,   "",           0,   0,   false, KIND_NONE},
    // Plain candies, colours red .. purple.
    {1,   "N1",         60,  0,   true,  KIND_CANDY},
    {2,   "N2",         60,  0,   true,  KIND_CANDY},
    {3,   "N3",         60,  0,   true,  KIND_CANDY},
    {4,   "N4",         60,  0,   true,  KIND_CANDY},
    {5,   "N5",         60,  0,   true,  KIND_CANDY},
    {6,   "N6",         60,  0,   true,  KIND_CANDY},
    // Specials: H clears the row, V the column, B explodes around it.
    {7,   "N1H",        100, 0,   true,  KIND_CANDY},
    {8,   "N1V",        100, 0,   true,  KIND_CANDY},
    {9,   "N1B",        100, 0,   true,  KIND_CANDY},
    {10,  "N2H",        100, 0,   true,  KIND_CANDY},
    {11,  "N2V",        100, 0,   true,  KIND_CANDY},
    {12,  "N2B",        100, 0,   true,  KIND_CANDY},
    {13,  "N3H",        100, 0,   true,  KIND_CANDY},
    {14,  "N3V",        100, 0,   true,  KIND_CANDY},
    {15,  "N3B",        100, 0,   true,  KIND_CANDY},
    {16,  "N4H",        100, 0,   true,  KIND_CANDY},
    {17,  "N4V",        100, 0,   true,  KIND_CANDY},
    {18,  "N4B",        100, 0,   true,  KIND_CANDY},
    {19,  "N5H",        100, 0,   true,  KIND_CANDY},
    {20,  "N5V",        100, 0,   true,  KIND_CANDY},
    {21,  "N5B",        100, 0,   true,  KIND_CANDY},
    {22,  "N6H",        100, 0,   true,  KIND_CANDY},
    {23,  "N6V",        100, 0,   true,  KIND_CANDY},
    {24,  "N6B",        100, 0,   true,  KIND_CANDY},
    {25,  "N0L",        0,   0,   true,  KIND_CANDY},   // snow candy
    {26,  "N0W",        0,   0,   true,  KIND_CANDY},   // colour bomb
    {27,  "BG1",        0,   0,   true,  KIND_CANDY},   // matchable, no colour
    // Layered blocker: each hit peels one layer.
    {28,  "O2.1",       100, 0,   true,  KIND_BLOCKER},
    {29,  "O2.2",       100, 28,  true,  KIND_BLOCKER},
    {30,  "O2.3",       100, 29,  true,  KIND_BLOCKER},
    {31,  "O2.4",       100, 30,  true,  KIND_BLOCKER},
    {32,  "O2.5",       100, 31,  true,  KIND_BLOCKER},
    // Book blocker.
    {33,  "BK1",        100, 0,   true,  KIND_BLOCKER},
    {34,  "BK2",        100, 33,  true,  KIND_BLOCKER},
    {35,  "BK3",        100, 34,  true,  KIND_BLOCKER},
    {36,  "BK4",        100, 35,  true,  KIND_BLOCKER},
    {37,  "BK5",        100, 36,  true,  KIND_BLOCKER},
    {38,  "BK6",        100, 37,  true,  KIND_BLOCKER},
    {39,  "FOAM",       100, 0,   true,  KIND_BLOCKER},
    // The second safe state reacts only to its own rule.
    {40,  "SAFE0",      100, 0,   true,  KIND_CANDY},
    {41,  "SAFE1",      100, 40,  false, KIND_CANDY},
    {42,  "CANDLE0",    100, 43,  true,  KIND_BLOCKER},
    {43,  "CANDLE1",    100, 0,   false, KIND_BLOCKER},
    // Keys.
    {44,  "K1",         100, 0,   true,  KIND_CANDY},
    {45,  "K2",         100, 0,   true,  KIND_CANDY},
    {46,  "K3",         100, 0,   true,  KIND_CANDY},
    {47,  "K4",         100, 0,   true,  KIND_CANDY},
    {48,  "K5",         100, 0,   true,  KIND_CANDY},
    {49,  "K6",         100, 0,   true,  KIND_CANDY},
    // Locked rooms (2 by 2 cells), opened lock by lock with keys only.
    {50,  "ROOM1",      100, 0,   false, KIND_BLOCKER},
    {51,  "ROOM2",      100, 50,  false, KIND_BLOCKER},
    {52,  "ROOM3",      100, 51,  false, KIND_BLOCKER},
    {53,  "ROOM4",      100, 52,  false, KIND_BLOCKER},
    {54,  "ROOM5",      100, 53,  false, KIND_BLOCKER},
    {55,  "candy_milk", 0,   0,   false, KIND_MILK},
    // Floor.
    {56,  "B1",         0,   0,   true,  KIND_FLOOR},
    {57,  "B2",         0,   56,  true,  KIND_FLOOR},
    {58,  "J",          0,   0,   false, KIND_FLOOR},
    {59,  "RB",         0,   0,   true,  KIND_FISH},
    {60,  "O5",         0,   0,   false, KIND_BLOCKER},  // gingerbread man
    {61,  "O1",         0,   0,   true,  KIND_COVER},
    // Coloured boxes: each hit cycles through the three states of its colour.
    {62,  "O3.1",       0,   63,  true,  KIND_BLOCKER},
    {63,  "O3.1.1",     0,   64,  true,  KIND_BLOCKER},
    {64,  "O3.1.2",     0,   62,  true,  KIND_BLOCKER},
    {65,  "O3.2",       0,   66,  true,  KIND_BLOCKER},
    {66,  "O3.2.1",     0,   67,  true,  KIND_BLOCKER},
    {67,  "O3.2.2",     0,   65,  true,  KIND_BLOCKER},
    {68,  "O3.3",       0,   69,  true,  KIND_BLOCKER},
    {69,  "O3.3.1",     0,   70,  true,  KIND_BLOCKER},
    {70,  "O3.3.2",     0,   68,  true,  KIND_BLOCKER},
    {71,  "O3.4",       0,   72,  true,  KIND_BLOCKER},
    {72,  "O3.4.1",     0,   73,  true,  KIND_BLOCKER},
    {73,  "O3.4.2",     0,   71,  true,  KIND_BLOCKER},
    {74,  "O3.5",       0,   75,  true,  KIND_BLOCKER},
    {75,  "O3.5.1",     0,   76,  true,  KIND_BLOCKER},
    {76,  "O3.5.2",     0,   74,  true,  KIND_BLOCKER},
    {77,  "O3.6",       0,   78,  true,  KIND_BLOCKER},
    {78,  "O3.6.1",     0,   79,  true,  KIND_BLOCKER},
    {79,  "O3.6.2",     0,   77,  true,  KIND_BLOCKER},
    {80,  "UM",         0,   0,   true,  KIND_BLOCKER},  // umbrella, 2 by 2 cells
    // Items to bring down.
    {81,  "N0D.1",      200, 0,   true,  KIND_CANDY},
    {82,  "N0D.2",      200, 0,   true,  KIND_CANDY},
    {83,  "N0D.3",      200, 0,   true,  KIND_CANDY},
    // Crows.
    {84,  "O4",         0,   0,   false, KIND_BLOCKER},
    {85,  "O7",         0,   0,   false, KIND_BLOCKER},
    // Tunnel marks.
    {86,  "TN1",        0,   0,   false, KIND_TUNNEL},
    {87,  "TN2",        0,   0,   false, KIND_TUNNEL},
    {88,  "TN3",        0,   0,   false, KIND_TUNNEL},
    {89,  "TN4",        0,   0,   false, KIND_TUNNEL},
    {90,  "TN5",        0,   0,   false, KIND_TUNNEL},
    {91,  "TN6",        0,   0,   false, KIND_TUNNEL},
    {92,  "O6",         0,   0,   false, KIND_BLOCKER},  // chocolate maker
    // Yarn: the connector follows its own rule, the balls peel layer by layer.
    {93,  "YARN",       0,   0,   false, KIND_BLOCKER},
    {94,  "YARN.1",     0,   0,   true,  KIND_BLOCKER},
    {95,  "YARN.2",     0,   94,  true,  KIND_BLOCKER},
    {96,  "YARN.3",     0,   95,  true,  KIND_BLOCKER},
    // Dirt of dig mode; the last layer may leave what it hides.
    {97,  "O8",         0,   0,   true,  KIND_BLOCKER},
    {98,  "O8.H1",      0,   0,   true,  KIND_BLOCKER},
    {99,  "O8.H2",      0,   98,  true,  KIND_BLOCKER},
    {100, "O8.H3",      0,   99,  true,  KIND_BLOCKER},
    {101, "O8.H1.C1",   0,   0,   true,  KIND_BLOCKER},  // hides a lollipop
    {102, "O8.H2.C1",   0,   101, true,  KIND_BLOCKER},
    {103, "O8.H3.C1",   0,   102, true,  KIND_BLOCKER},
    {104, "O8.H1.B1",   0,   9,   true,  KIND_BLOCKER},  // leaves N1B
    {105, "O8.H2.B1",   0,   104, true,  KIND_BLOCKER},
    {106, "O8.H3.B1",   0,   105, true,  KIND_BLOCKER},
    {107, "O8.H1.B2",   0,   0,   true,  KIND_BLOCKER},
    {108, "O8.H2.B2",   0,   107, true,  KIND_BLOCKER},
    {109, "O8.H3.B2",   0,   108, true,  KIND_BLOCKER},
    {110, "O8.H1.B3",   0,   8,   true,  KIND_BLOCKER},  // leaves N1V
    {111, "O8.H2.B3",   0,   110, true,  KIND_BLOCKER},
    {112, "O8.H3.B3",   0,   111, true,  KIND_BLOCKER},
    {113, "O8.H1.T1",   0,   0,   true,  KIND_BLOCKER},
    {114, "O8.H2.T1",   0,   113, true,  KIND_BLOCKER},
    {115, "O8.H3.T1",   0,   114, true,  KIND_BLOCKER},
    {116, "CH",         0,   0,   false, KIND_CHAIN},
    // Coloured locks 0..5.
    {117, "L0",         0,   0,   true,  KIND_LOCK},
    {118, "L1",         0,   0,   true,  KIND_LOCK},
    {119, "L2",         0,   0,   true,  KIND_LOCK},
    {120, "L3",         0,   0,   true,  KIND_LOCK},
    {121, "L4",         0,   0,   true,  KIND_LOCK},
    {122, "L5",         0,   0,   true,  KIND_LOCK},
    {123, "WR",         0,   0,   false, KIND_WALL_RIGHT},
    {124, "WT",         0,   0,   false, KIND_WALL_TOP},
    {125, "ROUTE",      0,   0,   false, KIND_ROUTE},
};
// clang-format on

const char* const g_strColorName[6] = {"red", "orange", "yellow", "green", "blue", "purple"};

namespace {

// These three constants repeat row numbers of g_CandyInfos, and PieceTypes.h names the same rows
// N1H, O3_FIRST and N0D_1. If rows are inserted or moved, both places have to change together.
constexpr CANDY_TYPE FIRST_SPECIAL = 7;      // N1H; each colour has H, V, B
constexpr CANDY_TYPE FIRST_COLOUR_BOX = 62;  // O3.1; each colour has three states
constexpr CANDY_TYPE FIRST_DOWN_ITEM = 81;   // N0D.1 .. N0D.3

// Colour index 0..5 of a coloured piece, -1 for any other type.
int colourIndexOf(CANDY_TYPE type) {
    // Rows 1 to 6 hold one plain candy per colour, so type 4 gives index 3, green. Row 0 is kept
    // out, since it would otherwise come out as -1 only by accident of the subtraction.
    if (type >= 1 && type <= 6) return type - 1;
    // Six colours with three specials each fill rows 7 to 24. Integer division groups them by
    // colour: N2B is type 12, and (12 - 7) / 3 gives 1, orange. The upper bound keeps out N0L at
    // row 25, which would otherwise yield 6, past the last colour.
    if (type >= FIRST_SPECIAL && type < FIRST_SPECIAL + 18) return (type - FIRST_SPECIAL) / 3;
    // The same grouping for rows 62 to 79: O3.3.1 is type 69, and (69 - 62) / 3 gives 2, yellow.
    // The three states of a box share one index, so its tint does not change as hits cycle it.
    if (type >= FIRST_COLOUR_BOX && type < FIRST_COLOUR_BOX + 18) return (type - FIRST_COLOUR_BOX) / 3;
    return -1;
}

// Turns 0..255 channels into the 0..1 floats of Color4F, with alpha fixed at 1 (opaque). Values
// are not clamped, so callers must stay within the range.
engine::Color4F rgb255(int r, int g, int b) {
    // The division has to be done in floats: 213 becomes about 0.835, while an integer division
    // would give 0 for everything below 255.
    return {static_cast<float>(r) / 255.f, static_cast<float>(g) / 255.f, static_cast<float>(b) / 255.f, 1.f};
}

// Returns null when the code is not a short form, which tells the caller to keep the code as it
// is. The comparison covers the whole string, so "O2.3" is left alone. The results are string
// literals, so the pointer stays valid without anyone owning it.
const char* widenShortForm(const std::string& code) {
    if (code == "B") return "B1";
    if (code == "O2") return "O2.1";
    if (code == "O8") return "O8.H1.C1";
    return nullptr;
}

}  // namespace

// The case order has to match the index order of g_strColorName, red first and purple last. Keys
// and locks get white too, because colourIndexOf gives them -1 even though matchColour maps keys
// to colours.
engine::Color4F getCandyColor(CANDY_TYPE type) {
    switch (colourIndexOf(type)) {
        case 0: return rgb255(213, 26, 0);
        case 1: return rgb255(250, 145, 0);
        case 2: return rgb255(255, 218, 0);
        case 3: return rgb255(49, 198, 15);
        case 4: return rgb255(33, 94, 235);
        case 5: return rgb255(167, 1, 249);
        default: return {1.f, 1.f, 1.f, 1.f};
    }
}

// Codes are compared exactly, case included. A result of 0 has two meanings, "N0R" or an unknown
// code, and only the message box tells them apart.
CANDY_TYPE getCandyTypeFromName(const std::string& code) {
    const char* widened = widenShortForm(code);
    const std::string name = widened ? std::string(widened) : code;
    // "N0R" and "N0D" have no row of their own, so they must be settled before the scan, or they
    // would end in the error message.
    if (name == "N0R") return 0;
    // The remainder is 0, 1 or 2, giving type 81, 82 or 83. Loading the same level again may
    // therefore place a different item.
    if (name == "N0D") return FIRST_DOWN_ITEM + std::rand() % 3;
    // Starts at 1 because row 0 stands for no piece and must not match by name.
    for (CANDY_TYPE type = 1; type < CANDY_TYPE_COUNT; ++type) {
        if (name == g_CandyInfos[type].name) return type;
    }
    // The fixed text and the longest possible int need 30 bytes with the terminator, so 64 leaves
    // room. The code has no length limit and is appended afterwards as a std::string, outside this
    // buffer.
    char text[64];
    std::snprintf(text, sizeof text, "Failed Find In %d : ", g_nLevelIndex);
    engine::MessageBox::show(text + code, "Message");
    return 0;
}

CANDY_TYPE getCandyIndex(std::span<const int, CANDY_TYPE_COUNT> weights) {
    // Only types 1..125 exist, so the last of the 126 entries weighs nothing.
    constexpr int usable = CANDY_TYPE_COUNT - 1;
    // The sum is 64-bit because 125 large int weights could overflow an int.
    int64_t total = 0;
    for (int i = 0; i < usable; ++i) {
        if (weights[i] > 0) total += weights[i];
    }
    // Also guards the remainder below against division by zero.
    if (total <= 0) return 1;
    // The pick lies in 0..total - 1. With weights 0, 3, -2, 5 and zeros after, total is 8: picks 0
    // to 2 give type 2, and picks 3 to 7 give type 4.
    const int64_t pick = static_cast<int64_t>(std::rand()) % total;
    int64_t running = 0;
    for (int i = 0; i < usable; ++i) {
        // Must skip exactly the entries the first loop left out, otherwise running would not climb
        // to total.
        if (weights[i] <= 0) continue;
        running += weights[i];
        // The comparison is strict so that each type gets as many picks as its weight: in the
        // example, pick 3 must pass over type 2, whose running sum is 3.
        if (running > pick) return i + 1;
    }
    return 1;  // unreachable: running reaches total > pick
}
