/*
 * Drives the SDL audio backend with a real fixture sound and checks its state and what it logs.
 * The fixture points the file search at the test data and collects log lines in m_log, so tests
 * can require silence or an exact number of lines. Each backend is a local of its test and is gone
 * before TearDown() removes the log sink. Opening the device is put off until a sound needs it,
 * unless a test calls open() itself.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/backends/sdl/SdlAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {
namespace {

// Runs with SDL's dummy audio driver (no sound card needed) unless the
// environment already names one.
class SdlAudioBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        // The search paths belong to a shared instance, so they are kept here and put back in
        // TearDown().
        m_savedPaths = FileUtils::getInstance().getSearchPaths();
        FileUtils::getInstance().setSearchPaths({std::string(SUGARLANE_TEST_DATA) + "/engine/fixtures"});
        // Messages that are logged only once would stay hidden if an earlier test had already
        // caused them, and the line counts would come out short.
        log::resetOnce();
        log::setSink([this](const std::string& line) { m_log.push_back(line); });
    }
    void TearDown() override {
        // The sink captures this fixture, so it must be removed before the fixture is destroyed.
        log::setSink(nullptr);
        FileUtils::getInstance().setSearchPaths(m_savedPaths);
    }
    std::vector<std::string> m_log;
    std::vector<std::string> m_savedPaths;
};

TEST_F(SdlAudioBackendTest, DecodesOggAndMp3) {
    SdlAudioBackend audio;
    ASSERT_TRUE(audio.open());
    EXPECT_TRUE(audio.hasDecoders());
}

// The mixer and the device wait for the first sound; each way in opens them,
// and what was set before (the music volume) still holds once they are open.
TEST_F(SdlAudioBackendTest, TheFirstSoundOpensTheDevice) {
    struct Case {
        const char* name;
        void (*firstUse)(SdlAudioBackend&);
        // Only the first row starts music; the others open the device and leave the music silent.
        bool musicPlays;
    };
    const Case cases[] = {
        {"play music", [](SdlAudioBackend& a) { a.playMusic("audio/beep.wav", true); }, true},
        {"preload music", [](SdlAudioBackend& a) { a.preloadMusic("audio/beep.wav"); }, false},
        {"play effect", [](SdlAudioBackend& a) { a.playEffect("audio/beep.wav", true, 1.f, 0.f, 1.f); }, false},
        {"preload effect", [](SdlAudioBackend& a) { a.preloadEffect("audio/beep.wav"); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SdlAudioBackend audio;
        // These four calls come before the device exists: they must be accepted without opening
        // it.
        audio.setMusicVolume(0.25f);
        audio.setEffectsVolume(0.5f);
        audio.pauseMusic();
        audio.stopAllEffects();
        EXPECT_FALSE(audio.isOpen()) << "volumes and stops alone open nothing";
        EXPECT_FALSE(audio.isMusicPlaying());
        c.firstUse(audio);
        EXPECT_TRUE(audio.isOpen());
        EXPECT_EQ(audio.isMusicPlaying(), c.musicPlays);
        EXPECT_GE(audio.channelCount(), 1);
        audio.playMusic("audio/beep.wav", false);
        EXPECT_TRUE(audio.isMusicPlaying()) << "music plays once the device is open";
    }
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // log.
    EXPECT_TRUE(m_log.empty()) << m_log.front();
}

TEST_F(SdlAudioBackendTest, MusicPlaysPausesResumesAndStops) {
    SdlAudioBackend audio;
    // Here the log may be empty even though the check failed, so front() needs its own test.
    ASSERT_TRUE(audio.open()) << (m_log.empty() ? "" : m_log.front());
    audio.setMusicVolume(0.5f);
    audio.playMusic("audio/beep.wav", true);
    EXPECT_TRUE(audio.isMusicPlaying());
    audio.pauseMusic();
    EXPECT_FALSE(audio.isMusicPlaying());
    audio.resumeMusic();
    EXPECT_TRUE(audio.isMusicPlaying());
    audio.stopMusic(true);
    EXPECT_FALSE(audio.isMusicPlaying());
    EXPECT_TRUE(m_log.empty()) << m_log.front();
}

TEST_F(SdlAudioBackendTest, AnyNumberOfEffectsAtOnce) {
    SdlAudioBackend audio;
    ASSERT_TRUE(audio.open());
    std::vector<unsigned> ids;
    // The effects loop, so none ends and frees its channel, and all 40 need one at the same time.
    // The pan alternates: 1 for even i, -1 for odd.
    for (int i = 0; i < 40; ++i)
        ids.push_back(audio.playEffect("audio/beep.wav", true, 1.f, i % 2 ? -1.f : 1.f, 0.5f));
    EXPECT_GE(audio.channelCount(), 40) << "channels grow when all are busy";
    for (std::size_t i = 1; i < ids.size(); ++i) EXPECT_NE(ids[i], ids[i - 1]);
    audio.stopEffect(ids[3]);
    audio.setEffectsVolume(0.2f);
    audio.pauseAllEffects();
    audio.resumeAllEffects();
    // Unloads the sound while effects made from it are still looping; that must work without a log
    // line.
    audio.unloadEffect("audio/beep.wav");
    audio.stopAllEffects();
    EXPECT_TRUE(m_log.empty()) << m_log.front();
}

TEST_F(SdlAudioBackendTest, MissingFilesAreSilentAndLoggedOnce) {
    SdlAudioBackend audio;
    ASSERT_TRUE(audio.open());
    for (int i = 0; i < 3; ++i) {
        audio.playMusic("music/none.ogg", true);
        // A missing effect still gets an id other than 0, so the caller cannot tell from the id
        // that nothing plays.
        EXPECT_NE(audio.playEffect("sounds/none.mp3", false, 1.f, 0.f, 1.f), 0u);
    }
    EXPECT_FALSE(audio.isMusicPlaying());
    // Six failed calls leave two lines, one for each path and the music first, because a path is
    // reported only the first time.
    ASSERT_EQ(m_log.size(), 2u);
    EXPECT_NE(m_log[0].find("music/none.ogg"), std::string::npos);
    EXPECT_NE(m_log[1].find("sounds/none.mp3"), std::string::npos);
}

TEST_F(SdlAudioBackendTest, ADeviceThatFailsToOpenMeansSilence) {
    const char* before = std::getenv("SDL_AUDIODRIVER");
    // Copied at once, since the setenv() below may invalidate the pointer from getenv().
    const std::string saved = before ? before : "";
    // The final 1 overwrites the value that SetUp() made sure was there.
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    {
        // The inner scope destroys the backend while the bad driver name is still set, so anything
        // it logs on the way out is counted too.
        SdlAudioBackend audio;
        EXPECT_TRUE(m_log.empty()) << "nothing is tried before the first sound";
        audio.preloadMusic("audio/beep.wav");
        EXPECT_FALSE(audio.isOpen());
        EXPECT_FALSE(audio.open()) << "a failed open is not retried";
        // From here on each call meets a device that has already failed, and must return without
        // trying again or logging.
        audio.playMusic("audio/beep.wav", false);
        audio.setMusicVolume(1.f);
        audio.playEffect("audio/beep.wav", false, 1.f, 0.f, 1.f);
        audio.stopEffect(1);
        audio.unloadEffect("audio/beep.wav");
        EXPECT_FALSE(audio.isMusicPlaying());
    }
    // Needed for later tests in the same process: SetUp() does not replace a name that is already
    // set, so the bad one would stay.
    setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    EXPECT_EQ(m_log.size(), 1u) << "one line for the device, none per call";
}

}  // namespace
}  // namespace engine
