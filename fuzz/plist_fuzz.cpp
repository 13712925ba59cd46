// Fuzz target for the particle plist parser: any bytes give an emitter or one
// error line, never a crash, a hang or a read outside the input.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/particles/ParticlePlist.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const engine::ParticleParseResult result = engine::parseParticlePlist(text);
    if (result.config) {
        const engine::ParticleEmitterConfig& c = *result.config;
        if (c.maxParticles < 1 || c.maxParticles > engine::ParticleEmitterConfig::kMaxParticles)
            __builtin_trap();
        if (c.emissionRate < 0.f) __builtin_trap();
    } else if (result.error.empty()) {
        __builtin_trap();
    }
    return 0;
}
