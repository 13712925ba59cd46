// The sound generator's building blocks: a seeded random source,
// band-limited oscillators, envelopes, filters and a few whole voices (tone
// glides, filtered noise, bells, drums) written into float buffers at 44.1 kHz.
// Everything is a pure function of its arguments and the seed, so two runs
// make the same samples.
#pragma once

#include <cstdint>
#include <vector>

namespace soundgen {

constexpr int SAMPLE_RATE = 44100;
constexpr double PI = 3.14159265358979323846;

using Mono = std::vector<float>;

struct Stereo {
    Mono left, right;
    explicit Stereo(std::size_t frames = 0) : left(frames), right(frames) {}
    std::size_t frames() const { return left.size(); }
};

inline std::size_t framesFor(double seconds) { return static_cast<std::size_t>(seconds * SAMPLE_RATE + 0.5); }
// Equal-temperament frequency of a MIDI note number (69 = A4 = 440 Hz).
double midiHz(double note);

// xorshift64*: small, fast and the same on every machine.
class Rng {
public:
    explicit Rng(uint64_t seed) : m_state(seed ? seed : 0x9E3779B97F4A7C15ull) {}
    uint64_t next();
    double uniform();                  // [0, 1)
    double bipolar() { return 2.0 * uniform() - 1.0; }
    int below(int n) { return static_cast<int>(uniform() * n); }
    // A generator seeded from a name (FNV-1a): each sound draws from its own
    // file name, so changing one recipe leaves every other file's bytes alone.
    static Rng forName(const char* name);

private:
    uint64_t m_state;
};

enum class Wave { Sine, Triangle, Square, Saw };

// One oscillator; poly-BLEP corners keep square and saw free of aliasing
// whistles at the pitches the game uses.
class Osc {
public:
    explicit Osc(Wave wave, double phase = 0.0) : m_wave(wave), m_phase(phase) {}
    float next(double hz);

private:
    Wave m_wave;
    double m_phase;
};

// Attack, decay, sustain level and release, in seconds; `held` is how long
// the note is held before its release starts.
struct Adsr {
    double attack = 0.005, decay = 0.1, sustain = 0.7, release = 0.1;
    double at(double t, double held) const;
    double length(double held) const { return held + release; }
};

// A state-variable filter (trapezoidal, stable under fast cutoff sweeps).
class Svf {
public:
    struct Out {
        float low, band, high;
    };
    Out process(float x, double cutoffHz, double q);

private:
    double m_ic1 = 0.0, m_ic2 = 0.0;
};

// ---- voices, written (added) into a buffer at `start` seconds --------------

// A tone gliding exponentially from `fromHz` to `toHz` over its length.
void tone(Mono& out, double start, double seconds, double fromHz, double toHz, Wave wave, const Adsr& env,
          float gain);
enum class NoiseBand { Low, Band, High };
// White noise through a filter whose cutoff glides from `fromHz` to `toHz`.
void noise(Mono& out, double start, double seconds, double fromHz, double toHz, NoiseBand band, double q,
           const Adsr& env, float gain, Rng& rng);
// A struck bar: inharmonic partials, each dying away faster than the one below.
void bell(Mono& out, double start, double hz, double decaySeconds, float gain);
// A kick drum: a sine falling from 150 Hz with a click on top.
void kick(Mono& out, double start, float gain);
// A plucked string (Karplus-Strong), `seconds` long.
void pluck(Mono& out, double start, double hz, double seconds, float gain, Rng& rng);

// ---- whole buffers -------------------------------------------------------------

// Scales so that the largest magnitude is `peak` (silence stays silence).
void normalize(Mono& samples, float peak);
void normalize(Stereo& samples, float peak);
// A short fade at each end so a sound never starts or stops with a click.
void fadeEdges(Mono& samples, double inSeconds, double outSeconds);
// Drops trailing samples quieter than `floor` (keeps at least one).
void trimSilence(Mono& samples, float floor);
float peakOf(const Mono& samples);

}  // namespace soundgen
