/*
 * Stands between the game and the installed AudioBackend, cleaning up arguments before they are
 * passed on. Empty paths stop here, and volumes, pan, gain and pitch are brought into range. The
 * two volumes are also stored here, because they must survive a change of backend. m_backend is
 * filled from construction on, which is why the forwarding methods call it without a null test.
 */
#include "engine/audio/SimpleAudioEngine.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/NullAudioBackend.h"

namespace engine {
namespace {

float clampUnit(float v) {
    // std::clamp would let NaN through, since its comparisons are all false. Infinity also gives 0
    // rather than 1, while 1.5 gives 1.
    return std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 0.f;
}
float clampPan(float v) {
    return std::isfinite(v) ? std::clamp(v, -1.f, 1.f) : 0.f;
}

}  // namespace

SimpleAudioEngine::SimpleAudioEngine() : m_backend(std::make_unique<NullAudioBackend>()) {}

SimpleAudioEngine* SimpleAudioEngine::getInstance() {
    static SimpleAudioEngine instance;
    return &instance;
}

// The volumes go back to 1 without being sent to the new backend, so its call record starts empty.
// After setBackend() a recording null backend already holds two volume calls.
void SimpleAudioEngine::end() {
    SimpleAudioEngine* e = getInstance();
    e->m_backend->stopAllEffects();
    e->m_backend->stopMusic(true);
    e->m_musicVolume = 1.f;
    e->m_effectsVolume = 1.f;
    e->m_backend = std::make_unique<NullAudioBackend>();
}

void SimpleAudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    if (m_backend) {
        // The outgoing backend is silenced before the assignment below destroys it.
        m_backend->stopAllEffects();
        m_backend->stopMusic(true);
    }
    m_backend = backend ? std::move(backend) : std::make_unique<NullAudioBackend>();
    m_backend->setMusicVolume(m_musicVolume);
    m_backend->setEffectsVolume(m_effectsVolume);
}

void SimpleAudioEngine::preloadBackgroundMusic(const std::string& path) {
    if (!path.empty()) m_backend->preloadMusic(path);
}

void SimpleAudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    // An empty path is ignored, so music that is already playing carries on.
    if (!path.empty()) m_backend->playMusic(path, loop);
}

void SimpleAudioEngine::stopBackgroundMusic(bool releaseData) {
    m_backend->stopMusic(releaseData);
}
void SimpleAudioEngine::pauseBackgroundMusic() {
    m_backend->pauseMusic();
}
void SimpleAudioEngine::resumeBackgroundMusic() {
    m_backend->resumeMusic();
}
bool SimpleAudioEngine::isBackgroundMusicPlaying() const {
    return m_backend->isMusicPlaying();
}

void SimpleAudioEngine::setBackgroundMusicVolume(float volume) {
    m_musicVolume = clampUnit(volume);
    m_backend->setMusicVolume(m_musicVolume);
}

void SimpleAudioEngine::preloadEffect(const std::string& path) {
    if (!path.empty()) m_backend->preloadEffect(path);
}

unsigned SimpleAudioEngine::playEffect(const std::string& path, bool loop, float pitch, float pan,
                                       float gain) {
    if (path.empty()) return 0;
    // Zero, negative and non-finite pitches become 1, the normal speed.
    const float safePitch = std::isfinite(pitch) && pitch > 0.f ? pitch : 1.f;
    return m_backend->playEffect(path, loop, safePitch, clampPan(pan), clampUnit(gain));
}

void SimpleAudioEngine::stopEffect(unsigned soundId) {
    // playEffect() returns 0 for an empty path, so callers can pass its result back here
    // unchecked.
    if (soundId != 0) m_backend->stopEffect(soundId);
}
void SimpleAudioEngine::stopAllEffects() {
    m_backend->stopAllEffects();
}
void SimpleAudioEngine::pauseAllEffects() {
    m_backend->pauseAllEffects();
}
void SimpleAudioEngine::resumeAllEffects() {
    m_backend->resumeAllEffects();
}

void SimpleAudioEngine::setEffectsVolume(float volume) {
    m_effectsVolume = clampUnit(volume);
    m_backend->setEffectsVolume(m_effectsVolume);
}

void SimpleAudioEngine::unloadEffect(const std::string& path) {
    if (!path.empty()) m_backend->unloadEffect(path);
}

}  // namespace engine
