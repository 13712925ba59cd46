#pragma once
// Frames nobody looks at, as in the lab's bot runs, for one scope of a test.

#include "engine/render/FramesWatched.h"

namespace engine::testing {

class Unwatched {
public:
    Unwatched() { setFramesWatched(false); }
    ~Unwatched() { setFramesWatched(true); }
    Unwatched(const Unwatched&) = delete;
    Unwatched& operator=(const Unwatched&) = delete;
};

}  // namespace engine::testing
