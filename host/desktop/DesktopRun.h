#pragma once
// Runs an application in a window or headless, as the command line asks.

#include <functional>
#include <memory>

#include "Options.h"
#include "engine/platform/Application.h"

namespace sugarlane {

using ApplicationFactory = std::function<std::unique_ptr<engine::Application>()>;

// Opens the window and runs until it closes (or `frames` frames when given).
// Exit status: 0, or 1 when there is no display or start-up failed.
int runWindow(const Options& options, const ApplicationFactory& makeApp);
// Runs `frames` frames without a window and writes the last one to the
// screenshot file when one is given. Exit status: 0, or 1 on failure.
int runHeadless(const Options& options, const ApplicationFactory& makeApp);

}  // namespace sugarlane
