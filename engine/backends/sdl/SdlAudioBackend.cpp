#include "engine/backends/sdl/SdlAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {
namespace {

constexpr int kFirstChannels = 16;
constexpr int kMaxChannels = 256;  // "any number" within reason: a runaway loop must not eat memory

int mixVolume(float v) {
    return int(std::lround(std::clamp(v, 0.f, 1.f) * MIX_MAX_VOLUME));
}

}  // namespace

SdlAudioBackend::SdlAudioBackend() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log::error("audio: no sound device (%s); playing silently", SDL_GetError());
        return;
    }
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log::error("audio: cannot open the sound device (%s); playing silently", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    m_open = true;
    m_channels.resize(std::size_t(Mix_AllocateChannels(kFirstChannels)));
}

SdlAudioBackend::~SdlAudioBackend() {
    if (!m_open) return;
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [path, m] : m_music) Mix_FreeMusic(m);
    for (auto& [path, c] : m_chunks) Mix_FreeChunk(c);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudioBackend::hasDecoders() const {
    // The mixer lists its decoders only once the device is open.
    return m_open && Mix_HasChunkDecoder("OGG") && Mix_HasChunkDecoder("MP3") && Mix_HasMusicDecoder("OGG") &&
           Mix_HasMusicDecoder("MP3");
}

_Mix_Music* SdlAudioBackend::music(const std::string& path) {
    if (!m_open) return nullptr;
    if (auto it = m_music.find(path); it != m_music.end()) return it->second;
    const std::string full = FileUtils::getInstance().fullPathForFilename(path);
    Mix_Music* m = full.empty() ? nullptr : Mix_LoadMUS(full.c_str());
    if (!m) {
        log::errorOnce("music:" + path,
                       "audio: cannot open music " + path +
                           (full.empty() ? " (missing)" : " (" + std::string(Mix_GetError()) + ")"));
        return nullptr;
    }
    m_music.emplace(path, m);
    return m;
}

Mix_Chunk* SdlAudioBackend::chunk(const std::string& path) {
    if (!m_open) return nullptr;
    if (auto it = m_chunks.find(path); it != m_chunks.end()) return it->second;
    const std::string full = FileUtils::getInstance().fullPathForFilename(path);
    Mix_Chunk* c = full.empty() ? nullptr : Mix_LoadWAV(full.c_str());
    if (!c) {
        log::errorOnce("effect:" + path,
                       "audio: cannot open effect " + path +
                           (full.empty() ? " (missing)" : " (" + std::string(Mix_GetError()) + ")"));
        return nullptr;
    }
    m_chunks.emplace(path, c);
    return c;
}

void SdlAudioBackend::preloadMusic(const std::string& path) {
    music(path);
}

void SdlAudioBackend::playMusic(const std::string& path, bool loop) {
    Mix_Music* m = music(path);
    if (!m) return;
    if (Mix_PlayMusic(m, loop ? -1 : 0) != 0) {
        log::errorOnce("music-play:" + path,
                       "audio: cannot play music " + path + " (" + Mix_GetError() + ")");
        return;
    }
    m_currentMusic = path;
}

void SdlAudioBackend::stopMusic(bool release) {
    if (!m_open) return;
    Mix_HaltMusic();
    if (release && !m_currentMusic.empty()) {
        if (auto it = m_music.find(m_currentMusic); it != m_music.end()) {
            Mix_FreeMusic(it->second);
            m_music.erase(it);
        }
    }
    m_currentMusic.clear();
}

void SdlAudioBackend::pauseMusic() {
    if (m_open) Mix_PauseMusic();
}

void SdlAudioBackend::resumeMusic() {
    if (m_open) Mix_ResumeMusic();
}

bool SdlAudioBackend::isMusicPlaying() const {
    return m_open && Mix_PlayingMusic() && !Mix_PausedMusic();
}

void SdlAudioBackend::setMusicVolume(float volume) {
    if (m_open) Mix_VolumeMusic(mixVolume(volume));
}

void SdlAudioBackend::preloadEffect(const std::string& path) {
    chunk(path);
}

int SdlAudioBackend::freeChannel() {
    for (std::size_t i = 0; i < m_channels.size(); ++i) {
        if (!Mix_Playing(int(i))) return int(i);
    }
    if (int(m_channels.size()) >= kMaxChannels) return -1;
    const int first = int(m_channels.size());
    m_channels.resize(std::size_t(Mix_AllocateChannels(std::min(kMaxChannels, first * 2))));
    return int(m_channels.size()) > first ? first : -1;
}

void SdlAudioBackend::applyChannelVolume(int channel) {
    Mix_Volume(channel, mixVolume(m_channels[std::size_t(channel)].gain * m_effectsVolume));
}

unsigned SdlAudioBackend::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    (void)pitch;  // SDL_mixer 2.6 cannot change it; always 1.0
    const unsigned id = m_nextId++;
    Mix_Chunk* c = chunk(path);
    if (!c) return id;
    const int channel = freeChannel();
    if (channel < 0) return id;  // every channel busy: this one is not heard
    Channel& ch = m_channels[std::size_t(channel)];
    ch = {id, gain, c};
    applyChannelVolume(channel);
    const float p = std::clamp(pan, -1.f, 1.f);
    const auto left = Uint8(std::lround(255.f * (p > 0.f ? 1.f - p : 1.f)));
    const auto right = Uint8(std::lround(255.f * (p < 0.f ? 1.f + p : 1.f)));
    Mix_SetPanning(channel, left, right);
    if (Mix_PlayChannel(channel, c, loop ? -1 : 0) < 0) {
        log::errorOnce("effect-play:" + path,
                       "audio: cannot play effect " + path + " (" + Mix_GetError() + ")");
        ch.id = 0;
    }
    return id;
}

void SdlAudioBackend::stopEffect(unsigned id) {
    for (std::size_t i = 0; i < m_channels.size(); ++i) {
        if (m_channels[i].id == id && id != 0) {
            Mix_HaltChannel(int(i));
            m_channels[i].id = 0;
        }
    }
}

void SdlAudioBackend::stopAllEffects() {
    if (m_open) Mix_HaltChannel(-1);
}

void SdlAudioBackend::pauseAllEffects() {
    if (m_open) Mix_Pause(-1);
}

void SdlAudioBackend::resumeAllEffects() {
    if (m_open) Mix_Resume(-1);
}

void SdlAudioBackend::setEffectsVolume(float volume) {
    m_effectsVolume = std::clamp(volume, 0.f, 1.f);
    for (std::size_t i = 0; i < m_channels.size(); ++i) applyChannelVolume(int(i));
}

void SdlAudioBackend::unloadEffect(const std::string& path) {
    auto it = m_chunks.find(path);
    if (it == m_chunks.end()) return;
    for (std::size_t i = 0; i < m_channels.size(); ++i) {
        if (m_channels[i].chunk == it->second) {
            Mix_HaltChannel(int(i));
            m_channels[i] = {};
        }
    }
    Mix_FreeChunk(it->second);
    m_chunks.erase(it);
}

}  // namespace engine
