// sugarlane-lab proofs: replays a file of proofs (one `solve` line per level)
// and says whether every level of the catalogue still ends as its proof says.

#include "LabProofs.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <rapidjson/document.h>

#include "LabBots.h"
#include "LabCommon.h"
#include "game/level/JsonUtil.h"

namespace {

// Kept apart from a refused argument or file, which goes through usageError, so a calling script
// can tell a level that plays differently from a run that never started.
constexpr int kExitBroken = 1;

struct ProofsOptions {
    std::string file;
    std::string levelsDir;
    int part = 1;   // this run replays the levels K, K + M, K + 2M... of the catalogue's order
    int parts = 1;
};

// An empty result means `error` is set and the caller passes it to usageError. The first operand
// is taken as the file; a second one finds the name filled and ends in unknown().
std::optional<ProofsOptions> parseProofsArguments(int argc, char** argv, std::string& error) {
    ProofsOptions options;
    LabArguments args(argc, argv, 2, "proofs", error);
    while (args.next()) {
        if (args.arg() == "--levels") {
            auto folder = args.value();
            if (!folder) return std::nullopt;
            options.levelsDir = std::string(*folder);
        } else if (args.arg() == "--part") {
            auto part = args.slice();
            if (!part) return std::nullopt;
            options.part = part->index;
            options.parts = part->count;
        } else if (args.isOperand() && options.file.empty()) {
            options.file = std::string(args.arg());
        } else {
            return args.unknown();
        }
    }
    if (options.file.empty()) return args.fail("proofs needs a FILE of proof lines");
    return options;
}

// One line of the file, as `solve` wrote it.
struct Proof {
    // Counted from 1, blank lines included; only the message about a stale proof prints it.
    int line = 0;
    long long seed = 1;
    // Each step is {column, row, direction}, with column and row in 0..8 and direction in 1..4;
    // parseProof lets nothing else in.
    std::vector<std::array<int, 3>> swaps;
    bool won = false;
    int movesLeft = 0;
    int score = 0;
    int stars = 0;
};

// HasMember comes first because RapidJSON's operator[] asserts on a missing member. `out` stays
// untouched on failure, and a decimal such as 3.0 is refused, as IsInt holds only for whole
// numbers that fit an int.
bool intMember(const rapidjson::Value& object, const char* key, int& out) {
    if (!object.HasMember(key) || !object[key].IsInt()) return false;
    out = object[key].GetInt();
    return true;
}

// The level is handed back apart from the proof because it becomes the map's key. It may already
// be written when a later member makes the line fail, so use it only with a result.
std::optional<Proof> parseProof(std::string_view text, int& level) {
    rapidjson::Document d;
    // The view points into the text of the whole file and has no terminating zero, so the length
    // must be passed or the parser would run on into the next line.
    d.Parse(text.data(), text.size());
    if (d.HasParseError() || !d.IsObject()) return std::nullopt;
    Proof proof;
    if (!intMember(d, "level", level) || !intMember(d, "moves_left", proof.movesLeft) || !intMember(d, "score", proof.score) ||
        !intMember(d, "stars", proof.stars))
        return std::nullopt;
    if (!d.HasMember("seed") || !d["seed"].IsInt64() || !d.HasMember("won") || !d["won"].IsBool() || !d.HasMember("swaps") ||
        !d["swaps"].IsArray())
        return std::nullopt;
    proof.seed = d["seed"].GetInt64();
    proof.won = d["won"].GetBool();
    for (const rapidjson::Value& swap : d["swaps"].GetArray()) {
        // Shape and types are checked before GetInt, which asserts on any other type. One bad step
        // refuses the whole line, since leaving it out would shift every swap after it.
        if (!swap.IsArray() || swap.Size() != 3 || !swap[0].IsInt() || !swap[1].IsInt() || !swap[2].IsInt()) return std::nullopt;
        const std::array<int, 3> step{swap[0].GetInt(), swap[1].GetInt(), swap[2].GetInt()};
        if (step[0] < 0 || step[0] > 8 || step[1] < 0 || step[1] > 8 || step[2] < 1 || step[2] > 4) return std::nullopt;
        proof.swaps.push_back(step);
    }
    return proof;
}

// Every proof of the file by level; false with `error` naming the first bad
// or repeated line.
bool readProofs(const std::string& path, std::map<int, Proof>& proofs, std::string& error) {
    FILE* file = std::fopen(path.c_str(), "r");
    if (!file) {
        error = "cannot read '" + path + "'";
        return false;
    }
    // The file is gathered whole before it is split, so a line longer than the 65536-byte buffer,
    // or one cut by the end of a read, still reaches the parser in one piece.
    std::string text;
    char buffer[1 << 16];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, file)) text.append(buffer, n);
    std::fclose(file);
    int lineNumber = 0;
    // A last line without a newline ends at the size of the text; start then becomes size + 1 and
    // the loop stops.
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string_view line(text.data() + start, end - start);
        start = end + 1;
        ++lineNumber;
        // Blank lines are passed over only after they are counted, so the numbers in messages
        // match an editor's. The carriage return is in the set so that an empty line with Windows
        // line ends counts as blank too.
        if (line.find_first_not_of(" \t\r") == std::string_view::npos) continue;
        int level = 0;
        auto proof = parseProof(line, level);
        const std::string where = path + ":" + std::to_string(lineNumber);
        if (!proof) {
            error = where + ": not a proof line (level, seed, swaps [[C,R,D],...], won, moves_left, score, stars)";
            return false;
        }
        proof->line = lineNumber;
        // emplace keeps the first proof and reports the second, so a level proved twice is an
        // error and not a silent choice between the two.
        if (!proofs.emplace(level, std::move(*proof)).second) {
            error = where + ": a second proof of level " + std::to_string(level);
            return false;
        }
    }
    return true;
}

// The catalogue's level numbers in its own order.
std::vector<int> catalogueLevels() {
    // Needs loadLabCatalogue to have run, as the text comes from a global. Entries without a
    // whole-number gid are passed over.
    std::vector<int> levels;
    rapidjson::Document d;
    d.Parse(g_strLevelInfoString.c_str());
    if (d.HasParseError() || !d.IsArray()) return levels;
    for (const rapidjson::Value& group : d.GetArray())
        if (group.IsObject() && group.HasMember("gid") && group["gid"].IsInt()) levels.push_back(group["gid"].GetInt());
    return levels;
}

std::string describeEnd(bool won, int movesLeft, int score, int stars) {
    return std::string(won ? "won" : "not won") + ", " + std::to_string(movesLeft) + " moves left, score " + std::to_string(score) + ", " +
           std::to_string(stars) + " stars";
}

// Empty when the replay ends as the proof says, else what went differently.
std::string checkProof(int level, const Proof& proof) {
    // The checks go from the coarsest difference to the finest: a replay that did not finish, a
    // swap not played, a level not ended, then the result itself. Only the first one found is
    // reported, since the later values mean little once an earlier check fails.
    const auto end = replayProof(level, proof.seed, proof.swaps);
    if (!end || !end->opened) return "the replay did not finish";
    // swapsPlayed counts the swaps that went through, so the one that failed is the next: 4 played
    // of 10 gives "swap 5 of 10".
    if (end->swapsPlayed < int(proof.swaps.size()))
        return "swap " + std::to_string(end->swapsPlayed + 1) + " of " + std::to_string(proof.swaps.size()) +
               (end->stuck ? " never got a settled board" : end->ended ? " came after the level ended" : " no longer matches");
    if (!end->ended) return end->stuck ? "the board never came to rest after the last swap" : "the level has not ended after the last swap";
    if (end->won != proof.won || end->movesLeft != proof.movesLeft || end->score != proof.score || end->stars != proof.stars)
        return "ends " + describeEnd(end->won, end->movesLeft, end->score, end->stars) + ", the proof says " +
               describeEnd(proof.won, proof.movesLeft, proof.score, proof.stars);
    return {};
}

}  // namespace

int runProofsCommand(int argc, char** argv) {
    std::string error;
    auto options = parseProofsArguments(argc, argv, error);
    if (!options) return usageError(error);
    if (!loadLabCatalogue(options->levelsDir, error)) return usageError(error);
    std::map<int, Proof> proofs;
    if (!readProofs(options->file, proofs, error)) return usageError(error);

    const std::vector<int> levels = catalogueLevels();
    int replayed = 0, broken = 0, stale = 0;
    std::vector<int> notWon;
    // The part counts from 1 and the index from 0: part 2 of 4 takes the indices 1, 5, 9 and so
    // on. The parts together cover each level once, and a part beyond the end of the list replays
    // nothing.
    for (std::size_t i = std::size_t(options->part - 1); i < levels.size(); i += std::size_t(options->parts)) {
        const int level = levels[i];
        const auto proof = proofs.find(level);
        std::string fault;
        if (proof == proofs.end()) fault = "has no proof in " + options->file;
        else fault = checkProof(level, proof->second);
        // A level without a proof is counted here as well, so the two figures after it in the
        // summary always add up to this one.
        ++replayed;
        if (!fault.empty()) {
            ++broken;
            std::printf("level %d: %s\n", level, fault.c_str());
        } else if (!proof->second.won) {
            // A proof may record a run that was not won. Such a level passes when it ends the same
            // way again; it is listed in the summary but leaves the exit status alone.
            notWon.push_back(level);
        }
    }
    // A proof of a level the catalogue no longer has is stale: the first part says so.
    if (options->part == 1)
        for (const auto& [level, proof] : proofs)
            if (std::find(levels.begin(), levels.end(), level) == levels.end()) {
                ++stale;
                std::printf("level %d: %s:%d proves a level the catalogue does not have\n", level, options->file.c_str(), proof.line);
            }
    std::printf("proofs: %d levels replayed, %d as proved, %d not", replayed, replayed - broken, broken);
    if (stale) std::printf("; %d stale", stale);
    if (!notWon.empty()) {
        std::printf("; no win found for level");
        for (int level : notWon) std::printf(" %d", level);
    }
    // Whoever meant to change how levels play finds the way out on the failing line.
    if (broken || stale) std::printf("; if the change was meant, scripts/refresh-proofs.sh solves them again (docs/levels.md)");
    std::printf("\n");
    // A stale proof fails the run even when every replay matched, so the file cannot gather lines
    // for levels that are gone.
    return broken || stale ? kExitBroken : 0;
}
