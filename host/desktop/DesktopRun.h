#pragma once
// Runs an application in a window or headless, as the command line asks.

#include <functional>
#include <memory>

#include "Options.h"
#include "engine/input/InputJournal.h"
#include "engine/platform/Application.h"

namespace sugarlane {

using ApplicationFactory = std::function<std::unique_ptr<engine::Application>()>;

// Opens the window and runs until it closes (or `frames` frames when given).
// Exit status: 0, or 1 when there is no display or start-up failed.
// With `replay` its events are played into the run, frame by frame.
int runWindow(const Options& options, const ApplicationFactory& makeApp,
              const engine::InputRecording* replay = nullptr);
// Runs `frames` frames without a window and writes the last one to the
// screenshot file when one is given. Exit status: 0, or 1 on failure.
// A replay runs to its recorded last frame unless --frames says otherwise.
int runHeadless(const Options& options, const ApplicationFactory& makeApp,
                const engine::InputRecording* replay = nullptr);

}  // namespace sugarlane
