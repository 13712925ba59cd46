/*
 * Tests the audio engine through a backend that plays nothing and keeps a list of the calls it
 * gets. The fixture gives the singleton engine a new backend and keeps a plain pointer to it, so a
 * test calls audio() and then reads m_record to see what came through. The engine is ended before
 * and after each test, so that volumes and music state do not pass from one to the next.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/SimpleAudioEngine.h"

namespace engine {
namespace {

using Op = AudioCall::Op;

class SimpleAudioEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        SimpleAudioEngine::end();
        auto backend = std::make_unique<NullAudioBackend>();
        // Taken before the move below, which leaves the unique_ptr empty.
        m_record = backend.get();
        audio()->setBackend(std::move(backend));
        // Installing a backend already sends it the two volumes. Clearing the list makes index 0
        // the test's own first call.
        m_record->clear();
    }
    void TearDown() override { SimpleAudioEngine::end(); }
    static SimpleAudioEngine* audio() { return SimpleAudioEngine::getInstance(); }
    // Owned by the engine, not by the fixture. Tests that end the engine or install another
    // backend read a pointer of their own instead.
    NullAudioBackend* m_record = nullptr;
};

TEST_F(SimpleAudioEngineTest, HeadlessByDefaultAndEveryCallSucceedsSilently) {
    // Drops the backend from SetUp(), so the next getInstance() has to supply its own.
    SimpleAudioEngine::end();
    auto* fresh = dynamic_cast<NullAudioBackend*>(audio()->getBackend());
    ASSERT_NE(fresh, nullptr) << "no host installed a backend: the null one records";
    audio()->preloadBackgroundMusic("music/menu.ogg");
    audio()->playBackgroundMusic("music/does_not_exist.ogg", true);
    audio()->pauseBackgroundMusic();
    audio()->resumeBackgroundMusic();
    const unsigned id = audio()->playEffect("sounds/bn_pressed.mp3");
    audio()->stopEffect(id);
    audio()->stopAllEffects();
    audio()->unloadEffect("sounds/bn_pressed.mp3");
    audio()->stopBackgroundMusic(true);
    EXPECT_NE(id, 0u);
    // One record for each of the nine audio calls above, including the one for a file that does
    // not exist.
    EXPECT_EQ(fresh->calls().size(), 9u);
}

TEST_F(SimpleAudioEngineTest, MusicStateFollowsPlayPauseResumeStop) {
    struct Step {
        const char* what;
        void (*act)();
        bool playing;
    };
    // The rows build on each other and must stay in this order. The last one shows that a resume
    // does not bring back music that was stopped.
    const Step steps[] = {
        {"play", [] { audio()->playBackgroundMusic("music/menu.ogg", true); }, true},
        {"pause", [] { audio()->pauseBackgroundMusic(); }, false},
        {"resume", [] { audio()->resumeBackgroundMusic(); }, true},
        {"stop", [] { audio()->stopBackgroundMusic(); }, false},
        {"resume after stop", [] { audio()->resumeBackgroundMusic(); }, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        EXPECT_EQ(audio()->isBackgroundMusicPlaying(), s.playing);
    }
    ASSERT_EQ(m_record->count(Op::PlayMusic, "music/menu.ogg"), 1);
    EXPECT_TRUE(m_record->calls()[0].loop);
}

// A long headless run's backend: the calls leave no trace, the music state
// and the effect ids stay as a recording one keeps them.
TEST_F(SimpleAudioEngineTest, ABackendThatRecordsNothingKeepsTheMusicStateAndTheIds) {
    auto backend = std::make_unique<NullAudioBackend>(NullAudioBackend::Record::Nothing);
    NullAudioBackend* quiet = backend.get();
    audio()->setBackend(std::move(backend));
    for (int i = 0; i < 1000; ++i) audio()->playEffect("sounds/blast.mp3");
    const unsigned a = audio()->playEffect("sounds/blast.mp3");
    // Ids go on changing although no call is stored, so they cannot come from the length of the
    // list.
    EXPECT_NE(audio()->playEffect("sounds/blast.mp3"), a);
    audio()->playBackgroundMusic("music/menu.ogg", true);
    EXPECT_TRUE(audio()->isBackgroundMusicPlaying());
    audio()->pauseBackgroundMusic();
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
    EXPECT_TRUE(quiet->calls().empty());
}

TEST_F(SimpleAudioEngineTest, EffectsAreRecordedWithTheirArgumentsAndDistinctIds) {
    const unsigned a = audio()->playEffect("sounds/blast.mp3");
    const unsigned b = audio()->playEffect("sounds/blast.mp3", true, 1.f, -0.5f, 0.25f);
    EXPECT_NE(a, b);
    ASSERT_EQ(m_record->count(Op::PlayEffect, "sounds/blast.mp3"), 2);
    // Index 1 is the second play, since nothing else has been called since SetUp() cleared the
    // list.
    const AudioCall& second = m_record->calls()[1];
    EXPECT_TRUE(second.loop);
    EXPECT_FLOAT_EQ(second.pitch, 1.f);
    EXPECT_FLOAT_EQ(second.pan, -0.5f);
    EXPECT_FLOAT_EQ(second.gain, 0.25f);
    audio()->stopEffect(b);
    EXPECT_EQ(m_record->calls().back().id, b);
}

TEST_F(SimpleAudioEngineTest, VolumesAndArgumentsAreClampedBeforeTheBackend) {
    struct Case {
        float asked;
        float stored;
    };
    // Volumes are held to 0..1, so -1 becomes 0 and 3 becomes 1. NaN compares false with
    // everything and can slip through a simple range check, so it has its own row and must end as
    // 0.
    const Case cases[] = {{0.5f, 0.5f}, {-1.f, 0.f}, {3.f, 1.f}, {std::nanf(""), 0.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        audio()->setBackgroundMusicVolume(c.asked);
        audio()->setEffectsVolume(c.asked);
        EXPECT_FLOAT_EQ(audio()->getBackgroundMusicVolume(), c.stored);
        EXPECT_FLOAT_EQ(audio()->getEffectsVolume(), c.stored);
        // The effects volume was set last, so this is the record of that call.
        EXPECT_FLOAT_EQ(m_record->calls().back().volume, c.stored);
    }
    // After the loop flag come pitch, pan and gain. A pitch of -2 falls back to the normal 1, a
    // pan of 7 is cut to 1 and a gain of -1 is raised to 0.
    audio()->playEffect("sounds/x.mp3", false, -2.f, 7.f, -1.f);
    const AudioCall& e = m_record->calls().back();
    EXPECT_FLOAT_EQ(e.pitch, 1.f);
    EXPECT_FLOAT_EQ(e.pan, 1.f);
    EXPECT_FLOAT_EQ(e.gain, 0.f);
}

TEST_F(SimpleAudioEngineTest, ANewBackendGetsTheVolumesSetBefore) {
    audio()->setBackgroundMusicVolume(0.5f);
    audio()->setEffectsVolume(0.25f);
    auto next = std::make_unique<NullAudioBackend>();
    NullAudioBackend* record = next.get();
    audio()->setBackend(std::move(next));
    // Exactly two calls, the music volume first and the effects volume second; the indexes below
    // rely on that order.
    ASSERT_EQ(record->calls().size(), 2u);
    EXPECT_FLOAT_EQ(record->calls()[0].volume, 0.5f);
    EXPECT_FLOAT_EQ(record->calls()[1].volume, 0.25f);
}

TEST_F(SimpleAudioEngineTest, EmptyPathsReachNoBackend) {
    // 0 is the id of a play that never reached the backend; a real one is not 0.
    EXPECT_EQ(audio()->playEffect(""), 0u);
    audio()->playBackgroundMusic("", true);
    audio()->preloadEffect("");
    EXPECT_TRUE(m_record->calls().empty());
}

}  // namespace
}  // namespace engine
