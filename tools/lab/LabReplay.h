#pragma once
// sugarlane-lab replay FILE: plays a recorded run (sugarlane --record, the
// touch soak's or the lab's own --record) through the whole game headless,
// frame-exact, and prints the board at its last frame as `play --json` does.
// `play --record FILE` writes the lab's own run as such a file.

#include <cstdint>
#include <string>
#include <vector>

// argv[1] is "replay". Returns the exit status.
int runReplayCommand(int argc, char** argv);

// Starts recording the lab's run into `path` (the director's frame count
// has just been reset): the header names the level as opened on the play
// screen, the seed, the clock and the progress the store holds now.
bool startLabRecording(const std::string& path, int level, const std::string& levelsDir, int64_t seed, int64_t now,
                       const std::vector<int>& boosters, std::string& error);
