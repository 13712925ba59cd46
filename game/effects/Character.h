#pragma once
// Character: the animated figure beside the board, a skeletal animation in
// Spine's JSON format as its child "CharacterAnim" (at (0, 0), scale 1,
// anchor (0.5, 0)). The girl stands on ordinary levels and jumps when a
// collected piece reaches its target; the witch stands on levels of game
// mode 3, attacks when she covers a candy with chocolate, is hurt when the
// player's bullet hits her, and goes back to idle after each move.
//
// State changes play on track 1, over the start animation of track 0:
//   m_state 0 just created, 1 idle ("idle", looping), 4 attacking ("fire",
//   once), 5 hurt ("hurt", once), 6 jumping ("win", looping); 2 and 3 unused.
// The girl goes back to idle 0.1 s after any of her animations completes
// (her start "win" on track 0, each pass of a jump). The witch goes back to
// idle when the "fire" or "hurt" she was given completes on track 1 (her
// looping track-0 idle does not cut them short), so the hurt state that
// makes the board skip her attack lasts the whole "hurt".
//
// Idle is her loop with a rest: after each pass of "idle" the figure holds
// its pose for a few seconds, then plays the next pass; any other state
// change ends the rest at once.
//
// Failure: a missing or malformed skeleton leaves the character without a
// figure (logged by the skeleton loader); the state changes still count.

#include <array>

#include "engine/base/Types.h"
#include "engine/scene/Node.h"

namespace engine::spine {
class SkeletonAnimation;
}

enum CHARACTER_TYPE : int { CHARACTER_GIRL = 0, CHARACTER_WITCH = 1 };

// File base names per CHARACTER_TYPE, and the two figures' animations.
extern const char* const characName[2];
extern const char* const subchName1[2];  // the girl: "idle", "win"
extern const char* const subchName2[3];  // the witch: "idle", "fire", "hurt"

class Character : public engine::Node {
public:
    static constexpr int STATE_CREATED = 0, STATE_IDLE = 1, STATE_ATTACKING = 4, STATE_HURT = 5, STATE_JUMPING = 6;
    // Where the witch's chocolate starts when her skeleton has no "handfire"
    // bone, in the character's own coordinates.
    static constexpr engine::Vec2 FIXED_HAND_POSITION{76.f, 200.f};

    static Character* create();
    // The figure built from the skeleton spine/girl or spine/witch (its
    // .json and .atlas files) at scale 1,
    // with its start animation on track 0 (the girl's "win" once, the
    // witch's "idle" looping). Called once, before any state change.
    void setInitInfo(CHARACTER_TYPE type);

    // Each does nothing when the figure is already in the state (idle) or the
    // figure has no such state (jump on the witch, attack and shock on the
    // girl); shock while hurt restarts "hurt".
    void idle();
    void idle1() { idle(); }
    void jump();
    void attack();
    void shock();
    // The witch's hand, the bone "handfire" in the character's coordinates
    // (as of the last frame); FIXED_HAND_POSITION when there is no such bone.
    engine::Vec2 getHandFirePosition();

    // The skeletal child, or null when the skeleton could not be loaded.
    engine::spine::SkeletonAnimation* skeleton() const;
    // Whether the figure stands still between two passes of its idle.
    bool isResting() const;
    // Times `state` (0..6) was entered since the character was made.
    int enteredCount(int state) const { return state >= 0 && state < 7 ? m_entered[state] : 0; }

    int m_characterType = CHARACTER_GIRL;
    int m_state = STATE_CREATED;
    bool m_hasHandFire = false;

    Character() = default;  // use create()

private:
    void enter(int state, const char* animation, bool loop);
    void onAnimationComplete(int track, const char* name);
    bool isIdlePass(int track, const char* name) const;
    // Holds the figure still until the rest is over (or a state change).
    void rest();
    void wake();

    std::array<int, 7> m_entered{};
};
