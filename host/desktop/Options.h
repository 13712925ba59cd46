#pragma once
// The desktop program's command line.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/app/GameApp.h"
#include "game/app/LaunchOverrides.h"

namespace sugarlane {

struct Options {
    bool headless = false;
    int frames = 60;         // headless: frames of 1/60 s to run; window: 0 = until closed
    bool framesGiven = false;
    std::string screenshot;  // headless: PNG written after the last frame
    int width = 1024;        // window or headless frame, pixels
    int height = 576;
    std::optional<int64_t> seed;
    bool reportFirstFrame = false;  // measurement: print when the first frame is on screen
    bool demo = false;              // run the engine demo instead of the game
    int level = 0;                  // play screen of this level at start; 0 = the saved open level
    std::string levelsDir;          // folder with ld.json and md.json replacing the shipped levels
    std::string bridgeCall;         // "rate", "exit" or "popup": that host call after the first frame
    // --screen; without it the splash, or the play screen when --level is given.
    GameApp::LaunchOptions::Start screen = GameApp::LaunchOptions::Start::Splash;
    bool screenGiven = false;
    std::vector<SettingOverride> settings;  // --set KEY=N, on a scratch copy of the saved progress
    std::optional<int64_t> now;     // --now T: the wall clock starts at T seconds since 1970
    std::vector<int> boosters;      // booster ids (0 add3, 1 double_snow, 2 double_bomb) for the first level
    std::string dialog;             // --dialog NAME: that dialog opens on its screen after the first frame
    bool fakeAds = false;           // --fake-ads: adverts are ready and a video pays on the next turn
    std::string record;             // --record FILE: the run's seeds and input as JSON lines
    std::string replay;             // --replay FILE: plays such a file back frame-exact
    bool help = false;
    bool version = false;
};

struct ParseResult {
    Options options;
    std::string error;  // one line; empty when the command line is good
};

ParseResult parseOptions(int argc, const char* const* argv);
const char* usage();
// --help: every option with its meaning, and the exit statuses.
const char* helpText();

}  // namespace sugarlane
