/*
 * Reruns a recorded session in a headless simulation and prints the board it ends on, and also
 * starts such a recording for a lab run. The two directions mirror each other: startLabRecording
 * packs level, seed, clock, frame size, boosters and saved progress into a RunStart, and replay()
 * spreads the same fields over the globals, the settings store and the launch options. All of that
 * must be in place before the host launches the game. The journal then supplies the recorded input
 * while the host steps to the recording's end frame.
 */
#include "LabReplay.h"

#include <cstdio>
#include <filesystem>
#include <string_view>

#include "LabCommon.h"
#include "LabOutput.h"
#include "LabProgress.h"
#include "engine/backends/headless/HeadlessHost.h"
#include "engine/base/Clock.h"
#include "engine/director/Director.h"
#include "engine/input/InputJournal.h"
#include "engine/platform/SettingsStore.h"
#include "engine/scene/Scene.h"
#include "game/app/GameApp.h"
#include "game/app/LaunchOverrides.h"
#include "game/app/RunStart.h"
#include "game/board/BoardDriver.h"
#include "game/board/PlayScreenLink.h"
#include "game/catalogue/GameGlobals.h"
#include "game/level/JsonUtil.h"
#include "game/play/GameLayer.h"

namespace {

// Exit status when the recording ends elsewhere than on a play screen.
constexpr int kExitNoPlayScreen = 4;

int replay(const std::string& path, bool json) {
    std::string error;
    auto recording = engine::journal::readRecording(path, error);
    if (!recording) return usageError(error);
    auto start = parseRunStart(recording->header, error);
    if (!start) return usageError("\"" + path + "\": " + error);
    // The launch options filled below carry neither a dialog nor a bridge call, so such a run
    // would start from another state than the recorded one.
    if (!start->dialog.empty() || !start->bridgeCall.empty())
        return usageError("\"" + path + "\" was recorded with --dialog or --bridge; play it with sugarlane --replay");

    // Must come before restoreProgress, which needs the private store open. Declared outside the
    // inner block, it outlives the host and the game, and its destructor closes the store on every
    // return path.
    const PrivateProgress progress;
    restoreProgress(start->progress);
    if (!loadLabCatalogue(start->levelsDir, error)) return usageError(error);
    // Seed and clock are fixed before the host and the game exist, so the launch itself already
    // runs on the recorded values.
    engine::WallClock::setSeedOverride(start->seed);
    startClockAt(start->now);
    GameApp::LaunchOptions launch;
    launch.level = start->level;
    launch.start = start->screen;
    if (!start->levelsDir.empty()) {
        launch.levelInfoText = g_strLevelInfoString;
        launch.mapInfoText = g_strMapInfoString;
    }
    // The slots are global, so all are cleared first. A booster's slot index is its own number:
    // booster 2 goes into slot 2, and naming it twice changes nothing.
    for (int& slot : g_curBoosterType) slot = BOOSTER_NONE;
    for (int booster : start->boosters) g_curBoosterType[booster] = booster;

    int status = 0;
    {
        engine::HeadlessHost::Options hostOptions;
        hostOptions.mode = engine::HeadlessHost::Mode::Simulation;
        hostOptions.width = start->width;
        hostOptions.height = start->height;
        engine::HeadlessHost host(hostOptions);
        GameApp app(launch);
        if (!host.launch(app)) return usageError("the game failed to start");
        // Both values are read before the recording is moved into the journal below.
        const std::size_t events = recording->events.size();
        const uint64_t end = recording->endFrame;
        engine::journal::startReplay(std::move(*recording),
                                     [&host](const engine::InputEvent& change) { host.applyWindowChange(change); });
        // The limit on turns ends the loop even if some steps leave the frame count where it was:
        // with end frame 600 and 40 events, at most 641 steps are made.
        for (uint64_t turns = 0; host.frame() < end && turns < end + events + 1; ++turns) host.step(1);
        engine::journal::stopReplay();
        GameLayer* screen = playScreen::get();
        if (screen && screen->currentBoard) {
            const std::string state = json ? boardStateJson(*screen, *screen->currentBoard, screen->currentBoardNumber(), nullptr)
                                           : boardStateText(*screen, *screen->currentBoard, screen->currentBoardNumber(), nullptr);
            std::printf("%s\n", state.c_str());
        } else {
            const engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
            std::fprintf(stderr, "sugarlane-lab: the recorded run ended at frame %llu off the play screen (scene tag %d)\n",
                         static_cast<unsigned long long>(host.frame()), scene ? scene->getTag() : -1);
            status = kExitNoPlayScreen;
        }
        // Comes after the printing, which reads the screen and the running scene, and while the
        // host and the game still exist.
        engine::Director::resetForTests();
    }
    return status;
}

}  // namespace

int runReplayCommand(int argc, char** argv) {
    std::string path, error;
    bool json = false;
    LabArguments args(argc, argv, 2, "replay", error);
    while (args.next()) {
        if (args.arg() == "--json") {
            json = true;
        } else if (path.empty() && args.isOperand()) {
            path = args.arg();
        } else {
            args.unknown();
            return usageError(error);
        }
    }
    if (path.empty()) return usageError("usage: sugarlane-lab replay FILE [--json]");
    return replay(path, json);
}

bool startLabRecording(const std::string& path, int level, const std::string& levelsDir, int64_t seed, int64_t now,
                       const std::vector<int>& boosters, std::string& error) {
    RunStart start;
    start.program = "sugarlane-lab";
    start.seed = seed;
    start.now = now;
    const engine::Size frame = engine::Director::getInstance()->getFrameSize();
    start.width = int(frame.width);
    start.height = int(frame.height);
    start.level = level;
    start.screen = GameApp::LaunchOptions::Start::Play;
    // Made absolute so that a replay started from another working directory finds the same levels.
    // An empty name stays empty, which replay() takes as no folder of its own.
    start.levelsDir = levelsDir.empty() ? std::string() : std::filesystem::absolute(levelsDir).string();
    start.boosters = boosters;
    // A copy of the progress as it stands now, so this must be called before the run wins
    // anything.
    start.progress = engine::SettingsStore::getInstance().values();
    if (!engine::journal::startRecording(path, runStartJson(start), error)) return false;
    return true;
}
