/*
 * Builds the JSON line of each level from the bots' output, reads such lines back into records,
 * and renders the records as a Markdown page. levelLine and failedLevelLine write the members that
 * parseLevelLine looks for, so a renamed member has to change on both sides. summaryMarkdown works
 * from the records alone and lets each section append to one string. The records must be in level
 * order, because ranges and the first and last level are taken from their positions.
 */
#include "CatalogueReport.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>

namespace {

using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer>;

// ------------------------------------------------------------ writing a line

void writePlan(JsonWriter& out, int level, const PlannedLevel* planned) {
    // Needs an object already open in the writer. A level without a plan still gets all three
    // members, with a null band and an empty list, so played and failed lines open alike.
    out.Key("level");
    out.Int(level);
    out.Key("band");
    // The band is dereferenced unchecked, which relies on a parsed plan never holding a null one.
    if (planned) out.String(planned->band->name); else out.Null();
    out.Key("new");
    out.StartArray();
    if (planned)
        for (const std::string& name : planned->taught) out.String(name.c_str(), rapidjson::SizeType(name.size()));
    out.EndArray();
}

// A bot's line as an object without the members the level line holds itself.
bool readBotLine(std::string_view text, const char* bot, rapidjson::Document& line, std::string& error) {
    line.Parse(text.data(), text.size());
    if (line.HasParseError() || !line.IsObject()) {
        error = std::string(bot) + "'s line is not a JSON object";
        return false;
    }
    line.EraseMember("level");  // keeps the order of the rest
    return true;
}

// Clears `ok` on a missing or non-numeric member and never sets it, so a caller can read several
// members with one flag and test it once at the end.
double numberIn(const rapidjson::Value& object, const char* key, bool& ok) {
    if (!object.HasMember(key) || !object[key].IsNumber()) {
        ok = false;
        return 0.0;
    }
    return object[key].GetDouble();
}

}  // namespace

std::optional<std::string> levelLine(int level, const PlannedLevel* planned, std::string_view rateLine,
                                     const std::optional<std::string>& solveLine, std::string& error) {
    rapidjson::Document rate, solve;
    if (!readBotLine(rateLine, "rate", rate, error)) return std::nullopt;
    bool ok = true;
    // Only win_rate is needed here, to work out in_band. The other members of rate are copied
    // through as they are and first checked when parseLevelLine reads the line.
    const double winRate = numberIn(rate, "win_rate", ok);
    if (!ok) {
        error = "rate's line has no win_rate";
        return std::nullopt;
    }
    if (solveLine) {
        if (!readBotLine(*solveLine, "solve", solve, error)) return std::nullopt;
        // The proof itself goes to proofs.jsonl; the report keeps its length.
        const int played = solve.HasMember("swaps") && solve["swaps"].IsArray() ? int(solve["swaps"].Size()) : 0;
        // The length has to be taken before this, since the array is gone afterwards. A line
        // without a swaps array reports 0 swaps played.
        solve.EraseMember("swaps");
        solve.AddMember("swaps_played", played, solve.GetAllocator());
    }
    rapidjson::StringBuffer buffer;
    JsonWriter out(buffer);
    out.StartObject();
    writePlan(out, level, planned);
    out.Key("in_band");
    // An unplanned level has no band to be in or out of, so it gets null rather than false.
    if (planned) out.Bool(isInBand(*planned->band, winRate)); else out.Null();
    out.Key("rate");
    // Accept replays the parsed document into the same writer, so it becomes the value of the key
    // just written, with its members in their order.
    rate.Accept(out);
    if (solveLine) {
        out.Key("solve");
        solve.Accept(out);
    }
    out.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

std::string failedLevelLine(int level, const PlannedLevel* planned, std::string_view why, bool timedOut) {
    rapidjson::StringBuffer buffer;
    JsonWriter out(buffer);
    out.StartObject();
    writePlan(out, level, planned);
    out.Key("in_band");
    // Nothing was measured, so this is null even when the plan has a band for the level.
    out.Null();
    // The presence of this member is what makes parseLevelLine take the level as not played and
    // skip the checks on rate.
    out.Key("error");
    out.String(why.data(), rapidjson::SizeType(why.size()));
    // Written only when true; the reader takes a missing member as false.
    if (timedOut) {
        out.Key("timed_out");
        out.Bool(true);
    }
    out.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

// A failed line returns early at its error member; a played one must have a complete rate object
// and may have a solve object. in_band is not read back: the summary works it out again from the
// band and the win rate.
std::optional<LevelRecord> parseLevelLine(std::string_view text, std::string& error) {
    rapidjson::Document line;
    line.Parse(text.data(), text.size());
    if (line.HasParseError() || !line.IsObject() || !line.HasMember("level") || !line["level"].IsInt()) {
        error = "not a level line (a JSON object with a \"level\" number)";
        return std::nullopt;
    }
    LevelRecord record;
    record.level = line["level"].GetInt();
    const std::string where = "level " + std::to_string(record.level) + ": ";
    // A band that is null or missing leaves the pointer null, meaning unplanned. An unknown name
    // is refused instead, because a null pointer would make it look unplanned.
    if (line.HasMember("band") && line["band"].IsString()) {
        record.band = bandNamed(line["band"].GetString());
        if (!record.band) {
            error = where + "unknown band '" + line["band"].GetString() + "'";
            return std::nullopt;
        }
    }
    if (line.HasMember("new") && line["new"].IsArray())
        for (const rapidjson::Value& name : line["new"].GetArray())
            if (name.IsString()) record.taught.emplace_back(name.GetString());
    if (line.HasMember("error")) {
        // An error that is not a string still has to put some text here, because played() only
        // asks whether this optional holds a value.
        record.error = line["error"].IsString() ? line["error"].GetString() : "not played";
        record.timedOut = line.HasMember("timed_out") && line["timed_out"].IsBool() && line["timed_out"].GetBool();
        return record;
    }
    if (!line.HasMember("rate") || !line["rate"].IsObject()) {
        error = where + "no \"rate\" object";
        return std::nullopt;
    }
    const rapidjson::Value& rate = line["rate"];
    bool ok = true;
    record.runs = int(numberIn(rate, "runs", ok));
    record.seed = (long long)numberIn(rate, "seed", ok);
    record.winRate = numberIn(rate, "win_rate", ok);
    record.movesLeftOnWins = numberIn(rate, "moves_left_on_wins", ok);
    record.stuckRuns = int(numberIn(rate, "stuck", ok));
    if (!rate.HasMember("stars") || !rate["stars"].IsArray() || rate["stars"].Size() != 4) ok = false;
    // With `ok` in the condition the loop never indexes a missing or wrongly sized array, and it
    // stops at the first count that is not an integer.
    for (rapidjson::SizeType k = 0; ok && k < 4; ++k) {
        if (!rate["stars"][k].IsInt()) ok = false; else record.stars[k] = rate["stars"][k].GetInt();
    }
    if (!ok) {
        error = where + "the \"rate\" object lacks runs, seed, win_rate, moves_left_on_wins, stars or stuck";
        return std::nullopt;
    }
    if (line.HasMember("solve")) {
        const rapidjson::Value& solve = line["solve"];
        if (!solve.IsObject() || !solve.HasMember("won") || !solve["won"].IsBool()) {
            error = where + "the \"solve\" object has no \"won\"";
            return std::nullopt;
        }
        record.solverAsked = true;
        record.solverWon = solve["won"].GetBool();
        record.solverStuck = solve.HasMember("stuck") && solve["stuck"].IsBool() && solve["stuck"].GetBool();
        // This flag is not tested afterwards, so a solve object without moves_left or stars is
        // still accepted and reads as 0 there.
        bool fine = true;
        record.solverMovesLeft = int(numberIn(solve, "moves_left", fine));
        record.solverStars = int(numberIn(solve, "stars", fine));
    }
    return record;
}

// ------------------------------------------------------------ the summary

namespace {

// The pattern must take exactly one double. Text beyond 63 characters would be cut; patterns such
// as %.2f on a win rate stay far below that.
std::string format(const char* pattern, double value) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

// "1-4, 7, 9-10": the levels for which `pick` holds, as ranges.
std::string levelRanges(const std::vector<LevelRecord>& records, const std::function<bool(const LevelRecord&)>& pick) {
    std::string text;
    // The header has no step: a level that is not picked moves on by one, and a range jumps past
    // its own end.
    for (std::size_t i = 0; i < records.size();) {
        if (!pick(records[i])) {
            ++i;
            continue;
        }
        // The range grows while the next record is picked too and its level is exactly one higher,
        // so a gap in the numbers ends it even between neighbouring records. Picked levels 1, 2, 3
        // and 7 give "1-3, 7".
        std::size_t last = i;
        while (last + 1 < records.size() && pick(records[last + 1]) && records[last + 1].level == records[last].level + 1) ++last;
        if (!text.empty()) text += ", ";
        text += std::to_string(records[i].level);
        if (last > i) text += "-" + std::to_string(records[last].level);
        i = last + 1;
    }
    return text.empty() ? "none" : text;
}

std::string bandRange(const DifficultyBand& band) { return format("%.2f", band.low) + "-" + format("%.2f", band.high); }

// The fallback must stay the same text as the last entry of measuredNames in appendOutOfBand,
// which compares these names as strings.
std::string measuredBandName(double winRate) {
    const DifficultyBand* band = bandOfWinRate(winRate);
    return band ? band->name : "below very_hard";
}

bool played(const LevelRecord& r) { return !r.error.has_value(); }
// A failed level has no win rate and an unplanned one has no target, so neither counts as out of
// band; the summary lists them in sections of their own.
bool outOfBand(const LevelRecord& r) { return played(r) && r.band && !isInBand(*r.band, r.winRate); }

void appendSettings(std::string& page, const std::vector<LevelRecord>& records) {
    // The first played record speaks for the whole report: its runs and seed are printed as
    // everyone's, so the records should share their settings. A failed level cannot serve, as its
    // runs and seed were never read.
    const LevelRecord* first = nullptr;
    bool solverAsked = false;
    for (const LevelRecord& r : records)
        if (played(r)) {
            if (!first) first = &r;
            solverAsked = solverAsked || r.solverAsked;
        }
    page += std::to_string(records.size()) + " levels";
    if (!records.empty())
        page += " (" + std::to_string(records.front().level) + " to " + std::to_string(records.back().level) + ")";
    if (first) {
        // The last seed is inclusive, hence the minus one: 100 runs from seed 1 use seeds 1 to
        // 100.
        page += ", " + std::to_string(first->runs) + " runs each of the human-like bot (seeds " + std::to_string(first->seed) +
                " to " + std::to_string(first->seed + first->runs - 1) + ")";
        if (solverAsked) page += ", and the solver on each (from seed " + std::to_string(first->seed) + ")";
    }
    page += ".\n\n";
}

void appendBands(std::string& page, const std::vector<LevelRecord>& records) {
    page += "## Bands\n\n| band | win rate | designed | measured | designed and in it |\n|---|---|---|---|---|\n";
    auto row = [&](const std::string& name, const std::string& range, const DifficultyBand* band) {
        int designed = 0, measured = 0, inIt = 0;
        for (const LevelRecord& r : records) {
            if (!played(r)) continue;
            // Both pointers come from the same static table, so comparing addresses is enough. In
            // the bottom row `band` is null and matches the nullptr that bandOfWinRate gives for a
            // rate below 0.05.
            const bool inMeasured = bandOfWinRate(r.winRate) == band;
            // Unplanned levels have a null band too; the extra test on `band` keeps them from
            // counting as designed for the bottom row.
            designed += r.band == band && band;
            measured += inMeasured;
            // A level designed hard but measured at 0.50 adds to designed in the hard row and to
            // measured in the medium row, and to this count in neither.
            inIt += r.band == band && band && inMeasured;
        }
        page += "| " + name + " | " + range + " | " + (band ? std::to_string(designed) : "-") + " | " + std::to_string(measured) +
                " | " + (band ? std::to_string(inIt) : "-") + " |\n";
    };
    for (const DifficultyBand& band : difficultyBands()) row(band.name, bandRange(band), &band);
    // The table has no band under 0.05, so this row is spelled out. Its range must follow if the
    // lowest bound changes.
    row("below very_hard", "0.00-0.05", nullptr);
    page += "\n";
}

// The pacing the plan promises, as the bot measured it.
void appendPacing(std::string& page, const std::vector<LevelRecord>& records) {
    int count = 0, hardOrHarder = 0, veryHard = 0;
    for (const LevelRecord& r : records) {
        if (!played(r)) continue;
        ++count;
        // The limits in this function repeat the bounds of difficultyBands() as plain numbers and
        // have to change with them. The counts overlap: a rate of 0.10 adds to both.
        hardOrHarder += r.winRate < 0.40;
        veryHard += r.winRate < 0.15;
    }
    page += "## Pacing (measured)\n\n";
    // Returning here also leaves out the list of new mechanics, which therefore appears only when
    // some level was played.
    if (count == 0) {
        page += "No level was played.\n\n";
        return;
    }
    // No such level gives empty text instead of a division by zero. With 20 levels played and 8 of
    // them hard it gives " (1 in 2.5)".
    auto oneIn = [&](int n) { return n ? " (1 in " + format("%.1f", double(count) / n) + ")" : std::string(); };
    page += "- hard or harder (win rate below 0.40): " + std::to_string(hardOrHarder) + " of " + std::to_string(count) +
            oneIn(hardOrHarder) + "\n";
    page += "- very hard or harder (below 0.15): " + std::to_string(veryHard) + oneIn(veryHard) + "\n";
    page += "- below 0.05: " + levelRanges(records, [](const LevelRecord& r) { return played(r) && r.winRate < 0.05; }) + "\n";
    page += "- levels 1 to 30 below comfortable: " + levelRanges(records, [](const LevelRecord& r) {
                return played(r) && r.level <= 30 && r.winRate < 0.60;
            }) + "\n";
    // A run of hard levels (below 0.40) should end in a comfortable one, not a medium one.
    std::map<int, double> winRates;
    // Keyed by level number and not by position, so a level that failed or is absent has no entry
    // and the level after it is not taken as ending a run.
    for (const LevelRecord& r : records)
        if (played(r)) winRates[r.level] = r.winRate;
    page += "- levels ending a hard run that are not comfortable: " + levelRanges(records, [&](const LevelRecord& r) {
                // With level 12 at 0.30, level 13 is listed at 0.50, but not at 0.65, which is
                // comfortable, nor at 0.35, which carries the run on.
                auto before = winRates.find(r.level - 1);
                return played(r) && r.winRate >= 0.40 && r.winRate < 0.60 && before != winRates.end() && before->second < 0.40;
            }) + "\n";
    std::string starts;
    // This comes from the plan and not from play, so failed levels are listed as well. Level 5
    // teaching O1 and B1 becomes "5 O1+B1".
    for (const LevelRecord& r : records)
        if (!r.taught.empty()) {
            if (!starts.empty()) starts += ", ";
            std::string names;
            for (const std::string& name : r.taught) names += (names.empty() ? "" : "+") + name;
            starts += std::to_string(r.level) + " " + names;
        }
    page += "- new mechanics (level, what it teaches): " + (starts.empty() ? std::string("none planned") : starts) + "\n\n";
}

// One row per designed band and the band measured instead, so the page
// stays one page for two thousand levels; levels.jsonl has each win rate.
void appendOutOfBand(std::string& page, const std::vector<LevelRecord>& records) {
    int count = 0;
    for (const LevelRecord& r : records) count += outOfBand(r);
    page += "## Levels outside their designed band (" + std::to_string(count) + ")\n\n";
    if (count == 0) {
        page += "None.\n\n";
        return;
    }
    page += "| designed | measured | levels |\n|---|---|---|\n";
    // These names fix the order of the rows within each designed band, from the easiest measured
    // band down to the rates below them all.
    std::vector<std::string> measuredNames;
    for (const DifficultyBand& band : difficultyBands()) measuredNames.push_back(band.name);
    measuredNames.push_back("below very_hard");
    for (const DifficultyBand& designed : difficultyBands())
        for (const std::string& measured : measuredNames) {
            const auto pick = [&](const LevelRecord& r) {
                return outOfBand(r) && r.band == &designed && measuredBandName(r.winRate) == measured;
            };
            // Pairs without a level get no row. That covers each band paired with itself, since
            // outOfBand is false for a level measured in its own band.
            if (std::none_of(records.begin(), records.end(), pick)) continue;
            page += "| " + std::string(designed.name) + " (" + bandRange(designed) + ") | " + measured + " | " +
                    levelRanges(records, pick) + " |\n";
        }
    page += "\n";
}

void appendSolver(std::string& page, const std::vector<LevelRecord>& records) {
    bool asked = false;
    int notWon = 0;
    for (const LevelRecord& r : records) {
        asked = asked || r.solverAsked;
        // Levels the solver was not asked about are left out, so a report where it ran on only
        // some levels does not count the others as lost.
        notWon += r.solverAsked && !r.solverWon;
    }
    if (!asked) {
        page += "## The solver\n\nNot run (catalogue --solve runs it).\n\n";
        return;
    }
    page += "## Levels the solver could not win (" + std::to_string(notWon) + ")\n\n";
    page += levelRanges(records, [](const LevelRecord& r) { return r.solverAsked && !r.solverWon; }) + ".\n";
    const auto stuck = [](const LevelRecord& r) { return r.solverAsked && !r.solverWon && r.solverStuck; };
    // Added only when there is such a level, because levelRanges would otherwise print "none".
    if (std::any_of(records.begin(), records.end(), stuck))
        page += "Of these the board got stuck (never came to rest or offered no move) on: " + levelRanges(records, stuck) + ".\n";
    page += "\n";
}

}  // namespace

std::string summaryMarkdown(const std::vector<LevelRecord>& records) {
    std::string page = "# Level catalogue report\n\n";
    appendSettings(page, records);
    // The links are bare file names, so they resolve only when the page is saved in the same
    // folder as the pictures.
    page += std::string("![Win rate by level](") + kWinRatePicture + ")\n\n![Stars by level](" + kStarsPicture +
            ")\n\n![Moves left on wins](" + kMovesLeftPicture + ")\n\n";
    appendBands(page, records);
    appendPacing(page, records);
    appendOutOfBand(page, records);
    appendSolver(page, records);
    // Whether the level was played is not asked, so an unplanned level that also failed appears
    // both here and in the list of failed ones.
    const auto noBand = [](const LevelRecord& r) { return r.band == nullptr; };
    page += "## Levels with no designed band\n\nThe plan has no line for: " + levelRanges(records, noBand) + ".\n\n";
    page += "## Levels with stuck runs\n\n" +
            levelRanges(records, [](const LevelRecord& r) { return played(r) && r.stuckRuns > 0; }) + ".\n\n";
    const auto failed = [](const LevelRecord& r) { return !played(r); };
    page += "## Levels the bots could not play\n\n" + levelRanges(records, failed) + ".\n";
    // parseLevelLine sets this flag only on a record with an error, so these levels are a subset
    // of the failed ones just listed.
    const auto timedOut = [](const LevelRecord& r) { return r.timedOut; };
    if (std::any_of(records.begin(), records.end(), timedOut))
        page += "Of these the time limit (catalogue --level-timeout) stopped: " + levelRanges(records, timedOut) + ".\n";
    page += "\n";
    // The ranges above give only the numbers; here each failed level gets a bullet with its own
    // reason.
    for (const LevelRecord& r : records)
        if (r.error) page += "- " + std::to_string(r.level) + ": " + *r.error + "\n";
    return page;
}
