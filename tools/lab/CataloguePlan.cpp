/*
 * Turns the text of a level plan into a map from level number to band and taught names, and tells
 * which band a win rate belongs to. The bands live in one static table, and each band pointer
 * handed out points into it, so callers can compare bands by address. Parsing goes line by line:
 * readPlanLine fills a PlannedLevel or gives a reason, which parseLevelPlan records with its line
 * number.
 */
#include "CataloguePlan.h"

#include <rapidjson/document.h>

#include <string>

const std::vector<DifficultyBand>& difficultyBands() {
    // Built on the first call and constant after that, so pointers to its elements stay valid
    // while records and plans hold them.
    static const std::vector<DifficultyBand> bands = {
        {"comfortable", 0.60, 1.0},
        {"medium", 0.40, 0.60},
        {"hard", 0.15, 0.40},
        {"very_hard", 0.05, 0.15},
    };
    return bands;
}

const DifficultyBand* bandNamed(std::string_view name) {
    for (const DifficultyBand& band : difficultyBands())
        if (name == band.name) return &band;
    return nullptr;
}

bool isInBand(const DifficultyBand& band, double winRate) {
    // The upper bound is open except in the band that reaches 1.0: 0.40 is medium and not hard,
    // while exactly 1.0 is still comfortable.
    return winRate >= band.low && (winRate < band.high || (band.high >= 1.0 && winRate <= 1.0));
}

const DifficultyBand* bandOfWinRate(double winRate) {
    for (const DifficultyBand& band : difficultyBands())
        if (isInBand(band, winRate)) return &band;
    return nullptr;
}

namespace {

// The strings of member `key` when it is an array of strings; absent is empty.
bool readNames(const rapidjson::Value& line, const char* key, std::vector<std::string>& names) {
    if (!line.HasMember(key)) return true;
    const rapidjson::Value& value = line[key];
    if (!value.IsArray()) return false;
    for (const rapidjson::Value& name : value.GetArray()) {
        if (!name.IsString()) return false;
        // Names read before a bad element stay in the vector; the caller then drops the whole
        // level.
        names.emplace_back(name.GetString(), name.GetStringLength());
    }
    return true;
}

// The level a line plans, or the reason it cannot be used.
bool readPlanLine(std::string_view text, int& level, PlannedLevel& planned, std::string& why) {
    rapidjson::Document line;
    // The view is a slice of a larger text with no terminator of its own, so the length has to be
    // passed.
    line.Parse(text.data(), text.size());
    if (line.HasParseError() || !line.IsObject()) {
        why = "not a JSON object";
        return false;
    }
    if (!line.HasMember("level") || !line["level"].IsInt() || line["level"].GetInt() < 1) {
        why = "no \"level\" number from 1";
        return false;
    }
    level = line["level"].GetInt();
    const rapidjson::Value* band = line.HasMember("band") ? &line["band"] : nullptr;
    // A missing band, one that is not a string and an unknown name all end as nullptr and share
    // one message.
    planned.band = band && band->IsString() ? bandNamed(band->GetString()) : nullptr;
    if (!planned.band) {
        why = "level " + std::to_string(level) + " has no band comfortable, medium, hard or very_hard";
        return false;
    }
    if (!readNames(line, "new", planned.taught)) {
        why = "level " + std::to_string(level) + ": \"new\" is not a list of names";
        return false;
    }
    return true;
}

}  // namespace

LevelPlan parseLevelPlan(std::string_view text) {
    LevelPlan plan;
    int lineNumber = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        // The view moves past the newline before the line is looked at, so the `continue` below
        // still makes progress. A last line without a newline takes all that is left.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Blank lines count too, so the number in a problem matches the position in the file.
        ++lineNumber;
        if (line.find_first_not_of(" \t\r") == std::string_view::npos) continue;
        int level = 0;
        PlannedLevel planned;
        std::string why;
        if (!readPlanLine(line, level, planned, why)) {
            plan.problems.push_back("plan.jsonl line " + std::to_string(lineNumber) + ": " + why + "; skipped");
        } else if (!plan.levels.emplace(level, std::move(planned)).second) {
            // emplace inserts nothing when the level is already in the map, which is how the
            // earlier line wins.
            plan.problems.push_back("plan.jsonl line " + std::to_string(lineNumber) + ": level " + std::to_string(level) +
                                    " is planned on an earlier line; the first is kept");
        }
    }
    return plan;
}
