#pragma once
// The headless audio backend: plays nothing and records every call in order,
// so tests can read what the game asked for. A long headless run (the
// desktop's --headless, the soaks) makes one that records nothing, or the
// record would grow with every sound for as long as the run lasts. It keeps the music state
// (playing, paused) the way a real channel would, except that music never
// ends by itself.

#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

struct AudioCall {
    enum class Op {
        PreloadMusic,
        PlayMusic,
        StopMusic,
        PauseMusic,
        ResumeMusic,
        MusicVolume,
        PreloadEffect,
        PlayEffect,
        StopEffect,
        StopAllEffects,
        PauseAllEffects,
        ResumeAllEffects,
        EffectsVolume,
        UnloadEffect,
    };
    Op op;
    std::string path;                          // file ops
    bool loop = false;                         // PlayMusic, PlayEffect
    float pitch = 1.f, pan = 0.f, gain = 1.f;  // PlayEffect
    float volume = 0.f;                        // MusicVolume, EffectsVolume
    unsigned id = 0;                           // PlayEffect (the id handed out), StopEffect
    bool release = false;                      // StopMusic
};

class NullAudioBackend : public AudioBackend {
public:
    enum class Record { Calls, Nothing };
    explicit NullAudioBackend(Record record = Record::Calls) : m_recording(record == Record::Calls) {}

    void preloadMusic(const std::string& path) override;
    void playMusic(const std::string& path, bool loop) override;
    void stopMusic(bool release) override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override { return m_musicPlaying && !m_musicPaused; }
    void setMusicVolume(float volume) override;
    void preloadEffect(const std::string& path) override;
    unsigned playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void setEffectsVolume(float volume) override;
    void unloadEffect(const std::string& path) override;

    const std::vector<AudioCall>& calls() const { return m_calls; }
    // How many recorded calls have this op (and this path, when given).
    int count(AudioCall::Op op, const std::string& path = "") const;
    const std::string& currentMusic() const { return m_music; }
    void clear() { m_calls.clear(); }

private:
    AudioCall& record(AudioCall::Op op, const std::string& path = "");

    std::vector<AudioCall> m_calls;
    AudioCall m_unrecorded{AudioCall::Op::PlayEffect};  // filled and forgotten when nothing is recorded
    bool m_recording = true;
    std::string m_music;
    bool m_musicPlaying = false;
    bool m_musicPaused = false;
    unsigned m_nextId = 1;
};

}  // namespace engine
