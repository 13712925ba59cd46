// The 46 sound effects, each made by its own short recipe: what the game
// plays it for decides how it sounds (a click for a button, a chime for a
// star, a noise boom for a bomb). Mono, 44.1 kHz, at most 1.5 s.
#pragma once

#include <string>
#include <vector>

#include "Synth.h"

namespace soundgen {

struct EffectRecipe {
    const char* stem;  // the file is sounds/<stem>.mp3
    void (*make)(Mono& out, Rng& rng);
};

// Every effect, in the game's id order.
const std::vector<EffectRecipe>& effectRecipes();

// The finished samples of one effect: made from its own seed, peak at -3 dB
// (room for the encoder's overshoot), silent tail trimmed, edges faded.
Mono renderEffect(const EffectRecipe& recipe);

constexpr double MAX_EFFECT_SECONDS = 1.5;

}  // namespace soundgen
