#pragma once
// The media part of the engine demo: a star burst from a particle file that
// fires again every two seconds over the title, and the skeletal girl in the
// bottom-right corner playing her idle loop; a click on her plays "win" once,
// then the queued idle loop takes over again. Missing art only logs.

#include "engine/base/Types.h"

namespace engine {
class Scene;
}

namespace sugarlane {

void addMediaDemo(engine::Scene* scene, engine::Size win);

}  // namespace sugarlane
