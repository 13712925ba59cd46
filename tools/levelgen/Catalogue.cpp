// Writing the two catalogue texts by hand so that their bytes depend only
// on the levels (key order, spacing and line ends fixed).

#include <set>

#include "Levelgen.h"

namespace levelgen {

namespace {

// Only the quote and the backslash get a backslash in front; every other byte is copied as it
// stands. The text a"b comes out as "a\"b".
std::string quoted(const std::string& s) {
    std::string out = "\"";
    for (char ch : s) {
        if (ch == '"' || ch == '\\') out += '\\';
        out += ch;
    }
    return out + "\"";
}

// Cells are joined in index order by commas and the tokens of one cell by colons. An empty cell
// still keeps its comma, so a cell is found by its position: tokens {A, B}, {}, {C} begin the text
// as A:B,,C.
std::string boardData(const BuiltBoard& board) {
    std::string s;
    for (int i = 0; i < kCells; ++i) {
        if (i) s += ",";
        for (std::size_t k = 0; k < board.tokens[i].size(); ++k) s += (k ? ":" : "") + board.tokens[i][k];
    }
    return s;
}

}  // namespace

std::string levelCatalogueText(const std::vector<BuiltLevel>& levels) {
    std::string out = "[\n";
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const BuiltLevel& l = levels[i];
        out += " {\"gid\": " + std::to_string(l.gid) + ", \"move_count\": " + std::to_string(l.moves) +
               ", \"game_mode\": " + std::to_string(l.mode) + ", \"map_count\": " + std::to_string(l.boards.size()) +
               ", \"collect_data\": " + quoted(l.collect) + ", \"star_point_1\": " + std::to_string(l.stars[0]) +
               ", \"star_point_2\": " + std::to_string(l.stars[1]) + ", \"star_point_3\": " + std::to_string(l.stars[2]) + "}";
        // The comma depends on the index, so the last entry has none and an empty list gives just
        // the two bracket lines.
        out += i + 1 < levels.size() ? ",\n" : "\n";
    }
    return out + "]\n";
}

std::string boardCatalogueText(const std::vector<BuiltLevel>& levels) {
    std::string out = "[\n";
    // One flag spans both loops because the separator goes between boards, not levels; a level
    // without boards then adds no stray comma.
    bool first = true;
    for (const BuiltLevel& l : levels) {
        for (std::size_t b = 0; b < l.boards.size(); ++b) {
            const BuiltBoard& board = l.boards[b];
            if (!first) out += ",\n";
            first = false;
            // The board number starts at 1 again in each level, so an entry is identified by gid
            // and mid together.
            out += " {\"gid\": " + std::to_string(l.gid) + ", \"mid\": " + std::to_string(b + 1) +
                   ",\n  \"board_data\": " + quoted(boardData(board)) + ",\n  \"drop_block_prob\": " + quoted(board.dropWeights) +
                   ", \"road\": " + quoted(board.road) + ", \"moving\": " + quoted(board.moving) +
                   ", \"rotation\": " + quoted(board.rotation) + ", \"drop\": " + quoted(board.drop) + "}";
        }
    }
    return out + "\n]\n";
}

// The key by which courseLevels recognises a repeated board. The drop text and drop weights are
// not in it, so boards that differ only there count as the same.
std::string boardKey(const BuiltBoard& b) {
    std::string key = b.road + "|" + b.moving + "|" + b.rotation + "|";
    for (const auto& cell : b.tokens)
        for (const std::string& t : cell) key += t + ",";
    return key;
}

std::string planText(const std::vector<BuiltLevel>& levels) {
    std::set<std::string> seen;
    auto list = [](const std::vector<std::string>& names) {
        std::string out = "[";
        for (std::size_t i = 0; i < names.size(); ++i) out += (i ? "," : "") + quoted(names[i]);
        return out + "]";
    };
    std::string out;
    for (const BuiltLevel& l : levels) {
        std::vector<std::string> fresh;
        const std::string mode = "mode" + std::to_string(l.mode);
        // The insert succeeds only the first time a name is seen, so what counts as new depends on
        // the order of the levels. The mode goes in under a name of its own, and even mode 0 is
        // new once.
        if (seen.insert(mode).second) fresh.push_back(mode);
        for (const std::string& f : l.families)
            if (seen.insert(f).second) fresh.push_back(f);
        out += "{\"level\":" + std::to_string(l.gid) + ",\"band\":" + quoted(l.band) + ",\"new\":" + list(fresh) +
               ",\"families\":" + list(l.families) + ",\"mode\":" + std::to_string(l.mode) + "}\n";
    }
    return out;
}

}  // namespace levelgen
