#pragma once
// The catalogue report: one line of levels.jsonl per level, and what is made
// from those lines alone (the summary page and the pictures), so a report
// merged from shards is the report of one run, byte for byte.
//
// A line of levels.jsonl:
//   {"level":N,"band":"hard"|null,"new":[...],"in_band":true|false|null,
//    "rate":{rate's line without "level"},"solve":{solve's line without
//    "level" and "swaps", with "swaps_played"}}
// "solve" only when the solver was asked; a level the bots could not play
// has "error":"..." in place of "rate" and "solve", and "timed_out":true
// after it when its process was stopped at the time limit.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "CataloguePlan.h"

// What the report reads back from a line.
struct LevelRecord {
    int level = 0;
    const DifficultyBand* band = nullptr;  // null: the plan has no line for it
    std::vector<std::string> taught;
    std::optional<std::string> error;  // the bots could not play it
    bool timedOut = false;             // ... within the time limit

    int runs = 0;
    long long seed = 0;
    double winRate = 0.0;
    double movesLeftOnWins = 0.0;
    std::array<int, 4> stars{};  // runs that reached 0, 1, 2, 3 stars
    int stuckRuns = 0;

    bool solverAsked = false;
    bool solverWon = false;
    bool solverStuck = false;
    int solverMovesLeft = 0;
    int solverStars = 0;
};

// The levels.jsonl line of `level` from the bots' own lines (rate's, and
// solve's when asked); nullopt, with `error` set, when a line is not the
// JSON object the bots print. `planned` null when the plan lacks the level.
std::optional<std::string> levelLine(int level, const PlannedLevel* planned, std::string_view rateLine,
                                     const std::optional<std::string>& solveLine, std::string& error);

// The line of a level the bots could not play, saying `why`; `timedOut`
// when its process was stopped at the time limit.
std::string failedLevelLine(int level, const PlannedLevel* planned, std::string_view why, bool timedOut = false);

// A line read back; nullopt, with `error` set, when it is not such a line.
std::optional<LevelRecord> parseLevelLine(std::string_view line, std::string& error);

// The one-page summary (Markdown) of records in level order: the settings,
// the bands designed and measured, the pacing, and lists of every level
// outside its band, without a band, not won by the solver, stuck or not
// played (and which of those ran out of time). It names the pictures below by their file names.
std::string summaryMarkdown(const std::vector<LevelRecord>& records);

// The pictures' file names in the report folder.
inline constexpr const char* kWinRatePicture = "win-rate.png";
inline constexpr const char* kStarsPicture = "stars.png";
inline constexpr const char* kMovesLeftPicture = "moves-left.png";

// Draws the three pictures into `folder` (PNG): the win rate by level over
// the designed bands with the level where each mechanic starts, the share of
// runs by stars, the moves left on wins. False, with `error` set, when a
// file cannot be written.
bool drawCataloguePictures(const std::vector<LevelRecord>& records, const std::string& folder, std::string& error);
