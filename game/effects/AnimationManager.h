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
    // The two beams of a line blast from `centre` to `endA` and `endB` (board
    // pixels), coloured by the candy `type`; an end equal to the centre is
    // mirrored through it.
    void runAnimRow(engine::Vec2 centre, engine::Vec2 endA, engine::Vec2 endB, int type);
};
