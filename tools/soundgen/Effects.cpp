/*
 * Synthesises the sound effects as mono sample buffers. Each recipe function starts from the empty
 * buffer that renderEffect gives it and mixes layers into it, with start times and lengths in
 * seconds. Layers overlap by adding, so the levels inside a recipe matter only relative to each
 * other; renderEffect scales the sum afterwards, then trims, caps and fades it. The random
 * generator is seeded from the effect's stem, so a recipe's draws depend on its name and on the
 * order in which it makes them. The table in effectRecipes ties each stem to its function.
 */
#include "Effects.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace soundgen {
namespace {

// Envelope shorthands: a hit (instant attack, exponential-looking fall) and
// a swell (slow attack, slow release).
Adsr hit(double decay) { return {0.002, decay, 0.0, 0.01}; }
// Settles at 0.8 after a 0.05 s decay, so the layer keeps sounding for its length and then
// releases. Recipes use it for sweeps and shimmers that should not read as a strike.
Adsr held(double attack, double release) { return {attack, 0.05, 0.8, release}; }

double note(int midi) { return midiHz(midi); }

// ---- interface sounds ------------------------------------------------------------

void bnPressed(Mono& o, Rng& r) {
    noise(o, 0.0, 0.006, 4000, 4000, NoiseBand::High, 0.7, hit(0.006), 0.6f, r);
    tone(o, 0.0, 0.03, 1900, 1400, Wave::Sine, hit(0.03), 0.8f);
}
void blockSelect(Mono& o, Rng& r) {
    tone(o, 0.0, 0.05, 1250, 1150, Wave::Sine, hit(0.05), 0.8f);
    noise(o, 0.0, 0.004, 6000, 6000, NoiseBand::High, 0.7, hit(0.004), 0.3f, r);
}
// Two bells seven semitones apart (81 to 88). The second starts at 0.09 s while the first, 0.35 s
// long, is still ringing, so they blend into a rising fifth.
void snd21(Mono& o, Rng&) {
    bell(o, 0.0, note(81), 0.35, 0.7f);
    bell(o, 0.09, note(88), 0.35, 0.6f);
}
void saveGame(Mono& o, Rng&) {
    bell(o, 0.0, note(79), 0.4, 0.7f);
    bell(o, 0.12, note(84), 0.45, 0.7f);
}
// Two short clicks, the second higher (2500, then 3200 Hz), come before the bell at 0.12 s, so the
// ear hears a mechanism move and then a confirmation.
void slotUnlock(Mono& o, Rng& r) {
    noise(o, 0.0, 0.01, 2500, 2500, NoiseBand::Band, 2.0, hit(0.01), 0.8f, r);
    noise(o, 0.07, 0.01, 3200, 3200, NoiseBand::Band, 2.0, hit(0.01), 0.8f, r);
    bell(o, 0.12, note(86), 0.3, 0.5f);
}
void unlock(Mono& o, Rng& r) {
    noise(o, 0.0, 0.015, 3500, 3500, NoiseBand::Band, 3.0, hit(0.015), 0.9f, r);
    tone(o, 0.0, 0.05, 900, 700, Wave::Square, hit(0.05), 0.15f);
    bell(o, 0.05, note(83), 0.3, 0.5f);
}

// ---- coins and rewards -------------------------------------------------------------

void coinAdded(Mono& o, Rng&) {
    bell(o, 0.0, note(95), 0.15, 0.6f);
    bell(o, 0.07, note(100), 0.35, 0.7f);
}
// The two pitches of coinAdded in reverse order: 100 falls to 95 here, where gaining a coin rises
// from 95 to 100. Keep the pair mirrored if either one is retuned.
void payCoin(Mono& o, Rng& r) {
    noise(o, 0.0, 0.01, 5000, 5000, NoiseBand::High, 0.7, hit(0.01), 0.3f, r);
    bell(o, 0.0, note(100), 0.12, 0.6f);
    bell(o, 0.06, note(95), 0.3, 0.6f);
}
void boosterGain(Mono& o, Rng&) {
    const int steps[] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i) bell(o, 0.07 * i, note(steps[i]), 0.35, 0.6f);
}
void boosterUnlocked(Mono& o, Rng& r) {
    // The three bells start together as a chord. Their levels add up to 1.35, which is fine here
    // because renderEffect rescales the finished mix.
    for (int n : {79, 83, 86}) bell(o, 0.0, note(n), 0.7, 0.45f);
    noise(o, 0.0, 0.5, 7000, 9000, NoiseBand::High, 0.7, held(0.1, 0.3), 0.08f, r);
}
void addTarget(Mono& o, Rng&) {
    bell(o, 0.0, note(88), 0.2, 0.6f);
    bell(o, 0.06, note(95), 0.28, 0.5f);
}
void targetAchieved(Mono& o, Rng&) {
    const int steps[] = {72, 76, 79};
    for (int i = 0; i < 3; ++i) bell(o, 0.08 * i, note(steps[i]), 0.45, 0.6f);
    // Starts at 0.16 s, exactly with the third bell (0.08 * 2), and holds the octave above the
    // first note so the arpeggio ends on a sustained tone.
    tone(o, 0.16, 0.2, note(84), note(84), Wave::Triangle, held(0.01, 0.25), 0.25f);
}
void starAchived(Mono& o, Rng& r) {
    bell(o, 0.0, note(88), 0.6, 0.6f);
    bell(o, 0.05, note(95), 0.55, 0.5f);
    noise(o, 0.0, 0.3, 8000, 11000, NoiseBand::High, 0.7, held(0.02, 0.25), 0.06f, r);
}
void starAward(Mono& o, Rng& r) {
    const int steps[] = {79, 86, 91};
    for (int i = 0; i < 3; ++i) bell(o, 0.09 * i, note(steps[i]), 0.7, 0.55f);
    noise(o, 0.1, 0.4, 8000, 12000, NoiseBand::High, 0.7, held(0.05, 0.3), 0.06f, r);
}
void pretty(Mono& o, Rng&) {
    const int chord[] = {72, 76, 79, 83, 88};
    for (int i = 0; i < 5; ++i) bell(o, 0.045 * i, note(chord[i]), 0.5, 0.45f);
}
// Praise grows with the word: two notes, then three, four, five with a shimmer.
void praise(Mono& o, Rng& r, int level) {
    // Five entries are just enough for level 3, which plays 2 + 3 = 5 notes. A higher level would
    // read past the end of the array, so a new level needs more steps here.
    const int steps[] = {76, 79, 84, 88, 91};
    const int count = 2 + level;
    // Higher levels also ring longer: level 0 gives each bell 0.35 s and level 3 gives it 0.35 +
    // 0.15 = 0.5 s.
    for (int i = 0; i < count; ++i) bell(o, 0.07 * i, note(steps[i]), 0.35 + 0.05 * level, 0.55f);
    // The noise layer joins from level 2 and grows with the level: 0.45 s at level 2, 0.55 s at
    // level 3.
    if (level >= 2) noise(o, 0.1, 0.25 + 0.1 * level, 7000, 10000, NoiseBand::High, 0.7, held(0.05, 0.2), 0.05f, r);
}
void praise0(Mono& o, Rng& r) { praise(o, r, 0); }
void praise1(Mono& o, Rng& r) { praise(o, r, 1); }
void praise2(Mono& o, Rng& r) { praise(o, r, 2); }
void praise3(Mono& o, Rng& r) { praise(o, r, 3); }
void spinWin(Mono& o, Rng&) {
    const int steps[] = {67, 71, 74, 79, 83};
    for (int i = 0; i < 5; ++i) bell(o, 0.06 * i, note(steps[i]), 0.3, 0.5f);
}

// ---- board: matches, blasts and specials --------------------------------------------------

void blast(Mono& o, Rng& r) {
    noise(o, 0.0, 0.08, 3500, 900, NoiseBand::Band, 1.2, hit(0.08), 0.9f, r);
    tone(o, 0.0, 0.12, 900, 420, Wave::Triangle, hit(0.12), 0.5f);
    // Draws one of the pitches 84, 85 or 86. The draw comes from the generator seeded by the stem,
    // so it belongs to the rendered file and does not vary between plays.
    bell(o, 0.01, note(84 + r.below(3)), 0.15, 0.25f);
}
void blastCol(Mono& o, Rng& r) {
    noise(o, 0.0, 0.35, 500, 7000, NoiseBand::Band, 1.5, held(0.02, 0.12), 0.8f, r);
    tone(o, 0.0, 0.3, 1400, 180, Wave::Saw, hit(0.3), 0.25f);
}
// The noise sweeps up while the bells step down. The last bell starts at 0.08 * 5 = 0.4 s and
// lasts 0.3 s, so both layers reach their nominal end at 0.7 s.
void colorWipe(Mono& o, Rng& r) {
    noise(o, 0.0, 0.7, 1500, 9000, NoiseBand::Band, 2.0, held(0.1, 0.2), 0.5f, r);
    const int steps[] = {96, 91, 88, 84, 79, 76};
    for (int i = 0; i < 6; ++i) bell(o, 0.08 * i, note(steps[i]), 0.3, 0.35f);
}
void candiesCombine(Mono& o, Rng& r) {
    tone(o, 0.0, 0.3, 200, 1600, Wave::Saw, held(0.01, 0.08), 0.3f);
    noise(o, 0.0, 0.3, 600, 5000, NoiseBand::Band, 2.0, held(0.02, 0.08), 0.4f, r);
    // Lands at 0.3 s, when the rising tone and noise reach their top and begin to release, so the
    // rise resolves into the bell. Move it together with their lengths.
    bell(o, 0.3, note(84), 0.3, 0.6f);
}
void bombExplosion(Mono& o, Rng& r) {
    noise(o, 0.0, 0.9, 2400, 120, NoiseBand::Low, 0.8, hit(0.9), 1.0f, r);
    tone(o, 0.0, 0.6, 95, 32, Wave::Sine, hit(0.6), 0.9f);
    noise(o, 0.0, 0.03, 5000, 5000, NoiseBand::High, 0.7, hit(0.03), 0.5f, r);
}
void bombFruit(Mono& o, Rng& r) {
    tone(o, 0.0, 0.18, 320, 80, Wave::Sine, hit(0.18), 0.8f);
    noise(o, 0.0, 0.12, 1200, 500, NoiseBand::Band, 1.5, hit(0.12), 0.6f, r);
}
void plasmaCannonFire(Mono& o, Rng& r) {
    tone(o, 0.0, 0.3, 2200, 140, Wave::Saw, hit(0.3), 0.35f);
    // Slightly detuned from the saw above so that the two beat against each other. The gap is 10
    // Hz at the start (2210 - 2200) and shrinks to 2 Hz at the end (142 - 140), so the beating
    // slows as the pitch drops.
    tone(o, 0.0, 0.3, 2210, 142, Wave::Square, hit(0.3), 0.2f);
    noise(o, 0.0, 0.15, 3000, 800, NoiseBand::Band, 1.0, hit(0.15), 0.4f, r);
}
void weaponFly(Mono& o, Rng& r) {
    noise(o, 0.0, 0.2, 700, 3200, NoiseBand::Band, 3.0, held(0.05, 0.02), 0.7f, r);
    // Picks up at 0.2 s from the 3200 Hz where the first sweep ends and returns to 700 Hz, which
    // sounds like something passing by. Changing the first layer's length or end frequency means
    // changing this start to match.
    noise(o, 0.2, 0.18, 3200, 700, NoiseBand::Band, 3.0, hit(0.18), 0.7f, r);
}
void drop(Mono& o, Rng&) {
    tone(o, 0.0, 0.06, 1500, 420, Wave::Sine, hit(0.06), 0.8f);
}
void spawn(Mono& o, Rng&) {
    tone(o, 0.0, 0.08, 220, 950, Wave::Sine, hit(0.08), 0.8f);
    bell(o, 0.06, note(84), 0.2, 0.35f);
}
void changeColor(Mono& o, Rng& r) {
    tone(o, 0.0, 0.35, 600, 1500, Wave::Triangle, held(0.02, 0.1), 0.35f);
    for (int i = 0; i < 4; ++i) bell(o, 0.06 * i + 0.03 * r.uniform(), note(86 + r.below(10)), 0.18, 0.3f);
}

// ---- blockers -------------------------------------------------------------------------------

void boxBreak(Mono& o, Rng& r) {
    noise(o, 0.0, 0.05, 1600, 1200, NoiseBand::Band, 3.0, hit(0.05), 0.9f, r);
    // Starts at 0.04 s, before the first crack ends at 0.05 s, so the two cracks join into one
    // splintering sound with no gap.
    noise(o, 0.04, 0.06, 2200, 1400, NoiseBand::Band, 3.0, hit(0.06), 0.7f, r);
    tone(o, 0.0, 0.12, 180, 90, Wave::Sine, hit(0.12), 0.6f);
}
void iceBreak(Mono& o, Rng& r) {
    noise(o, 0.0, 0.12, 6000, 4000, NoiseBand::High, 0.7, hit(0.12), 0.5f, r);
    // With a draw u, shard i starts at i * (0.01 + 0.035 * u), so the first one falls at 0
    // whatever is drawn and later ones scatter more widely. The pitch is a frequency in Hz, not a
    // note, to keep the shards out of any scale.
    for (int i = 0; i < 7; ++i) bell(o, 0.035 * i * r.uniform() + 0.01 * i, 2200 + 3800 * r.uniform(), 0.12, 0.3f);
}
void rock(Mono& o, Rng& r) {
    // Five thuds back to back, each starting as the one before ends, with levels 0.7, 0.6, 0.5,
    // 0.4 and 0.3, like a rock rolling to rest.
    for (int i = 0; i < 5; ++i) noise(o, 0.05 * i, 0.05, 900, 500, NoiseBand::Low, 1.0, hit(0.05), 0.7f - 0.1f * i, r);
    tone(o, 0.0, 0.15, 120, 60, Wave::Sine, hit(0.15), 0.7f);
}
void hammer(Mono& o, Rng& r) {
    noise(o, 0.0, 0.01, 5000, 5000, NoiseBand::High, 0.7, hit(0.01), 0.8f, r);
    // A plain frequency instead of a note number, as is the 610 Hz knock in weaponWoodHit.
    bell(o, 0.0, 233, 0.35, 0.7f);
    tone(o, 0.0, 0.1, 140, 70, Wave::Sine, hit(0.1), 0.6f);
}
void weaponWoodHit(Mono& o, Rng& r) {
    tone(o, 0.0, 0.12, 160, 80, Wave::Sine, hit(0.12), 0.8f);
    noise(o, 0.0, 0.05, 1800, 1100, NoiseBand::Band, 2.5, hit(0.05), 0.8f, r);
    bell(o, 0.0, 610, 0.08, 0.3f);
}
void cakeDown(Mono& o, Rng&) {
    tone(o, 0.0, 0.1, 200, 90, Wave::Sine, hit(0.1), 0.6f);
    bell(o, 0.05, note(84), 0.3, 0.5f);
}
void shake(Mono& o, Rng& r) {
    // Built in a buffer of its own because the pulsing below multiplies samples; applied to the
    // output directly, it would also modulate layers mixed there earlier. spinOut, snailMove and
    // bossDie use separate buffers for the same reason.
    Mono rattle;
    noise(rattle, 0.0, 0.4, 3000, 3000, NoiseBand::Band, 1.0, held(0.02, 0.1), 0.8f, r);
    for (std::size_t i = 0; i < rattle.size(); ++i) {
        const double t = static_cast<double>(i) / SAMPLE_RATE;
        // The gain swings between 0 and 1, 24 times a second, which chops the steady noise into
        // rattles, about ten over the 0.4 s.
        rattle[i] *= static_cast<float>(0.5 + 0.5 * std::sin(2.0 * PI * 24.0 * t));
    }
    // The output can be shorter than the layer, and is empty when the recipe starts, so it has to
    // grow before samples are added by index. It is not shrunk if it is already longer.
    if (o.size() < rattle.size()) o.resize(rattle.size());
    for (std::size_t i = 0; i < rattle.size(); ++i) o[i] += rattle[i];
}
void snailMove(Mono& o, Rng&) {
    Mono buzz;
    tone(buzz, 0.0, 0.4, 110, 98, Wave::Square, held(0.05, 0.1), 0.4f);
    Svf lowpass;
    // The filter carries state from one sample to the next, so one instance must see the samples
    // in order. Cutting above 600 Hz takes the edge off the square wave and leaves a dull buzz.
    for (float& v : buzz) v = lowpass.process(v, 600, 0.8).low;
    if (o.size() < buzz.size()) o.resize(buzz.size());
    for (std::size_t i = 0; i < buzz.size(); ++i) o[i] += buzz[i];
}
void seedGrow(Mono& o, Rng& r) {
    tone(o, 0.0, 0.35, 300, 900, Wave::Triangle, held(0.01, 0.1), 0.45f);
    // Starts at 0.3 s, just before the rising tone ends at 0.35 s, so the pluck seems to pop out
    // of the top of the slide.
    pluck(o, 0.3, note(79), 0.25, 0.4f, r);
}
void spinOut(Mono& o, Rng& r) {
    Mono swirl;
    noise(swirl, 0.0, 0.5, 800, 2400, NoiseBand::Band, 2.0, held(0.05, 0.08), 0.8f, r);
    for (std::size_t i = 0; i < swirl.size(); ++i) {
        const double t = static_cast<double>(i) / SAMPLE_RATE;
        // The pulsing speeds up. With the phase (8 + 10t) * t the momentary rate is 8 + 20t, so it
        // goes from 8 pulses a second at the start to 18 at 0.5 s. The gain stays between 0.2 and
        // 1.0, so the noise does not drop out between pulses.
        swirl[i] *= static_cast<float>(0.6 + 0.4 * std::sin(2.0 * PI * (8.0 + 10.0 * t) * t));
    }
    if (o.size() < swirl.size()) o.resize(swirl.size());
    for (std::size_t i = 0; i < swirl.size(); ++i) o[i] += swirl[i];
}
void targetBoard(Mono& o, Rng& r) {
    noise(o, 0.0, 0.45, 200, 1600, NoiseBand::Band, 1.5, held(0.15, 0.05), 0.7f, r);
    // The thump comes at 0.4 s, under the tail of the rising sweep, and marks the arrival.
    // targetBoardGone runs the sweep backwards and has no thump.
    tone(o, 0.4, 0.12, 140, 70, Wave::Sine, hit(0.12), 0.6f);
}
void targetBoardGone(Mono& o, Rng& r) {
    noise(o, 0.0, 0.45, 1600, 200, NoiseBand::Band, 1.5, held(0.02, 0.12), 0.7f, r);
}

// ---- the witch and the level's end ------------------------------------------------------------

void bossDie(Mono& o, Rng& r) {
    Mono wah;
    tone(wah, 0.0, 0.8, 620, 60, Wave::Square, held(0.01, 0.2), 0.5f);
    Svf filter;
    for (std::size_t i = 0; i < wah.size(); ++i) {
        const double t = static_cast<double>(i) / SAMPLE_RATE;
        // The cutoff moves between 400 and 2200 Hz six times a second, starting midway at 1300 Hz.
        // This sweep, sharpened by the 3.0 resonance setting, makes the falling square wave wail.
        wah[i] = filter.process(wah[i], 400 + 1800 * (0.5 + 0.5 * std::sin(2.0 * PI * 6.0 * t)), 3.0).low;
    }
    if (o.size() < wah.size()) o.resize(wah.size());
    for (std::size_t i = 0; i < wah.size(); ++i) o[i] += wah[i];
    // Mixed straight into the output after the wah layer, so the filter sweep does not touch it.
    noise(o, 0.0, 0.5, 1500, 100, NoiseBand::Low, 0.8, hit(0.5), 0.6f, r);
}
void makeTrouble(Mono& o, Rng&) {
    Osc carrier(Wave::Square);
    // Must cover the 0.45 s hold plus the 0.15 s release of the envelope below. A shorter count
    // would cut the release off.
    const std::size_t count = framesFor(0.6);
    if (o.size() < count) o.resize(count);
    const Adsr env = held(0.02, 0.15);
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / SAMPLE_RATE;
        // The pitch glides from 420 Hz to 420 * 0.6 = 252 Hz at 0.45 s and keeps falling through
        // the release, with a 6 % wobble nine times a second. The oscillator is fed a new
        // frequency for each sample and advances its own phase, so the glide has no jumps.
        const double hz = 420 * std::pow(0.6, t / 0.45) * (1.0 + 0.06 * std::sin(2.0 * PI * 9.0 * t));
        o[i] += 0.3f * static_cast<float>(env.at(t, 0.45)) * carrier.next(hz);
    }
}
void levelLose(Mono& o, Rng&) {
    // Four falling notes, the last one held and wavering.
    const int steps[] = {67, 66, 65, 64};
    for (int i = 0; i < 4; ++i) {
        // Notes start at 0, 0.22, 0.44 and 0.66 s. A short note holds 0.18 s and releases for 0.12
        // s, so it runs 0.08 s into the next. The last ends at 0.66 + 0.5 + 0.12 = 1.28 s, inside
        // the cap of 1.5 s.
        const double start = 0.22 * i;
        const double length = i == 3 ? 0.5 : 0.18;
        Osc osc(Wave::Triangle);
        const Adsr env = held(0.02, 0.12);
        const std::size_t first = framesFor(start);
        const std::size_t count = framesFor(env.length(length));
        if (o.size() < first + count) o.resize(first + count);
        for (std::size_t k = 0; k < count; ++k) {
            const double t = static_cast<double>(k) / SAMPLE_RATE;
            const double vibrato = i == 3 ? 1.0 + 0.012 * std::sin(2.0 * PI * 5.5 * t) : 1.0;
            o[first + k] += 0.45f * static_cast<float>(env.at(t, length)) * osc.next(note(steps[i]) * vibrato);
        }
    }
}

}  // namespace

const std::vector<EffectRecipe>& effectRecipes() {
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference. A stem is both the output name and the random seed: renaming one also changes the
    // sound of any recipe that draws random values.
    static const std::vector<EffectRecipe> recipes = {
        {"add_target", addTarget},
        {"blast", blast},
        {"blast_col", blastCol},
        {"block_select", blockSelect},
        {"bn_pressed", bnPressed},
        {"bomb_explosion", bombExplosion},
        {"bomb_fruit", bombFruit},
        {"booster_gain", boosterGain},
        {"booster_unlocked", boosterUnlocked},
        {"boss_die", bossDie},
        {"box_break", boxBreak},
        {"cake_down", cakeDown},
        {"change_color", changeColor},
        {"coin_added", coinAdded},
        {"color_wipe", colorWipe},
        {"drop", drop},
        {"hammer", hammer},
        {"ice_break", iceBreak},
        {"Candies_combine", candiesCombine},
        {"level_lose", levelLose},
        {"make_trouble_1", makeTrouble},
        {"pay_coin", payCoin},
        {"plasma_cannon_fire", plasmaCannonFire},
        {"praise_0", praise0},
        {"praise_1", praise1},
        {"praise_2", praise2},
        {"praise_3", praise3},
        {"pretty", pretty},
        {"rock", rock},
        {"save_game", saveGame},
        {"seed_grow", seedGrow},
        {"shake", shake},
        {"slot_unlock", slotUnlock},
        {"snail_move", snailMove},
        {"snd_21", snd21},
        {"spawn", spawn},
        {"spin_out", spinOut},
        {"spin_win", spinWin},
        {"star_achived", starAchived},
        {"star_award", starAward},
        {"target_achieved_1", targetAchieved},
        {"target_board", targetBoard},
        {"target_board_gone", targetBoardGone},
        {"unlock", unlock},
        {"weapon_fly", weaponFly},
        {"weapon_wood_hit", weaponWoodHit},
    };
    return recipes;
}

Mono renderEffect(const EffectRecipe& recipe) {
    Rng rng = Rng::forName(recipe.stem);
    Mono samples;
    recipe.make(samples, rng);
    // Must come before the trim. The threshold 0.0007 is a thousandth of the 0.7 peak, so silence
    // is judged relative to the loudest sample, whatever levels the recipe used.
    normalize(samples, 0.7f);
    trimSilence(samples, 0.0007f);
    if (samples.size() > framesFor(MAX_EFFECT_SECONDS)) samples.resize(framesFor(MAX_EFFECT_SECONDS));
    // Last, so that the fade falls on the final edges. If the cap has just cut through a ringing
    // sound, the 10 ms fade-out turns that cut into a smooth end.
    fadeEdges(samples, 0.0005, 0.01);
    return samples;
}

}  // namespace soundgen
