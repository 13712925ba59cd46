#pragma once
// sugarlane-lab rate and solve: bots that play levels to their end through
// the board driver, headless.
//
//   rate LEVEL... --runs N [--seed S] [--levels DIR]
//     a human-like player (prefers targets, specials and bigger matches, with
//     seeded noise, no lookahead): N runs per level, one JSON line per level.
//   solve LEVEL... [--seed S] [--tries N] [--levels DIR]
//     a player that looks ahead (each candidate swap is tried in a forked copy
//     of the running game and played on to the end): one proof line per level
//     that `play LEVEL --seed S --swaps-from FILE` replays; with --tries N it
//     tries seeds S to S+N-1 and keeps the first one won.
//
// Every run plays in this process on one headless engine: it opens the level
// afresh (a new play screen, a progress store of its own in memory, the game
// re-seeded) and leaves the director's scenes, timers and actions behind, so
// that no state of one run reaches the next; only what was read from files
// (pictures, layouts) stays. The same command prints the same lines, in any
// order of levels. The solver's trials are forked copies of the running game.

#include <array>
#include <optional>
#include <string>
#include <vector>

class GameLayer;

// argv[1] is "rate" or "solve". Returns the exit status (0, or 2 with one
// line on stderr for a bad argument or an unknown level).
int runBotCommand(int argc, char** argv);

// The per-level entry points of the two commands, for callers that rate or
// solve many levels (the catalogue): the JSON line the command prints for
// `level` (no newline), each run in this process; nullopt when the level does
// not open. `rate` plays runs with seeds seed..seed+runs-1;
// `solve` tries seeds seed..seed+tries-1 and gives the first one won (or the
// last one, not won).
std::optional<std::string> rateLine(int level, int runs, long long seed);
std::optional<std::string> solveLine(int level, long long seed, int tries = 1);

// Runs frames until the settled board offers a legal swap (a board without
// one shuffles itself meanwhile), as the bots do before each move; false
// when the level ended or the board never came to rest.
bool waitForBotTurn(GameLayer& screen);

// The swaps (column, row, direction) of the first line of `path` that is a
// proof of `level` (a JSON object with "level" and "swaps" [[C,R,D],...]);
// false with `error` set when the file or such a line is missing or bad.
bool readProofSwaps(const std::string& path, int level, std::vector<std::array<int, 3>>& swaps, std::string& error);

// Where a proof's swaps lead, played as the solver played them.
struct ProofEnd {
    bool opened = false;  // the level exists
    bool stuck = false;   // the board never came to rest or never offered a move
    int swapsPlayed = 0;  // fewer than the proof's when the level ended first or a swap no longer matched
    bool ended = false;
    bool won = false;
    int movesLeft = 0;
    int score = 0;
    int stars = 0;
};

// Opens `level` with `seed` (as a run of the bots does) and plays `swaps`;
// nullopt when the level does not open.
std::optional<ProofEnd> replayProof(int level, long long seed, const std::vector<std::array<int, 3>>& swaps);
