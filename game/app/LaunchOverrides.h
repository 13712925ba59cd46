#pragma once
// Start-up overrides shared by the desktop program and the lab: integer keys
// of the saved progress set before it loads (`--set KEY=N`), and a wall clock
// that starts at a given time and runs with the frames (`--now T`).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct SettingOverride {
    std::string key;
    int value = 0;
};

// "KEY=N": a key of letters, digits and '_' (at most 64), a 32-bit integer.
// Null with one line in `error` otherwise.
std::optional<SettingOverride> parseSettingOverride(std::string_view text, std::string& error);

// Writes the overrides into the settings store as it is open now and flushes.
// The caller opens a store that may be changed (never the player's own).
void applySettingOverrides(const std::vector<SettingOverride>& overrides);

// The wall clock reads `secondsSince1970` at frame 0 and advances with the
// director's frames (1/60 s each), so a run is repeatable.
void startClockAt(int64_t secondsSince1970);
