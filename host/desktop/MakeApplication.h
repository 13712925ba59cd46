#pragma once
// The one place that decides which application the desktop program runs.

#include <memory>

#include "engine/platform/Application.h"

namespace sugarlane {

std::unique_ptr<engine::Application> makeApplication();

}  // namespace sugarlane
