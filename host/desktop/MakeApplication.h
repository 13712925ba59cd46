#pragma once
// The one place that decides which application the desktop program runs:
// the game (GameApp), or the engine demo with --demo.

#include <memory>
#include <string>

#include "Options.h"
#include "engine/platform/Application.h"

namespace sugarlane {

// Reads the levels of --levels and checks that --level names a level of the
// catalogue in use. On failure returns false with one line in `error`.
bool prepareGame(const Options& options, std::string& error);

// Call after prepareGame succeeded.
std::unique_ptr<engine::Application> makeApplication(const Options& options);

}  // namespace sugarlane
