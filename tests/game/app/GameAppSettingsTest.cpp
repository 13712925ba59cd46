/*
 * Checks how GameApp loads, changes and saves the player's progress through the settings store.
 * Each test starts with an empty store file, a clock fixed at noon and UTC as local time; it seeds
 * keys, creates a GameApp, calls loadSetting where globals are needed, acts, and then looks at the
 * globals or the store. Calling reopen before reading the store shows that a value reached the
 * file and was not just held in memory. The game globals outlive a test, so tests that read them
 * call loadSetting first to overwrite what an earlier test left.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/base/Clock.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/platform/SettingsStore.h"
#include "game/app/GameApp.h"
#include "game/catalogue/GameGlobals.h"

namespace {

namespace fs = std::filesystem;

// 2026-03-10 12:00:00 UTC, a Tuesday well inside 32-bit time.
constexpr int64_t NOON = 1773144000;
// Noon less twelve hours, which is the local midnight of the same day only because the fixture
// sets the time zone to UTC.
constexpr int64_t MIDNIGHT = NOON - 12 * 3600;
constexpr int DAY = 86400;

// A fresh store file and a fixed clock per test; local time is UTC so that
// midnights are known.
class SavedProgress : public ::testing::Test {
protected:
    void SetUp() override {
        const char* tz = std::getenv("TZ");
        // An absent TZ and an empty one are different settings, so the optional remembers which it
        // was and TearDown either restores the text or removes the variable.
        m_savedTz = tz ? std::optional<std::string>(tz) : std::nullopt;
        setenv("TZ", "UTC", 1);
        // Makes the C library take up the changed TZ; TearDown calls it again after putting the
        // old value back.
        tzset();
        m_dir = fs::temp_directory_path() /
                ("sugarlane_progress_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        setNow(NOON);
        reopen();
    }
    void TearDown() override {
        engine::SettingsStore::getInstance().close();
        engine::WallClock::set(nullptr);
        fs::remove_all(m_dir);
        if (m_savedTz) {
            setenv("TZ", m_savedTz->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

    static void setNow(int64_t seconds) {
        // The seconds are captured by value, so the clock stands still at this moment until setNow
        // is called again.
        engine::WallClock::set([seconds] { return seconds * 1000; });
    }
    // Reopening reads back what reached the file, as the next start would.
    void reopen() { ASSERT_TRUE(engine::SettingsStore::getInstance().open((m_dir / "settings.db").string())); }
    static engine::SettingsStore& store() { return engine::SettingsStore::getInstance(); }
    // Writes and flushes at once, so the value is in the file before the GameApp under test is
    // created.
    static void seed(const std::string& key, int value) {
        store().setIntegerForKey(key, value);
        ASSERT_TRUE(store().flush());
    }

    fs::path m_dir;
    std::optional<std::string> m_savedTz;
};

TEST_F(SavedProgress, FirstRunGivesTheDefaults) {
    GameApp app;
    app.loadSetting();
    EXPECT_TRUE(app.isBGMEnable());
    EXPECT_TRUE(app.isEffEnable());
    EXPECT_EQ(g_nAvailableLevelIndex, 1);
    EXPECT_EQ(g_nLevelIndex, 1);
    EXPECT_EQ(g_nCoin, 50);
    EXPECT_EQ(g_nStarCount, 0);
    EXPECT_EQ(g_nStarTargetCount, 150);
    EXPECT_EQ(g_nDailyRewardIndex, 1);
    for (const BoosterInfo& b : g_BoosterInfos) EXPECT_EQ(b.count, 2) << b.name;
    for (const ToolInfo& t : g_ToolInfos) EXPECT_EQ(t.count, 2) << t.name;
    for (int level = 0; level < LEVEL_ARRAY_SIZE; ++level) {
        // ASSERT ends the test at the first wrong level; EXPECT could print thousands of lines for
        // this array.
        ASSERT_EQ(g_nLevelStars[level], 0) << level;
        ASSERT_EQ(g_nHighScore[level], 0) << level;
    }
    EXPECT_EQ(app.getLastRateAbsDays(), 7);
    EXPECT_FALSE(app.isRateClickOk());
    EXPECT_EQ(app.getSequenceDay(), 0);
    // With nothing saved, the last reward counts as taken at yesterday's midnight, one day before
    // today's.
    EXPECT_EQ(app.getLastDailyRewardTime(), MIDNIGHT - DAY);
}

TEST_F(SavedProgress, StoredValuesAreLoaded) {
    store().setBoolForKey("BGM", false);
    store().setBoolForKey("Effect", false);
    store().setIntegerForKey("AvailableLevelIndex", 37);
    store().setIntegerForKey("StarCount", 12);
    store().setIntegerForKey("StarTargetCount", 300);
    store().setIntegerForKey("Coins", 1234);
    store().setIntegerForKey("LS0", 1);
    store().setIntegerForKey("LS36", 3);
    store().setIntegerForKey("LH36", 98765);
    // Level keys carry the array index itself with no shift: LS36 goes to g_nLevelStars[36]. Index
    // 2100 is checked because the last level needs its own slot, so the arrays must hold at least
    // 2101 entries.
    store().setIntegerForKey("LS2100", 2);
    store().setIntegerForKey("LH2100", 5);
    store().setIntegerForKey("B2", 7);
    // A stored 0 must load as 0 and not be taken for a missing key, which would give the default
    // of 2. Booster 0, whose key is not written, does get that default.
    store().setIntegerForKey("T3", 0);
    ASSERT_TRUE(store().flush());
    reopen();

    GameApp app;
    app.loadSetting();
    EXPECT_FALSE(app.isBGMEnable());
    EXPECT_FALSE(app.isEffEnable());
    EXPECT_EQ(g_nAvailableLevelIndex, 37);
    EXPECT_EQ(g_nLevelIndex, 37);
    EXPECT_EQ(g_nStarCount, 12);
    EXPECT_EQ(g_nStarTargetCount, 300);
    EXPECT_EQ(g_nCoin, 1234);
    EXPECT_EQ(g_nLevelStars[0], 1);
    EXPECT_EQ(g_nLevelStars[36], 3);
    EXPECT_EQ(g_nHighScore[36], 98765);
    EXPECT_EQ(g_nLevelStars[2100], 2);
    EXPECT_EQ(g_nHighScore[2100], 5);
    EXPECT_EQ(g_BoosterInfos[2].count, 7);
    EXPECT_EQ(g_BoosterInfos[0].count, 2);
    EXPECT_EQ(g_ToolInfos[3].count, 0);
}

struct OpenLevelCase {
    const char* label;
    int stored;
    // Stars stored for level 1500, which decide whether a player standing at 1500 has finished it.
    int starsOn1500;
    int expected;
};

TEST_F(SavedProgress, OpenLevelIsFixedUpAndClamped) {
    // An open level of 1500 that already has stars becomes 1501. A player at 1499 is not moved,
    // even with stars on 1500. Everything else is held within 1..2100, so 2101 gives 2100 and -5
    // gives 1.
    const OpenLevelCase cases[] = {
        {"1500 finished moves on", 1500, 2, 1501},
        {"1500 unfinished stays", 1500, 0, 1500},
        {"1499 with stars on 1500 stays", 1499, 3, 1499},
        {"last level", 2100, 0, 2100},
        {"beyond the last level", 2101, 0, 2100},
        {"far beyond", 999999, 0, 2100},
        {"zero", 0, 0, 1},
        {"negative", -5, 0, 1},
    };
    for (const OpenLevelCase& c : cases) {
        SCOPED_TRACE(c.label);
        seed("AvailableLevelIndex", c.stored);
        seed("LS1500", c.starsOn1500);
        GameApp app;
        app.loadSetting();
        EXPECT_EQ(g_nAvailableLevelIndex, c.expected);
        EXPECT_EQ(g_nLevelIndex, c.expected);
    }
}

struct DailyCase {
    const char* label;
    // Seconds between the saved CurTime and now; a negative number puts the save in the future.
    int64_t savedSecondsAgo;
    int storedIndex;
    int expected;
};

TEST_F(SavedProgress, DailyRewardIndexFollowsTheTimeOfTheLastSave) {
    // The result depends on the time since the save. More than zero but less than a day gives 0,
    // from one day up to just under two gives the stored index plus one, and anything else gives
    // 1, including no time passed, a longer gap and a clock set back. With 3 stored, 86399 seconds
    // give 0, 86400 give 4 and 172800 give 1.
    const DailyCase cases[] = {
        {"saved now", 0, 3, 1},
        {"one second ago", 1, 3, 0},
        {"100 seconds ago", 100, 3, 0},
        {"just under a day", DAY - 1, 3, 0},
        {"exactly a day", DAY, 3, 4},
        {"a day and an hour", DAY + 3600, 3, 4},
        {"just under two days", 2 * DAY - 1, 0, 1},
        {"two days", 2 * DAY, 3, 1},
        {"three days", 3 * DAY, 3, 1},
        {"clock set back", -3600, 3, 1},
    };
    for (const DailyCase& c : cases) {
        SCOPED_TRACE(c.label);
        // The store keeps the time as an int. The latest value used here, one hour after NOON,
        // still fits in 32 bits.
        seed("CurTime", static_cast<int>(NOON - c.savedSecondsAgo));
        seed("DailyRewardIndex", c.storedIndex);
        GameApp app;
        app.loadSetting();
        EXPECT_EQ(g_nDailyRewardIndex, c.expected);
    }
}

TEST_F(SavedProgress, SaveSettingWritesTheBatchThatTheNextStartReads) {
    {
        GameApp app;
        app.loadSetting();
        g_nAvailableLevelIndex = 12;
        g_nDailyRewardIndex = 5;
        g_nStarCount = 9;
        g_nStarTargetCount = 160;
        g_nCoin = 77;
        app.saveSetting();
    }
    reopen();  // nothing pending reaches the file without a flush
    EXPECT_EQ(store().getIntegerForKey("AvailableLevelIndex"), 12);
    EXPECT_EQ(store().getIntegerForKey("DailyRewardIndex"), 5);
    EXPECT_EQ(store().getIntegerForKey("StarCount"), 9);
    EXPECT_EQ(store().getIntegerForKey("StarTargetCount"), 160);
    EXPECT_EQ(store().getIntegerForKey("Coins"), 77);
    EXPECT_EQ(store().getIntegerForKey("CurTime"), static_cast<int>(NOON));
    EXPECT_TRUE(store().getBoolForKey("BGM"));
    EXPECT_TRUE(store().getBoolForKey("Effect"));
}

TEST_F(SavedProgress, ShutdownWritesAndFlushesTheBatch) {
    {
        GameApp app;
        app.loadSetting();
        g_nCoin = 321;
        // The clock moves after loading, so the CurTime read back shows that the time was taken
        // when the app was destroyed.
        setNow(NOON + 500);
    }  // destroyed without saveSetting
    reopen();
    EXPECT_EQ(store().getIntegerForKey("Coins"), 321);
    EXPECT_EQ(store().getIntegerForKey("CurTime"), static_cast<int>(NOON + 500));
}

TEST_F(SavedProgress, GoingToTheBackgroundSaves) {
    GameApp app;
    app.loadSetting();
    g_nCoin = 4242;
    app.applicationDidEnterBackground();
    // The app is still alive at this point, so the coins in the file come from going to the
    // background and not from its destructor.
    reopen();
    EXPECT_EQ(store().getIntegerForKey("Coins"), 4242);
    app.applicationWillEnterForeground();
}

// The music rests while the program is in the background and comes back only
// when the player's music switch is on.
TEST_F(SavedProgress, BackgroundPausesTheMusicAndTheSwitchDecidesItsReturn) {
    struct Case {
        bool musicOn;
        int resumes;
    };
    for (const Case c : {Case{true, 1}, Case{false, 0}}) {
        SCOPED_TRACE(c.musicOn ? "music on" : "music off");
        auto backend = std::make_unique<engine::NullAudioBackend>();
        // The raw pointer is taken before the move, which leaves backend empty. The audio engine
        // owns the object from then on, and record is used only while that backend is installed.
        engine::NullAudioBackend* record = backend.get();
        engine::SimpleAudioEngine::getInstance()->setBackend(std::move(backend));
        // Stored before loadSetting, which is where the app picks up the switch.
        store().setBoolForKey("BGM", c.musicOn);
        ASSERT_TRUE(store().flush());
        GameApp app;
        app.loadSetting();
        app.applicationDidEnterBackground();
        // The backend is new in each pass, so the counts start at zero; the pause is expected even
        // with the music switched off.
        EXPECT_EQ(record->count(engine::AudioCall::Op::PauseMusic), 1);
        app.applicationWillEnterForeground();
        EXPECT_EQ(record->count(engine::AudioCall::Op::ResumeMusic), c.resumes);
    }
    engine::SimpleAudioEngine::end();
}

struct PassCase {
    const char* label;
    int open;          // highest open level before the win
    int level;
    int score;
    int stars;
    int oldScore;      // stored before the win
    int oldStars;
    int expectedOpen;
    int expectedScore;
    int expectedStars;
};

TEST_F(SavedProgress, PassLevelKeepsTheBestAndOpensTheNext) {
    // Score and stars are kept separately, each at its best: 9500 points with 1 star against a
    // stored 9000 with 3 gives 9500 and 3, a pair never reached in a single win. The next level
    // opens only when the highest open one is won, so 10 leads to 11, level 20 leaves 50 alone,
    // and 2100 has no successor.
    const PassCase cases[] = {
        {"highest open level", 10, 10, 5000, 2, 0, 0, 11, 5000, 2},
        {"last level stays last", 2100, 2100, 100, 1, 0, 0, 2100, 100, 1},
        {"older level, worse result", 50, 20, 100, 1, 9000, 3, 50, 9000, 3},
        {"older level, better score only", 50, 20, 9500, 1, 9000, 3, 50, 9500, 3},
        {"older level, more stars only", 50, 20, 10, 3, 9000, 2, 50, 9000, 3},
    };
    for (const PassCase& c : cases) {
        SCOPED_TRACE(c.label);
        seed("AvailableLevelIndex", c.open);
        seed("LH" + std::to_string(c.level), c.oldScore);
        seed("LS" + std::to_string(c.level), c.oldStars);
        GameApp app;
        // Loading replaces the globals left by the previous case with the values just seeded.
        app.loadSetting();
        app.passLevel(c.level, c.score, c.stars);
        EXPECT_EQ(g_nAvailableLevelIndex, c.expectedOpen);
        EXPECT_EQ(g_nHighScore[c.level], c.expectedScore);
        EXPECT_EQ(g_nLevelStars[c.level], c.expectedStars);
        // The app still exists here, so passLevel itself must have flushed the result.
        reopen();
        EXPECT_EQ(store().getIntegerForKey("AvailableLevelIndex"), c.expectedOpen);
        EXPECT_EQ(store().getIntegerForKey("LH" + std::to_string(c.level)), c.expectedScore);
        EXPECT_EQ(store().getIntegerForKey("LS" + std::to_string(c.level)), c.expectedStars);
    }
}

TEST_F(SavedProgress, PassLevelIgnoresLevelsOutsideTheMap) {
    GameApp app;
    app.loadSetting();
    // Levels run from 1 to 2100. Zero is a valid array index but not a level, so slot 0 is checked
    // after the loop to be still empty.
    for (int level : {0, -1, 2101, 100000}) {
        SCOPED_TRACE(level);
        app.passLevel(level, 500, 3);
        EXPECT_EQ(g_nAvailableLevelIndex, 1);
        EXPECT_FALSE(store().hasKey("LS" + std::to_string(level)));
        EXPECT_FALSE(store().hasKey("LH" + std::to_string(level)));
    }
    EXPECT_EQ(g_nLevelStars[0], 0);
}

TEST_F(SavedProgress, OwnedCountsChangeAndAreSaved) {
    GameApp app;
    app.loadSetting();
    // Booster and tool counts start at the default 2 and coins at 50, so the results are 2 + 3 =
    // 5, 2 - 2 = 0, 2 - 1 = 1 and 2 + 10 = 12.
    app.changeBooster(BOOSTER_DOUBLE_BOMB, 3);
    app.changeBooster(BOOSTER_ADD3, -2);
    app.changeTool(TOOL_HAMMER, -1);
    app.changeTool(TOOL_SHUFFLE, 10);
    app.changeGold(-80);  // coins stop at 0, no debt
    // Added after the balance was cut off at 0, so the result is 5. Had the debt been carried, 50
    // - 80 + 5 would be -25.
    app.changeGold(5);
    EXPECT_EQ(g_BoosterInfos[BOOSTER_DOUBLE_BOMB].count, 5);
    EXPECT_EQ(g_BoosterInfos[BOOSTER_ADD3].count, 0);
    EXPECT_EQ(g_ToolInfos[TOOL_HAMMER].count, 1);
    EXPECT_EQ(g_ToolInfos[TOOL_SHUFFLE].count, 12);
    EXPECT_EQ(g_nCoin, 5);
    reopen();
    // The number in a key is the item's id, as in B2 for BOOSTER_DOUBLE_BOMB. Changing an enum
    // value would make existing saves load into the wrong item.
    EXPECT_EQ(store().getIntegerForKey("B2"), 5);
    EXPECT_EQ(store().getIntegerForKey("B0"), 0);
    EXPECT_EQ(store().getIntegerForKey("T2"), 1);
    EXPECT_EQ(store().getIntegerForKey("T3"), 12);
    EXPECT_EQ(store().getIntegerForKey("Coins"), 5);
}

TEST_F(SavedProgress, UnknownBoosterOrToolIdsChangeNothing) {
    GameApp app;
    app.loadSetting();
    app.changeBooster(BOOSTER_NONE, 5);
    // Valid booster ids end at 2 and valid tool ids at 3, so 3 and 4 are the first ones past the
    // end.
    app.changeBooster(3, 5);
    app.changeTool(TOOL_NONE, 5);
    app.changeTool(4, 5);
    for (const BoosterInfo& b : g_BoosterInfos) EXPECT_EQ(b.count, 2);
    for (const ToolInfo& t : g_ToolInfos) EXPECT_EQ(t.count, 2);
    for (const char* key : {"B-1", "B3", "T-1", "T4"}) EXPECT_FALSE(store().hasKey(key)) << key;
}

TEST_F(SavedProgress, SequenceDayRunsToFifteenThenWraps) {
    // Pairs of stored day and day after one increase. 15 is still reached from 14, but 15 and
    // anything above it, such as 40, go to 0.
    const int cases[][2] = {{0, 1}, {1, 2}, {13, 14}, {14, 15}, {15, 0}, {40, 0}};
    GameApp app;
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        // loadSetting is not called in this test, so the app has to read the count from the store
        // when asked.
        seed("sequenceDayCount", c[0]);
        app.increaseSequenceDay();
        EXPECT_EQ(app.getSequenceDay(), c[1]);
    }
    app.clearSequenceDay();
    reopen();
    EXPECT_EQ(app.getSequenceDay(), 0);
    // Clearing stores a 0 and keeps the key.
    EXPECT_TRUE(store().hasKey("sequenceDayCount"));
}

TEST_F(SavedProgress, DailyRewardTimeIsTodaysLocalMidnight) {
    GameApp app;
    EXPECT_EQ(app.getLastDailyRewardTime(), MIDNIGHT - DAY);
    // 23:00 must be cut back to 00:00 of the same day, not rounded to the nearer midnight.
    setNow(NOON + 11 * 3600);  // 23:00 the same day
    app.setLastDailyRewardTime();
    reopen();
    EXPECT_EQ(app.getLastDailyRewardTime(), MIDNIGHT);
    // Midnight itself already belongs to the new day, so the result is this very moment.
    setNow(MIDNIGHT + DAY);  // the next midnight exactly
    app.setLastDailyRewardTime();
    EXPECT_EQ(app.getLastDailyRewardTime(), MIDNIGHT + DAY);
}

struct RateCase {
    const char* label;
    std::vector<uint8_t> stored;  // empty = absent
    int expectedDays;
};

std::vector<uint8_t> le64(int64_t v) {
    std::vector<uint8_t> bytes(8);
    // Lowest byte first: byte i holds bits 8i to 8i + 7, so 258 becomes 2, 1 and six zeros. The
    // cast to unsigned makes the right shift well defined for negative values such as INT64_MIN.
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<uint8_t>(static_cast<uint64_t>(v) >> (8 * i));
    return bytes;
}

TEST_F(SavedProgress, RatingReminderCountsWholeDays) {
    // The result is the time since the stored moment divided by 86400, with the fraction dropped
    // toward zero: 3.5 days give 3, and 86410 seconds ahead give -1. Data that is not exactly 8
    // bytes long counts as absent and gives 7. Subtracting INT64_MIN from the current time does
    // not fit in int64_t, and the expected answer there is INT_MIN.
    const RateCase cases[] = {
        {"absent", {}, 7},
        {"now", le64(NOON), 0},
        {"just under a day", le64(NOON - DAY + 1), 0},
        {"three and a half days", le64(NOON - 3 * DAY - DAY / 2), 3},
        {"in the future, truncated toward zero", le64(NOON + DAY + 10), -1},
        {"too short", {1, 2, 3, 4}, 7},
        {"too long", std::vector<uint8_t>(9, 0), 7},
        {"damaged extreme value", le64(INT64_MIN), INT_MIN},
    };
    GameApp app;
    for (const RateCase& c : cases) {
        SCOPED_TRACE(c.label);
        if (c.stored.empty()) {
            // The absent case removes the key, since storing an empty value would be a different
            // situation.
            store().deleteValueForKey("time_rate");
        } else {
            store().setDataForKey("time_rate", c.stored);
        }
        EXPECT_EQ(app.getLastRateAbsDays(), c.expectedDays);
    }
}

TEST_F(SavedProgress, RatingStateIsStored) {
    GameApp app;
    app.setRateAbsDays();
    EXPECT_EQ(store().getDataForKey("time_rate"), le64(NOON));
    setNow(NOON + 8 * DAY);
    EXPECT_EQ(app.getLastRateAbsDays(), 8);
    EXPECT_FALSE(app.isRateClickOk());
    app.clickRateOk();
    reopen();
    EXPECT_TRUE(app.isRateClickOk());
    // Accepting the rating at day 8 sets the flag but leaves the stored time at NOON.
    EXPECT_EQ(store().getDataForKey("time_rate"), le64(NOON));
}

}  // namespace
