// The tuning table: move budgets and star thresholds set from the
// human-like bot's runs (sugarlane-lab rate, one run per line), so that the
// regeneration stays deterministic from committed files.
//
// Budgets come from a probe pass in which every level has a large budget:
// the bot's play does not depend on the moves left, so a run that won in k
// swaps wins under any budget of k or more. The budget of a level is the
// budget under which the level's true rate most likely lies in its band.
// Stars come from a check pass at the chosen budgets: one star below every
// win, two at the median winning score, three at the fifth-best in six.

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include <rapidjson/document.h>

#include "Levelgen.h"

namespace levelgen {

namespace {

struct Run {
    bool won = false;
    int swaps = 0;
    long long score = 0;
};

// Lines of `sugarlane-lab rate ... --runs 1`: one run each.
bool readRuns(const std::string& path, std::map<int, std::vector<Run>>& runs, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return error = "cannot read " + path, false;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (line.empty()) continue;
        rapidjson::Document d;
        d.Parse(line.c_str());
        if (d.HasParseError() || !d.IsObject() || !d.HasMember("level") || !d.HasMember("runs") || !d.HasMember("win_rate") ||
            !d.HasMember("swaps_per_run") || !d.HasMember("score") || !d["runs"].IsInt() || d["runs"].GetInt() != 1)
            return error = path + ":" + std::to_string(number) + ": want a rate line of one run", false;
        Run r;
        r.won = d["win_rate"].GetDouble() > 0.5;
        r.swaps = static_cast<int>(std::lround(d["swaps_per_run"].GetDouble()));
        r.score = std::llround(d["score"].GetDouble());
        runs[d["level"].GetInt()].push_back(r);
    }
    return true;
}

struct Entry {
    int moves = 0;
    std::array<int, 3> stars{};
    std::string band;
    int runs = 0, wins = 0;  // of the last pass that measured it
    bool short_ = false;     // even the probe budget won too rarely for the band
    int relief = 0;
};

// How many boards each level of the rated catalogue has.
std::map<int, int> boardCounts(const std::string& dir) {
    std::map<int, int> out;
    std::ifstream in(dir + "/ld.json", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    rapidjson::Document d;
    d.Parse(text.str().c_str());
    if (!d.IsArray()) return out;
    for (const auto& l : d.GetArray())
        if (l.HasMember("gid") && l.HasMember("map_count")) out[l["gid"].GetInt()] = l["map_count"].GetInt();
    return out;
}

// The win rate each band aims at, and the band's own limits.
double aimOf(const std::string& band) {
    if (band == "medium") return 0.50;
    if (band == "hard") return 0.27;
    if (band == "very_hard") return 0.10;
    return 0.80;
}

struct Window {
    double low, high;
};

// The band's limits. A comfortable level has no upper limit, but a budget
// that every run wins is no puzzle: the tuning keeps it below 95 %.
Window windowOf(const std::string& band) {
    if (band == "medium") return {0.40, 0.60};
    if (band == "hard") return {0.15, 0.40};
    if (band == "very_hard") return {0.05, 0.15};
    return {0.60, 0.95};
}

bool inBand(const std::string& band, double rate) {
    const Window w = windowOf(band);
    return rate >= w.low && (band == "comfortable" || band.empty() || rate < w.high);
}

// The chance that a level winning `wins` of `runs` truly wins less than a
// share x of its runs: with every rate equally likely beforehand the rate is
// Beta(wins + 1, runs - wins + 1), whose distribution function is the tail of
// a binomial of runs + 1 draws.
double chanceBelow(int wins, int runs, double x) {
    if (x <= 0.0) return 0.0;
    if (x >= 1.0) return 1.0;
    const int n = runs + 1;
    double sum = 0.0;
    for (int j = wins + 1; j <= n; ++j)
        sum += std::exp(std::lgamma(n + 1.0) - std::lgamma(j + 1.0) - std::lgamma(n - j + 1.0) + j * std::log(x) +
                        (n - j) * std::log1p(-x));
    return std::min(1.0, sum);
}

// How likely the level's true rate lies in its band, from the runs seen: the
// catalogue measures every level with far more runs than the tuning, so a
// budget is worth as much as this chance.
double chanceInBand(int wins, int runs, const std::string& band) {
    const Window w = windowOf(band);
    return chanceBelow(wins, runs, w.high) - chanceBelow(wins, runs, w.low);
}

// The fewest moves whose share of winning runs lies in the band and is the
// likeliest to stay there when measured again. When no budget's share lies
// in the band but some pass it (the share jumps across the band from one
// move to the next), minus the fewest moves past the band's floor: easier
// than planned rather than harder. 0 when no budget up to `most` reaches the
// band's floor.
int budgetFor(const std::vector<int>& winSwaps, int runs, const std::string& band, int most) {
    int best = 0, past = 0;
    double bestChance = -1.0;
    for (int m = 1; m <= most; ++m) {
        const auto wins = static_cast<int>(std::count_if(winSwaps.begin(), winSwaps.end(), [&](int s) { return s <= m; }));
        const double rate = double(wins) / double(runs);
        if (past == 0 && rate >= windowOf(band).low) past = m;
        if (!inBand(band, rate)) continue;
        const double chance = chanceInBand(wins, runs, band);
        if (chance > bestChance + 1e-9) best = m, bestChance = chance;
    }
    return best > 0 ? best : -past;
}

int roundedDown(long long v) { return static_cast<int>(std::max<long long>(100, v / 100 * 100)); }

}  // namespace

int tuneTable(const TuneRequest& request, std::string& out, std::string& error) {
    std::map<int, Entry> table;
    if (!request.table.empty()) {
        Curriculum scratch;
        if (!readTuning(request.table, scratch, error)) return 2;
        for (const auto& [level, t] : scratch.tuning) table[level] = {t.moves, t.stars, "", 0, 0, false, t.relief};
        // What the last passes measured, kept for the people who read the table.
        std::ifstream in(request.table, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        rapidjson::Document d;
        d.Parse(text.str().c_str());
        for (const auto& v : d["levels"].GetArray()) {
            Entry& e = table[v["level"].GetInt()];
            if (v.HasMember("band") && v["band"].IsString()) e.band = v["band"].GetString();
            if (v.HasMember("runs") && v["runs"].IsInt()) e.runs = v["runs"].GetInt();
            if (v.HasMember("wins") && v["wins"].IsInt()) e.wins = v["wins"].GetInt();
            e.short_ = v.HasMember("short") && v["short"].IsBool() && v["short"].GetBool();
            if (v.HasMember("relief") && v["relief"].IsInt()) e.relief = v["relief"].GetInt();
        }
    }
    std::map<int, std::string> bands;
    {
        std::ifstream in(request.plan, std::ios::binary);
        if (!in) return error = "cannot read " + request.plan, 2;
        for (std::string line; std::getline(in, line);) {
            rapidjson::Document d;
            d.Parse(line.c_str());
            if (d.HasParseError() || !d.IsObject() || !d.HasMember("level") || !d.HasMember("band")) return error = request.plan + ": bad plan line", 2;
            bands[d["level"].GetInt()] = d["band"].GetString();
        }
    }
    std::string redesigned;
    if (!request.probe.empty()) {
        std::map<int, std::vector<Run>> runs;
        if (!readRuns(request.probe, runs, error)) return 2;
        const std::map<int, int> boards = boardCounts(request.levels);
        for (const auto& [level, list] : runs) {
            Entry& e = table[level];
            e.band = bands.count(level) ? bands[level] : "comfortable";
            std::vector<int> wins;
            for (const Run& r : list)
                if (r.won) wins.push_back(r.swaps);
            std::sort(wins.begin(), wins.end());
            // The budget is per board and the runs count every board's swaps:
            // a board may take the larger part of them.
            const int count = boards.count(level) ? std::max(1, boards.at(level)) : 1;
            const int found = budgetFor(wins, static_cast<int>(list.size()), e.band, request.probeMoves * count);
            const int swaps = std::abs(found);
            const bool tooHard = found == 0, past = found < 0;
            e.short_ = found <= 0;
            const int share = count == 1 ? swaps : count == 2 ? (swaps * 7 + 9) / 10 : (swaps + 1) / 2;
            e.moves = tooHard ? request.probeMoves : std::max(past ? 3 : 5, share);
            e.runs = static_cast<int>(list.size());
            e.wins = static_cast<int>(std::count_if(wins.begin(), wins.end(), [&](int s) { return s <= e.moves * count; }));
            e.stars = {e.moves * 300, e.moves * 1500, e.moves * 2500};
            // Too hard even with the probe's moves: design it easier; won in a
            // handful of moves or past its band in one move: design it fuller.
            // Either way it is probed again.
            const int before = e.relief;
            if (request.redesigned.empty()) continue;  // the last round only measures
            if (tooHard) e.relief = std::min(3, e.relief + 1);
            else if ((past || (e.moves < 10 && count == 1)) && e.relief <= 0) e.relief = std::max(-2, e.relief - 1);  // never back towards a design found too hard
            if (e.relief != before) redesigned += std::to_string(level) + "\n";
        }
    }
    if (!request.redesigned.empty()) {
        std::ofstream list(request.redesigned, std::ios::binary | std::ios::trunc);
        list << redesigned;
    }
    std::string recheck;
    if (!request.check.empty()) {
        std::map<int, std::vector<Run>> runs, seen;
        if (!readRuns(request.check, runs, error)) return 2;
        if (!request.seen.empty() && !readRuns(request.seen, seen, error)) return 2;
        const std::map<int, int> boards = boardCounts(request.levels);
        for (const auto& [level, list] : runs) {
            if (!table.count(level)) return error = "level " + std::to_string(level) + " has no budget to check", 2;
            Entry& e = table[level];
            if (e.band.empty()) e.band = bands.count(level) ? bands[level] : "comfortable";
            std::vector<long long> scores;
            for (const Run& r : list)
                if (r.won) scores.push_back(r.score);
            std::sort(scores.begin(), scores.end());
            e.runs = static_cast<int>(list.size());
            e.wins = static_cast<int>(scores.size());
            // On one board a probe run that won within the budget wins under
            // it too: the probe's runs count with the check's.
            if (seen.count(level) && boards.count(level) && boards.at(level) == 1) {
                for (const Run& r : seen.at(level)) e.wins += r.won && r.swaps <= e.moves;
                e.runs += static_cast<int>(seen.at(level).size());
            }
            // The runs say the level likely lies outside its band (a board of
            // several took more or less than its share, or the probe's runs
            // were lucky): a step of moves towards the band, checked again.
            // A comfortable level that wins nearly always stays as it is.
            // A level nowhere near its band takes a longer step.
            const double rate = double(e.wins) / double(std::max(1, e.runs));
            const bool below = rate < aimOf(e.band);
            const double chance = chanceInBand(e.wins, e.runs, e.band);
            if (!request.recheck.empty() && !e.short_ && chance < 0.3 && (below || e.band != "comfortable")) {
                const int step = std::max(1, e.moves / (chance < 0.01 ? 3 : below ? 6 : 8));
                e.moves = below ? e.moves + step : std::max(3, e.moves - step);
                recheck += std::to_string(level) + "\n";
                continue;
            }
            if (scores.empty()) {
                // The last check won nothing: design it easier, for another run of the step.
                if (request.recheck.empty() && !request.redesigned.empty() && e.relief < 3) {
                    ++e.relief;
                    e.short_ = true;
                    redesigned += std::to_string(level) + "\n";
                }
                continue;
            }
            const int one = roundedDown(scores.front() * 4 / 5);
            const int two = std::max(one + 100, roundedDown(scores[scores.size() / 2]));
            const int three = std::max(two + 100, roundedDown(scores[std::min(scores.size() - 1, scores.size() * 5 / 6)]));
            e.stars = {one, two, three};
        }
    }
    if (!request.recheck.empty()) {
        std::ofstream list(request.recheck, std::ios::binary | std::ios::trunc);
        list << recheck;
    }
    if (!request.redesigned.empty() && !request.check.empty()) {
        std::ofstream list(request.redesigned, std::ios::binary | std::ios::trunc);
        list << redesigned;
    }
    std::ostringstream s;
    s << "{\"about\": \"Move budgets and star thresholds measured by tools/levelgen/tune.sh from the human-like bot's runs "
         "(runs and wins: the last pass that measured the level; short: the band's aim was not reached even at the probe "
         "budget; relief: the course designs the level easier, or harder when negative). sugarlane-levelgen reads level, "
         "moves, stars and relief.\",\n \"levels\": [\n";
    bool first = true;
    for (const auto& [level, e] : table) {
        if (e.moves < 1) continue;
        s << (first ? "" : ",\n") << "  {\"level\": " << level << ", \"moves\": " << e.moves << ", \"stars\": [" << e.stars[0] << ", "
          << e.stars[1] << ", " << e.stars[2] << "]";
        if (e.relief != 0) s << ", \"relief\": " << e.relief;
        if (!e.band.empty()) s << ", \"band\": \"" << e.band << "\", \"runs\": " << e.runs << ", \"wins\": " << e.wins;
        if (e.short_) s << ", \"short\": true";
        s << "}";
        first = false;
    }
    s << "\n ]}\n";
    out = s.str();
    return 0;
}

}  // namespace levelgen
