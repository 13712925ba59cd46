#pragma once
// Audio through SDL2_mixer: one music stream (Mix_Music) and effects on mixer
// channels (Mix_Chunk), as many channels as are asked for at once. OGG and MP3
// both decode (checked by hasDecoders()). Files are found through FileUtils and
// opened on first use, then kept until unloaded or the backend dies.
//
// Nothing is loaded up front: SDL_mixer (with its codec libraries) and the
// sound device are opened by the first sound asked for (a preload or a play),
// so a run that stays silent never pays for them. Volumes set before then are
// applied when the device opens.
//
// Pitch: SDL_mixer 2.6 has no way to change the playback rate of a chunk, so
// every effect plays at pitch 1.0 whatever is asked (the game only asks 1.0).
//
// A sound device or a mixer library that cannot be opened (no audio hardware,
// no driver, no libSDL2_mixer) makes the backend silent: every call is accepted, one line is logged, nothing fails.
// Main thread only.

#include <map>
#include <memory>
#include <string>
#include <cstdint>
#include <vector>

#include "engine/audio/AudioBackend.h"

struct _Mix_Music;
struct Mix_Chunk;

namespace engine {

class SdlAudioBackend : public AudioBackend {
public:
    SdlAudioBackend();
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    // Opens the mixer and the device now unless already done; false when they
    // cannot be opened (then the backend stays silent and never tries again).
    bool open();
    // True once the device is open (false before the first sound and while silent).
    bool isOpen() const { return m_open; }
    // True when the open mixer decodes both OGG Vorbis and MP3 (false until open).
    bool hasDecoders() const;

    void preloadMusic(const std::string& path) override;
    void playMusic(const std::string& path, bool loop) override;
    void stopMusic(bool release) override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override;
    void setMusicVolume(float volume) override;
    void preloadEffect(const std::string& path) override;
    unsigned playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void setEffectsVolume(float volume) override;
    void unloadEffect(const std::string& path) override;

    // A whole file decoded the way an effect's first play decodes it:
    // interleaved 16-bit samples at the open device's rate and channel count.
    // False (logged) when the mixer cannot open or decode it. For tools,
    // tests and benchmarks; the game never needs the samples.
    struct DecodedSound {
        int rate = 0;
        int channels = 0;
        std::vector<int16_t> samples;
    };
    bool decodeWhole(const std::string& path, DecodedSound& out);

    // Mixer channels allocated now (grows when every channel is busy).
    int channelCount() const { return int(m_channels.size()); }

private:
    struct MixerApi;
    struct Channel {
        unsigned id = 0;  // the effect last started here
        float gain = 1.f;
        Mix_Chunk* chunk = nullptr;
    };

    _Mix_Music* music(const std::string& path);
    Mix_Chunk* chunk(const std::string& path);
    int freeChannel();
    void applyChannelVolume(int channel);

    std::unique_ptr<MixerApi> m_mix;
    bool m_open = false;
    bool m_failed = false;  // an open was tried and failed: stay silent
    float m_musicVolume = 1.f;
    std::map<std::string, _Mix_Music*> m_music;
    std::map<std::string, Mix_Chunk*> m_chunks;
    std::vector<Channel> m_channels;
    std::string m_currentMusic;
    float m_effectsVolume = 1.f;
    unsigned m_nextId = 1;
};

}  // namespace engine
