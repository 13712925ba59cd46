/*
 * Keeps a log of audio calls plus a small model of the music channel, and makes no sound. The
 * methods that take a request pass through record(), which hands back the new entry so the caller
 * can fill in the fields that its operation uses. The music flags are kept apart from the log, so
 * they stay right when recording is off or the log is cleared.
 */
#include "engine/audio/NullAudioBackend.h"

namespace engine {

AudioCall& NullAudioBackend::record(AudioCall::Op op, const std::string& path) {
    AudioCall call{op};
    call.path = path;
    // With recording off, one spare entry is overwritten per call, so callers can still write to
    // the returned reference. Use that reference at once: a later push_back may move the entries.
    if (!m_recording) {
        m_unrecorded = std::move(call);
        return m_unrecorded;
    }
    m_calls.push_back(std::move(call));
    return m_calls.back();
}

int NullAudioBackend::count(AudioCall::Op op, const std::string& path) const {
    int n = 0;
    // An empty path matches any path, so count(PlayEffect) totals the recorded effects.
    for (const AudioCall& c : m_calls) n += c.op == op && (path.empty() || c.path == path) ? 1 : 0;
    return n;
}

void NullAudioBackend::preloadMusic(const std::string& path) {
    record(AudioCall::Op::PreloadMusic, path);
}

void NullAudioBackend::playMusic(const std::string& path, bool loop) {
    record(AudioCall::Op::PlayMusic, path).loop = loop;
    m_music = path;
    m_musicPlaying = true;
    m_musicPaused = false;
}

void NullAudioBackend::stopMusic(bool release) {
    record(AudioCall::Op::StopMusic).release = release;
    m_music.clear();
    m_musicPlaying = false;
    m_musicPaused = false;
}

void NullAudioBackend::pauseMusic() {
    record(AudioCall::Op::PauseMusic);
    // A pause with no music playing leaves the flag unset.
    if (m_musicPlaying) m_musicPaused = true;
}

void NullAudioBackend::resumeMusic() {
    record(AudioCall::Op::ResumeMusic);
    m_musicPaused = false;
}

void NullAudioBackend::setMusicVolume(float volume) {
    record(AudioCall::Op::MusicVolume).volume = volume;
}

void NullAudioBackend::preloadEffect(const std::string& path) {
    record(AudioCall::Op::PreloadEffect, path);
}

unsigned NullAudioBackend::playEffect(const std::string& path, bool loop, float pitch, float pan,
                                      float gain) {
    AudioCall& c = record(AudioCall::Op::PlayEffect, path);
    c.loop = loop;
    c.pitch = pitch;
    c.pan = pan;
    c.gain = gain;
    // Ids start at 1 and advance even when nothing is recorded; clear() does not restart them.
    c.id = m_nextId++;
    return c.id;
}

void NullAudioBackend::stopEffect(unsigned id) {
    record(AudioCall::Op::StopEffect).id = id;
}
void NullAudioBackend::stopAllEffects() {
    record(AudioCall::Op::StopAllEffects);
}
void NullAudioBackend::pauseAllEffects() {
    record(AudioCall::Op::PauseAllEffects);
}
void NullAudioBackend::resumeAllEffects() {
    record(AudioCall::Op::ResumeAllEffects);
}
void NullAudioBackend::setEffectsVolume(float volume) {
    record(AudioCall::Op::EffectsVolume).volume = volume;
}
void NullAudioBackend::unloadEffect(const std::string& path) {
    record(AudioCall::Op::UnloadEffect, path);
}

}  // namespace engine
