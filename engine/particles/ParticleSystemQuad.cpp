/*
 * Emits, moves and draws the particles of one emitter node. Creation from a file goes through a
 * cache of parsed texts, then a search for the picture, and ends in the same initialisation that a
 * configuration made in code uses. Each update emits new particles, ages and moves the pool, and
 * may then detach a finished node from its parent; drawing turns the live pool into quads. While
 * frames are not watched, only lifetimes are tracked, but the random generator advances by the
 * same number of draws, so later lifetimes do not depend on who was watching.
 */
#include "engine/particles/ParticleSystemQuad.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/DrawList.h"
#include "engine/render/FramesWatched.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"

namespace engine {
namespace {

constexpr float kDegToRad = 3.14159265358979323846f / 180.f;

// Systems made one after another get different but repeatable seeds.
uint32_t nextSeed() {
    // The multiplier is odd, so the wrapped products do not repeat until the counter itself wraps.
    // Counting up first avoids a seed of 0 for the first system.
    static uint32_t counter = 0;
    return 0x9E3779B9u * ++counter;
}

// Keeps the slash, so a name can be appended directly: "fx/fire.plist" gives "fx/", and a path
// without a folder gives an empty string.
std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

float clamp01(float v) {
    return v < 0.f ? 0.f : (v > 1.f ? 1.f : v);
}

// Caches the picture under a key made from the plist's path, so later systems from that file skip
// the decoding. Null after a failure lets create() try the named file.
Texture* embeddedTexture(const std::string& plistPath, const std::vector<uint8_t>& bytes) {
    Director* director = Director::getInstance();
    const std::string key = plistPath + "#textureImageData";
    TextureCache* cache = director->getTextureCache();
    if (Texture* t = cache->getTextureForKey(key)) return t;
    ImageDecoder* decoder = director->getImageDecoder();
    Image image;
    if (!decoder || !decoder->decode(bytes, image) || image.empty()) {
        log::errorOnce("particle-embedded:" + plistPath,
                       "particle file " + plistPath + ": embedded picture cannot be decoded");
        return nullptr;
    }
    return cache->addImage(image, key);
}

// The picture file, relative to the plist's folder first, then from the asset root.
Texture* namedTexture(const std::string& plistPath, const std::string& name) {
    if (name.empty()) return nullptr;
    const FileUtils& files = FileUtils::getInstance();
    const std::string beside = folderOf(plistPath) + name;
    // Without a folder both candidates are the same path, so the file check is skipped.
    const std::string& path = !folderOf(plistPath).empty() && files.isFileExist(beside) ? beside : name;
    return Director::getInstance()->getTextureCache()->addImage(path);
}

// A parsed file, its embedded picture's bytes apart from the settings.
struct ParsedPlist {
    std::optional<ParticleEmitterConfig> config;  // without textureImageData
    std::vector<uint8_t> embeddedPicture;
    std::string error;
};

// Effects start the same few files over and over: each text is parsed once.
// Keyed by the text itself, so a file that changes is parsed again.
const ParsedPlist& parsedPlist(const std::string& text) {
    // The returned reference survives later insertions but not the clear() below, so a caller must
    // finish with it before asking for another text.
    static std::unordered_map<std::string, ParsedPlist> parsed;
    if (auto it = parsed.find(text); it != parsed.end()) return it->second;
    constexpr std::size_t kKept = 64;
    // Reached only on a miss. A new text arriving when 64 are kept empties the whole cache; there
    // is no order of use to maintain.
    if (parsed.size() >= kKept) parsed.clear();
    ParticleParseResult result = parseParticlePlist(text);
    // Failures are kept too, so a malformed text is not parsed again on every attempt.
    ParsedPlist entry;
    entry.error = std::move(result.error);
    if (result.config) {
        // The bytes are taken out because each system copies the config; left inside, the picture
        // would be copied with every effect started.
        entry.embeddedPicture = std::move(result.config->textureImageData);
        result.config->textureImageData.clear();
        entry.config = std::move(result.config);
    }
    return parsed.emplace(text, std::move(entry)).first->second;
}

}  // namespace

ParticleSystemQuad* ParticleSystemQuad::create(const std::string& plistPath) {
    const auto text = FileUtils::getInstance().getStringFromFile(plistPath);
    if (!text) {
        log::errorOnce("particle:" + plistPath, "particle file " + plistPath + ": missing or unreadable");
        return nullptr;
    }
    const ParsedPlist& parsed = parsedPlist(*text);
    if (!parsed.config) {
        log::errorOnce("particle:" + plistPath, "particle file " + plistPath + ": " + parsed.error);
        return nullptr;
    }
    Texture* texture = nullptr;
    // The embedded picture goes first, and the named file is tried only when there is none or it
    // cannot be decoded. Having neither is not an error: the system is still created.
    if (!parsed.embeddedPicture.empty()) texture = embeddedTexture(plistPath, parsed.embeddedPicture);
    if (!texture) texture = namedTexture(plistPath, parsed.config->textureFileName);
    if (!texture) {
        log::errorOnce("particle-texture:" + plistPath,
                       "particle file " + plistPath + ": no picture; particles draw as squares");
    }
    return createWithConfig(*parsed.config, texture);
}

ParticleSystemQuad* ParticleSystemQuad::createWithConfig(const ParticleEmitterConfig& config,
                                                         Texture* texture) {
    auto* system = new ParticleSystemQuad();
    if (!system->initWithConfig(config, texture)) {
        // Not yet handed to the autorelease pool, so a failed system has to be deleted here.
        delete system;
        return nullptr;
    }
    system->autorelease();
    return system;
}

bool ParticleSystemQuad::initWithConfig(const ParticleEmitterConfig& config, Texture* texture) {
    if (!Node::init()) return false;
    m_config = config;
    // A config made in code has not been through the parser's limits, so the pool size is bounded
    // again.
    m_config.maxParticles = std::clamp(m_config.maxParticles, 1, ParticleEmitterConfig::kMaxParticles);
    m_texture = texture;
    m_random.seed(nextSeed());
    // Emission stops at maxParticles, so with the full size reserved the pool never reallocates
    // while running.
    m_particles.reserve(std::size_t(m_config.maxParticles));
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    return true;
}

// Updates are scheduled only while the node is in a running scene. The pool is left alone on exit,
// so an effect that comes back goes on from where it stood.
void ParticleSystemQuad::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void ParticleSystemQuad::onExit() {
    unscheduleUpdate();
    Node::onExit();
}

// Leaves the random generator where it is, so a second run differs from the first unless
// setRandomSeed is called as well.
void ParticleSystemQuad::resetSystem() {
    m_active = true;
    m_elapsed = 0.f;
    m_emitCounter = 0.0;
    m_emitted = 0;
    m_particles.clear();
    detail::markFrameDirty();
}

void ParticleSystemQuad::stopSystem() {
    m_active = false;
    m_elapsed = m_config.duration;
    m_emitCounter = 0.0;
}

float ParticleSystemQuad::randomMinus1To1() {
    // A fresh distribution carries nothing from one call to the next, so the seed alone fixes the
    // sequence.
    return std::uniform_real_distribution<float>(-1.f, 1.f)(m_random);
}

void ParticleSystemQuad::update(float dt) {
    // A negative step would give particles life back, so it counts as no time at all.
    if (dt < 0.f) dt = 0.f;
    // Emission comes first, so new particles are advanced by the full dt in this same update. One
    // whose life is no longer than dt is gone before it can be drawn.
    if (m_active) emitParticles(dt);
    advanceParticles(dt);
    if (!m_particles.empty()) detail::markFrameDirty();
    if (!m_active && m_particles.empty() && m_autoRemoveOnFinish && getParent()) {
        // The scheduler is calling us: stay alive until the frame's pool drains.
        retain();
        autorelease();
        removeFromParentAndCleanup(true);
    }
}

void ParticleSystemQuad::emitParticles(float dt) {
    // Only the part of this frame inside the emitter's duration emits, so the
    // count over a run is rate × duration, whatever the frame length.
    const bool forever = m_config.duration < 0.f;
    // With a duration of 1 s, 0.95 s elapsed and a dt of 0.1 s, only 0.05 s emits. Past the end
    // the difference is negative and clamps to 0.
    const float emitTime = forever ? dt : std::clamp(m_config.duration - m_elapsed, 0.f, dt);
    if (int(m_particles.size()) < m_config.maxParticles) {
        m_emitCounter += double(m_config.emissionRate) * double(emitTime);
    }
    constexpr double kEps = 1e-6;  // 100/s × 1/60 s summed 18 times is 30, not 29.99999
    // The fraction carries over: at 100 per second and a dt of 0.016 s, 1.6 are owed, one is born
    // and 0.6 stays; the next frame owes 2.2 and gives two.
    while (int(m_particles.size()) < m_config.maxParticles && m_emitCounter + kEps >= 1.0) {
        addParticle();
        m_emitCounter -= 1.0;
    }
    // A full pool drops what it owes instead of bursting later.
    if (int(m_particles.size()) >= m_config.maxParticles) m_emitCounter = std::min(m_emitCounter, 1.0);
    m_elapsed += dt;
    // The tolerance absorbs rounding in the summed time, which could otherwise cost an extra
    // frame. A duration of 0 stops here on the first update, having emitted nothing.
    if (!forever && m_elapsed + 1e-6f >= m_config.duration) stopSystem();
}

// The draws addParticle() makes after the life: position 2, start and end
// colours 8, start size 1 and end size 1 unless the size stays, spins 2,
// angle 1, and 3 for either mode (speed and accelerations, or radii and turn).
int ParticleSystemQuad::looksDrawCount() const {
    // Gives 17, or 18 with an end size. It must change together with addParticle(): one draw more
    // or less there, and lives after an unwatched stretch no longer match a watched run.
    return 2 + 8 + 1 + (m_config.endSize < 0.f ? 0 : 1) + 2 + 1 + 3;
}

void ParticleSystemQuad::addParticle() {
    const ParticleEmitterConfig& c = m_config;
    Particle p;
    // The life is drawn first because it is the one value both paths need. A life of 2 with a
    // variance of 0.5 falls between 1.5 and 2.5; a negative result becomes 0, and the particle
    // dies in the next advance.
    p.timeToLive = std::max(0.f, c.life + c.lifeVar * randomMinus1To1());
    if (!framesWatched()) {
        // Only the life matters unseen; the generator moves on as if the
        // looks were drawn, so the next particle's life is the same.
        for (int i = looksDrawCount(); i > 0; --i) randomMinus1To1();
        m_particles.push_back(p);
        ++m_emitted;
        return;
    }
    // Braced lists are evaluated left to right, which fixes the order of the draws, here and in
    // the colours below. Ordinary call arguments would not guarantee it.
    p.pos = {c.sourcePositionVar.x * randomMinus1To1(), c.sourcePositionVar.y * randomMinus1To1()};
    auto vary = [this](const Color4F& base, const Color4F& var) {
        return Color4F{
            clamp01(base.r + var.r * randomMinus1To1()), clamp01(base.g + var.g * randomMinus1To1()),
            clamp01(base.b + var.b * randomMinus1To1()), clamp01(base.a + var.a * randomMinus1To1())};
    };
    p.color = vary(c.startColor, c.startColorVar);
    const Color4F end = vary(c.endColor, c.endColorVar);
    // Only a divisor for the rates below: a particle without life would divide by zero, and it
    // dies before the rates matter.
    const float life = p.timeToLive > 0.f ? p.timeToLive : 1.f;
    // Change per second: an alpha going from 1 to 0 over a life of 2 s gets -0.5.
    p.deltaColor = {(end.r - p.color.r) / life, (end.g - p.color.g) / life, (end.b - p.color.b) / life,
                    (end.a - p.color.a) / life};
    p.size = std::max(0.f, c.startSize + c.startSizeVar * randomMinus1To1());
    // No random value is drawn on this branch, which is why looksDrawCount() asks about endSize
    // too.
    if (c.endSize < 0.f) {
        p.deltaSize = 0.f;
    } else {
        const float endSize = std::max(0.f, c.endSize + c.endSizeVar * randomMinus1To1());
        p.deltaSize = (endSize - p.size) / life;
    }
    p.rotation = c.startSpin + c.startSpinVar * randomMinus1To1();
    p.deltaRotation = (c.endSpin + c.endSpinVar * randomMinus1To1() - p.rotation) / life;
    // Remembers where the emitter stood in the world, so draw() can leave the particle behind when
    // the node moves. The other position types never read it.
    if (c.positionType == ParticleEmitterConfig::PositionType::Free)
        p.startPos = convertToWorldSpace(Vec2::ZERO);

    const float angle = (c.angle + c.angleVar * randomMinus1To1()) * kDegToRad;
    if (c.mode == ParticleEmitterConfig::Mode::Gravity) {
        const float speed = c.gravity.speed + c.gravity.speedVar * randomMinus1To1();
        p.dir = {std::cos(angle) * speed, std::sin(angle) * speed};
        p.radialAccel = c.gravity.radialAccel + c.gravity.radialAccelVar * randomMinus1To1();
        p.tangentialAccel = c.gravity.tangentialAccel + c.gravity.tangentialAccelVar * randomMinus1To1();
        // Face the way it flies (rotation is clockwise, the angle counter-clockwise).
        if (c.gravity.rotationIsDir) p.rotation = -std::atan2(p.dir.y, p.dir.x) / kDegToRad;
    } else {
        p.radius = c.radius.startRadius + c.radius.startRadiusVar * randomMinus1To1();
        const float endRadius = c.radius.endRadius + c.radius.endRadiusVar * randomMinus1To1();
        p.deltaRadius = (endRadius - p.radius) / life;
        p.angle = angle;
        // Despite its name the field holds radians per second, to match p.angle, which is in
        // radians too.
        p.degreesPerSecond =
            (c.radius.rotatePerSecond + c.radius.rotatePerSecondVar * randomMinus1To1()) * kDegToRad;
        // Replaces the random spawn offset set above, which therefore has no effect in this mode.
        // The minus signs put angle 0 to the left of the emitter: a radius of 10 starts at (-10,
        // 0).
        p.pos = {-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius};
    }
    m_particles.push_back(p);
    ++m_emitted;
}

void ParticleSystemQuad::advanceParticles(float dt) {
    if (!framesWatched()) {
        // Uses the same rule for death as the loop below, so the live count is the same whether or
        // not frames are watched.
        std::erase_if(m_particles, [dt](Particle& p) { return (p.timeToLive -= dt) <= 0.f; });
        return;
    }
    const bool gravityMode = m_config.mode == ParticleEmitterConfig::Mode::Gravity;
    // Survivors are packed to the front in their old order, which keeps the drawing order steady.
    // kept never passes i, so a write cannot hit a particle that is still to be read.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < m_particles.size(); ++i) {
        Particle& p = m_particles[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0.f) continue;
        if (gravityMode) {
            Vec2 radial;
            const float len = p.pos.length();
            // A particle exactly on the emitter has no outward direction, and dividing by its
            // length would give NaN.
            if (len > 0.f) radial = p.pos / len;
            // The outward direction turned a quarter counter-clockwise: (1, 0) becomes (0, 1).
            const Vec2 tangential = Vec2(-radial.y, radial.x) * p.tangentialAccel;
            const Vec2 accel = radial * p.radialAccel + tangential + m_config.gravity.gravity;
            // Velocity changes before position, so the new speed already counts in this step: from
            // rest, an acceleration of -100 over 0.1 s gives a speed of -10 and a move of -1.
            p.dir += accel * dt;
            p.pos += p.dir * dt;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            p.pos = {-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius};
        }
        // Clamped at every step because the last one can overshoot the end colour, and draw()
        // relies on 0..1 when it converts to bytes.
        p.color = {clamp01(p.color.r + p.deltaColor.r * dt), clamp01(p.color.g + p.deltaColor.g * dt),
                   clamp01(p.color.b + p.deltaColor.b * dt), clamp01(p.color.a + p.deltaColor.a * dt)};
        p.size = std::max(0.f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        m_particles[kept++] = p;
    }
    m_particles.resize(kept);
}

void ParticleSystemQuad::draw(DrawList& list, const DrawContext& context) {
    if (m_particles.empty()) return;
    const bool free = m_config.positionType == ParticleEmitterConfig::PositionType::Free;
    const AffineTransform worldToNode = free ? getWorldToNodeTransform() : AffineTransform{};
    const AffineTransform& t = context.toPixels;
    const Color4B tint = context.color;
    for (const Particle& p : m_particles) {
        // Mapping the birth place into the node's present space cancels the node's movement: born
        // with the emitter at x = 100 and drawn with it at 130, the particle shifts by -30 in an
        // unscaled, unrotated node.
        const Vec2 centre = free ? p.pos + worldToNode.apply(p.startPos) : p.pos;
        const float half = p.size * 0.5f;
        const float r = -p.rotation * kDegToRad;  // clockwise on screen
        // Half the size is folded into both terms, so the corners below need only sums. With size
        // 20 and no rotation, cs is 10 and sn is 0, giving corners from (-10, -10) to (10, 10).
        const float cs = std::cos(r) * half, sn = std::sin(r) * half;
        // Adding 0.5 rounds to the nearest byte instead of cutting down. With both factors at most
        // 1 and 255, the largest value is 255.5, which still fits as 255.
        const Color4B color{
            uint8_t(p.color.r * float(tint.r) + 0.5f), uint8_t(p.color.g * float(tint.g) + 0.5f),
            uint8_t(p.color.b * float(tint.b) + 0.5f), uint8_t(p.color.a * float(tint.a) + 0.5f)};
        // Corners run counter-clockwise from the lower left. The lower ones take v = 1, since the
        // picture's rows count from the top.
        const Vertex quad[4] = {
            {t.apply(centre + Vec2(-cs + sn, -sn - cs)), color, {0.f, 1.f}},
            {t.apply(centre + Vec2(cs + sn, sn - cs)), color, {1.f, 1.f}},
            {t.apply(centre + Vec2(cs - sn, sn + cs)), color, {1.f, 0.f}},
            {t.apply(centre + Vec2(-cs - sn, -sn + cs)), color, {0.f, 0.f}},
        };
        list.addQuad(m_texture.get(), quad, m_config.blend);
    }
}

}  // namespace engine
