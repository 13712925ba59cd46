// GameApp's music and effects on the recording null backend.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/base/Log.h"
#include "game/app/GameApp.h"

namespace {

using Op = engine::AudioCall::Op;

// Gives each test a started GameApp whose audio calls end up in a recording backend instead of a
// sound device. Tests call the app, then read the recorded calls through m_record and the log
// lines through m_log.
class GameAudio : public ::testing::Test {
protected:
    void SetUp() override {
        // The audio engine is a singleton, so any instance left by an earlier test is ended before
        // a new backend goes in.
        engine::SimpleAudioEngine::end();
        auto backend = std::make_unique<engine::NullAudioBackend>();
        // Not owned: the backend belongs to the audio engine after the move below, so this pointer
        // must not be used once the engine has been ended.
        m_record = backend.get();
        engine::SimpleAudioEngine::getInstance()->setBackend(std::move(backend));
        m_app = std::make_unique<GameApp>();
        m_app->soundInit();
        // soundInit makes calls of its own, such as the preloads. Dropping them lets the tests
        // count from zero.
        m_record->clear();
        engine::log::resetOnce();
        // The sink captures this, so TearDown removes it before the fixture goes away.
        engine::log::setSink([this](const std::string& line) { m_log.push_back(line); });
    }
    void TearDown() override {
        engine::log::setSink(nullptr);
        m_app.reset();
        engine::SimpleAudioEngine::end();
    }
    int musicStarts(const std::string& path) const { return m_record->count(Op::PlayMusic, path); }
    int effectPlays(const std::string& path) const { return m_record->count(Op::PlayEffect, path); }

    engine::NullAudioBackend* m_record = nullptr;
    std::unique_ptr<GameApp> m_app;
    std::vector<std::string> m_log;
};

TEST(GameAudioTables, EffectPathsFollowTheStemsInOrder) {
    EXPECT_STREQ(gstrEffectSound[EFF_ADD_TARGET], "sounds/add_target.mp3");
    EXPECT_STREQ(gstrEffectSound[EFF_BN_PRESSED], "sounds/bn_pressed.mp3");
    // The fixed numbers catch an entry added or removed in the middle, which would shift the ids
    // after it away from their paths.
    EXPECT_EQ(EFF_BN_PRESSED, 4);
    EXPECT_STREQ(gstrEffectSound[EFF_CANDIES_COMBINE], "sounds/Candies_combine.mp3");
    EXPECT_EQ(EFF_STAR_ACHIVED, 38);
    EXPECT_EQ(EFF_STAR_AWARD, 39);
    EXPECT_STREQ(gstrEffectSound[EFF_WEAPON_WOOD_HIT], "sounds/weapon_wood_hit.mp3");
    EXPECT_EQ(EFF_WEAPON_WOOD_HIT, EFFECT_COUNT - 1);
    for (const char* path : gstrEffectSound) {
        const std::string p = path;
        // "sounds/" has 7 characters and ".mp3" has 4, so a length above 11 means the stem between
        // them is not empty. rfind with position 0 matches only at the start.
        EXPECT_TRUE(p.rfind("sounds/", 0) == 0 && p.size() > 11 && p.substr(p.size() - 4) == ".mp3") << p;
    }
    EXPECT_STREQ(bgmFile(BGM_LEVEL_COMPLETE), "music/snd_9.ogg");
    // An id without a track yields null, which callers have to check before using the path.
    EXPECT_EQ(bgmFile(5), nullptr);
}

TEST(GameAudioInit, SoundInitPreloadsTheThreeTracksAndSetsTheVolumes) {
    engine::SimpleAudioEngine::end();
    auto backend = std::make_unique<engine::NullAudioBackend>();
    engine::NullAudioBackend* record = backend.get();
    engine::SimpleAudioEngine::getInstance()->setBackend(std::move(backend));
    // Starts from an empty record, so the check below sees nothing but what playBGM does before
    // soundInit.
    record->clear();
    GameApp fresh;
    fresh.playBGM(BGM_MENU, true);
    EXPECT_TRUE(record->calls().empty()) << "before soundInit nothing plays";
    fresh.soundInit();

    std::vector<std::string> preloaded;
    for (const engine::AudioCall& call : record->calls()) {
        if (call.op == Op::PreloadMusic) preloaded.push_back(call.path);
    }
    EXPECT_EQ(preloaded, (std::vector<std::string>{"music/bg_mode_penguin.ogg", "music/menu.ogg",
                                                   "music/SOUND_STAGE_CLEAR.mp3"}));
    EXPECT_EQ(record->count(Op::StopMusic), 1);
    EXPECT_FLOAT_EQ(engine::SimpleAudioEngine::getInstance()->getBackgroundMusicVolume(), 0.5f);
    EXPECT_FLOAT_EQ(engine::SimpleAudioEngine::getInstance()->getEffectsVolume(), 1.0f);
    // -1 means no current track: preloading starts none, and the playBGM call made too early is
    // not remembered.
    EXPECT_EQ(fresh.getCurrentBGM(), -1);
    engine::SimpleAudioEngine::end();
}

TEST_F(GameAudio, TheCurrentTrackIsNotRestartedUntilStopped) {
    m_app->playBGM(BGM_MENU, true);
    m_app->playBGM(BGM_MENU, true);
    EXPECT_EQ(musicStarts("music/menu.ogg"), 1);
    EXPECT_EQ(m_app->getCurrentBGM(), BGM_MENU);
    ASSERT_FALSE(m_record->calls().empty());
    // The second playBGM added no call, so the last one recorded is still the first start, with
    // its loop flag.
    EXPECT_TRUE(m_record->calls().back().loop);

    m_app->stopBGM();
    EXPECT_EQ(m_app->getCurrentBGM(), -1);
    EXPECT_EQ(m_record->currentMusic(), "");
    // Stopping set the current track back to -1, which is why the same id starts again here
    // instead of being skipped.
    m_app->playBGM(BGM_MENU, true);
    EXPECT_EQ(musicStarts("music/menu.ogg"), 2);
}

TEST_F(GameAudio, SwitchingTrackStopsTheOldOneFirst) {
    m_app->playBGM(BGM_PENGUIN, true);
    m_record->clear();
    m_app->playBGM(BGM_LEVEL_COMPLETE, false);
    // Exactly two calls, stop and then play, with the new path and its own loop flag.
    ASSERT_EQ(m_record->calls().size(), 2u);
    EXPECT_EQ(m_record->calls()[0].op, Op::StopMusic);
    EXPECT_EQ(m_record->calls()[1].op, Op::PlayMusic);
    EXPECT_EQ(m_record->calls()[1].path, "music/snd_9.ogg");
    EXPECT_FALSE(m_record->calls()[1].loop);
    EXPECT_EQ(m_app->getCurrentBGM(), BGM_LEVEL_COMPLETE);
}

TEST_F(GameAudio, IdsWithoutASoundAreIgnoredAndTheMusicStays) {
    m_app->playBGM(BGM_PENGUIN, true);
    m_record->clear();
    // A bad id must be rejected before the old track is stopped; otherwise the penguin music would
    // end with nothing to replace it.
    for (int id : {5, 7, -1, 1000}) {
        SCOPED_TRACE(id);
        m_app->playBGM(static_cast<_BGM_ID>(id), true);
        EXPECT_EQ(m_app->getCurrentBGM(), BGM_PENGUIN);
    }
    for (int id : {46, -1, 5000}) m_app->playEff(static_cast<_EFFECT_ID>(id), -1);
    EXPECT_TRUE(m_record->calls().empty());
    EXPECT_EQ(m_record->currentMusic(), "music/bg_mode_penguin.ogg");
    // Four music ids and three effect ids make seven lines.
    EXPECT_EQ(m_log.size(), 7u) << "one line per bad id";
}

TEST_F(GameAudio, MusicSwitch) {
    m_app->playBGM(BGM_MENU, true);
    m_app->setBGMEnable(false);
    EXPECT_EQ(m_app->getCurrentBGM(), -1);
    EXPECT_EQ(m_record->currentMusic(), "") << "switching off stops the music";
    EXPECT_FALSE(m_app->isBGMEnable());

    m_record->clear();
    m_app->playBGM(BGM_PENGUIN, true);
    EXPECT_TRUE(m_record->calls().empty()) << "switched off: nothing plays";
    EXPECT_EQ(m_app->getCurrentBGM(), -1);

    // Switching on only permits music again. The caller has to start a track, because switching
    // off set the current one to -1.
    m_app->setBGMEnable(true);
    EXPECT_TRUE(m_record->calls().empty()) << "switching on alone plays nothing";
    m_app->playBGM(BGM_PENGUIN, true);
    EXPECT_EQ(musicStarts("music/bg_mode_penguin.ogg"), 1);
}

TEST_F(GameAudio, EffectsSwitch) {
    m_app->setEffEnable(false);
    m_app->playEff(EFF_BN_PRESSED, -1);
    EXPECT_EQ(effectPlays("sounds/bn_pressed.mp3"), 0);
    m_app->setEffEnable(true);
    m_app->playEff(EFF_BN_PRESSED, -1);
    ASSERT_EQ(effectPlays("sounds/bn_pressed.mp3"), 1);
    const engine::AudioCall& call = m_record->calls().back();
    EXPECT_FALSE(call.loop);
    // Expects neutral playback: unchanged pitch, centred pan and full gain.
    EXPECT_FLOAT_EQ(call.pitch, 1.f);
    EXPECT_FLOAT_EQ(call.pan, 0.f);
    EXPECT_FLOAT_EQ(call.gain, 1.f);
}

// Each case starts after initSoundPlayTimes and plays EFF_BLAST at the given times.
TEST_F(GameAudio, ThrottleKeepsOnePlayPerEffectPerFifthOfASecond) {
    struct Case {
        const char* name;
        std::vector<float> times;
        int plays;
    };
    // A timed play goes through when at least 0.2 has passed since the last one that sounded.
    // After the reset that time is 0, so 0.1 is skipped and 0.3 plays. A time of -1 always plays,
    // and 0.1 after it plays too, as it would with -1 kept as the last time: 0.1 + 1 = 1.1. With
    // 10.0, 10.15 and 10.25, the last is measured against 10.0 and plays; measured against the
    // skipped 10.15 it would not.
    const Case cases[] = {
        {"10.0 then 10.1", {10.0f, 10.1f}, 1},
        {"10.0 then 10.25", {10.0f, 10.25f}, 2},
        {"untimed twice", {-1.f, -1.f}, 2},
        {"10.2 - 10.0 is just under 0.2 in float", {10.0f, 10.2f}, 1},
        {"0.1 right after the reset", {0.1f}, 0},
        {"0.3 right after the reset", {0.3f}, 1},
        {"an untimed play resets the clock", {10.0f, -1.f, 0.1f}, 3},
        {"a skipped play does not move the clock", {10.0f, 10.15f, 10.25f}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_app->initSoundPlayTimes();
        // Both the play times and the recorded calls carry over between cases, so both are
        // cleared.
        m_record->clear();
        for (float t : c.times) m_app->playEff(EFF_BLAST, t);
        EXPECT_EQ(effectPlays("sounds/blast.mp3"), c.plays);
    }
}

TEST_F(GameAudio, ThrottleIsPerEffect) {
    m_app->playEff(EFF_BLAST, 10.0f);
    // Only 0.05 later, which would be skipped if all effects shared one clock.
    m_app->playEff(EFF_BOMB_EXPLOSION, 10.05f);
    EXPECT_EQ(m_record->count(Op::PlayEffect), 2);
}

}  // namespace
