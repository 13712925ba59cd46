#pragma once
// Whether anyone will ever look at the frames this process makes.
//
// A program that only plays (the lab's bots, thousands of runs with no
// renderer) says no before its first scene. Work whose only product is a
// picture may then be left undone: particle motion and colours, a skeleton's
// bone pose, an effect's timeline or flying score digits. Everything a rule
// reads keeps its timing and its values: lives and removal times, callbacks
// and events, timers, random draws, the positions and visibility of pieces.
//
// Default: watched. Set once before the first scene and left alone; a window
// or a screenshot always draws with it on.

namespace engine {

namespace detail {
inline bool g_framesWatched = true;
}

inline void setFramesWatched(bool watched) { detail::g_framesWatched = watched; }
inline bool framesWatched() { return detail::g_framesWatched; }

}  // namespace engine
