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
};

struct Curriculum {
    uint64_t seed = 0;
    std::map<std::string, std::vector<std::string>> shapes;  // 9 rows, top row first; '.' cell, '#' hole
    std::vector<LevelPlan> levels;
};

// Reads the curriculum file; nullopt with `error` set on bad input.
std::optional<Curriculum> readCurriculum(const std::string& path, std::string& error);

// One built board: the token list of every cell ("0" for a hole).
struct BuiltBoard {
    std::array<std::vector<std::string>, kCells> tokens;
    std::string dropWeights;
    std::string drop;
};

struct BuiltLevel {
    int gid = 0;
    int mode = 0;
    int moves = 0;
    std::string collect;
    std::array<int, 3> stars{};
    std::vector<BuiltBoard> boards;
};

// Builds one level; nullopt with `error` set when the plan cannot be built
// (unknown shape, bad placement phrase, a fixed board that already matches).
std::optional<BuiltLevel> buildLevel(const Curriculum& curriculum, const LevelPlan& plan, std::string& error);

// The two catalogue texts, one group per line block, fixed formatting.
std::string levelCatalogueText(const std::vector<BuiltLevel>& levels);
std::string boardCatalogueText(const std::vector<BuiltLevel>& levels);

}  // namespace levelgen
