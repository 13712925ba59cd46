#pragma once
// The level loader: turns one board of one level into a GameData record, from
// the level group of the kept "levels/ld.json" text and the board group of the
// kept "levels/md.json" text (game/level/JsonUtil.h).
//
// Sections: cell positions, record types, the loader.
//
// Cell language of `board_data` (entries split at ",", row i / 9, column i % 9;
// tokens of an entry split at ":"): "0" anywhere makes a hole; flags "G"/"GS"
// generator, "DU" 1, "DL"/"DLL" 3, "DR" 4, "DUL" 5, "DUR" 6, "DDL" 7, "DDR" 8,
// "DRL" 9 (fall direction, default 2), "BDS" entry marker, "BDE" exit marker;
// "RAIL<n>" a conveyor cell; "N0R"/"R" a random candy; "EM" an empty cell;
// "RB<w><h>" a fish anchored at its upper-left cell; "CH0"/"CH1" chains linked
// right/up; "ROUTE0<c><r>" a route to cell (c, r); any other token a piece code.

#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/catalogue/CandyCatalogue.h"

// ---------------------------------------------------------------------------
// Cell positions: row in the high 16 bits, column in the low 16 bits; -1 = none
// ---------------------------------------------------------------------------

constexpr int BOARD_COLUMNS = 9;
constexpr int BOARD_ROWS = 9;
constexpr int BOARD_CELL_COUNT = BOARD_COLUMNS * BOARD_ROWS;
constexpr int CANDY_WEIGHT_COUNT = 126;  // candyWeights entries; entry i weighs type i + 1
constexpr int MAX_TARGET_COUNT = 10;     // the play screen shows at most ten targets

constexpr int makeCellPos(int column, int row) {
    return (row << 16) | column;
}
constexpr int cellColumn(int pos) {
    return pos & 0xFFFF;
}
constexpr int cellRow(int pos) {
    return pos >> 16;
}
// Where a conveyor cell carries its pieces: its rail number's thousands digit
// is the column, its hundreds digit the row (a column past 8 lies off the grid).
constexpr int railDestinationColumn(int rail) {
    return rail / 1000;
}
constexpr int railDestinationRow(int rail) {
    return (rail / 100) % 10;
}
constexpr bool isOnGrid(int column, int row) {
    return column >= 0 && column < BOARD_COLUMNS && row >= 0 && row < BOARD_ROWS;
}

// ---------------------------------------------------------------------------
// Record types
// ---------------------------------------------------------------------------

// One piece as a cell names it; also the value of the layer maps.
struct BlockData {
    CANDY_TYPE type = 0;
    int width = 0;           // fish (RB) only: columns covered to the right of the anchor
    int height = 0;          // fish only: rows covered from the anchor downwards
    bool random = false;     // drawn at load time from the level's weights ("N0R", "R")
    bool linkRight = false;  // chain: linked with the cell in the next column
    bool linkUp = false;     // chain: linked with the cell in the next row (above)
    int routeColumn = -1;    // route mark: the cell at the other end; -1 otherwise
    int routeRow = -1;
};

// One existing cell of a board.
struct CellInfo {
    int fallDirection = 2;     // 1..9: where the cell takes falling pieces from
    bool generator = false;    // new candies enter the board here
    bool entryMarker = false;  // items enter here; shows the entry marker
    bool exitMarker = false;   // items to bring down leave the board here
};

// The candies entering at one cell instead of the level's weights.
struct DropRule {
    bool inOrder = true;  // true: one after another; false: one of them at random
    int column = 0;
    int row = 0;
    // Same length, both in reverse text order: taking from the back gives the
    // level's order. A weight is 0 when the level gives none.
    std::vector<CANDY_TYPE> types;
    std::vector<int> weights;
};

// One board of one level. The board that asked for it owns it.
struct GameData {
    int level = -1;
    int gameMode = 0;
    int moveCount = 0;
    int mapCount = 0;
    int cellCount = 0;                    // entries of board_data used (at most 81), existing cells or not
    std::map<int, CellInfo> cells;        // every existing cell; a cell absent here is a hole
    std::map<int, int> rails;             // conveyor number of a cell
    std::map<int, BlockData> mainPieces;  // KIND_NONE/MILK/CANDY/BLOCKER; type 0 = empty cell
    std::map<int, BlockData> wallsRight;
    std::map<int, BlockData> wallsTop;
    std::map<int, BlockData> floorPieces;
    std::map<int, BlockData> fishPieces;  // keyed by the fish's anchor (upper-left) cell
    std::map<int, BlockData> covers;
    std::map<int, BlockData> tunnels;
    std::map<int, BlockData> chains;
    std::map<int, BlockData> locks;
    std::map<int, BlockData> routes;
    int roadStartColumn = -1;
    int roadStartRow = -1;
    int roadStartSide = 0;  // 0 next column, 1 next row, 2 previous column, 3 previous row
    int roadEndColumn = -1;
    int roadEndRow = -1;
    int roadEndSide = 0;
    std::array<int, CANDY_WEIGHT_COUNT> candyWeights{};  // all 0 when the level gives none
    std::array<int, 3> starPoints{};
    std::vector<int> targetCounts;        // in the order of collect_data, at most 10
    std::vector<CANDY_TYPE> targetTypes;  // same order and length; O2.1..O2.3 stored as O2.1
    std::string moving;                   // the board group's text, unchanged
    std::string rotation;                 // the board group's text, unchanged
    std::map<int, DropRule> dropRules;

    // Back to the defaults: level -1, counts 0, maps and lists empty, road
    // cells -1 with sides 0, weights and star points 0.
    void Initialize();
};

// ---------------------------------------------------------------------------
// The loader
// ---------------------------------------------------------------------------

class LevelsData {
public:
    static LevelsData* getInstance();

    // A new record for board `boardNumber` (1..mapCount) of `level`, parsed from
    // g_strLevelInfoString and g_strMapInfoString. Never fails: a missing or
    // malformed group or value keeps its default and logs one line naming the
    // level and the key; a piece code with no catalogue row shows the
    // catalogue's message box and places no piece.
    std::unique_ptr<GameData> loadLevel(int level, int boardNumber);

    // One piece token: "RB<w><h>" fish, "CH0"/"CH1" chains, "ROUTE0<c><r>"
    // routes, else a piece code. A malformed RB or ROUTE0 token gives type 0
    // (and one log line).
    BlockData getBlockData(const std::string& token);

    // Replaces data.dropRules with the rules of a `drop` text
    // ("34=N1:N1:N6,GS|52=N2-1:N3-1"). Rules without "=", with fewer than two
    // cell digits or with a cell off the grid are skipped with one log line.
    void analyzeDropData(GameData& data, const std::string& text);

    // `map_count` of a level in g_strLevelInfoString; 0 when it lists no such
    // level or the level has no integer map_count.
    int getMapCount(int level);

    // Whether g_strMapInfoString holds every board 1..mapCount of `level`;
    // logs one line naming the first board it lacks. A level with a missing
    // board does not open (its board would have no cells to play).
    bool hasAllBoards(int level, int mapCount);

    // The record built last, for inspection; it belongs to the board that
    // asked for it and is only valid while that board keeps it.
    const GameData* getLastLevel() const { return m_lastLevel; }

private:
    const GameData* m_lastLevel = nullptr;
};

// ---------------------------------------------------------------------------
// Text splitting shared by the loader (and its tests)
// ---------------------------------------------------------------------------

// Splits at `separator` keeping empty fields, so a field keeps its position
// ("a,,b" gives "a", "", "b"); an empty text gives no field.
std::vector<std::string_view> splitFields(std::string_view text, char separator);
