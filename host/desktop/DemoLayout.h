#pragma once
// The layout part of the engine demo: a card read from a layout file whose
// timeline plays its intro once and then one wave (a replay button plays it
// again), and a clipped vertical scroll view of numbered buttons that spin
// when clicked, with a label its delegate updates on every scroll. Nothing
// moves by itself once the wave has played (about three seconds).
// Needs the demo's in-memory candy pictures ("demo/candy0".."demo/candy5").

#include "engine/base/Types.h"

namespace engine {
class Scene;
}

namespace sugarlane {

void addLayoutDemo(engine::Scene* scene, engine::Size win);

}  // namespace sugarlane
