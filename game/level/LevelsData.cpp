/*
 * Builds one GameData record from a level's group and a board's group of the two catalogues.
 * loadLevel() brings both indexes up to date, finds the groups and passes their text values to a
 * LevelReader, which writes into the record and logs each malformed value. The order is fixed: the
 * level's values come first because the board step needs its targets and board count, then
 * weights, cells and whatever looks at the finished cells. The indexes are shared by all lookups
 * here, so a group found in one of them is valid only until that index is searched again.
 */
#include "game/level/LevelsData.h"

#include <algorithm>
#include <charconv>
#include <cstdarg>
#include <cstdio>

#include "engine/base/Log.h"
#include "game/catalogue/PieceTypes.h"
#include "game/level/CatalogueIndex.h"
#include "game/level/JsonUtil.h"
#include "game/level/LevelReader.h"

namespace {

// Both ends belong to the range.
struct TypeRange {
    CANDY_TYPE first;
    CANDY_TYPE last;
};

// The pieces that count as one target: the layered block's first three
// stages, the three items to bring down, the three stages of a hidden lollipop.
TypeRange targetFamily(CANDY_TYPE type) {
    // Relies on the stages of a family having consecutive type numbers. N0D_2 gives N0D_1 to
    // N0D_3; a type outside the three families gives a range of itself alone.
    if (type >= pt::O2_1 && type <= pt::O2_3) return {pt::O2_1, pt::O2_3};
    if (type >= pt::N0D_1 && type <= pt::N0D_3) return {pt::N0D_1, pt::N0D_3};
    if (type >= pt::O8_H1_C1 && type <= pt::O8_H3_C1) return {pt::O8_H1_C1, pt::O8_H3_C1};
    return {type, type};
}

std::string contextOf(int level, int boardNumber) {
    return "level " + std::to_string(level) + " board " + std::to_string(boardNumber);
}

// Has to run before readBoardValues(), which uses mapCount and the first target.
void readLevelValues(GameData& data, level_detail::LevelReader& reader, const CJsonVal& values) {
    data.moveCount = values.GetInt("move_count", 0);
    data.gameMode = values.GetInt("game_mode", 0);
    data.mapCount = values.GetInt("map_count", 0);
    reader.readTargets(values.GetString("collect_data", ""));
    data.starPoints = {values.GetInt("star_point_1", 0), values.GetInt("star_point_2", 0),
                       values.GetInt("star_point_3", 0)};
}

void readBoardValues(GameData& data, level_detail::LevelReader& reader, const CJsonVal& values,
                     int boardNumber) {
    // The weights come first: random cells draw from them.
    reader.readWeights(values.GetString("drop_block_prob", ""));
    reader.readCells(values.GetString("board_data", ""));
    // Needs all cells read, since a two-by-two piece takes over neighbours from other entries of
    // the text.
    reader.joinSquares();
    const bool severalBoards = data.mapCount > 1;
    // The road is checked against the cells of the board, so it cannot be read before them. Boards
    // count from 1, which makes the last one equal to mapCount.
    reader.readRoad(values.GetString("road", ""), severalBoards && boardNumber == data.mapCount);
    data.moving = values.GetString("moving", "");
    data.rotation = values.GetString("rotation", "");
    // Runs after joinSquares(), so that cells claimed by a larger piece are no longer counted with
    // the piece they held before.
    if (severalBoards) reader.countFirstTargetOnBoard();
    reader.removeFloorUnderGingerbread();
    reader.readDropRules(values.GetString("drop", ""));
}

}  // namespace

void GameData::Initialize() {
    *this = GameData();
}

// Keeps empty fields, so positions stay meaningful: "a,,b" gives "a", "" and "b", and "a," gives
// "a" and "". Only an empty text gives no field at all. The fields are views into `text` and must
// not outlive it.
std::vector<std::string_view> splitFields(std::string_view text, char separator) {
    std::vector<std::string_view> fields;
    if (text.empty()) return fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        if (end == std::string_view::npos) {
            fields.push_back(text.substr(start));
            return fields;
        }
        fields.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

// ---------------------------------------------------------------------------
// LevelReader: the small values (targets, weights, road, drop rules)
// ---------------------------------------------------------------------------

namespace level_detail {

// On failure `value` is left as it was, here and in parseInt(), so callers can set a default
// beforehand.
bool parseDigit(char c, int& value) {
    if (c < '0' || c > '9') return false;
    value = c - '0';
    return true;
}

bool parseInt(std::string_view text, int& value) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    if (text.empty()) return false;
    int parsed = 0;
    // from_chars stops at the first character that does not fit and skips no blanks itself, hence
    // the trimming above and the test of `end`: "12x" stops after two characters and is refused.
    // It takes a leading '-' but no '+'.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (error != std::errc() || end != text.data() + text.size()) return false;
    value = parsed;
    return true;
}

// Keeps a reference to the record, which must outlive the reader.
LevelReader::LevelReader(GameData& data, std::string context) : m_data(data), m_context(std::move(context)) {}

void LevelReader::fault(const char* key, const char* format, ...) {
    // A message longer than 255 characters is cut, not overrun. It is passed on as an argument of
    // "%s", so percent signs that came from the catalogue text are printed and not interpreted.
    char what[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(what, sizeof what, format, args);
    va_end(args);
    engine::log::error("%s: \"%s\": %s", m_context.c_str(), key, what);
}

void LevelReader::readTargets(std::string_view collectData) {
    for (const std::string_view item : splitFields(collectData, ',')) {
        const std::vector<std::string_view> parts = splitFields(item, ':');
        // An item without a ":" is passed over without a log line and takes none of the target
        // places.
        if (parts.size() < 2) continue;
        // Tested before the item is read, so both lists stop at MAX_TARGET_COUNT entries.
        if (m_data.targetTypes.size() >= MAX_TARGET_COUNT) {
            fault("collect_data", "more than %d targets; \"%.*s\" and the rest are dropped", MAX_TARGET_COUNT,
                  static_cast<int>(item.size()), item.data());
            return;
        }
        CANDY_TYPE type = getCandyTypeFromName(std::string(parts[0]));
        if (type == 0) {
            fault("collect_data", "target \"%.*s\" names no piece; skipped", static_cast<int>(item.size()),
                  item.data());
            continue;
        }
        // The three stages are stored as the first one; countFirstTargetOnBoard() widens it to the
        // whole family again.
        if (type >= pt::O2_1 && type <= pt::O2_3) type = pt::O2_1;
        int count = 0;
        if (!parseInt(parts[1], count)) {
            fault("collect_data", "count of \"%.*s\" is not an integer; 0 used",
                  static_cast<int>(item.size()), item.data());
            count = 0;
        }
        // The two lists run in parallel: entry i of one belongs to entry i of the other, so both
        // must grow together.
        m_data.targetTypes.push_back(type);
        m_data.targetCounts.push_back(count);
    }
}

void LevelReader::readWeights(std::string_view dropBlockProb) {
    // Entry i weighs type i + 1; only types 1..125 exist, so a 126th value
    // and anything after it name no type.
    constexpr std::size_t usable = CANDY_TYPE_COUNT - 1;
    const std::vector<std::string_view> fields = splitFields(dropBlockProb, ',');
    if (fields.size() > CANDY_WEIGHT_COUNT) {
        fault("drop_block_prob", "%zu weights; only the first %zu are used", fields.size(), usable);
    }
    for (std::size_t i = 0; i < fields.size() && i < usable; ++i) {
        // An empty field keeps its place and leaves that weight at its default: in "5,,7" the 7
        // still belongs to type 3.
        if (fields[i].empty()) continue;
        int weight = 0;
        if (!parseInt(fields[i], weight)) {
            fault("drop_block_prob", "weight %zu is not an integer; 0 used", i + 1);
            continue;
        }
        if (weight < 0) {
            fault("drop_block_prob", "weight %zu is negative; 0 used", i + 1);
            continue;
        }
        m_data.candyWeights[i] = weight;
    }
}

// Holes have no entry in m_data.cells, so this is false for them as well as for positions off the
// grid. Only meaningful once readCells() has gone through the entries.
bool LevelReader::isCell(int column, int row) const {
    return isOnGrid(column, row) && m_data.cells.count(makeCellPos(column, row)) != 0;
}

bool LevelReader::readRoadCell(std::string_view part, const char* which, int& column, int& row) {
    // Set first, so that each way of failing below leaves -1, -1 for "no cell".
    column = -1;
    row = -1;
    // An empty part or one starting with '-' says on purpose that there is no such cell, so
    // nothing is logged. "35" means column 3, row 5.
    if (part.empty() || part.front() == '-') return false;
    int c = 0;
    int r = 0;
    if (part.size() != 2 || !parseDigit(part[0], c) || !parseDigit(part[1], r)) {
        fault("road", "%s cell \"%.*s\" is not two digits; no %s cell", which, static_cast<int>(part.size()),
              part.data(), which);
        return false;
    }
    if (!isCell(c, r)) {
        fault("road", "%s cell (%d, %d) is not a cell of the board; no %s cell", which, c, r, which);
        return false;
    }
    column = c;
    row = r;
    return true;
}

// Picks the side on which the road meets the outside: 0 is towards column + 1, 1 towards row + 1,
// 2 towards column - 1 and 3 towards row - 1. The edges of the grid are tested first, rows before
// columns, so a corner of the top row gives 1. Inside the grid the first missing neighbour in the
// order 0 to 3 decides, and 0 is the answer when there is none.
int LevelReader::roadSide(int column, int row) const {
    if (row == BOARD_ROWS - 1) return 1;
    if (row == 0) return 3;
    if (column == 0) return 2;
    if (column == BOARD_COLUMNS - 1) return 0;
    if (!isCell(column + 1, row)) return 0;
    if (!isCell(column, row + 1)) return 1;
    if (!isCell(column - 1, row)) return 2;
    if (!isCell(column, row - 1)) return 3;
    return 0;
}

void LevelReader::readRoad(std::string_view road, bool lastOfSeveralBoards) {
    const std::vector<std::string_view> parts = splitFields(road, ':');
    if (parts.size() > 2) fault("road", "more than two cells; the rest are ignored");
    // The side is worked out only for a cell that was accepted, since roadSide() needs real
    // coordinates.
    if (!parts.empty() && readRoadCell(parts[0], "start", m_data.roadStartColumn, m_data.roadStartRow)) {
        m_data.roadStartSide = roadSide(m_data.roadStartColumn, m_data.roadStartRow);
    }
    // The milk of a level of several boards leaves through the last board's
    // start only; its end is on the boards before.
    if (parts.size() >= 2 && !lastOfSeveralBoards &&
        readRoadCell(parts[1], "end", m_data.roadEndColumn, m_data.roadEndRow)) {
        m_data.roadEndSide = roadSide(m_data.roadEndColumn, m_data.roadEndRow);
    }
}

// Replaces the catalogue's count of the first target by the number of its pieces on this board;
// the other targets keep theirs. Two O2_1 and one O2_3 under an O2_1 target make 3. Only main
// pieces are counted, so a target of another layer gets 0.
void LevelReader::countFirstTargetOnBoard() {
    if (m_data.targetTypes.empty()) return;
    const TypeRange family = targetFamily(m_data.targetTypes.front());
    int count = 0;
    for (const auto& [pos, piece] : m_data.mainPieces) {
        if (piece.type >= family.first && piece.type <= family.last) ++count;
    }
    m_data.targetCounts.front() = count;
}

void LevelReader::removeFloorUnderGingerbread() {
    // Both maps use the cell position as key, so the floor entry's key finds the main piece
    // standing on it.
    std::erase_if(m_data.floorPieces, [&](const auto& entry) {
        const auto main = m_data.mainPieces.find(entry.first);
        return main != m_data.mainPieces.end() && main->second.type == pt::O5;
    });
}

// An item is a piece name, optionally followed by "-" and a weight. With two known names,
// "A-5:B-3" ends as types B, A and weights 3, 5. Without a dash the weight is 0 and substr() takes
// the whole item as the name.
void LevelReader::readDropItems(std::string_view list, DropRule& rule) {
    for (const std::string_view item : splitFields(list, ':')) {
        if (item.empty() || item == "0") continue;
        const std::size_t dash = item.find('-');
        const std::string_view code = item.substr(0, dash);
        int weight = 0;
        if (dash != std::string_view::npos && !parseInt(item.substr(dash + 1), weight)) {
            fault("drop", "weight of \"%.*s\" is not an integer; 0 used", static_cast<int>(item.size()),
                  item.data());
            weight = 0;
        }
        if (code.empty() || code == "0") continue;
        const CANDY_TYPE type = getCandyTypeFromName(std::string(code));
        // Names that are not known are left out silently, together with their weight.
        if (type == 0) continue;
        rule.types.push_back(type);
        rule.weights.push_back(weight);
    }
    // Stored back to front: the board takes the next type from the back.
    std::reverse(rule.types.begin(), rule.types.end());
    // Must be reversed along with the types, or each weight would belong to another piece.
    std::reverse(rule.weights.begin(), rule.weights.end());
}

void LevelReader::readDropRules(std::string_view drop) {
    // The rules are replaced, not extended, which also holds for analyzeDropData().
    m_data.dropRules.clear();
    for (const std::string_view rule : splitFields(drop, ',')) {
        if (rule.empty()) continue;
        const std::size_t equals = rule.find('=');
        const int ruleLength = static_cast<int>(rule.size());
        if (equals == std::string_view::npos) {
            fault("drop", "rule \"%.*s\" has no \"=\"; skipped", ruleLength, rule.data());
            continue;
        }
        std::string_view cellPart = rule.substr(0, equals);
        DropRule parsed;
        // "GS|34=..." is a rule for column 3, row 4 whose items are not taken in order. The prefix
        // is removed first so that the digits stand at the front in both forms.
        if (cellPart.size() > 3 && cellPart.starts_with("GS|")) {
            parsed.inOrder = false;
            cellPart.remove_prefix(3);
        }
        if (cellPart.size() < 2 || !parseDigit(cellPart[0], parsed.column) ||
            !parseDigit(cellPart[1], parsed.row)) {
            fault("drop", "rule \"%.*s\" does not start with two cell digits; skipped", ruleLength,
                  rule.data());
            continue;
        }
        // Only the grid is checked, so a rule for a hole is kept.
        if (!isOnGrid(parsed.column, parsed.row)) {
            fault("drop", "rule \"%.*s\" names a cell off the board; skipped", ruleLength, rule.data());
            continue;
        }
        // A rule with nothing after its "=" is still stored, with empty lists.
        readDropItems(rule.substr(equals + 1), parsed);
        // A later rule for the same cell replaces the earlier one.
        m_data.dropRules[makeCellPos(parsed.column, parsed.row)] = std::move(parsed);
    }
}

}  // namespace level_detail

// ---------------------------------------------------------------------------
// LevelsData
// ---------------------------------------------------------------------------

LevelsData* LevelsData::getInstance() {
    // Created on the first call and kept until the program ends.
    static LevelsData instance;
    return &instance;
}

namespace {

// The catalogue texts, indexed once and read a group at a time while they
// stay the same: opening a level looks them up several times.
CatalogueIndex g_levelIndex;
// Separate from the level index, so that looking up a board leaves the level group found before it
// valid.
CatalogueIndex g_boardIndex;

}  // namespace

// Always returns a record, never null. Each early return hands over what has been read so far, and
// the rest keeps its defaults.
std::unique_ptr<GameData> LevelsData::loadLevel(int level, int boardNumber) {
    const std::string context = contextOf(level, boardNumber);
    auto data = std::make_unique<GameData>();
    data->Initialize();
    data->level = level;
    m_lastLevel = data.get();

    const bool boardsParsed = g_boardIndex.refresh(g_strMapInfoString);
    const bool levelsParsed = g_levelIndex.refresh(g_strLevelInfoString);
    CatalogueIndex& boards = g_boardIndex;
    CatalogueIndex& levels = g_levelIndex;
    // Does not return here: the level's own values come from the other catalogue and are still
    // worth reading.
    if (!boardsParsed) {
        engine::log::error("%s: board catalogue \"levels/md.json\" is not valid JSON (%s); empty board",
                           context.c_str(), boards.lastError().c_str());
    }
    if (!levelsParsed) {
        engine::log::error("%s: level catalogue \"levels/ld.json\" is not valid JSON (%s); empty board",
                           context.c_str(), levels.lastError().c_str());
        return data;
    }
    const rapidjson::Value* levelGroup = levels.find(level);
    if (!levelGroup) {
        engine::log::error("%s: \"gid\": no such level in \"levels/ld.json\"; empty board", context.c_str());
        return data;
    }
    level_detail::LevelReader reader(*data, context);
    // CJsonVal only refers to the group, so it is used up within this call, before the level index
    // is searched again.
    readLevelValues(*data, reader, CJsonVal(*levelGroup, context));

    const rapidjson::Value* boardGroup = boards.find(level, boardNumber);
    if (!boardGroup) {
        // When the board catalogue did not parse, that was already logged above, so a second line
        // is left out.
        if (boardsParsed) {
            engine::log::error("%s: \"mid\": no such board in \"levels/md.json\"; empty board",
                               context.c_str());
        }
        return data;
    }
    readBoardValues(*data, reader, CJsonVal(*boardGroup, context), boardNumber);
    return data;
}

BlockData LevelsData::getBlockData(const std::string& token) {
    // The reader needs a record to refer to, but readBlockToken() writes only to the piece, so
    // this one is thrown away.
    GameData scratch;
    level_detail::LevelReader reader(scratch, "piece token");
    BlockData piece;
    if (!reader.readBlockToken(token, piece)) return BlockData{};
    return piece;
}

void LevelsData::analyzeDropData(GameData& data, const std::string& text) {
    level_detail::LevelReader reader(data, "level " + std::to_string(data.level));
    reader.readDropRules(text);
}

int LevelsData::getMapCount(int level) {
    // The result can be ignored: after a failed refresh every find() returns null, and the answer
    // is 0.
    g_levelIndex.refresh(g_strLevelInfoString);
    const rapidjson::Value* group = g_levelIndex.find(level);
    if (!group) return 0;
    return CJsonVal(*group, "level " + std::to_string(level)).GetInt("map_count", 0);
}

bool LevelsData::hasAllBoards(int level, int mapCount) {
    const bool parsed = g_boardIndex.refresh(g_strMapInfoString);
    // Stops at the first missing board, so at most one line is logged. With a mapCount of 0 or
    // less there is nothing to look for and the answer is true; with a catalogue that did not
    // parse, board 1 counts as missing.
    for (int board = 1; board <= mapCount; ++board) {
        if (parsed && g_boardIndex.find(level, board)) continue;
        engine::log::error("%s: \"mid\": no such board in \"levels/md.json\"; the level does not open",
                           contextOf(level, board).c_str());
        return false;
    }
    return true;
}
