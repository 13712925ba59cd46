#pragma once
// The start of a recorded run (the first line of its input journal): what a
// replay needs besides the input to reach the same board — the seed, the
// wall clock at frame 0, the frame size, the screen and level it opened on,
// the level catalogue and the saved progress it started from.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/SettingsStore.h"
#include "game/app/GameApp.h"

struct RunStart {
    std::string program;  // the program that recorded it ("sugarlane", "sugarlane-touchsoak")
    int64_t seed = 0;
    int64_t now = 0;  // seconds since 1970 at frame 0; the clock runs with the frames
    int width = 1024;
    int height = 576;
    int level = 0;  // 0: the saved open level
    GameApp::LaunchOptions::Start screen = GameApp::LaunchOptions::Start::Splash;
    std::string levelsDir;      // empty: the shipped levels
    std::vector<int> boosters;  // booster ids given for the first level
    std::string dialog;         // the desktop's --dialog, --bridge and --fake-ads
    std::string bridgeCall;
    bool fakeAds = false;
    std::map<std::string, engine::SettingsStore::Stored> progress;
};

// The header line: one JSON object.
std::string runStartJson(const RunStart& start);
// Nothing, with one line in `error`, when `json` is not such a header.
std::optional<RunStart> parseRunStart(const std::string& json, std::string& error);

// "splash", "menu", "map", "play", "loading".
const char* startScreenName(GameApp::LaunchOptions::Start screen);
std::optional<GameApp::LaunchOptions::Start> startScreenNamed(const std::string& name);

// Writes `progress` into the store as it is open now (a scratch store, never
// the player's) after removing every other key, and flushes.
void restoreProgress(const std::map<std::string, engine::SettingsStore::Stored>& progress);
