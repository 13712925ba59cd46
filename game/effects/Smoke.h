#pragma once
// Smoke: a trail that its caller moves across the board (straight or along a
// curve); while it runs it drops short-lived pieces behind it into its
// parent at a fixed interval. Its look depends on its type:
//   0..5   colour-wipe trail of colour index 0..5 (the trail draws nothing
//          itself; a line piece and a colour glow per 0.02 s)
//   6      chocolate flight (five drops per 0.01 s)
//   7..12  pinata shot of colour index type - 7 (one bubble per 0.05 s)
// The trail must have a parent while it ticks (in play, the board); a tick
// without one drops nothing. Dropped pieces belong to the parent and finish
// on their own after the trail is gone: a line piece lives 0.5 s, a glow
// 1.0 s, a chocolate drop 0.9 s, a bubble 0.6 s; on a board each ends with
// the board's selfRemove, elsewhere it removes itself.

#include "engine/scene/Sprite.h"

// The trail's type, 0..12 (see above).
using SMOKE_TYPE = int;

class Smoke : public engine::Sprite {
public:
    // Trail families, as the lab counts them.
    enum Family : int { FAMILY_COLOUR = 0, FAMILY_CHOCOLATE = 1, FAMILY_BUBBLE = 2 };
    static constexpr int FAMILY_COUNT = 3;

    static Smoke* create();
    // Stores the type and sets the trail's own picture (none for 0..5; a
    // missing picture leaves the trail without one). Types outside 0..12
    // count as 0.
    void setSmokeType(SMOKE_TYPE type);
    SMOKE_TYPE smokeType() const { return m_smokeType; }
    // Starts dropping pieces at the type's interval.
    void smokeStart();
    // One tick: the pieces of the type at the trail's position. The elapsed
    // time is ignored.
    void smokeFunc(float elapsed);
    // Stops the ticks and removes the trail from its parent (with clean-up).
    void smokeEnd();
    void selfRemove() { smokeEnd(); }

    // Seconds between two ticks of a type.
    static float intervalOf(SMOKE_TYPE type);
    static Family familyOf(SMOKE_TYPE type);
    // Trails started by family since the program started (the lab's counts).
    static int startedCount(Family family);

    Smoke() = default;  // use create()

private:
    void dropLineAndGlow(engine::Node* parent, engine::Vec2 at);
    void dropChocolate(engine::Node* parent, engine::Vec2 at);
    void dropBubble(engine::Node* parent, engine::Vec2 at);
    void drawAsDropping();

    SMOKE_TYPE m_smokeType = 0;
};
