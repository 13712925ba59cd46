#pragma once
// The demo's sound board: a "Sounds" button opens a panel with one labelled
// button per music track and sound effect of the game (the files of
// tools/soundgen). A press plays it through the audio player: a track
// replaces the music (the loops loop, the jingles play once), an effect
// plays over it. "Stop music" stops the music; "Close" hides the panel.

#include "engine/base/Types.h"

namespace engine {
class Scene;
}

namespace sugarlane {

void addSoundBoard(engine::Scene* scene, engine::Size win);

}  // namespace sugarlane
