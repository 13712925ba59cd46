#pragma once
// The game's audio player: one background-music channel and any number of
// sound effects, in front of an AudioBackend. Until a host installs a real
// backend (SDL_mixer on the desktop), a NullAudioBackend records the calls and
// plays nothing. Every call succeeds silently: missing files or a missing
// sound device never fail the caller. Volumes are clamped to 0..1.
// Pitch is accepted and passed on; the SDL_mixer backend always plays at 1.0.
// Main thread only.

#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"

namespace engine {

class SimpleAudioEngine {
public:
    static SimpleAudioEngine* getInstance();
    // Stops everything and goes back to a fresh null backend (shutdown, tests).
    static void end();

    // Takes over `backend` (null = a fresh NullAudioBackend); the volumes set
    // so far are handed to it.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend* getBackend() const { return m_backend.get(); }

    // ---- music -------------------------------------------------------------
    void preloadBackgroundMusic(const std::string& path);
    void playBackgroundMusic(const std::string& path, bool loop = false);
    void stopBackgroundMusic(bool releaseData = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    bool isBackgroundMusicPlaying() const;
    void setBackgroundMusicVolume(float volume);
    float getBackgroundMusicVolume() const { return m_musicVolume; }

    // ---- effects -------------------------------------------------------------
    void preloadEffect(const std::string& path);
    // Returns an id for stopEffect; 0 only for an empty path.
    unsigned playEffect(const std::string& path, bool loop = false, float pitch = 1.f, float pan = 0.f,
                        float gain = 1.f);
    void stopEffect(unsigned soundId);
    void stopAllEffects();
    void pauseAllEffects();
    void resumeAllEffects();
    void setEffectsVolume(float volume);
    float getEffectsVolume() const { return m_effectsVolume; }
    void unloadEffect(const std::string& path);

private:
    SimpleAudioEngine();

    std::unique_ptr<AudioBackend> m_backend;
    float m_musicVolume = 1.f;
    float m_effectsVolume = 1.f;
};

}  // namespace engine
