// Fuzz target for the level loader's text parsing: any board cells, weights,
// road, drop rules and targets (or any board catalogue text) must give a
// record whose every cell lies on the board, never a crash or a read past a
// value's end.
//
// Input: either a whole board catalogue text (starting with '[' or '{'), or
// lines: board_data, drop_block_prob, road, drop, collect_data, and a last
// line whose first two bytes pick the number of boards and the board loaded.
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/MessageBox.h"
#include "game/level/JsonUtil.h"
#include "game/level/LevelsData.h"

namespace {

// Cuts the text into exactly six fields, whatever its length: missing ones come out empty and
// anything after the sixth line is dropped. For example "a\nb" gives "a", "b" and four empty
// strings, so callers may index 0 to 5 unchecked.
std::vector<std::string> lines(std::string_view text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (out.size() < 6) {
        const std::size_t end = text.find('\n', start);
        out.emplace_back(
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    out.resize(6);
    return out;
}

// Wraps the raw fields in well-formed JSON, so that the fuzzed bytes reach the parsers of the
// single values instead of failing at the JSON syntax. With `board` set it writes mapCount boards,
// mid 1 upwards, all with the same fields; otherwise one level record that announces mapCount
// boards.
std::string catalogue(bool board, const std::vector<std::string>& f, int mapCount) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    w.StartArray();
    for (int mid = 1; mid <= (board ? mapCount : 1); ++mid) {
        w.StartObject();
        w.Key("gid");
        w.Int(1);
        if (board) {
            w.Key("mid");
            w.Int(mid);
            w.Key("board_data");
            // The explicit length keeps NUL bytes inside a field; the writer escapes them, so they
            // do not cut the result short in GetString either.
            w.String(f[0].data(), static_cast<rapidjson::SizeType>(f[0].size()));
            w.Key("drop_block_prob");
            w.String(f[1].data(), static_cast<rapidjson::SizeType>(f[1].size()));
            w.Key("road");
            w.String(f[2].data(), static_cast<rapidjson::SizeType>(f[2].size()));
            w.Key("drop");
            w.String(f[3].data(), static_cast<rapidjson::SizeType>(f[3].size()));
        } else {
            w.Key("map_count");
            w.Int(mapCount);
            w.Key("move_count");
            w.Int(20);
            w.Key("collect_data");
            w.String(f[4].data(), static_cast<rapidjson::SizeType>(f[4].size()));
        }
        w.EndObject();
    }
    w.EndArray();
    return buffer.GetString();
}

bool onGrid(int pos) {
    // The sign is tested first, so a negative position is never split into column and row.
    return pos >= 0 && isOnGrid(cellColumn(pos), cellRow(pos));
}

template <typename Map>
void checkKeys(const Map& layer) {
    for (const auto& entry : layer) {
        if (!onGrid(entry.first)) __builtin_trap();
    }
}

void checkRoadCell(const GameData& d, int column, int row, int side) {
    // The pair -1, -1 stands for no road end, and its side is then not checked. Any other pair
    // must name an existing cell and a side from 0 to 3.
    if (column == -1 && row == -1) return;
    if (!d.cells.count(makeCellPos(column, row)) || side < 0 || side > 3) __builtin_trap();
}

void check(const GameData& d) {
    if (d.cellCount < 0 || d.cellCount > BOARD_CELL_COUNT) __builtin_trap();
    checkKeys(d.cells);
    checkKeys(d.rails);
    checkKeys(d.mainPieces);
    checkKeys(d.wallsRight);
    checkKeys(d.wallsTop);
    checkKeys(d.floorPieces);
    checkKeys(d.covers);
    checkKeys(d.tunnels);
    checkKeys(d.chains);
    checkKeys(d.locks);
    checkKeys(d.dropRules);
    for (const auto& [pos, fish] : d.fishPieces) {
        // A fish reaches right from its cell by its width and towards row 0 by its height. With
        // height 2, row 1 passes (1 - 2 + 1 = 0) but row 0 traps (-1).
        if (!onGrid(pos) || fish.width < 1 || fish.height < 1 ||
            cellColumn(pos) + fish.width > BOARD_COLUMNS || cellRow(pos) - fish.height + 1 < 0) {
            __builtin_trap();
        }
    }
    for (const auto& [pos, route] : d.routes) {
        // The start of a route need only be on the grid, while its destination must be a cell the
        // board really has.
        if (!onGrid(pos) || !d.cells.count(makeCellPos(route.routeColumn, route.routeRow))) __builtin_trap();
    }
    checkRoadCell(d, d.roadStartColumn, d.roadStartRow, d.roadStartSide);
    checkRoadCell(d, d.roadEndColumn, d.roadEndRow, d.roadEndSide);
    // Types and counts are parallel lists, so a differing length would pair a target with the
    // wrong count or none.
    if (d.targetTypes.size() != d.targetCounts.size() || d.targetTypes.size() > MAX_TARGET_COUNT)
        __builtin_trap();
    for (const CANDY_TYPE type : d.targetTypes) {
        if (type < 1 || type >= CANDY_TYPE_COUNT) __builtin_trap();
    }
    for (const int weight : d.candyWeights) {
        if (weight < 0) __builtin_trap();
    }
    for (const auto& [pos, rule] : d.dropRules) {
        // A rule also stores its own column and row, which must encode to the key it is filed
        // under.
        if (rule.types.size() != rule.weights.size() || pos != makeCellPos(rule.column, rule.row))
            __builtin_trap();
        for (const CANDY_TYPE type : rule.types) {
            if (type < 1 || type >= CANDY_TYPE_COUNT) __builtin_trap();
        }
    }
    for (const auto& [pos, piece] : d.mainPieces) {
        // Type 0 is accepted for a piece here, unlike in targets and drop rules, where types start
        // at 1.
        if (piece.type < 0 || piece.type >= CANDY_TYPE_COUNT) __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // Restarts std::rand for each input, so draws from it do not depend on the inputs run before.
    std::srand(1);
    int mapCount = 1;
    int board = 1;
    if (!text.empty() && (text.front() == '[' || text.front() == '{')) {
        g_strMapInfoString = std::string(text);
        g_strLevelInfoString = R"([{"gid":1,"map_count":1,"collect_data":"N1:5"}])";
    } else {
        const std::vector<std::string> f = lines(text);
        // Both picks stay in range for any byte: values 5 and 4 give 1 + 5 % 3 = 3 boards and
        // board 1 + 4 % 3 = 2. An empty last line leaves one board, the first.
        if (!f[5].empty()) mapCount = 1 + static_cast<unsigned char>(f[5][0]) % 3;
        if (f[5].size() > 1) board = 1 + static_cast<unsigned char>(f[5][1]) % mapCount;
        g_strMapInfoString = catalogue(true, f, mapCount);
        g_strLevelInfoString = catalogue(false, f, mapCount);
    }
    const std::unique_ptr<GameData> record = LevelsData::getInstance()->loadLevel(1, board);
    // Even text that cannot be parsed must yield a record; a null one counts as a fault.
    if (!record) __builtin_trap();
    check(*record);
    // The result is ignored: the call only runs the count lookup on the same catalogue text.
    LevelsData::getInstance()->getMapCount(1);
    engine::MessageBox::clearRecords();
    return 0;
}
