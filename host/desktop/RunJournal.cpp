/*
 * Carries a run's start between the launch options and a journal file, in two phases. prepare
 * works on the options alone, while begin needs the settings store already open, since it restores
 * progress into it and reads the values back for the header. m_replayStart, filled by prepare,
 * hands the recorded progress to begin.
 */
#include "RunJournal.h"

#include <filesystem>

#include "engine/base/Clock.h"
#include "engine/platform/SettingsStore.h"

namespace sugarlane {

RunJournal::~RunJournal() { engine::journal::stopRecording(); }

bool RunJournal::prepare(Options& options, std::string& error) {
    if (!options.replay.empty()) {
        m_replay = engine::journal::readRecording(options.replay, error);
        if (!m_replay) return false;
        m_replayStart = parseRunStart(m_replay->header, error);
        if (!m_replayStart) {
            error = "--replay: \"" + options.replay + "\": " + error;
            return false;
        }
        const RunStart& s = *m_replayStart;
        options.seed = s.seed;
        options.now = s.now;
        options.width = s.width;
        options.height = s.height;
        options.level = s.level;
        options.screen = s.screen;
        options.levelsDir = s.levelsDir;
        options.boosters = s.boosters;
        options.dialog = s.dialog;
        options.bridgeCall = s.bridgeCall;
        options.fakeAds = s.fakeAds;
        if (options.headless && !options.framesGiven) options.frames = int(m_replay->endFrame);
    }
    // Comes after the replay block, so with both options given the new recording keeps the
    // replayed seed and clock.
    if (!options.record.empty()) {
        // A run that draws its seed and its clock from the wall clock could not be played again.
        if (!options.seed) options.seed = engine::WallClock::nowMillis();
        if (!options.now) options.now = engine::WallClock::now();
    }
    return true;
}

bool RunJournal::begin(const Options& options, std::string& error) {
    // Restored before values() is read below, so re-recording a replay stores the replayed
    // progress.
    if (m_replayStart) restoreProgress(m_replayStart->progress);
    if (options.record.empty()) return true;
    RunStart start;
    start.program = "sugarlane";
    // Dereferencing seed and now relies on prepare having filled both whenever record is set.
    start.seed = *options.seed;
    start.now = *options.now;
    start.width = options.width;
    start.height = options.height;
    start.level = options.level;
    start.screen = options.screen;
    // Made absolute so a replay started from another working directory finds the same folder.
    start.levelsDir = options.levelsDir.empty() ? std::string() : std::filesystem::absolute(options.levelsDir).string();
    start.boosters = options.boosters;
    start.dialog = options.dialog;
    start.bridgeCall = options.bridgeCall;
    start.fakeAds = options.fakeAds;
    start.progress = engine::SettingsStore::getInstance().values();
    if (!engine::journal::startRecording(options.record, runStartJson(start), error)) {
        error = "--record: " + error;
        return false;
    }
    return true;
}

}  // namespace sugarlane
