/*
 * Renders voices as floats and sets the level of the finished buffers. Each voice turns its start
 * time into a sample index, lengthens the buffer if needed and adds its samples to what is there.
 * Oscillator phase and filter memory live for one voice call, while the Rng is the caller's and
 * moves on with each draw, so the order of noisy voices affects the samples. Sums are not limited
 * along the way; normalize scales by the peak once the mix is complete.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>

namespace soundgen {
namespace {

// Poly-BLEP residual for a phase step `dt` at phase `t` (both in cycles).
double blep(double t, double dt) {
    // Only phases within one step of the wrap are corrected. With dt 0 neither test passes, so a
    // stopped oscillator never divides by zero.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// Index of the sample at `seconds`, never negative.
std::size_t sampleAt(double seconds) { return seconds <= 0.0 ? 0 : framesFor(seconds); }

void grow(Mono& out, std::size_t size) {
    if (out.size() < size) out.resize(size, 0.f);
}

}  // namespace

double midiHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// The state must never be zero, since the shifts would keep it there; the constructor replaces a
// zero seed. The multiplication scrambles only the result, not the stored state.
uint64_t Rng::next() {
    m_state ^= m_state >> 12;
    m_state ^= m_state << 25;
    m_state ^= m_state >> 27;
    return m_state * 0x2545F4914F6CDD1Dull;
}

Rng Rng::forName(const char* name) {
    uint64_t seed = 1469598103934665603ull;
    // The cast gives bytes above 127 the same value whether char is signed or not.
    for (const char* c = name; *c; ++c) seed = (seed ^ static_cast<unsigned char>(*c)) * 1099511628211ull;
    return Rng(seed);
}

// Keeps the top 53 bits, as many as a double holds exactly, and divides by 2^53. The largest
// result is just under 1, which below() needs to stay under n.
double Rng::uniform() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }

float Osc::next(double hz) {
    // At most half a cycle per sample, so the single subtraction at the end is enough to bring the
    // phase back under 1.
    const double dt = std::clamp(hz / SAMPLE_RATE, 0.0, 0.5);
    double value = 0.0;
    switch (m_wave) {
        case Wave::Sine:
            value = std::sin(2.0 * PI * m_phase);
            break;
        case Wave::Saw:
            // The correction pulls both sides of the jump to the middle: at phase 0 the value is
            // -1 - (-1) = 0 instead of -1.
            value = 2.0 * m_phase - 1.0 - blep(m_phase, dt);
            break;
        case Wave::Square:
            // Two edges per cycle: the rise at phase 0 and the fall at 0.5, which the shifted
            // phase moves onto the wrap blep() expects.
            value = (m_phase < 0.5 ? 1.0 : -1.0) + blep(m_phase, dt) - blep(std::fmod(m_phase + 0.5, 1.0), dt);
            break;
        case Wave::Triangle:
            // Its harmonics fall off fast enough to need no correction.
            value = 4.0 * std::fabs(m_phase - 0.5) - 1.0;
            break;
    }
    m_phase += dt;
    if (m_phase >= 1.0) m_phase -= 1.0;
    return static_cast<float>(value);
}

double Adsr::at(double t, double held) const {
    if (t < 0.0) return 0.0;
    auto level = [this](double u) {
        if (u < attack) return attack > 0.0 ? u / attack : 1.0;
        u -= attack;
        if (u < decay) return 1.0 - (1.0 - sustain) * (u / decay);
        return sustain;
    };
    if (t < held) return level(t);
    // The release starts from the level reached, not from sustain, so a short note does not jump.
    // With the default envelope held 0.055 s the decay is half done, at 0.85; halfway through the
    // release that gives 0.85 * 0.25, about 0.21.
    const double fromLevel = level(held);
    const double r = t - held;
    if (release <= 0.0 || r >= release) return 0.0;
    return fromLevel * (1.0 - r / release) * (1.0 - r / release);
}

Svf::Out Svf::process(float x, double cutoffHz, double q) {
    // The cutoff stays below half the sample rate, where the tangent would run off to infinity.
    const double g = std::tan(PI * std::clamp(cutoffHz, 10.0, SAMPLE_RATE * 0.45) / SAMPLE_RATE);
    const double k = 1.0 / std::max(q, 0.1);
    const double a1 = 1.0 / (1.0 + g * (g + k));
    const double a2 = g * a1;
    const double a3 = g * a2;
    const double v3 = x - m_ic2;
    const double v1 = a1 * m_ic1 + a2 * v3;
    const double v2 = m_ic2 + a2 * m_ic1 + a3 * v3;
    // The two integrator memories carry over to the next sample, so they change only after both
    // outputs have used the old values.
    m_ic1 = 2.0 * v1 - m_ic1;
    m_ic2 = 2.0 * v2 - m_ic2;
    return {static_cast<float>(v2), static_cast<float>(v1), static_cast<float>(x - k * v1 - v2)};
}

// The glide ends with the hold, and the release rings on at toHz. Equal times give equal ratios:
// 220 to 880 Hz passes 440 halfway. Both seconds and fromHz are divisors and must be above zero.
void tone(Mono& out, double start, double seconds, double fromHz, double toHz, Wave wave, const Adsr& env,
          float gain) {
    const std::size_t first = sampleAt(start);
    const std::size_t count = framesFor(env.length(seconds));
    grow(out, first + count);
    Osc osc(wave);
    const double ratio = toHz / fromHz;
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / SAMPLE_RATE;
        const double u = std::min(t / seconds, 1.0);
        const double hz = fromHz * std::pow(ratio, u);
        out[first + i] += gain * static_cast<float>(env.at(t, seconds)) * osc.next(hz);
    }
}

// Takes one random value per sample, so a change of length or release shifts every later draw from
// the same rng.
void noise(Mono& out, double start, double seconds, double fromHz, double toHz, NoiseBand band, double q,
           const Adsr& env, float gain, Rng& rng) {
    const std::size_t first = sampleAt(start);
    const std::size_t count = framesFor(env.length(seconds));
    grow(out, first + count);
    Svf filter;
    const double ratio = toHz / fromHz;
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / SAMPLE_RATE;
        const double u = std::min(t / seconds, 1.0);
        const Svf::Out f = filter.process(static_cast<float>(rng.bipolar()), fromHz * std::pow(ratio, u), q);
        const float v = band == NoiseBand::Low ? f.low : band == NoiseBand::Band ? f.band : f.high;
        out[first + i] += gain * static_cast<float>(env.at(t, seconds)) * v;
    }
}

void bell(Mono& out, double start, double hz, double decaySeconds, float gain) {
    // Partials of a struck bar (1, 2.76, 5.40, 8.93) with shorter lives up the series.
    static constexpr double RATIO[] = {1.0, 2.76, 5.40, 8.93};
    static constexpr double LEVEL[] = {1.0, 0.45, 0.22, 0.1};
    const std::size_t first = sampleAt(start);
    const std::size_t count = framesFor(decaySeconds * 1.2);
    grow(out, first + count);
    for (int p = 0; p < 4; ++p) {
        const double f = hz * RATIO[p];
        // Partials too near half the sample rate would alias, so they are left out: a 4000 Hz bell
        // keeps 11040 Hz but drops 21600.
        if (f > SAMPLE_RATE * 0.45) continue;
        const double life = decaySeconds / (1.0 + p * 1.5);
        for (std::size_t i = 0; i < count; ++i) {
            const double t = static_cast<double>(i) / SAMPLE_RATE;
            const double attack = std::min(t / 0.002, 1.0);
            const double env = attack * std::exp(-t * 5.0 / life);
            out[first + i] += gain * static_cast<float>(LEVEL[p] * env * std::sin(2.0 * PI * f * t));
        }
    }
    // The tail of the longest partial fades to silence by the end.
    const std::size_t fade = count / 6;
    for (std::size_t i = 0; i < fade; ++i) out[first + count - 1 - i] *= static_cast<float>(i) / fade;
}

void kick(Mono& out, double start, float gain) {
    const std::size_t first = sampleAt(start);
    const std::size_t count = framesFor(0.35);
    grow(out, first + count);
    double phase = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / SAMPLE_RATE;
        const double hz = 45.0 + 105.0 * std::exp(-t * 30.0);
        // Phase is summed step by step because the pitch keeps falling; multiplying the current
        // pitch by t would give the wrong sweep.
        phase += hz / SAMPLE_RATE;
        const double body = std::exp(-t * 9.0) * std::sin(2.0 * PI * phase);
        const double click = std::exp(-t * 400.0) * 0.4;
        out[first + i] += gain * static_cast<float>((body + click) * std::min(t / 0.001, 1.0));
    }
}

void pluck(Mono& out, double start, double hz, double seconds, float gain, Rng& rng) {
    const std::size_t first = sampleAt(start);
    const std::size_t count = framesFor(seconds);
    grow(out, first + count);
    // The delay is a whole number of samples, so pitch is approximate, more coarsely for high
    // notes: 440 Hz needs 100.2 and gets 100. At least two samples are kept.
    const std::size_t period = std::max<std::size_t>(2, static_cast<std::size_t>(SAMPLE_RATE / hz + 0.5));
    std::vector<double> line(period);
    for (double& v : line) v = rng.bipolar();
    double previous = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t k = i % period;
        const double v = line[k];
        // Averaging neighbours dulls the high partials first, and the factor below 1 makes the
        // whole string die away. previous holds the value read before it was overwritten.
        line[k] = 0.996 * 0.5 * (v + previous);
        previous = v;
        // Adding 256 to i, rather than subtracting it from count, avoids unsigned wraparound in
        // plucks shorter than 256 samples.
        const double fade = i + 256 > count ? static_cast<double>(count - i) / 256.0 : 1.0;
        out[first + i] += gain * static_cast<float>(v * fade);
    }
}

float peakOf(const Mono& samples) {
    float peak = 0.f;
    for (float v : samples) peak = std::max(peak, std::fabs(v));
    return peak;
}

void normalize(Mono& samples, float peak) {
    const float current = peakOf(samples);
    if (current <= 0.f) return;
    const float scale = peak / current;
    for (float& v : samples) v *= scale;
}

void normalize(Stereo& samples, float peak) {
    // One scale for both channels keeps the stereo balance.
    const float current = std::max(peakOf(samples.left), peakOf(samples.right));
    if (current <= 0.f) return;
    const float scale = peak / current;
    for (float& v : samples.left) v *= scale;
    for (float& v : samples.right) v *= scale;
}

void fadeEdges(Mono& samples, double inSeconds, double outSeconds) {
    const std::size_t n = samples.size();
    // Fades are cut to the buffer's length; if they overlap, both gains apply. A zero-length fade
    // skips its loop and so its division.
    const std::size_t in = std::min(n, framesFor(inSeconds));
    const std::size_t outCount = std::min(n, framesFor(outSeconds));
    for (std::size_t i = 0; i < in; ++i) samples[i] *= static_cast<float>(i) / in;
    for (std::size_t i = 0; i < outCount; ++i) samples[n - 1 - i] *= static_cast<float>(i) / outCount;
}

void trimSilence(Mono& samples, float floor) {
    std::size_t end = samples.size();
    while (end > 1 && std::fabs(samples[end - 1]) < floor) --end;
    samples.resize(end);
}

}  // namespace soundgen
