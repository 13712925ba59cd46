#pragma once
// The one contract every audio backend implements: one music channel and any
// number of sound effects. Paths are asset paths as the game names them
// ("music/menu.ogg"); the backend finds and opens the file on first use.
// Nothing here fails loudly: a missing file or a missing sound device means
// silence (the backend logs once), never an error for the caller.

#include <string>

namespace engine {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // ---- music (one channel) ----------------------------------------------
    virtual void preloadMusic(const std::string& path) = 0;
    // Replaces whatever music plays. loop = until stopped, else once.
    virtual void playMusic(const std::string& path, bool loop) = 0;
    // release = also forget the decoded file.
    virtual void stopMusic(bool release) = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    // True while music plays (not paused, not finished).
    virtual bool isMusicPlaying() const = 0;
    // 0..1.
    virtual void setMusicVolume(float volume) = 0;

    // ---- effects -----------------------------------------------------------
    virtual void preloadEffect(const std::string& path) = 0;
    // pan -1 (left) .. 1 (right), gain 0..1 on top of the effects volume.
    // Returns an id for stopEffect (ids are never 0 and never reused).
    virtual unsigned playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    // 0..1.
    virtual void setEffectsVolume(float volume) = 0;
    virtual void unloadEffect(const std::string& path) = 0;
};

}  // namespace engine
