#pragma once
// sugarlane-lab rate and solve: bots that play levels to their end through
// the board driver, headless.
//
//   rate LEVEL... --runs N [--seed S] [--levels DIR]
//     a human-like player (prefers targets, specials and bigger matches, with
//     seeded noise, no lookahead): N runs per level, one JSON line per level.
//   solve LEVEL... [--seed S] [--levels DIR]
//     a player that looks ahead (each candidate swap is tried in a forked copy
//     of the running game and played on to the end): one proof line per level
//     that `play LEVEL --seed S --swaps-from FILE` replays.
//
// Every run is a child process, so no state of one run reaches the next, and
// the same command prints the same lines.

#include <array>
#include <string>
#include <vector>

class GameLayer;

// argv[1] is "rate" or "solve". Returns the exit status (0, or 2 with one
// line on stderr for a bad argument or an unknown level).
int runBotCommand(int argc, char** argv);

// Runs frames until the settled board offers a legal swap (a board without
// one shuffles itself meanwhile), as the bots do before each move; false
// when the level ended or the board never came to rest.
bool waitForBotTurn(GameLayer& screen);

// The swaps (column, row, direction) of the first line of `path` that is a
// proof of `level` (a JSON object with "level" and "swaps" [[C,R,D],...]);
// false with `error` set when the file or such a line is missing or bad.
bool readProofSwaps(const std::string& path, int level, std::vector<std::array<int, 3>>& swaps, std::string& error);
