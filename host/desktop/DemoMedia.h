#pragma once
// The media part of the engine demo: a star burst from a particle file that
// fires twice, two seconds apart, over the title, and the skeletal girl in the
// bottom-right corner playing her idle twice and then resting; a click on her
// plays "win" and one idle. Nothing loops for ever, so the demo settles and a
// still window costs no CPU. Missing art only logs.

#include "engine/base/Types.h"

namespace engine {
class Scene;
}

namespace sugarlane {

void addMediaDemo(engine::Scene* scene, engine::Size win);

}  // namespace sugarlane
