#pragma once
// A particle emitter node read from a `.plist` file (docs/formats/particles.md).
// The node's position is the emitter; each live particle is drawn as one
// textured quad. Time comes only from update(dt); random values come from the
// system's own generator (never rand()), seeded per system so runs repeat.
// Ownership: autoreleased like every node; the system retains its texture.

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/particles/ParticlePlist.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

namespace engine {

class ParticleSystemQuad : public Node {
public:
    // Null and one log line naming the file when it is missing or malformed.
    // A picture that cannot be loaded only logs; the particles then draw as
    // plain coloured squares.
    static ParticleSystemQuad* create(const std::string& plistPath);
    // From a model already read (tests, effects made in code); texture may be null.
    static ParticleSystemQuad* createWithConfig(const ParticleEmitterConfig& config, Texture* texture);

    // When set, the system removes itself from its parent once it has stopped
    // emitting and its last particle has died.
    void setAutoRemoveOnFinish(bool remove) { m_autoRemoveOnFinish = remove; }
    bool isAutoRemoveOnFinish() const { return m_autoRemoveOnFinish; }

    // Kills every particle and starts emitting again from time 0.
    void resetSystem();
    // Stops emitting; live particles play out.
    void stopSystem();
    bool isActive() const { return m_active; }
    // Seconds of emission; -1 = for ever.
    void setDuration(float seconds) { m_config.duration = seconds; }
    float getDuration() const { return m_config.duration; }
    void setEmissionRate(float perSecond) { m_config.emissionRate = perSecond < 0.f ? 0.f : perSecond; }
    float getEmissionRate() const { return m_config.emissionRate; }
    int getTotalParticles() const { return m_config.maxParticles; }
    // Live particles now.
    int getParticleCount() const { return int(m_particles.size()); }
    // Particles emitted since the last reset.
    int getEmittedCount() const { return m_emitted; }
    void setPositionType(ParticleEmitterConfig::PositionType type) { m_config.positionType = type; }

    void setBlendFunc(const BlendFunc& blend) { m_config.blend = blend; }
    const BlendFunc& getBlendFunc() const { return m_config.blend; }
    void setTexture(Texture* texture) { m_texture = texture; }
    Texture* getTexture() const { return m_texture.get(); }
    const ParticleEmitterConfig& getConfig() const { return m_config; }

    // Restarts the generator (tests and replays).
    void setRandomSeed(uint32_t seed) { m_random.seed(seed); }

    void update(float dt) override;
    void onEnter() override;
    void onExit() override;
    void draw(DrawList& list, const DrawContext& context) override;
    bool hasContent() const override { return !m_particles.empty(); }

protected:
    ParticleSystemQuad() = default;
    bool initWithConfig(const ParticleEmitterConfig& config, Texture* texture);

private:
    struct Particle {
        Vec2 pos;       // relative to the emitter, units
        Vec2 startPos;  // the emitter's world position at birth (free particles)
        Vec2 dir;       // gravity mode: velocity, units / s
        float radialAccel = 0.f, tangentialAccel = 0.f;
        float angle = 0.f, degreesPerSecond = 0.f, radius = 0.f, deltaRadius = 0.f;  // radius mode
        Color4F color, deltaColor;
        float size = 0.f, deltaSize = 0.f;
        float rotation = 0.f, deltaRotation = 0.f;  // degrees, clockwise
        float timeToLive = 0.f;
    };

    float randomMinus1To1();
    void emitParticles(float dt);
    void addParticle();
    int looksDrawCount() const;
    void advanceParticles(float dt);

    ParticleEmitterConfig m_config;
    Ptr<Texture> m_texture;
    std::vector<Particle> m_particles;
    std::mt19937 m_random;
    double m_emitCounter = 0.0;  // particles owed, fractional
    float m_elapsed = 0.f;
    int m_emitted = 0;
    bool m_active = true;
    bool m_autoRemoveOnFinish = false;
};

}  // namespace engine
