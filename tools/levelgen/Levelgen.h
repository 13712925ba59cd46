#pragma once
// The level generator's model: the curriculum as read from its file, the
// boards it builds, and the two catalogue texts it writes. Everything is
// deterministic for one curriculum file (its seed included): the same input
// gives the same bytes on every machine (own random generator, no locale).

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace levelgen {

constexpr int kColumns = 9;
constexpr int kRows = 9;
constexpr int kCells = kColumns * kRows;

// SplitMix64: small, fully specified, the same on every platform.
class Random {
public:
    explicit Random(uint64_t seed) : m_state(seed) {}
    uint64_t next();
    // Uniform in 0..n-1 (n > 0).
    int below(int n);

private:
    uint64_t m_state;
};

// One placement: a piece code put on the cells an "at" phrase names.
struct Placement {
    std::string piece;
    std::string at;  // "rows A-B", "cols A-B", "cells C,R C,R", "centre N", "random K", "border", "checker rows A-B"
};

// One board of a level as the curriculum describes it.
struct BoardPlan {
    std::string shape = "full";       // a name from the curriculum's shapes
    std::vector<Placement> place;     // in order; later ones win per layer
    std::vector<std::string> plant;   // fixed candies "CODE@C,R" (tutorial boards)
    bool fixedPattern = false;        // fixed pattern candies around the plants (no set-up recolour)
    bool exits = false;               // the lowest cell of each column lets items leave
    std::string fall;                 // direction token for every cell ("" = straight down)
    std::string generators = "top";   // "top" of each column run, "upper" (highest run only), "bottom", "left", "right"
    std::string drop;                 // the board's drop rules, written as the file keeps them
    std::string weights;              // drop_block_prob when the level's colour count is not enough ("" = from colours)
    std::string road, moving, rotation;  // the milk road and the sliding and turning parts, as the file keeps them
};

struct LevelPlan {
    int gid = 0;
    std::string lesson;
    int mode = 0;
    int moves = 20;
    int colours = 5;
    std::vector<BoardPlan> boards;
    std::vector<std::string> targets;  // "CODE:N", "CODE:all", "J:fill P"
    std::optional<std::array<int, 3>> stars;
    std::string band;                       // the pacing plan's difficulty band ("" = by the course's pattern)
    std::vector<std::string> families;      // lessons the pieces do not show (specials made by shapes)
};

// The designed part of the catalogue: from `first` to `last`, levels built by
// the course's design rules (Course.cpp) from the families in the order they
// are taught, each at its teaching level.
struct CourseFamily {
    std::string name;
    int teach = 0;
    std::string lesson;
};

struct Course {
    int first = 0, last = 0;
    std::vector<CourseFamily> families;
    // Difficulty bands by position within each stretch of `pattern.size()`
    // levels: c comfortable, m medium, h hard, v very hard.
    std::string pattern;
};

// Budgets and star thresholds measured by the tuning step.
struct Tuned {
    int moves = 0;
    std::array<int, 3> stars{};
    // The course's design of the level made easier (> 0: fewer and thinner
    // pieces, smaller counts, at 2 one family on one board) or harder (< 0)
    // after the bot found it too hard or too quick.
    int relief = 0;
};

struct Curriculum {
    uint64_t seed = 0;
    std::map<std::string, std::vector<std::string>> shapes;  // 9 rows, top row first; '.' cell, '#' hole
    std::vector<LevelPlan> levels;
    Course course;
    std::map<int, Tuned> tuning;
    int probeMoves = 0;  // > 0: every level gets this budget (the tuning step's first pass)
};

// Reads the curriculum file; nullopt with `error` set on bad input.
std::optional<Curriculum> readCurriculum(const std::string& path, std::string& error);

// Reads the tuning table into `curriculum.tuning`; false with `error` set.
bool readTuning(const std::string& path, Curriculum& curriculum, std::string& error);

// The tuning step: reads the plan's bands, the table so far and the bot's
// run lines, and writes the new table into `out`. 0 on success, else 2 with
// `error` set.
struct TuneRequest {
    std::string plan, table, probe, check;
    std::string levels;      // the catalogue rated (its ld.json gives each level's boards)
    std::string redesigned;  // where to list the levels whose relief changed (none: relief stays)
    std::string recheck;     // where to list the levels the check gave more moves (none: no change)
    std::string seen;        // the probe's runs, counted with the check's on levels of one board
    int probeMoves = 0;
};
int tuneTable(const TuneRequest& request, std::string& out, std::string& error);

// The plans of the designed levels (course.first .. course.last); the
// shapes they draw are added to the curriculum's.
std::optional<std::vector<LevelPlan>> courseLevels(Curriculum& curriculum, std::string& error);

// The cells of a shape and where candies enter, as a board built from the
// plan would have them (so the course can pick cells the builder accepts).
struct ShapeView {
    std::array<bool, kCells> exists{};
    std::array<bool, kCells> generator{};
};
std::optional<ShapeView> viewShape(const Curriculum& curriculum, const BoardPlan& plan, std::string& error);

// One built board: the token list of every cell ("0" for a hole).
struct BuiltBoard {
    std::array<std::vector<std::string>, kCells> tokens;
    std::string dropWeights;
    std::string drop;
    std::string road, moving, rotation;
};

struct BuiltLevel {
    int gid = 0;
    int mode = 0;
    int moves = 0;
    std::string collect;
    std::array<int, 3> stars{};
    std::vector<BuiltBoard> boards;
    std::string band;
    std::vector<std::string> families;  // every family the level shows, in a fixed order
};

// Builds one level; nullopt with `error` set when the plan cannot be built
// (unknown shape, bad placement phrase, a fixed board that already matches).
std::optional<BuiltLevel> buildLevel(const Curriculum& curriculum, const LevelPlan& plan, std::string& error);

// What makes two boards the same for a player: the cells, the road and the
// moving parts (not the colours that fall).
std::string boardKey(const BuiltBoard& board);

// The two catalogue texts, one group per line block, fixed formatting.
std::string levelCatalogueText(const std::vector<BuiltLevel>& levels);
std::string boardCatalogueText(const std::vector<BuiltLevel>& levels);
// The pacing plan, one JSON line per level: level, band, the families and
// modes first taught there, every family it shows, its mode.
std::string planText(const std::vector<BuiltLevel>& levels);

// Gives every level without a band of its own one from the course's pattern
// and the pacing rules (levels in gid order).
void assignBands(std::vector<BuiltLevel>& levels, const Curriculum& curriculum);

}  // namespace levelgen
