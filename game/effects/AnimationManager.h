#pragma once
// Pooled effect animations of one board (destroy bursts, line blasts). Child
// of its board. The effects come with the animation-manager issue.

#include "engine/base/Types.h"
#include "engine/scene/Node.h"

class AnimationManager : public engine::Node {
public:
    static AnimationManager* create();
    // Burst of a destroyed piece of `type` at `position` (board pixels).
    void runCandyDestroyAnim(int type, engine::Vec2 position, float scale);
};
