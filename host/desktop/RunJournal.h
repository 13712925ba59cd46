#pragma once
// --record and --replay: a run's start (seed, clock, screen, saved progress)
// and its input as JSON lines, and the same run played back from them.

#include <optional>
#include <string>

#include "Options.h"
#include "engine/input/InputJournal.h"
#include "game/app/RunStart.h"

namespace sugarlane {

class RunJournal {
public:
    RunJournal() = default;
    // Writes the end line of a recording.
    ~RunJournal();
    RunJournal(const RunJournal&) = delete;
    RunJournal& operator=(const RunJournal&) = delete;

    // --replay: reads the file and takes the run's start options from it;
    // --record: fixes the seed and the clock the run would otherwise draw
    // from the wall clock. False with one line in `error`.
    bool prepare(Options& options, std::string& error);
    // With the store open (a scratch one for a replay): --replay puts the
    // recorded progress in it, --record writes the header line.
    bool begin(const Options& options, std::string& error);
    // The recording being played back, or null.
    const engine::InputRecording* replay() const { return m_replay ? &*m_replay : nullptr; }

private:
    std::optional<engine::InputRecording> m_replay;
    std::optional<RunStart> m_replayStart;
};

}  // namespace sugarlane
