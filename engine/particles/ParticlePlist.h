#pragma once
// The emitter description read from a particle `.plist` file
// (docs/formats/particles.md). Pure data and a pure parser: text in, model or
// one error line out. No files, no textures, no SDL; safe on any input (fuzzed).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Types.h"

namespace engine {

struct ParticleEmitterConfig {
    enum class Mode { Gravity, Radius };
    // Free: particles stay where they were born in the world while the node
    // moves; Relative and Grouped: they move with the node.
    enum class PositionType { Free, Relative, Grouped };

    int maxParticles = 1;                       // 1..kMaxParticles
    float duration = -1.f;                      // seconds; -1 = for ever
    float emissionRate = 0.f;                   // particles per second
    float life = 0.f, lifeVar = 0.f;            // seconds
    float angle = 0.f, angleVar = 0.f;          // degrees, counter-clockwise from +x
    Vec2 sourcePositionVar;                     // spawn half-extent, units
    float startSize = 0.f, startSizeVar = 0.f;  // units
    float endSize = -1.f, endSizeVar = 0.f;     // -1 = keep the start size
    float startSpin = 0.f, startSpinVar = 0.f;  // degrees, clockwise
    float endSpin = 0.f, endSpinVar = 0.f;
    Color4F startColor, startColorVar{0, 0, 0, 0};  // components 0..1
    Color4F endColor, endColorVar{0, 0, 0, 0};
    BlendFunc blend = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    Mode mode = Mode::Gravity;
    PositionType positionType = PositionType::Free;

    struct Gravity {
        Vec2 gravity;                       // units / s²
        float speed = 0.f, speedVar = 0.f;  // units / s
        float radialAccel = 0.f, radialAccelVar = 0.f;
        float tangentialAccel = 0.f, tangentialAccelVar = 0.f;
        bool rotationIsDir = false;
    } gravity;

    struct Radius {
        float startRadius = 0.f, startRadiusVar = 0.f;  // units
        float endRadius = 0.f, endRadiusVar = 0.f;
        float rotatePerSecond = 0.f, rotatePerSecondVar = 0.f;  // degrees / s, counter-clockwise
    } radius;

    std::string textureFileName;            // as written in the file ("" = none)
    std::vector<uint8_t> textureImageData;  // embedded picture file (PNG/JPEG bytes), inflated

    // A pool larger than this is a damaged file, not an effect.
    static constexpr int kMaxParticles = 10000;
};

struct ParticleParseResult {
    std::optional<ParticleEmitterConfig> config;
    std::string error;  // one line when config is empty
};

// Reads an Apple XML property list holding the emitter keys.
ParticleParseResult parseParticlePlist(std::string_view text);

// Helpers of the embedded picture, exposed for tests. Both return false on bad
// input. `inflateGzipOrZlib` refuses output larger than `maxOutput` bytes.
bool decodeBase64(std::string_view text, std::vector<uint8_t>& out);
bool inflateGzipOrZlib(const std::vector<uint8_t>& in, std::vector<uint8_t>& out,
                       std::size_t maxOutput = 16u << 20);

}  // namespace engine
