/*
 * Plays one music stream and a growing set of effect channels through SDL_mixer functions looked
 * up at run time. Sounds come from music() and chunk(), which call open() first and cache what
 * they load by path. Until open() succeeds m_mix is null and both caches and m_channels are empty,
 * so code that loops over them never reaches the mixer; other code checks m_open. Entry i of
 * m_channels describes mixer channel i, and stopping by id, effect volumes and unloading work from
 * these entries.
 */
#include "engine/backends/sdl/SdlAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {
namespace {

// Channels allocated at open; freeChannel() doubles the count when all are busy: 16, 32, 64, 128,
// 256.
constexpr int kFirstChannels = 16;
constexpr int kMaxChannels = 256;  // "any number" within reason: a runaway loop must not eat memory
// The mixer's run-time name (its soname), as the linker would have recorded it.
constexpr const char* kMixerLibrary = "libSDL2_mixer-2.0.so.0";

// Maps a volume of 0..1 to the mixer's 0..128, clamping first: 0.5 gives 64, and 1.7 gives 128.
int mixVolume(float v) {
    return int(std::lround(std::clamp(v, 0.f, 1.f) * MIX_MAX_VOLUME));
}

}  // namespace

// SDL_mixer's functions, looked up when the first sound is asked for. The
// mixer pulls in a dozen codec and synthesiser libraries; a run that never
// plays a sound never maps them.
struct SdlAudioBackend::MixerApi {
// The one list of mixer functions in use. It is expanded twice, for the pointer members and for
// their lookups, so a new function needs only its name added here.
#define SUGARLANE_MIXER_FUNCTIONS(X)                                                                      \
    X(Init) X(Quit) X(OpenAudio) X(CloseAudio) X(AllocateChannels) X(HaltChannel) X(HaltMusic) X(FreeMusic) \
    X(FreeChunk) X(HasChunkDecoder) X(HasMusicDecoder) X(LoadMUS) X(LoadWAV) X(PlayMusic) X(PauseMusic)     \
    X(ResumeMusic) X(PlayingMusic) X(PausedMusic) X(VolumeMusic) X(Playing) X(Volume) X(SetPanning)          \
    X(PlayChannel) X(Pause) X(Resume) X(QuerySpec)
// decltype only reads the type from the header and never evaluates the address, so no reference to
// the mixer library is left for the linker to resolve.
#define SUGARLANE_MIXER_POINTER(name) decltype(&::Mix_##name) name = nullptr;
    SUGARLANE_MIXER_FUNCTIONS(SUGARLANE_MIXER_POINTER)
#undef SUGARLANE_MIXER_POINTER
    void* library = nullptr;

    // False (with SDL's reason in SDL_GetError) when the library or one of its functions is missing.
    bool load() {
        // On failure the handle stays in library, and the destructor unloads it when the caller
        // drops the object.
        library = SDL_LoadObject(kMixerLibrary);
        if (!library) return false;
        bool complete = true;
#define SUGARLANE_MIXER_LOOKUP(name)                                                                 \
    name = reinterpret_cast<decltype(name)>(SDL_LoadFunction(library, "Mix_" #name)); \
    complete = complete && name != nullptr;
        SUGARLANE_MIXER_FUNCTIONS(SUGARLANE_MIXER_LOOKUP)
#undef SUGARLANE_MIXER_LOOKUP
        return complete;
    }
    ~MixerApi() {
        if (library) SDL_UnloadObject(library);
    }
};

// Defaulted here because m_mix is a unique_ptr to MixerApi, which must be a complete type wherever
// the pointer may be destroyed.
SdlAudioBackend::SdlAudioBackend() = default;

bool SdlAudioBackend::open() {
    if (m_open || m_failed) return m_open;
    // Each early return below leaves this set, so later calls return false at once instead of
    // trying and logging again.
    m_failed = true;  // until every step below has worked
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log::error("audio: no sound device (%s); playing silently", SDL_GetError());
        return false;
    }
    auto mix = std::make_unique<MixerApi>();
    if (!mix->load()) {
        log::error("audio: cannot load %s (%s); playing silently", kMixerLibrary, SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    mix->Init(MIX_INIT_OGG | MIX_INIT_MP3);
    if (mix->OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        // Mix_GetError is a macro for SDL_GetError, so it works without linking to the mixer.
        log::error("audio: cannot open the sound device (%s); playing silently", Mix_GetError());
        mix->Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    m_mix = std::move(mix);
    m_open = true;
    m_failed = false;
    // Sized by what the mixer reports, not by what was asked, so that each entry has a real
    // channel behind it.
    m_channels.resize(std::size_t(m_mix->AllocateChannels(kFirstChannels)));
    m_mix->VolumeMusic(mixVolume(m_musicVolume));
    return true;
}

SdlAudioBackend::~SdlAudioBackend() {
    if (!m_open) return;
    // The order matters: playback stops before the sounds are freed, they are freed while the
    // device is still open, and the library is unmapped by reset() only after the last call into
    // it.
    m_mix->HaltChannel(-1);
    m_mix->HaltMusic();
    for (auto& [path, m] : m_music) m_mix->FreeMusic(m);
    for (auto& [path, c] : m_chunks) m_mix->FreeChunk(c);
    m_mix->CloseAudio();
    m_mix->Quit();
    m_mix.reset();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudioBackend::hasDecoders() const {
    // The mixer lists its decoders only once the device is open.
    return m_open && m_mix->HasChunkDecoder("OGG") && m_mix->HasChunkDecoder("MP3") && m_mix->HasMusicDecoder("OGG") &&
           m_mix->HasMusicDecoder("MP3");
}

_Mix_Music* SdlAudioBackend::music(const std::string& path) {
    if (!open()) return nullptr;
    // Only successes are cached. A path that failed is looked up again at the next request, though
    // its error is logged once.
    if (auto it = m_music.find(path); it != m_music.end()) return it->second;
    const std::string full = FileUtils::getInstance().fullPathForFilename(path);
    Mix_Music* m = full.empty() ? nullptr : m_mix->LoadMUS(full.c_str());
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
    if (!open()) return nullptr;
    if (auto it = m_chunks.find(path); it != m_chunks.end()) return it->second;
    const std::string full = FileUtils::getInstance().fullPathForFilename(path);
    Mix_Chunk* c = full.empty() ? nullptr : m_mix->LoadWAV(full.c_str());
    if (!c) {
        log::errorOnce("effect:" + path,
                       "audio: cannot open effect " + path +
                           (full.empty() ? " (missing)" : " (" + std::string(Mix_GetError()) + ")"));
        return nullptr;
    }
    m_chunks.emplace(path, c);
    return c;
}

bool SdlAudioBackend::decodeWhole(const std::string& path, DecodedSound& out) {
    if (!open()) return false;
    int rate = 0, channels = 0;
    Uint16 format = 0;
    // The mixer converts a loaded chunk to the device's format, so the samples can be read as
    // int16_t only when that format is native 16-bit.
    if (!m_mix->QuerySpec(&rate, &format, &channels) || format != AUDIO_S16SYS) {
        log::error("audio: the device does not take 16-bit samples; cannot decode %s", path.c_str());
        return false;
    }
    const std::string full = FileUtils::getInstance().fullPathForFilename(path);
    // Loaded outside m_chunks and freed below, so decoding neither fills the effect cache nor
    // disturbs a cached chunk.
    Mix_Chunk* c = full.empty() ? nullptr : m_mix->LoadWAV(full.c_str());
    if (!c) {
        log::error("audio: cannot decode %s (%s)", path.c_str(), full.empty() ? "missing" : Mix_GetError());
        return false;
    }
    out.rate = rate;
    out.channels = channels;
    const auto* samples = reinterpret_cast<const int16_t*>(c->abuf);
    // alen counts bytes: 8 bytes give 4 samples, which is 2 frames in stereo.
    out.samples.assign(samples, samples + c->alen / sizeof(int16_t));
    m_mix->FreeChunk(c);
    return true;
}

void SdlAudioBackend::preloadMusic(const std::string& path) {
    music(path);
}

void SdlAudioBackend::playMusic(const std::string& path, bool loop) {
    Mix_Music* m = music(path);
    if (!m) return;
    // -1 repeats without end; 0 plays once.
    if (m_mix->PlayMusic(m, loop ? -1 : 0) != 0) {
        log::errorOnce("music-play:" + path,
                       "audio: cannot play music " + path + " (" + Mix_GetError() + ")");
        return;
    }
    // Set only once playback has started, as stopMusic() uses it to find the stream to release.
    m_currentMusic = path;
}

void SdlAudioBackend::stopMusic(bool release) {
    if (!m_open) return;
    // Halted first, so the stream is no longer in use when it is freed. Only the current track is
    // released; other preloaded music stays cached.
    m_mix->HaltMusic();
    if (release && !m_currentMusic.empty()) {
        if (auto it = m_music.find(m_currentMusic); it != m_music.end()) {
            m_mix->FreeMusic(it->second);
            m_music.erase(it);
        }
    }
    m_currentMusic.clear();
}

void SdlAudioBackend::pauseMusic() {
    if (m_open) m_mix->PauseMusic();
}

void SdlAudioBackend::resumeMusic() {
    if (m_open) m_mix->ResumeMusic();
}

bool SdlAudioBackend::isMusicPlaying() const {
    // The mixer counts paused music as playing, so the pause is tested separately.
    return m_open && m_mix->PlayingMusic() && !m_mix->PausedMusic();
}

void SdlAudioBackend::setMusicVolume(float volume) {
    m_musicVolume = std::clamp(volume, 0.f, 1.f);  // applied when the device opens
    if (m_open) m_mix->VolumeMusic(mixVolume(m_musicVolume));
}

void SdlAudioBackend::preloadEffect(const std::string& path) {
    chunk(path);
}

// Returns the index of an idle channel, or -1. Needs an open device. With all 16 busy, the pool
// grows to 32 and the first new channel, 16, is returned.
int SdlAudioBackend::freeChannel() {
    for (std::size_t i = 0; i < m_channels.size(); ++i) {
        if (!m_mix->Playing(int(i))) return int(i);
    }
    if (int(m_channels.size()) >= kMaxChannels) return -1;
    const int first = int(m_channels.size());
    m_channels.resize(std::size_t(m_mix->AllocateChannels(std::min(kMaxChannels, first * 2))));
    return int(m_channels.size()) > first ? first : -1;
}

void SdlAudioBackend::applyChannelVolume(int channel) {
    // The product is clamped, not the gain alone: gain 2.0 at effects volume 0.5 plays at full
    // volume, 128.
    m_mix->Volume(channel, mixVolume(m_channels[std::size_t(channel)].gain * m_effectsVolume));
}

unsigned SdlAudioBackend::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    (void)pitch;  // SDL_mixer 2.6 cannot change it; always 1.0
    // An id is used up and returned even when nothing is heard, so callers get no sign of failure
    // from it.
    const unsigned id = m_nextId++;
    Mix_Chunk* c = chunk(path);
    if (!c) return id;
    const int channel = freeChannel();
    if (channel < 0) return id;  // every channel busy: this one is not heard
    Channel& ch = m_channels[std::size_t(channel)];
    ch = {id, gain, c};
    // Volume and panning are set before the start, so the first samples already have them.
    applyChannelVolume(channel);
    const float p = std::clamp(pan, -1.f, 1.f);
    // Panning only lowers the far side: 0.5 gives left 128 and right 255, and -1 gives left 255
    // and right 0.
    const auto left = Uint8(std::lround(255.f * (p > 0.f ? 1.f - p : 1.f)));
    const auto right = Uint8(std::lround(255.f * (p < 0.f ? 1.f + p : 1.f)));
    m_mix->SetPanning(channel, left, right);
    if (m_mix->PlayChannel(channel, c, loop ? -1 : 0) < 0) {
        log::errorOnce("effect-play:" + path,
                       "audio: cannot play effect " + path + " (" + Mix_GetError() + ")");
        // The effect never started, so its id must not match in stopEffect().
        ch.id = 0;
    }
    return id;
}

void SdlAudioBackend::stopEffect(unsigned id) {
    for (std::size_t i = 0; i < m_channels.size(); ++i) {
        // 0 marks an entry without an effect. A finished effect keeps its id until its channel is
        // reused; after that the old id matches nothing and cannot stop the newcomer.
        if (m_channels[i].id == id && id != 0) {
            m_mix->HaltChannel(int(i));
            m_channels[i].id = 0;
        }
    }
}

void SdlAudioBackend::stopAllEffects() {
    // -1 addresses all channels.
    if (m_open) m_mix->HaltChannel(-1);
}

void SdlAudioBackend::pauseAllEffects() {
    if (m_open) m_mix->Pause(-1);
}

void SdlAudioBackend::resumeAllEffects() {
    if (m_open) m_mix->Resume(-1);
}

void SdlAudioBackend::setEffectsVolume(float volume) {
    m_effectsVolume = std::clamp(volume, 0.f, 1.f);
    // Each channel is set again from its own gain, so relative loudness survives. Before the
    // device opens there are no entries, and playEffect() applies the stored value later.
    for (std::size_t i = 0; i < m_channels.size(); ++i) applyChannelVolume(int(i));
}

void SdlAudioBackend::unloadEffect(const std::string& path) {
    auto it = m_chunks.find(path);
    if (it == m_chunks.end()) return;
    for (std::size_t i = 0; i < m_channels.size(); ++i) {
        // Entries keep their chunk pointer after the sound has ended. They are cleared before the
        // chunk is freed, or a later chunk at the same address could be mistaken for this one.
        if (m_channels[i].chunk == it->second) {
            m_mix->HaltChannel(int(i));
            m_channels[i] = {};
        }
    }
    m_mix->FreeChunk(it->second);
    m_chunks.erase(it);
}

}  // namespace engine
