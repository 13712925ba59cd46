/*
 * Composes the music and renders it to stereo samples. A tune function fills a Song with note
 * events, timed in beats, through a Writer that turns scale steps into MIDI pitches. renderSong
 * then synthesises each note as a mono buffer, pans and mixes it into the output, and limits and
 * scales the result. One generator, seeded from the track's path, serves composing first and
 * rendering second, so an extra draw while composing also changes the plucks and drums rendered
 * later.
 */
#include "Music.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace soundgen {
namespace {

// ==== instruments: one note as mono samples ====================================

double envExp(double t, double rate) { return std::exp(-t * rate); }
// Rises in a straight line from 0 to 1 and then stays there. The time must be above zero, since it
// is a divisor.
double attackRamp(double t, double seconds) { return std::min(t / seconds, 1.0); }
// A short release after the held part, so no note stops dead.
double releaseRamp(double t, double held, double release) {
    // With 0.5 s held and a release of 0.08 s, the gain is 1 until 0.5 s, 0.5 at 0.54 s and 0 from
    // 0.58 s on.
    return t < held ? 1.0 : std::max(0.0, 1.0 - (t - held) / release);
}

Mono bellNote(double hz, double held, float v) {
    // Two-operator FM: a bright strike that mellows as the index falls.
    const double len = held + 0.6;
    Mono out(framesFor(len));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / SAMPLE_RATE;
        // The modulation index starts at 2.5 and settles towards 0.3. The modulator runs at twice
        // the note's frequency, so the overtones it adds stay harmonic while they fade.
        const double index = 2.2 * envExp(t, 7.0) + 0.3;
        const double mod = index * std::sin(2.0 * PI * hz * 2.0 * t);
        const double amp = attackRamp(t, 0.003) * envExp(t, 2.6) * releaseRamp(t, held, 0.6);
        out[i] = v * static_cast<float>(amp * std::sin(2.0 * PI * hz * t + mod));
    }
    return out;
}

Mono marimbaNote(double hz, double held, float v) {
    static constexpr double RATIO[] = {1.0, 3.99, 10.65};
    static constexpr double LEVEL[] = {1.0, 0.3, 0.08};
    static constexpr double RATE[] = {5.0, 14.0, 40.0};
    // A struck bar does not sustain, so long notes are cut: a hold of 2 s still gives 0.5 + 0.5 =
    // 1 s. The release ramp covers the last 0.05 s of that.
    const double len = std::min(held, 0.5) + 0.5;
    Mono out(framesFor(len));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / SAMPLE_RATE;
        double s = 0.0;
        for (int p = 0; p < 3; ++p) {
            // Leaves out partials above 0.45 of the sample rate (19845 Hz at 44.1 kHz), which
            // would come close to folding back as false tones. The third partial drops out for
            // notes above about 1863 Hz.
            if (hz * RATIO[p] < SAMPLE_RATE * 0.45) s += LEVEL[p] * envExp(t, RATE[p]) * std::sin(2.0 * PI * hz * RATIO[p] * t);
        }
        out[i] = v * static_cast<float>(attackRamp(t, 0.002) * s * releaseRamp(t, len - 0.05, 0.05));
    }
    return out;
}

Mono bassNote(double hz, double held, float v) {
    const double len = held + 0.08;
    Mono out(framesFor(len));
    Osc body(Wave::Triangle);
    Svf lowpass;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / SAMPLE_RATE;
        const double amp = attackRamp(t, 0.006) * (0.6 + 0.4 * envExp(t, 8.0)) * releaseRamp(t, held, 0.08);
        const float raw = body.next(hz) + 0.5f * static_cast<float>(std::sin(2.0 * PI * hz * t));
        // The cutoff falls from 1200 Hz towards 300 Hz, which gives each note a brighter front and
        // a round body.
        out[i] = v * static_cast<float>(amp) * lowpass.process(raw, 300 + 900 * envExp(t, 10.0), 0.9).low;
    }
    return out;
}

Mono padNote(double hz, double held, float v) {
    const double len = held + 0.5;
    Mono out(framesFor(len));
    // Different starting phases keep the three saws from jumping together at the start of the
    // note.
    std::array<Osc, 3> saws{Osc(Wave::Saw, 0.0), Osc(Wave::Saw, 0.33), Osc(Wave::Saw, 0.71)};
    // About 7 cents up and down. At 440 Hz the outer saws lie 1.8 Hz either side of the middle
    // one, and the slow beating makes the pad sound wide.
    const double detune[] = {1.0, 1.0041, 0.9959};
    Svf lowpass;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / SAMPLE_RATE;
        float s = 0.f;
        for (int k = 0; k < 3; ++k) s += saws[k].next(hz * detune[k]);
        // Notes held for less than 0.25 s begin to release before the attack has reached full
        // level.
        const double amp = attackRamp(t, 0.25) * releaseRamp(t, held, 0.5);
        out[i] = v * 0.33f * static_cast<float>(amp) * lowpass.process(s, 1300, 0.7).low;
    }
    return out;
}

Mono chipNote(double hz, double held, float v) {
    const double len = held + 0.05;
    Mono out(framesFor(len));
    Osc square(Wave::Square);
    Svf lowpass;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / SAMPLE_RATE;
        // Vibrato waits 0.15 s, so quick notes stay steady and only longer ones waver, by 0.8 %
        // six times a second.
        const double vibrato = t > 0.15 ? 1.0 + 0.008 * std::sin(2.0 * PI * 6.0 * t) : 1.0;
        const double amp = attackRamp(t, 0.005) * (0.7 + 0.3 * envExp(t, 6.0)) * releaseRamp(t, held, 0.05);
        out[i] = v * 0.5f * static_cast<float>(amp) * lowpass.process(square.next(hz * vibrato), 3500, 0.7).low;
    }
    return out;
}

Mono pluckNote(double hz, double held, float v, Rng& rng) {
    Mono out;
    pluck(out, 0.0, hz, held + 0.4, v, rng);
    return out;
}

// Drums take neither pitch nor length, which is why the drum events carry a pitch of 0. Their
// durations are fixed here.
Mono drumNote(Instrument drum, float v, Rng& rng) {
    Mono out;
    switch (drum) {
        case Instrument::Kick:
            kick(out, 0.0, v);
            break;
        case Instrument::Snare:
            noise(out, 0.0, 0.16, 2000, 1500, NoiseBand::Band, 0.7, {0.001, 0.16, 0.0, 0.01}, v * 0.9f, rng);
            tone(out, 0.0, 0.08, 200, 160, Wave::Sine, {0.001, 0.08, 0.0, 0.01}, v * 0.5f);
            break;
        case Instrument::Hat:
            noise(out, 0.0, 0.045, 8500, 8500, NoiseBand::High, 0.7, {0.001, 0.045, 0.0, 0.01}, v * 0.45f, rng);
            break;
        default:  // shaker
            noise(out, 0.0, 0.07, 6000, 6000, NoiseBand::High, 0.7, {0.012, 0.06, 0.0, 0.01}, v * 0.3f, rng);
            break;
    }
    return out;
}

Mono renderNote(const NoteEvent& n, double secondsPerBeat, Rng& rng) {
    const double hz = midiHz(n.pitch);
    // Event lengths are in beats; the instruments work in seconds.
    const double held = n.length * secondsPerBeat;
    switch (n.instrument) {
        case Instrument::Bell: return bellNote(hz, held, n.velocity);
        case Instrument::Marimba: return marimbaNote(hz, held, n.velocity);
        case Instrument::Bass: return bassNote(hz, held, n.velocity);
        case Instrument::Pad: return padNote(hz, held, n.velocity);
        case Instrument::Chip: return chipNote(hz, held, n.velocity);
        case Instrument::Pluck: return pluckNote(hz, held, n.velocity, rng);
        // Instruments without a case above are treated as drums, and drumNote in turn plays what
        // it does not know as a shaker. A new pitched instrument therefore needs its own case
        // here.
        default: return drumNote(n.instrument, n.velocity, rng);
    }
}

// ==== composing ====================================================================

constexpr int MAJOR[] = {0, 2, 4, 5, 7, 9, 11};
constexpr int MINOR[] = {0, 2, 3, 5, 7, 8, 10};

struct Key {
    int tonic;  // MIDI note of the tonic in the melody's octave
    bool minor;
    // The MIDI note of scale step `step` (0 = tonic; any integer).
    int note(int step) const {
        // Rounds down for negative steps too, where plain integer division would round towards
        // zero. Step -1 gives octave -1 and position 6, which in major is tonic - 12 + 11, one
        // semitone below the tonic.
        const int octave = step >= 0 ? step / 7 : -((-step + 6) / 7);
        const int within = step - octave * 7;
        return tonic + 12 * octave + (minor ? MINOR : MAJOR)[within];
    }
};

// One bar's chord, as the scale step of its root (0 = I, 3 = IV, 4 = V ...).
using Progression = std::vector<int>;

// Holds references to the song and the generator, so both must outlive it. Beats passed to add
// count from the start of the song, not of the bar.
struct Writer {
    Song& song;
    Key key;
    Rng& rng;

    void add(double beat, double length, double pitch, float velocity, Instrument inst, float pan) {
        song.notes.push_back({beat, length, pitch, velocity, inst, pan});
    }
    double barStart(int bar) const { return bar * song.beatsPerBar; }

    // ---- accompaniment -----------------------------------------------------------
    void padChord(int bar, int root, float velocity) {
        // Stacks every other scale step on the root, so the key decides whether the triad is major
        // or minor. With tonic 72 in major, root 4 gives steps 4, 6 and 8, or 79, 83 and 86,
        // sounded an octave lower as 67, 71 and 74.
        for (int k = 0; k < 3; ++k)
            add(barStart(bar), song.beatsPerBar - 0.1, key.note(root + 2 * k) - 12, velocity, Instrument::Pad,
                k == 0 ? -0.4f : k == 1 ? 0.f : 0.4f);
    }
    // Eighth-note arpeggio up and down the chord.
    void arpeggio(int bar, int root, Instrument inst, float velocity, int octaveShift) {
        // Offsets in scale steps from the chord's root, 7 being the root an octave up. The eight
        // entries fill a bar of four beats; a bar of three uses the first six and starts the shape
        // again in the next bar.
        static constexpr int SHAPE[] = {0, 2, 4, 7, 4, 2, 0, 2};
        const int steps = song.beatsPerBar * 2;
        for (int i = 0; i < steps; ++i) {
            add(barStart(bar) + 0.5 * i, 0.45, key.note(root + SHAPE[i % 8]) + 12 * octaveShift,
                velocity * (i % 2 ? 0.75f : 1.f), inst, 0.35f);
        }
    }
    // Root on the beat, fifth on the off-beats: a bouncing bass line.
    void bass(int bar, int root, bool busy) {
        const double start = barStart(bar);
        const int low = key.note(root) - 24;
        for (int beat = 0; beat < song.beatsPerBar; ++beat) {
            const bool strong = beat % 2 == 0;
            // The fifth is a fixed seven semitones above the root and is not looked up in the key.
            // In a busy bar of four, the line is root, fifth, octave on the half-beat, then the
            // same again.
            add(start + beat, busy ? 0.45 : 0.9, strong ? low : low + 7, strong ? 0.9f : 0.7f, Instrument::Bass, 0.f);
            if (busy && beat % 2 == 1) add(start + beat + 0.5, 0.4, low + 12, 0.6f, Instrument::Bass, 0.f);
        }
    }
    void drums(int bar, bool full) {
        const double start = barStart(bar);
        for (int beat = 0; beat < song.beatsPerBar; ++beat) {
            if (beat % 2 == 0) add(start + beat, 0.5, 0, 0.9f, Instrument::Kick, 0.f);
            if (full && beat % 2 == 1) add(start + beat, 0.5, 0, 0.7f, Instrument::Snare, 0.1f);
            // This half-beat pulse runs in both modes; full swaps the shaker for a hat and adds a
            // snare on the odd beats and a quieter hat on the beat.
            add(start + beat + 0.5, 0.25, 0, 0.6f, full ? Instrument::Hat : Instrument::Shaker, -0.3f);
            if (full) add(start + beat, 0.25, 0, 0.35f, Instrument::Hat, -0.3f);
        }
    }

    // ---- melody ---------------------------------------------------------------------
    struct Motif {
        // Parallel to steps: entry i of each describes the same note, so both must keep the same
        // length. Beats count from the start of the first of the two bars.
        std::vector<std::pair<double, double>> rhythm;  // (beat in the two bars, length)
        std::vector<int> steps;                         // scale steps, one per note
    };

    // A two-bar motif over two chords: a walk of small steps that lands on
    // a chord tone on every strong beat.
    Motif motif(int firstRoot, int secondRoot, int fromStep) {
        static const std::vector<std::vector<std::pair<double, double>>> RHYTHMS = {
            {{0, 1}, {1, 0.5}, {1.5, 0.5}, {2, 1}, {3, 1}},
            {{0, 0.5}, {0.5, 0.5}, {1, 1}, {2, 1.5}, {3.5, 0.5}},
            {{0, 1.5}, {1.5, 0.5}, {2, 0.5}, {2.5, 0.5}, {3, 1}},
            {{0, 0.5}, {0.5, 0.5}, {1, 0.5}, {1.5, 0.5}, {2, 2}},
        };
        Motif m;
        const int beats = song.beatsPerBar;
        for (int half = 0; half < 2; ++half) {
            // The range is evaluated once per bar, so this makes a single draw and the whole bar
            // follows one pattern.
            for (auto [beat, length] : RHYTHMS[rng.below(int(RHYTHMS.size()))]) {
                // The patterns are written for four beats. With three, the second pattern loses
                // its note at 3.5 and its note at 2 is trimmed from 1.5 beats to 1.
                if (beat >= beats) continue;
                m.rhythm.push_back({half * beats + beat, std::min(length, beats - beat)});
            }
        }
        int step = fromStep;
        for (std::size_t i = 0; i < m.rhythm.size(); ++i) {
            const double beat = m.rhythm[i].first;
            const int root = beat < beats ? firstRoot : secondRoot;
            static constexpr int MOVES[] = {-2, -1, -1, 1, 1, 2, 0, 3, -3};
            // The moves sum to zero, so the walk has no built-in drift up or down. The repeated
            // entries make single steps the likeliest.
            step += MOVES[rng.below(9)];
            // Onsets are multiples of half a beat, which floating point holds exactly, so
            // comparing with == works here.
            const bool strong = std::fmod(beat, 2.0) == 0.0;
            if (strong) step = nearestChordTone(step, root);
            // Keeps the tune between one step below the tonic and two steps above its octave. The
            // limited value is also where the next move starts.
            step = std::clamp(step, -1, 9);
            m.steps.push_back(step);
        }
        return m;
    }
    // The same rhythm with the strong notes moved to the new chords' tones.
    Motif fitTo(const Motif& m, int firstRoot, int secondRoot) {
        // Works on a copy and draws nothing from the generator. Weak notes keep their steps, so
        // the motif stays recognisable over new chords.
        Motif out = m;
        for (std::size_t i = 0; i < out.steps.size(); ++i) {
            const double beat = out.rhythm[i].first;
            if (std::fmod(beat, 2.0) == 0.0)
                out.steps[i] = nearestChordTone(out.steps[i], beat < song.beatsPerBar ? firstRoot : secondRoot);
        }
        return out;
    }
    // Ends the motif on the tonic, held to the end of its second bar.
    static Motif cadence(Motif m, int beatsPerBar) {
        // An empty motif has no last note to change, and back() on an empty vector is undefined.
        if (m.steps.empty()) return m;
        // Picks the nearer end of the octave: a last step of 4 or more goes to the upper tonic at
        // 7, lower ones go to 0.
        m.steps.back() = m.steps.back() > 3 ? 7 : 0;
        // In four-beat bars a last note starting at beat 7 gets length 8 - 7 = 1, and one starting
        // at 6 gets 2.
        m.rhythm.back().second = 2.0 * beatsPerBar - m.rhythm.back().first;
        return m;
    }
    void play(const Motif& m, int bar, Instrument inst, float velocity, int octaveShift) {
        // Notes sound for 0.9 of their written length, which leaves a small gap so that repeated
        // pitches are heard separately.
        for (std::size_t i = 0; i < m.steps.size(); ++i)
            add(barStart(bar) + m.rhythm[i].first, m.rhythm[i].second * 0.9, key.note(m.steps[i]) + 12 * octaveShift,
                velocity, inst, -0.15f);
    }
    static int nearestChordTone(int step, int root) {
        int best = step, distance = 99;
        for (int candidate = step - 3; candidate <= step + 3; ++candidate) {
            // The double remainder keeps the result in 0 to 6 when the candidate lies below the
            // root. Positions 0, 2 and 4 are the root, third and fifth.
            const int rel = ((candidate - root) % 7 + 7) % 7;
            // Gaps between chord tones are at most three steps, so the window of three either way
            // finds one. On a tie the lower wins, because the search runs upwards and needs a
            // strictly smaller distance: step 1 over root 0 becomes 0, not 2.
            if ((rel == 0 || rel == 2 || rel == 4) && std::abs(candidate - step) < distance) {
                best = candidate;
                distance = std::abs(candidate - step);
            }
        }
        return best;
    }

    // A melody over a progression in four-bar sections: each section is two
    // motifs; sections marked 'A' repeat the first section's motifs fitted
    // to their chords, the last section closes on the tonic.
    void melody(const Progression& chords, const std::string& form, Instrument inst, float velocity, int octaveShift) {
        // Reads four chords straight away, so the progression must have at least that many. The
        // last argument is the scale step each walk sets out from.
        Motif a1 = motif(chords[0], chords[1], 4), a2 = motif(chords[2], chords[3], 2);
        // These draws advance the shared generator even when the form has no 'B'. Removing or
        // reordering them would change what is drawn after them.
        Motif b1 = motif(chords[0], chords[1], 6), b2 = motif(chords[2], chords[3], 4);
        bool haveB = false;
        for (std::size_t s = 0; s < form.size(); ++s) {
            const int bar = static_cast<int>(s) * 4;
            // Each letter of the form needs four chords. If the progression is shorter, the tune
            // stops here before the closing cadence, so the two have to match: six letters for 24
            // bars.
            if (bar + 3 >= static_cast<int>(chords.size())) break;
            const char part = form[s];
            // A dash leaves the melody silent for four bars while the accompaniment goes on.
            if (part == '-') continue;
            const bool last = s + 1 == form.size();
            const int r0 = chords[bar], r1 = chords[bar + 1], r2 = chords[bar + 2], r3 = chords[bar + 3];
            // The first 'B' section composes its motifs over its own chords. Later ones reuse
            // them, fitted like the 'A' motifs.
            if (part == 'B' && !haveB) {
                b1 = motif(r0, r1, 6);
                b2 = motif(r2, r3, 4);
                haveB = true;
            }
            const Motif& first = part == 'B' ? b1 : a1;
            const Motif& second = part == 'B' ? b2 : a2;
            play(fitTo(first, r0, r1), bar, inst, velocity, octaveShift);
            Motif closing = fitTo(second, r2, r3);
            if (last) closing = cadence(closing, song.beatsPerBar);
            play(closing, bar + 2, inst, velocity, octaveShift);
        }
    }
};

Progression repeatTo(const Progression& four, int bars) {
    Progression p;
    // The pattern must not be empty, since its size is the divisor. With four chords, bar 5 takes
    // entry 1.
    for (int i = 0; i < bars; ++i) p.push_back(four[static_cast<std::size_t>(i) % four.size()]);
    return p;
}

// ==== the tunes ======================================================================

// Start menu and map: a calm marimba tune over pads, 16 bars at 100 bpm.
Song menuSong(Rng& rng) {
    Song song{100, 4, 16, true, 0, {}};
    Writer w{song, {72, false}, rng};
    // One chord per bar, read by bar number with no bounds check, so the list must be at least as
    // long as the song's bar count. The same holds for the other tunes that write their chords
    // out.
    const Progression chords = {0, 5, 3, 4, 0, 5, 1, 4, 3, 4, 2, 5, 1, 4, 0, 4};
    for (int bar = 0; bar < song.bars; ++bar) {
        w.padChord(bar, chords[bar], 0.35f);
        w.bass(bar, chords[bar], false);
        if (bar >= 4) w.arpeggio(bar, chords[bar], Instrument::Pluck, 0.25f, -1);
        if (bar % 2 == 1) w.add(w.barStart(bar) + 3.5, 0.25, 0, 0.35f, Instrument::Shaker, 0.3f);
    }
    w.melody(chords, "AABA", Instrument::Marimba, 0.6f, 0);
    return song;
}

// The play screen: a bouncy groove with a bell lead, 24 bars at 124 bpm.
Song penguinSong(Rng& rng) {
    Song song{124, 4, 24, true, 0, {}};
    Writer w{song, {77, false}, rng};
    const Progression chords = repeatTo({0, 3, 5, 4}, 24);
    // The layers build up: four bars of bass, shaker and a louder arpeggio, full drums and the
    // lead from bar 4, and pads in bars 8 to 15.
    for (int bar = 0; bar < song.bars; ++bar) {
        w.bass(bar, chords[bar], true);
        w.drums(bar, bar >= 4);
        w.arpeggio(bar, chords[bar], Instrument::Marimba, bar < 4 ? 0.3f : 0.22f, -1);
        if (bar >= 8 && bar < 16) w.padChord(bar, chords[bar], 0.25f);
    }
    w.melody(chords, "-AABBA", Instrument::Bell, 0.5f, 0);
    return song;
}

// Unused play modes: shorter loops of their own character.
Song sundaeSong(Rng& rng) {
    Song song{112, 4, 8, true, 0, {}};
    Writer w{song, {74, false}, rng};
    const Progression chords = {0, 4, 5, 3, 0, 4, 3, 4};
    for (int bar = 0; bar < song.bars; ++bar) {
        w.bass(bar, chords[bar], false);
        w.drums(bar, false);
        w.padChord(bar, chords[bar], 0.3f);
    }
    w.melody(chords, "AA", Instrument::Pluck, 0.5f, 0);
    return song;
}

Song fishingSong(Rng& rng) {
    Song song{84, 3, 12, true, 0, {}};
    Writer w{song, {69, false}, rng};
    const Progression chords = {0, 3, 4, 0, 5, 3, 1, 4, 0, 3, 4, 4};
    for (int bar = 0; bar < song.bars; ++bar) {
        w.padChord(bar, chords[bar], 0.3f);
        // One bass note for nearly the whole three-beat bar, in place of the alternating line from
        // bass, to keep the waltz calm.
        w.add(w.barStart(bar), 2.8, w.key.note(chords[bar]) - 24, 0.7f, Instrument::Bass, 0.f);
        w.arpeggio(bar, chords[bar], Instrument::Marimba, 0.25f, -1);
    }
    w.melody(chords, "AAB", Instrument::Bell, 0.45f, 0);
    return song;
}

Song bossSong(Rng& rng) {
    Song song{140, 4, 8, true, 0, {}};
    Writer w{song, {69, true}, rng};
    const Progression chords = {0, 5, 3, 4, 0, 5, 6, 4};
    for (int bar = 0; bar < song.bars; ++bar) {
        w.bass(bar, chords[bar], true);
        w.drums(bar, true);
        w.arpeggio(bar, chords[bar], Instrument::Chip, 0.18f, -1);
    }
    w.melody(chords, "AB", Instrument::Chip, 0.4f, 0);
    return song;
}

// The level complete jingle: a run up to a held major chord.
Song levelCompleteJingle(Rng& rng) {
    Song song{150, 4, 2, false, 1.4, {}};
    Writer w{song, {72, false}, rng};
    const int run[] = {0, 2, 4, 7, 9, 11};
    // Six notes half a beat apart take beats 0 to 2.5, so the chord that follows falls on beat 3.
    // The pan moves from -0.2 to 0.2 along the run.
    for (int i = 0; i < 6; ++i) w.add(0.5 * i, 0.45, w.key.note(run[i]), 0.6f, Instrument::Bell, -0.2f + 0.08f * i);
    // Adding 7 steps and taking off 12 semitones cancel out, so the bells sound at steps 0, 2, 4
    // and 7 of the key, an octave above the pad notes on the next line.
    for (int k : {0, 2, 4, 7}) w.add(3.0, 4.5, w.key.note(k + 7) - 12, 0.45f, Instrument::Bell, k == 0 ? -0.3f : 0.3f);
    for (int k : {0, 2, 4}) w.add(3.0, 4.5, w.key.note(k) - 12, 0.3f, Instrument::Pad, 0.f);
    w.add(3.0, 4.0, w.key.note(0) - 24, 0.8f, Instrument::Bass, 0.f);
    w.add(3.0, 0.5, 0, 0.8f, Instrument::Kick, 0.f);
    return song;
}

// The stage-clear fanfare (preloaded by the game, never played).
Song stageClearJingle(Rng& rng) {
    // Two bars of four beats at 132 bpm last about 3.64 s. The 1.2 s tail gives the final chord,
    // which starts at beat 2, room to die away.
    Song song{132, 4, 2, false, 1.2, {}};
    Writer w{song, {67, false}, rng};
    const double beats[] = {0, 0.75, 1, 2};
    const int steps[] = {0, 0, 4, 7};
    for (int i = 0; i < 4; ++i) w.add(beats[i], i == 3 ? 4.0 : 0.6, w.key.note(steps[i]), 0.6f, Instrument::Chip, 0.f);
    for (int k : {0, 2, 4}) w.add(2.0, 4.0, w.key.note(k) - 12, 0.35f, Instrument::Pad, 0.f);
    w.add(2.0, 3.5, w.key.note(0) - 24, 0.8f, Instrument::Bass, 0.f);
    return song;
}

void addInto(Stereo& out, const Mono& note, std::size_t first, float pan, bool wrap) {
    // Constant-power pan.
    const double angle = (pan + 1.0) * PI / 4.0;
    // The squares of the two gains add up to 1, so a note keeps its loudness wherever it is
    // placed: the centre gives 0.707 on both sides, and -1 gives 1 and 0.
    const float l = static_cast<float>(std::cos(angle)), r = static_cast<float>(std::sin(angle));
    const std::size_t n = out.frames();
    for (std::size_t i = 0; i < note.size(); ++i) {
        std::size_t k = first + i;
        if (k >= n) {
            // A piece that plays once drops what runs past its end. A loop carries it round to the
            // beginning, so a note starting 100 frames before the end continues at frame 0 and the
            // seam does not cut it.
            if (!wrap) break;
            k %= n;
        }
        out.left[k] += l * note[i];
        out.right[k] += r * note[i];
    }
}

// A gentle limiter: sums of many voices stay well inside full scale.
void softLimit(Stereo& s) {
    // Brings the peak to 1 first, so the curve below bends each song equally however many voices
    // it has. The curve maps 1 to 1 and lifts 0.5 to about 0.66, which raises quiet parts relative
    // to the peaks.
    normalize(s, 1.0f);
    for (Mono* ch : {&s.left, &s.right})
        for (float& v : *ch) v = static_cast<float>(std::tanh(1.3 * v) / std::tanh(1.3));
}

}  // namespace

Stereo renderSong(const Song& song, Rng& rng) {
    const double loop = song.loopSeconds();
    // A loop must be exactly its musical length, or it would drift off the beat on repeating. The
    // tail is added only for pieces that play once.
    Stereo out(framesFor(song.loops ? loop : loop + song.tailSeconds));
    for (const NoteEvent& n : song.notes) {
        // Notes are rendered in the order they were composed, and plucks and most drums draw from
        // the generator, so reordering the events changes their noise.
        const Mono samples = renderNote(n, song.secondsPerBeat(), rng);
        addInto(out, samples, framesFor(n.beat * song.secondsPerBeat()), n.pan, song.loops);
    }
    softLimit(out);
    normalize(out, 0.75f);
    // Loops are not faded, since a fade would make a dip at each repeat.
    if (!song.loops) {
        fadeEdges(out.left, 0.0, 0.3);
        fadeEdges(out.right, 0.0, 0.3);
    }
    return out;
}

const std::vector<MusicTrack>& musicTracks() {
    // The path serves as the random seed as well as the destination, so renaming a track gives it
    // a different melody wherever its tune draws one.
    static const std::vector<MusicTrack> tracks = {
        {"music/menu.ogg", menuSong},
        {"music/bg_mode_penguin.ogg", penguinSong},
        {"music/bg_mode_sundae.ogg", sundaeSong},
        {"music/bg_mode_fishing.ogg", fishingSong},
        {"music/bg_mode_boss.ogg", bossSong},
        {"music/snd_9.ogg", levelCompleteJingle},
        {"music/SOUND_STAGE_CLEAR.mp3", stageClearJingle},
    };
    return tracks;
}

Stereo renderTrack(const MusicTrack& track) {
    Rng rng = Rng::forName(track.path);
    // The generator is passed by reference and composing finishes before rendering begins, so
    // rendering continues the same random sequence where composing left off.
    return renderSong(track.compose(rng), rng);
}

}  // namespace soundgen
