/*
 * Feeds one-level catalogues written inline to LevelsData and checks the GameData that comes back,
 * largely through tables of token text and expected pieces. loadCells and loadSingle replace the
 * two kept global texts before they load, and cells that a test does not name hold N1, so type 1
 * marks an untouched cell. Faults show in two places, the log lines caught by a LogCapture and the
 * records of MessageBox, and the tables state which of them a bad token reaches. The drop rule and
 * single token tests call their methods directly, without a catalogue.
 */
#include <gtest/gtest.h>

#include "game/level/LevelsData.h"
#include "tests/game/level/LevelTestSupport.h"

using level_testing::InlineLevel;
using level_testing::loadCells;
using level_testing::loadSingle;
using level_testing::LogCapture;

namespace {

// Builds the map key of a cell from column and row. Row 0 is the bottom row and row 8 the top one.
constexpr int P(int column, int row) {
    return makeCellPos(column, row);
}

class LevelsDataTest : public ::testing::Test {
protected:
    void SetUp() override { level_testing::resetWorld(); }
    // Empties the global texts that the inline catalogues were written to, so no test sees the
    // catalogue of another.
    void TearDown() override {
        g_strLevelInfoString.clear();
        g_strMapInfoString.clear();
    }
};

// Gives -1 for a cell without an entry, which differs from 0: type 0 is a stored entry, as for EM
// or for a cell claimed by a larger piece.
CANDY_TYPE typeOf(const std::map<int, BlockData>& layer, int pos) {
    const auto it = layer.find(pos);
    return it == layer.end() ? -1 : it->second.type;
}

// ---------------------------------------------------------------------------
// Cell entries: holes, flags, directions
// ---------------------------------------------------------------------------

TEST_F(LevelsDataTest, CellEntryFlagsAndHoles) {
    // An entry is a list of tokens joined by colons, and flags may stand before or after the
    // piece: "N2:DL" and "DLL:N2" give the same cell. A token "0" anywhere makes the cell a hole,
    // even in "N1:0". Without a direction token the direction is 2. When two tokens name a main
    // piece the later one stays, so "N1:N5" gives 5.
    struct Case {
        const char* entry;
        bool exists;
        CANDY_TYPE main;  // -1 = no main entry
        int direction;
        bool generator, entryMarker, exitMarker;
    };
    const Case cases[] = {
        {"0:N1", false, -1, 0, false, false, false},   {"N1:0", false, -1, 0, false, false, false},
        {"0", false, -1, 0, false, false, false},      {"N1", true, 1, 2, false, false, false},
        {"N2:DU", true, 2, 1, false, false, false},    {"N2:DL", true, 2, 3, false, false, false},
        {"DLL:N2", true, 2, 3, false, false, false},   {"N2:DR", true, 2, 4, false, false, false},
        {"N2:DUL", true, 2, 5, false, false, false},   {"N2:DUR", true, 2, 6, false, false, false},
        {"N2:DDL", true, 2, 7, false, false, false},   {"N2:DDR", true, 2, 8, false, false, false},
        {"N2:DRL", true, 2, 9, false, false, false},   {"N3:G", true, 3, 2, true, false, false},
        {"GS:N3", true, 3, 2, true, false, false},     {"N4:BDS", true, 4, 2, false, true, false},
        {"N4:BDE:DL", true, 4, 3, false, false, true}, {"EM", true, 0, 2, false, false, false},
        {"EM:G", true, 0, 2, true, false, false},      {"", true, -1, 2, false, false, false},
        {"N1::G", true, 1, 2, true, false, false},     {"N1:N5", true, 5, 2, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        const auto data = loadCells({{{4, 4}, c.entry}});
        // The count covers every entry of the text, holes included, so it is 81 even when (4,4)
        // does not exist.
        ASSERT_EQ(data->cellCount, 81);
        const auto cell = data->cells.find(P(4, 4));
        ASSERT_EQ(cell != data->cells.end(), c.exists);
        EXPECT_EQ(typeOf(data->mainPieces, P(4, 4)), c.main);
        EXPECT_TRUE(engine::MessageBox::records().empty());
        if (!c.exists) {
            // A hole must not leave pieces behind in other layers, where later code could find
            // them without a cell.
            EXPECT_EQ(data->floorPieces.count(P(4, 4)) + data->covers.count(P(4, 4)), 0u);
            continue;
        }
        EXPECT_EQ(cell->second.fallDirection, c.direction);
        EXPECT_EQ(cell->second.generator, c.generator);
        EXPECT_EQ(cell->second.entryMarker, c.entryMarker);
        EXPECT_EQ(cell->second.exitMarker, c.exitMarker);
        // The neighbours are untouched.
        EXPECT_EQ(typeOf(data->mainPieces, P(3, 4)), 1);
        EXPECT_EQ(typeOf(data->mainPieces, P(5, 4)), 1);
    }
}

TEST_F(LevelsDataTest, TokensGoIntoTheLayerOfTheirKind) {
    // The member pointer names the map in which the token has to land, so one loop can check every
    // layer. Two tokens for the same layer replace each other: "B1:B2" leaves 57, the type of B2.
    struct Case {
        const char* entry;
        std::map<int, BlockData> GameData::*layer;
        CANDY_TYPE type;
    };
    const Case cases[] = {
        {"B:N1", &GameData::floorPieces, 56},
        {"B2:N3:G", &GameData::floorPieces, 57},
        {"J:N1", &GameData::floorPieces, 58},
        {"B1:B2", &GameData::floorPieces, 57},
        {"O1:R:DL", &GameData::covers, 61},
        {"TN3:N1", &GameData::tunnels, 88},
        {"L2:N1", &GameData::locks, 119},
        {"WR:N1", &GameData::wallsRight, 123},
        {"WT:N1", &GameData::wallsTop, 124},
        {"O2", &GameData::mainPieces, 28},
        {"O8", &GameData::mainPieces, 101},
        {"O8.H2.B3", &GameData::mainPieces, 111},
        {"candy_milk", &GameData::mainPieces, 55},
        {"FOAM", &GameData::mainPieces, 39},
        {"K3", &GameData::mainPieces, 46},
        {"N0W", &GameData::mainPieces, 26},
        {"RB11:N1", &GameData::fishPieces, 59},
        {"CH0:N1", &GameData::chains, 116},
        {"CH", &GameData::chains, 116},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        const auto data = loadCells({{{4, 4}, c.entry}});
        EXPECT_EQ(typeOf((*data).*(c.layer), P(4, 4)), c.type);
        // A known code must not raise the message that unknown codes show.
        EXPECT_TRUE(engine::MessageBox::records().empty());
    }
    // The example entry: a generator with a two-layer tile under a yellow candy.
    const auto data = loadCells({{{4, 4}, "B2:N3:G"}});
    EXPECT_EQ(typeOf(data->mainPieces, P(4, 4)), 3);
    EXPECT_TRUE(data->cells.at(P(4, 4)).generator);
}

TEST_F(LevelsDataTest, UnknownCodeShowsTheMessageAndPlacesNoPiece) {
    const auto data = loadCells({{{2, 1}, "N1:N7"}});
    // The unknown token replaces the N1 before it with type 0, so the cell has an entry in the
    // main layer but no candy.
    EXPECT_EQ(typeOf(data->mainPieces, P(2, 1)), 0);
    ASSERT_EQ(engine::MessageBox::records().size(), 1u);
    EXPECT_NE(engine::MessageBox::records()[0].message.find("N7"), std::string::npos);
}

TEST_F(LevelsDataTest, GroupedCodesDrawOneOfTheirMembers) {
    // N0D stands for a group of types and each cell draws its own, so only the range 81 to 83 is
    // checked and not which member came up.
    const auto data = loadCells({{{0, 0}, "N0D"}, {{1, 0}, "N0D"}, {{2, 0}, "N0D"}, {{3, 0}, "N0D"}});
    for (int column = 0; column < 4; ++column) {
        const CANDY_TYPE type = typeOf(data->mainPieces, P(column, 0));
        EXPECT_GE(type, 81);
        EXPECT_LE(type, 83);
    }
}

// ---------------------------------------------------------------------------
// Random candies and weights
// ---------------------------------------------------------------------------

TEST_F(LevelsDataTest, RandomCandiesDrawFromTheWeights) {
    // Field i of the weights belongs to type i + 1. In ",,,,9" only the fifth field has a weight,
    // so each draw gives 5. If no weight is above zero, as in the all-zero and the empty text, the
    // draw gives type 1.
    struct Case {
        const char* weights;
        const char* token;
        CANDY_TYPE expected;  // 0 = any of N1..N5
    };
    const Case cases[] = {
        {"0,0,0,0,0,0", "R", 1},  // six zero weights fall back to N1
        {"0,0,7", "R", 3},
        {"0,0,0,0,0,3", "N0R", 6},
        {",,,,9", "R", 5},  // empty fields keep their place
        {"10,10,10,10,10,0", "R", 0},
        {"", "R", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.weights) + " " + c.token);
        InlineLevel entry;
        // Fills the whole board with the random token, so each row of the table makes 81 draws.
        entry.boards.push_back({level_testing::boardText({}, c.token), c.weights});
        const auto data = loadSingle(entry);
        for (const auto& [pos, piece] : data->mainPieces) {
            // The flag records that the type was drawn; the board of plain N1 further down must
            // not have it, although its type could be the same.
            EXPECT_TRUE(piece.random);
            if (c.expected) {
                EXPECT_EQ(piece.type, c.expected);
            } else {
                EXPECT_GE(piece.type, 1);
                EXPECT_LE(piece.type, 5);
            }
        }
        // Shows that the loop above really saw a piece in every cell.
        EXPECT_EQ(data->mainPieces.size(), 81u);
    }
    const auto named = loadCells({});
    EXPECT_FALSE(named->mainPieces.at(P(0, 0)).random);
}

TEST_F(LevelsDataTest, WeightsKeepTheirPositionAndOnlyTypesThatExist) {
    std::string many;
    // Writes 1 to 130, more fields than the list can hold. The surplus costs one log line in all,
    // not one per field, and the fields before it keep their weights.
    for (int i = 0; i < 130; ++i) many += (i ? "," : "") + std::to_string(i + 1);
    std::string exactly126;
    // Exactly as many fields as there are entries, so nothing is logged, although the last field
    // names no type and its weight is dropped.
    for (int i = 0; i < 126; ++i) exactly126 += (i ? "," : "") + std::to_string(i + 1);
    // Entry i weighs type i + 1: types 1..125 get their weight, entry 125
    // names no type and stays 0.
    std::map<int, int> ascending;
    for (int i = 0; i < 125; ++i) ascending[i] = i + 1;
    struct Case {
        std::string text;
        std::map<int, int> expected;  // entry -> weight; all others 0
        int logs;
    };
    // A bad field becomes 0 but keeps its place: in "a,5" the 5 still lands in entry 1, and the
    // letter costs one log line. A negative weight is treated the same way. Empty fields and
    // spaces around a number are no faults.
    const Case cases[] = {
        {"10,10,10,10,10,0", {{0, 10}, {1, 10}, {2, 10}, {3, 10}, {4, 10}}, 0},
        {",5", {{1, 5}}, 0},
        {"a,5", {{1, 5}}, 1},
        {"-3,4", {{1, 4}}, 1},
        {" 6 ,2", {{0, 6}, {1, 2}}, 0},
        {exactly126, ascending, 0},
        {many, ascending, 1},
    };
    for (const Case& c : cases) {
        // Shortens the long lists in the failure output.
        SCOPED_TRACE(c.text.substr(0, 20));
        LogCapture log;
        InlineLevel entry;
        entry.boards.push_back({level_testing::boardText({}), c.text});
        const auto data = loadSingle(entry);
        // Walks all entries and not only the expected ones, so a weight that landed in the wrong
        // place is found too.
        for (int i = 0; i < CANDY_WEIGHT_COUNT; ++i) {
            const auto it = c.expected.find(i);
            if (it != c.expected.end()) {
                EXPECT_EQ(data->candyWeights[static_cast<std::size_t>(i)], it->second) << "entry " << i;
            } else {
                EXPECT_EQ(data->candyWeights[static_cast<std::size_t>(i)], 0) << "entry " << i;
            }
        }
        EXPECT_EQ(log.count({"level 1 board 1", "\"drop_block_prob\""}), c.logs);
    }
}

// ---------------------------------------------------------------------------
// The board_data list
// ---------------------------------------------------------------------------

TEST_F(LevelsDataTest, EntriesArePlacedByPositionAndCapped) {
    // Makes 90 entries, 81 of N1 and then 9 of N2. The surplus must be dropped with one log line
    // and must not overwrite a cell, so (8,8) stays type 1.
    std::string oversize = level_testing::boardText({});
    for (int i = 0; i < 9; ++i) oversize += ",N2";
    struct Case {
        const char* name;
        std::string text;
        int cellCount;
        std::map<int, CANDY_TYPE> mains;  // pos -> type, -1 = no main piece
        int logs;
    };
    // Position alone decides the cell: entry i goes to column i % 9 and row i / 9. The tenth
    // entry, i = 9, therefore starts row 1 at column 0. An empty field counts as an entry, so in
    // "N1,,N2" the N2 lands in column 2 and the count is 3.
    const Case cases[] = {
        {"empty field keeps the next cell in place",
         "N1,,N2",
         3,
         {{P(0, 0), 1}, {P(1, 0), -1}, {P(2, 0), 2}},
         0},
        {"trailing empty field", "N1,", 2, {{P(0, 0), 1}, {P(1, 0), -1}}, 0},
        {"second row", "N1,N1,N1,N1,N1,N1,N1,N1,N1,N3", 10, {{P(0, 1), 3}}, 0},
        {"no board", "", 0, {{P(0, 0), -1}}, 0},
        {"more than 81 entries", oversize, 81, {{P(8, 8), 1}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        InlineLevel entry;
        entry.boards.push_back({c.text});
        const auto data = loadSingle(entry);
        EXPECT_EQ(data->cellCount, c.cellCount);
        for (const auto& [pos, type] : c.mains) EXPECT_EQ(typeOf(data->mainPieces, pos), type);
        // Entries beyond the grid would show up as cells in row 9 or higher.
        for (const auto& [pos, cell] : data->cells) EXPECT_LT(cellRow(pos), 9);
        EXPECT_EQ(log.count({"level 1 board 1", "\"board_data\""}), c.logs);
    }
    const auto gap = loadSingle([] {
        InlineLevel entry;
        entry.boards.push_back({"N1,,N2"});
        return entry;
    }());
    EXPECT_EQ(gap->cells.count(P(1, 0)), 1u);  // an empty entry is a cell without a piece
}

// ---------------------------------------------------------------------------
// Fish, chains, routes, rails
// ---------------------------------------------------------------------------

TEST_F(LevelsDataTest, FishTokens) {
    // The two digits after RB are width and height. A fish reaches right and down from its cell:
    // RB19 at (0,8) covers rows 8 to 0 and fits, while RB13 at (4,1) would need row -1 and is
    // refused. RB33 at column 7 would need column 9. A zero, a missing or extra character, or a
    // letter also refuses the token.
    struct Case {
        const char* entry;
        int column, row;
        bool placed;
        int width, height;
    };
    const Case cases[] = {
        {"RB22:N1", 0, 4, true, 2, 2}, {"RB32", 6, 2, true, 3, 2},     {"RB11", 8, 0, true, 1, 1},
        {"RB19:N1", 0, 8, true, 1, 9}, {"RB00:N1", 4, 4, false, 0, 0}, {"RB20", 4, 4, false, 0, 0},
        {"RB2", 4, 4, false, 0, 0},    {"RB", 4, 4, false, 0, 0},      {"RBx2", 4, 4, false, 0, 0},
        {"RB223", 4, 4, false, 0, 0},  {"RB33:N1", 7, 4, false, 0, 0}, {"RB13:N1", 4, 1, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        LogCapture log;
        const auto data = loadCells({{{c.column, c.row}, c.entry}});
        const auto fish = data->fishPieces.find(P(c.column, c.row));
        ASSERT_EQ(fish != data->fishPieces.end(), c.placed);
        // The size shows that one entry stands for the whole fish; the other cells it covers get
        // none.
        EXPECT_EQ(data->fishPieces.size(), c.placed ? 1u : 0u);
        if (c.placed) {
            EXPECT_EQ(fish->second.type, 59);
            EXPECT_EQ(fish->second.width, c.width);
            EXPECT_EQ(fish->second.height, c.height);
        }
        // A refused fish costs one log line and no message box, unlike an unknown code.
        EXPECT_EQ(log.count({"level 1 board 1", "\"board_data\""}), c.placed ? 0 : 1);
        EXPECT_TRUE(engine::MessageBox::records().empty());
        // The cell itself stays, with the entry's other tokens.
        EXPECT_EQ(data->cells.count(P(c.column, c.row)), 1u);
    }
    // The other token of the entry is still placed beside the fish.
    const auto data = loadCells({{{0, 4}, "RB22:N3"}});
    EXPECT_EQ(typeOf(data->mainPieces, P(0, 4)), 3);
}

TEST_F(LevelsDataTest, ChainsMergeTheirLinks) {
    // CH0 links to the right and CH1 up, where up is the next higher row. A link also creates an
    // entry in the cell it points to, and that cell may have links of its own, so entries have to
    // be merged and not replaced. CH7 counts as an upward link.
    const auto data = loadCells({{{4, 4}, "N1:CH0"},
                                 {{5, 4}, "CH1:N2"},
                                 {{2, 2}, "CH1"},
                                 {{8, 3}, "CH0:CH1"},
                                 {{0, 8}, "CH1"},
                                 {{6, 6}, "CH7"}});
    struct Expect {
        int column, row;
        bool right, up;
    };
    const Expect expected[] = {
        {4, 4, true, false},   // its own link
        {5, 4, false, true},   // named by (4,4) and linked up by its own token
        {5, 5, false, false},  // added by (5,4)'s link, no links of its own
        {2, 2, false, true},  {2, 3, false, false},
        {8, 3, true, true},  // both tokens add up; no entry off the grid
        {8, 4, false, false}, {6, 6, false, true},
        {6, 7, false, false}, {0, 8, false, true},  // no entry above the top row
    };
    for (const Expect& e : expected) {
        SCOPED_TRACE(testing::Message() << e.column << "," << e.row);
        const auto it = data->chains.find(P(e.column, e.row));
        ASSERT_NE(it, data->chains.end());
        EXPECT_EQ(it->second.type, 116);
        EXPECT_EQ(it->second.linkRight, e.right);
        EXPECT_EQ(it->second.linkUp, e.up);
    }
    // With the exact size, an entry in a cell that no link points to would fail here.
    EXPECT_EQ(data->chains.size(), std::size(expected));
    // Links that point past the edge, as from (8,3) to column 9 or from (0,8) to row 9, keep their
    // flag but must not create an entry outside the grid.
    for (const auto& [pos, chain] : data->chains) EXPECT_TRUE(isOnGrid(cellColumn(pos), cellRow(pos)));
    EXPECT_EQ(typeOf(data->mainPieces, P(4, 4)), 1);
}

TEST_F(LevelsDataTest, RoutesNeedAnExistingFarEnd) {
    // The last two of the three characters after ROUTE are the column and row of the far end:
    // ROUTE006 leads to (0,6). The token is refused when its length is wrong, when a character is
    // no digit, or when the far end is off the grid or a hole.
    struct Case {
        const char* entry;
        bool placed;
        int logs;
    };
    const Case cases[] = {
        {"ROUTE006:N1", true, 0}, {"ROUTE088", true, 0},  {"ROUTE011", false, 1},  // (1,1) is a hole
        {"ROUTE099", false, 1},   {"ROUTE0x6", false, 1}, {"ROUTE00", false, 1},
        {"ROUTE0067", false, 1},  {"ROUTE", false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        LogCapture log;
        // The hole at (1,1) is present in every row of the table, but only ROUTE011 points to it.
        const auto data = loadCells({{{3, 4}, c.entry}, {{1, 1}, "0"}});
        const auto route = data->routes.find(P(3, 4));
        ASSERT_EQ(route != data->routes.end(), c.placed);
        if (c.placed) {
            EXPECT_EQ(route->second.type, 125);
            // Code that follows a route can rely on its far end being a cell of the board.
            EXPECT_TRUE(data->cells.count(P(route->second.routeColumn, route->second.routeRow)));
        }
        EXPECT_EQ(data->routes.size(), c.placed ? 1u : 0u);
        EXPECT_EQ(log.count({"level 1 board 1", "\"board_data\""}), c.logs);
    }
    const auto data = loadCells({{{3, 4}, "ROUTE006"}});
    EXPECT_EQ(data->routes.at(P(3, 4)).routeColumn, 0);
    EXPECT_EQ(data->routes.at(P(3, 4)).routeRow, 6);
}

TEST_F(LevelsDataTest, RailNumbers) {
    // One capture spans a single load with three bad tokens: letters, no number and a negative
    // number. Each is logged by itself, which makes three lines, and none of them leaves an entry
    // in the map.
    LogCapture log;
    const auto data = loadCells({{{3, 3}, "N1:RAIL4301"},
                                 {{4, 3}, "RAIL3304"},
                                 {{5, 5}, "RAILx"},
                                 {{6, 6}, "RAIL"},
                                 {{7, 7}, "RAIL-4"}});
    EXPECT_EQ(data->rails, (std::map<int, int>{{P(3, 3), 4301}, {P(4, 3), 3304}}));
    EXPECT_EQ(log.count({"level 1 board 1", "\"board_data\"", "rail"}), 3);
}

// ---------------------------------------------------------------------------
// Two-by-two pieces, gingerbread floor
// ---------------------------------------------------------------------------

TEST_F(LevelsDataTest, SquarePiecesClaimTheirThreeCells) {
    // The anchor is the cell that names the piece. It claims the cell to its right and the two
    // cells one row lower: ROOM3 at (4,6) takes (5,6), (4,5) and (5,5). Parts that would lie off
    // the grid are left out, so ROOM1 at (8,8) claims only (8,7).
    struct Case {
        const char* anchor;
        int column, row;
        std::vector<std::pair<int, int>> claimed;
        std::vector<std::pair<int, int>> untouched;
    };
    const Case cases[] = {
        {"ROOM3", 4, 6, {{5, 6}, {4, 5}, {5, 5}}, {{3, 6}, {4, 7}, {6, 6}, {4, 4}}},
        {"UM", 0, 1, {{1, 1}, {0, 0}, {1, 0}}, {{2, 1}, {0, 2}}},
        {"ROOM1:O1", 8, 8, {{8, 7}}, {{7, 8}, {7, 7}}},  // no column 9
        {"ROOM5", 3, 0, {{4, 0}}, {{3, 1}}},             // no row -1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.anchor);
        const auto data = loadCells({{{c.column, c.row}, c.anchor}});
        const BlockData& anchor = data->mainPieces.at(P(c.column, c.row));
        // Only a lower bound for the anchor's type is checked; it shows that the anchor was not
        // itself overwritten with 0.
        EXPECT_GE(anchor.type, 50);
        // These cells held N1 from the fill, so type 0 proves that the claim replaced it.
        for (const auto& [column, row] : c.claimed) EXPECT_EQ(typeOf(data->mainPieces, P(column, row)), 0);
        for (const auto& [column, row] : c.untouched) EXPECT_EQ(typeOf(data->mainPieces, P(column, row)), 1);
        for (const auto& [pos, piece] : data->mainPieces)
            EXPECT_TRUE(isOnGrid(cellColumn(pos), cellRow(pos)));
    }
    // A hole next to the anchor stays a hole.
    const auto data = loadCells({{{4, 6}, "ROOM3"}, {{5, 5}, "0"}});
    // The claim must not give the hole a piece, while the cells around it are claimed as usual.
    EXPECT_EQ(data->mainPieces.count(P(5, 5)), 0u);
    EXPECT_EQ(data->cells.count(P(5, 5)), 0u);
    EXPECT_EQ(typeOf(data->mainPieces, P(5, 6)), 0);
}

TEST_F(LevelsDataTest, GingerbreadManStandsOnNoFloor) {
    // The floor goes whether its token stands before or after O5, so it can only be settled once
    // the whole entry has been read. The third cell shows that a floor under another piece stays.
    const auto data = loadCells({{{1, 1}, "B1:O5"}, {{2, 1}, "O5:J"}, {{3, 1}, "B2:N1"}});
    EXPECT_EQ(data->floorPieces.count(P(1, 1)), 0u);
    EXPECT_EQ(data->floorPieces.count(P(2, 1)), 0u);
    EXPECT_EQ(typeOf(data->floorPieces, P(3, 1)), 57);
    EXPECT_EQ(typeOf(data->mainPieces, P(1, 1)), 60);
}

// ---------------------------------------------------------------------------
// Targets
// ---------------------------------------------------------------------------

TEST_F(LevelsDataTest, TargetsFromCollectData) {
    // Targets are pairs of code and count, joined by commas. The two result lists run in parallel,
    // so a dropped pair must be missing from both.
    struct Case {
        const char* text;
        std::vector<CANDY_TYPE> types;
        std::vector<int> counts;
        int logs;
        std::size_t messages;
    };
    // A code without a count is skipped silently. An unknown code is dropped with a log line and a
    // message, and a count that is no number keeps its target with 0. O2.1 to O2.3 all give type
    // 28, but O2.4 gives 31. At most ten targets are kept: the row with twelve loses its last two
    // and logs once.
    const Case cases[] = {
        {"N1:20,N2:15", {1, 2}, {20, 15}, 0, 0},
        {"O2.3:5", {28}, {5}, 0, 0},
        {"O2.2:1,O2.1:2,O2.4:3", {28, 28, 31}, {1, 2, 3}, 0, 0},
        {"O8:4", {101}, {4}, 0, 0},
        {"N1,N2:3", {2}, {3}, 0, 0},
        {",N2:3,", {2}, {3}, 0, 0},
        {"XX:3,N4:2", {4}, {2}, 1, 1},
        {"N1:abc", {1}, {0}, 1, 0},
        {"", {}, {}, 0, 0},
        {"N1:1,N1:2,N1:3,N1:4,N1:5,N1:6,N1:7,N1:8,N1:9,N1:10,N2:11,N3:12",
         {1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
         1,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Records add up over loads and the fixture clears them only once per test, so each row
        // starts by clearing them.
        engine::MessageBox::clearRecords();
        LogCapture log;
        InlineLevel entry;
        entry.collectData = c.text;
        entry.boards.push_back({level_testing::boardText({})});
        const auto data = loadSingle(entry);
        EXPECT_EQ(data->targetTypes, c.types);
        EXPECT_EQ(data->targetCounts, c.counts);
        EXPECT_EQ(log.count({"level 1 board 1", "\"collect_data\""}), c.logs);
        EXPECT_EQ(engine::MessageBox::records().size(), c.messages);
    }
}

TEST_F(LevelsDataTest, FirstTargetIsRecountedOnEachBoardOfALongerLevel) {
    // On levels with more than one board the first target's count from the text is replaced by the
    // number of matching pieces on the loaded board. Later targets keep theirs.
    struct Case {
        const char* name;
        std::string collect;
        int mapCount;
        std::map<std::pair<int, int>, std::string> cells;
        std::vector<int> counts;
    };
    // In the first row O2, O2.2 and O2.3 count as the target and O2.4 does not, so 5 becomes 3
    // while the second target keeps 10. Layered blocks, items and lollipops match as families; any
    // other target needs the exact type, so N1V does not count for N1H. With a single board the 5
    // stays although only one block is there.
    const Case cases[] = {
        {"layered blocks",
         "O2.3:5,N2:10",
         2,
         {{{0, 2}, "O2"}, {{1, 2}, "O2.2"}, {{2, 2}, "O2.3"}, {{3, 2}, "O2.4"}},
         {3, 10}},
        {"items to bring down", "N0D.2:4", 2, {{{0, 0}, "N0D.1"}, {{1, 0}, "N0D.3"}, {{2, 0}, "N0D.2"}}, {3}},
        {"hidden lollipops",
         "O8:9",
         3,
         {{{0, 0}, "O8.H2.C1"}, {{1, 0}, "O8.H3.C1"}, {{2, 0}, "O8.H1.B1"}},
         {2}},
        {"exact type otherwise", "N1H:9", 2, {{{0, 0}, "N1H"}, {{1, 0}, "N1V"}}, {1}},
        {"one board keeps the text's count", "O2.3:5", 1, {{{0, 2}, "O2"}}, {5}},
        {"no target", "", 2, {{{0, 2}, "O2"}}, {}},
        {"no known target", "XX:3", 2, {{{0, 2}, "O2"}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InlineLevel entry;
        entry.collectData = c.collect;
        entry.mapCount = c.mapCount;
        // All boards of the level are equal here, so the expected count does not depend on which
        // one is loaded.
        for (int board = 0; board < c.mapCount; ++board)
            entry.boards.push_back({level_testing::boardText(c.cells)});
        const auto data = loadSingle(entry);
        EXPECT_EQ(data->targetCounts, c.counts);
        // The recount must not add a count when there is no target to belong to it.
        EXPECT_EQ(data->targetCounts.size(), data->targetTypes.size());
    }
}

// ---------------------------------------------------------------------------
// Road
// ---------------------------------------------------------------------------

TEST_F(LevelsDataTest, RoadCellsAndSides) {
    // The text is start and end, each written as a column digit and a row digit: "04:80" runs from
    // (0,4) to (8,0). A missing end has column and row -1 and side 0. Since 0 is also a real side,
    // the column has to be checked first.
    struct Case {
        const char* name;
        std::string road;
        int mapCount, board;
        std::map<std::pair<int, int>, std::string> cells;
        int startColumn, startRow, startSide;
        int endColumn, endRow, endSide;
        int logs;
    };
    // Side 0 is right, 1 top, 2 left and 3 bottom. The corner (8,0) gets 3, so the bottom edge
    // goes before the right one. A cell inside the grid takes the side of a missing neighbour:
    // next column before next row, and next row before previous column. A start and an end fail
    // separately, so "0x:8y" logs twice, while an empty part or one that begins with a dash logs
    // nothing.
    const Case cases[] = {
        {"one board", "04:80", 1, 1, {}, 0, 4, 2, 8, 0, 3, 0},
        {"last of two boards drops the end", "04:80", 2, 2, {}, 0, 4, 2, -1, -1, 0, 0},
        {"first of two boards keeps it", "04:80", 2, 1, {}, 0, 4, 2, 8, 0, 3, 0},
        {"top row and right column", "48:84", 1, 1, {}, 4, 8, 1, 8, 4, 0, 0},
        {"no road", "", 1, 1, {}, -1, -1, 0, -1, -1, 0, 0},
        {"start only", "04", 1, 1, {}, 0, 4, 2, -1, -1, 0, 0},
        {"dash means none", "-1:80", 1, 1, {}, -1, -1, 0, 8, 0, 3, 0},
        {"empty start keeps the end", ":80", 1, 1, {}, -1, -1, 0, 8, 0, 3, 0},
        {"end dash", "04:-", 1, 1, {}, 0, 4, 2, -1, -1, 0, 0},
        {"hole is no cell", "04:80", 1, 1, {{{0, 4}, "0"}}, -1, -1, 0, 8, 0, 3, 1},
        {"column nine", "94:80", 1, 1, {}, -1, -1, 0, 8, 0, 3, 1},
        {"one digit", "4:80", 1, 1, {}, -1, -1, 0, 8, 0, 3, 1},
        {"not digits", "0x:8y", 1, 1, {}, -1, -1, 0, -1, -1, 0, 2},
        {"too long", "044:80", 1, 1, {}, -1, -1, 0, 8, 0, 3, 1},
        {"inner cell, next column missing",
         "44",
         1,
         1,
         {{{5, 4}, "0"}, {{4, 5}, "0"}},
         4,
         4,
         0,
         -1,
         -1,
         0,
         0},
        {"inner cell, next row missing", "44", 1, 1, {{{4, 5}, "0"}, {{3, 4}, "0"}}, 4, 4, 1, -1, -1, 0, 0},
        {"inner cell, previous column missing", "44", 1, 1, {{{3, 4}, "0"}}, 4, 4, 2, -1, -1, 0, 0},
        {"inner cell, previous row missing", "44", 1, 1, {{{4, 3}, "0"}}, 4, 4, 3, -1, -1, 0, 0},
        {"inner cell, all neighbours", "44", 1, 1, {}, 4, 4, 0, -1, -1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        InlineLevel entry;
        entry.mapCount = c.mapCount;
        for (int board = 0; board < c.mapCount; ++board) {
            // Sets only the cells; the weights keep their default and the road is filled in by the
            // next statement.
            InlineLevel::Board b{level_testing::boardText(c.cells)};
            b.road = c.road;
            entry.boards.push_back(b);
        }
        // The board number matters: of two boards only the last one drops the road end, because
        // the road goes on from the first.
        const auto data = loadSingle(entry, c.board);
        EXPECT_EQ(data->roadStartColumn, c.startColumn);
        EXPECT_EQ(data->roadStartRow, c.startRow);
        EXPECT_EQ(data->roadStartSide, c.startSide);
        EXPECT_EQ(data->roadEndColumn, c.endColumn);
        EXPECT_EQ(data->roadEndRow, c.endRow);
        EXPECT_EQ(data->roadEndSide, c.endSide);
        EXPECT_EQ(log.count({"\"road\""}), c.logs);
    }
}

// ---------------------------------------------------------------------------
// Drop rules
// ---------------------------------------------------------------------------

TEST_F(LevelsDataTest, DropRulesExample) {
    // Rules are joined by commas. The digits before the equals sign are column and row, and the
    // pieces after it are joined by colons. The prefix "GS|" makes a rule random, with a weight
    // after each piece; without it the pieces come in order.
    GameData data;
    // The record needs no loaded board; its level number is what fault lines name.
    data.level = 3;
    LevelsData::getInstance()->analyzeDropData(data, "34=N1:N1:N6,GS|52=N2-1:N3-1");
    ASSERT_EQ(data.dropRules.size(), 2u);
    const DropRule& ordered = data.dropRules.at(P(3, 4));
    EXPECT_TRUE(ordered.inOrder);
    EXPECT_EQ(ordered.column, 3);
    EXPECT_EQ(ordered.row, 4);
    EXPECT_EQ(ordered.types, (std::vector<CANDY_TYPE>{6, 1, 1}));  // taken from the back
    // A rule in order has no use for weights but still stores one zero per type, so both lists
    // have the same length.
    EXPECT_EQ(ordered.weights, (std::vector<int>{0, 0, 0}));
    const DropRule& random = data.dropRules.at(P(5, 2));
    EXPECT_FALSE(random.inOrder);
    // Random rules are stored in reverse as well: N2 and N3 come out as 3, 2.
    EXPECT_EQ(random.types, (std::vector<CANDY_TYPE>{3, 2}));
    EXPECT_EQ(random.weights, (std::vector<int>{1, 1}));

    LevelsData::getInstance()->analyzeDropData(data, "");
    // Each call starts from an empty rule map, so the two rules from above are gone.
    EXPECT_TRUE(data.dropRules.empty());
}

TEST_F(LevelsDataTest, DropRuleFaults) {
    // Empty lists in the expected rules mean that the rule exists without pieces, which is not the
    // same as no rule.
    struct Case {
        const char* text;
        std::map<int, std::vector<CANDY_TYPE>> rules;  // pos -> types (back to front)
        int logs;
    };
    // A bad cell drops the whole rule with one log line, while a bad weight, as in "34=N1-x", logs
    // but keeps the piece. Pieces named 0 and pieces without a name are skipped silently. The
    // second of two rules for one cell replaces the first, so "34=N1,34=N2:N3" leaves only 3, 2.
    // Characters after the first two digits are ignored, so "345" means (3,4).
    const Case cases[] = {
        {"34N1", {}, 1},
        {"3=N1", {}, 1},
        {"=N1", {}, 1},
        {"x4=N1", {}, 1},
        {"94=N1", {}, 1},
        {"GS|=N1", {}, 1},
        {"GS|9=N1", {}, 1},
        {"GS=N1", {}, 1},
        {"34=N1-x", {{P(3, 4), {1}}}, 1},
        {"34=0:N1:0", {{P(3, 4), {1}}}, 0},
        {"34=N1,,52=N2", {{P(3, 4), {1}}, {P(5, 2), {2}}}, 0},
        {"34=N1,34=N2:N3", {{P(3, 4), {3, 2}}}, 0},
        {"345=N4", {{P(3, 4), {4}}}, 0},
        {"34=", {{P(3, 4), {}}}, 0},
        {"34=N1=N2", {{P(3, 4), {}}}, 0},  // the list "N1=N2" names no piece
        {"34=N1:-3", {{P(3, 4), {1}}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        LogCapture log;
        GameData data;
        data.level = 2;
        LevelsData::getInstance()->analyzeDropData(data, c.text);
        std::map<int, std::vector<CANDY_TYPE>> rules;
        for (const auto& [pos, rule] : data.dropRules) {
            rules[pos] = rule.types;
            // The two lists are read by the same index, so their lengths must agree even after
            // pieces were skipped.
            EXPECT_EQ(rule.types.size(), rule.weights.size());
            // The cell is stored twice, as map key and inside the rule, and both must name the
            // same one.
            EXPECT_EQ(pos, P(rule.column, rule.row));
        }
        EXPECT_EQ(rules, c.rules);
        EXPECT_EQ(log.count({"level 2", "\"drop\""}), c.logs);
    }
    // A random rule keeps its weights in step with its types.
    GameData data;
    LevelsData::getInstance()->analyzeDropData(data, "GS|80=N4-2:N5-1:N6");
    // Weights are reversed together with the types: N4-2, N5-1 and N6 give types 6, 5, 4 and
    // weights 0, 1, 2. A piece without a weight gets 0.
    EXPECT_EQ(data.dropRules.at(P(8, 0)).weights, (std::vector<int>{0, 1, 2}));
    EXPECT_FALSE(data.dropRules.at(P(8, 0)).inOrder);
}

// ---------------------------------------------------------------------------
// getBlockData
// ---------------------------------------------------------------------------

TEST_F(LevelsDataTest, BlockDataOfOneToken) {
    // A single token has no cell, so only its form can be judged here and not whether the piece
    // fits the grid. Fields that do not belong to the kind keep their defaults: size 0, no links
    // and route -1.
    struct Case {
        const char* token;
        CANDY_TYPE type;
        int width, height;
        bool right, up;
        int routeColumn, routeRow;
    };
    // Tokens that are cut short, such as "RB0" and "ROUTE0", give type 0 instead of a half-filled
    // piece. For CH only the character 0 means a link to the right; any other one tried here, even
    // the letter z, means up.
    const Case cases[] = {
        {"RB23", 59, 2, 3, false, false, -1, -1},    {"CH0", 116, 0, 0, true, false, -1, -1},
        {"CH1", 116, 0, 0, false, true, -1, -1},     {"CHz", 116, 0, 0, false, true, -1, -1},
        {"ROUTE052", 125, 0, 0, false, false, 5, 2}, {"B", 56, 0, 0, false, false, -1, -1},
        {"O2", 28, 0, 0, false, false, -1, -1},      {"RB0", 0, 0, 0, false, false, -1, -1},
        {"ROUTE0", 0, 0, 0, false, false, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.token);
        const BlockData piece = LevelsData::getInstance()->getBlockData(c.token);
        EXPECT_EQ(piece.type, c.type);
        EXPECT_EQ(piece.width, c.width);
        EXPECT_EQ(piece.height, c.height);
        EXPECT_EQ(piece.linkRight, c.right);
        EXPECT_EQ(piece.linkUp, c.up);
        EXPECT_EQ(piece.routeColumn, c.routeColumn);
        EXPECT_EQ(piece.routeRow, c.routeRow);
        // Naming a piece directly never marks it as drawn at random.
        EXPECT_FALSE(piece.random);
    }
}

// ---------------------------------------------------------------------------
// Level values, texts and bad catalogues
// ---------------------------------------------------------------------------

TEST_F(LevelsDataTest, LevelValuesAndTexts) {
    InlineLevel entry;
    entry.level = 12;
    entry.moveCount = 33;
    entry.gameMode = 8;
    // The values follow the order of Board's members: cells, weights, road, drop, moving,
    // rotation. The two empty strings are therefore road and drop.
    entry.boards.push_back({level_testing::boardText({}), "1,2", "", "", "0402:32", "44:3C"});
    const auto data = loadSingle(entry);
    EXPECT_EQ(data->level, 12);
    EXPECT_EQ(data->moveCount, 33);
    EXPECT_EQ(data->gameMode, 8);
    EXPECT_EQ(data->mapCount, 1);
    // These three values are fixed in levelCatalogue and not taken from the entry.
    EXPECT_EQ(data->starPoints, (std::array<int, 3>{100, 200, 300}));
    EXPECT_EQ(data->moving, "0402:32");
    EXPECT_EQ(data->rotation, "44:3C");
    // The caller owns the record and LevelsData keeps only its address, so the comparison is made
    // while data is still alive.
    EXPECT_EQ(LevelsData::getInstance()->getLastLevel(), data.get());
}

TEST_F(LevelsDataTest, MissingOrBrokenCatalogueGivesTheDefaults) {
    InlineLevel entry;
    entry.boards.push_back({level_testing::boardText({})});
    // Both texts are built by hand instead of through setCatalogue, so that a row can pair a good
    // file with a broken or missing one.
    const std::string ld = level_testing::levelCatalogue({entry});
    const std::string md = level_testing::boardCatalogue({entry});
    struct Case {
        const char* name;
        std::string ld, md;
        int level, board;
        // The level group and the board group are read independently: a broken board file still
        // leaves the level's moves in place.
        bool levelValues;  // moves read from the level group
        const char* logged;
    };
    const Case cases[] = {
        {"no such level", ld, md, 2, 1, false, "\"gid\""},
        {"no such board", ld, md, 1, 2, true, "\"mid\""},
        {"level file not JSON", "[{\"gid\":1,", md, 1, 1, false, "levels/ld.json"},
        {"board file not JSON", ld, "[{\"gid\":1,\"mid\":1,\"board_data\":\"N1", 1, 1, true,
         "levels/md.json"},
        {"board file not an array", ld, "{\"gid\":1}", 1, 1, true, "\"mid\""},
        {"nothing loaded", "", "", 1, 1, false, "levels/ld.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        // Assigning the globals directly stands in for reading the files, and loadLevel has to
        // pick up the new text in each round.
        g_strLevelInfoString = c.ld;
        g_strMapInfoString = c.md;
        const auto data = LevelsData::getInstance()->loadLevel(c.level, c.board);
        // A failed load still returns a record, filled with defaults, so callers get an empty
        // board and not a null pointer.
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->level, c.level);
        // 20 is the default move count of InlineLevel, and 0 shows that no level group was found.
        EXPECT_EQ(data->moveCount, c.levelValues ? 20 : 0);
        EXPECT_EQ(data->cellCount, 0);
        EXPECT_TRUE(data->cells.empty());
        EXPECT_TRUE(data->mainPieces.empty());
        EXPECT_EQ(data->roadStartColumn, -1);
        // Each fault is logged once per load, in a line that also names the level asked for.
        EXPECT_EQ(log.count({"level " + std::to_string(c.level), c.logged}), 1);
    }
}

TEST_F(LevelsDataTest, InitializeResetsARecord) {
    // Sets one field of each sort, a number, a map, an array, a road cell, a list and a text, so
    // that a reset that forgets one of these is noticed.
    GameData data;
    data.level = 4;
    data.cells[P(1, 1)] = CellInfo{};
    data.candyWeights[3] = 9;
    data.roadEndColumn = 2;
    data.targetTypes = {1};
    data.moving = "x";
    data.Initialize();
    // Level and road cells go back to -1 and not to 0, because 0 is a valid column or row.
    EXPECT_EQ(data.level, -1);
    EXPECT_TRUE(data.cells.empty());
    EXPECT_EQ(data.candyWeights[3], 0);
    EXPECT_EQ(data.roadEndColumn, -1);
    EXPECT_TRUE(data.targetTypes.empty());
    EXPECT_TRUE(data.moving.empty());
}

}  // namespace
