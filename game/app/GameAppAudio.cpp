// GameApp's audio operations: music per screen with its switch, effects by
// number with their switch and per-effect throttle.

#include <string>

#include "engine/audio/SimpleAudioEngine.h"
#include "engine/base/Log.h"
#include "game/app/GameApp.h"
#include "game/effects/UIUtils.h"

namespace {

constexpr float MUSIC_VOLUME = 0.5f;
constexpr float EFFECTS_VOLUME = 1.0f;
// One effect started many times by one board reaction is heard once per this.
constexpr float EFFECT_MIN_INTERVAL = 0.2f;

// Guards the three arrays indexed by effect number, since an enum variable can hold a value
// outside its named ids.
bool isEffectId(int id) { return id >= 0 && id < EFFECT_COUNT; }

}  // namespace

void GameApp::soundInit() {
    m_pAudio = engine::SimpleAudioEngine::getInstance();
    for (const char* path : {bgmFile(BGM_PENGUIN), bgmFile(BGM_MENU), STAGE_CLEAR_MUSIC}) {
        m_pAudio->preloadBackgroundMusic(getResPath(path));
    }
    m_pAudio->stopBackgroundMusic();
    m_pAudio->setBackgroundMusicVolume(MUSIC_VOLUME);
    m_pAudio->setEffectsVolume(EFFECTS_VOLUME);
    m_nCurrentBGM = -1;
}

void GameApp::playBGM(_BGM_ID id, bool loop) {
    // Looked up before the switch is tested, so an unknown id is logged even with the music off.
    const char* file = bgmFile(id);
    if (!file) {
        engine::log::errorOnce("playBGM " + std::to_string(int(id)),
                               "playBGM: no music track " + std::to_string(int(id)) + ", ignored");
        return;
    }
    // The loop flag is not compared, so asking for the current track with another flag changes
    // nothing.
    if (!m_bBGMEnable || !m_pAudio || id == m_nCurrentBGM) return;
    if (m_pAudio->isBackgroundMusicPlaying()) m_pAudio->stopBackgroundMusic();
    m_nCurrentBGM = id;
    m_pAudio->playBackgroundMusic(getResPath(file), loop);
}

void GameApp::stopBGM() {
    if (m_pAudio && m_pAudio->isBackgroundMusicPlaying()) m_pAudio->stopBackgroundMusic();
    m_nCurrentBGM = -1;
}

void GameApp::setBGMEnable(bool on) {
    if (m_bBGMEnable == on) return;
    m_bBGMEnable = on;
    if (on) return;
    if (m_pAudio && m_pAudio->isBackgroundMusicPlaying()) m_pAudio->stopBackgroundMusic();
    // Forgetting the track lets the same id play after the music is switched on again; otherwise
    // playBGM would take it for the current one.
    m_nCurrentBGM = -1;
}

void GameApp::setEffEnable(bool on) { m_bEffEnable = on; }

void GameApp::playEff(_EFFECT_ID id, float time) {
    if (!isEffectId(id)) {
        engine::log::errorOnce("playEff " + std::to_string(int(id)),
                               "playEff: no sound effect " + std::to_string(int(id)) + ", ignored");
        return;
    }
    if (!m_bEffEnable || !m_pAudio) return;
    // Float on purpose: the clocks are floats, and 10.2f - 10.0f is just under 0.2f.
    if (time > 0.f && time - prevSoundTime[id] < dtSoundDelayTime[id]) return;
    // A skipped request never gets here, so the interval runs from the last play: after 10.0, a
    // request at 10.1 is skipped and one at 10.3 plays.
    prevSoundTime[id] = time;
    m_pAudio->playEffect(getResPath(gstrEffectSound[id]), false, 1.f, 0.f, 1.f);
}

void GameApp::initSoundPlayTimes() {
    // Needed when the caller's clock starts over: with 50 remembered, a request at 1 gives -49,
    // which is below the interval and would be skipped.
    for (int i = 0; i < EFFECT_COUNT; ++i) {
        prevSoundTime[i] = 0.f;
        dtSoundDelayTime[i] = EFFECT_MIN_INTERVAL;
    }
}
