#pragma once
// Smoke: a trail that its caller moves across the board; while it runs it
// drops short-lived pieces into its parent. Types 0..5 are the colour trails
// of a colour wipe (colour index in the order of the colour names), 6 the
// chocolate flight, 7..12 the pinata shots. The trail needs a parent while it
// ticks; smokeEnd takes it off that parent.

#include "engine/scene/Sprite.h"

class Smoke : public engine::Sprite {
public:
    static Smoke* create();
    // Stores the type (0..12) and sets the trail's own picture.
    void setSmokeType(int type);
    int smokeType() const { return m_smokeType; }
    // Starts dropping pieces at the type's interval.
    void smokeStart();
    // Stops the ticks and removes the trail from its parent (with clean-up).
    void smokeEnd();
    void selfRemove() { smokeEnd(); }

private:
    int m_smokeType = 0;
};
