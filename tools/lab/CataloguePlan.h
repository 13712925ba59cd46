#pragma once
// The designed difficulty of each level, as the level designer plans it:
// plan.jsonl beside the catalogue's ld.json (content/levels/plan.jsonl for
// the shipped levels), one JSON object a line:
//   {"level":N,"band":"hard","new":["O1"],"families":["O1","B1"],"mode":0}
// "new" lists the families or modes first taught at that level.

#include <map>
#include <string>
#include <string_view>
#include <vector>

// A band of the human-like bot's win rate. A level is in its band when
// low <= win rate < high; the top band also holds a win rate of exactly 1.
struct DifficultyBand {
    const char* name;  // as plan.jsonl writes it
    double low;
    double high;
};

// The bands from the easiest down: comfortable 0.60-1, medium 0.40-0.60,
// hard 0.15-0.40, very_hard 0.05-0.15. Below 0.05 no level is planned.
const std::vector<DifficultyBand>& difficultyBands();

// The band of that name; nullptr for any other name.
const DifficultyBand* bandNamed(std::string_view name);

// The band a measured win rate falls in; nullptr below the lowest band.
const DifficultyBand* bandOfWinRate(double winRate);

bool isInBand(const DifficultyBand& band, double winRate);

struct PlannedLevel {
    const DifficultyBand* band = nullptr;  // never null in a parsed plan
    std::vector<std::string> taught;       // "new"
};

struct LevelPlan {
    std::map<int, PlannedLevel> levels;
    // One line for each plan line that was skipped (not an object, no level
    // number from 1, an unknown band, a level planned twice: the first is kept).
    std::vector<std::string> problems;
};

// Parses the text of plan.jsonl. Never fails: bad lines are skipped and
// named in `problems`; blank lines are ignored.
LevelPlan parseLevelPlan(std::string_view text);
