// A played level recorded through the input journal and played back in a
// fresh game reaches the same board, as the lab prints it.

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/backends/headless/HeadlessHost.h"
#include "engine/base/Clock.h"
#include "engine/director/Director.h"
#include "engine/input/InputJournal.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SettingsStore.h"
#include "game/app/GameApp.h"
#include "game/app/LaunchOverrides.h"
#include "game/app/RunStart.h"
#include "game/board/BoardDriver.h"
#include "game/board/PlayScreenLink.h"
#include "game/play/GameLayer.h"
#include "tools/lab/LabOutput.h"

namespace {

namespace fs = std::filesystem;

constexpr int kLevel = 7;  // no tutorial over the board
// Stands both in the clock's seed override and in the recording's header.
constexpr int64_t kSeed = 424242;
// Both runs start their clock here, through openStore, so nothing that depends on the time can
// differ between them.
constexpr int64_t kNow = 1773144000;
// 7200, handed to each runUntilSettled call; the test takes a negative result as a failure.
constexpr int kSettle = 120 * 60;

// The settings store, clock, director and journal are shared by the whole process. SetUp and
// openStore prepare them, and TearDown puts them back even when an ASSERT has left the test early.
class RunReplay : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run side by side apart. An old directory under
        // a reused id is removed first, so no stale store is opened.
        m_dir = fs::temp_directory_path() / ("sugarlane_replay_" + std::to_string(::getpid()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        engine::FileUtils::getInstance().setDefaultSearchPaths(SUGARLANE_GENERATED_ASSETS, SUGARLANE_SOURCE_DIR "/content");
        engine::WallClock::setSeedOverride(kSeed);
    }
    void TearDown() override {
        // A failed test can arrive here with the journal still recording or replaying, so that is
        // stopped first. The store is closed before remove_all because its file lies in m_dir.
        engine::journal::stopRecording();
        engine::journal::stopReplay();
        engine::Director::resetForTests();
        engine::SettingsStore::getInstance().close();
        engine::WallClock::set(nullptr);
        fs::remove_all(m_dir);
    }

    // A fresh store, clock and game on the play screen of kLevel.
    void openStore(const std::string& name) {
        ASSERT_TRUE(engine::SettingsStore::getInstance().open((m_dir / name).string()));
        startClockAt(kNow);
    }
    // The recorded and the replayed game both launch with these options, so what differs between
    // them can come just from the store and the input.
    static GameApp::LaunchOptions launch() {
        GameApp::LaunchOptions options;
        options.level = kLevel;
        options.start = GameApp::LaunchOptions::Start::Play;
        return options;
    }
    // The lab's JSON of the board, less the counts of effects and character
    // moves since the lab's previous print (a tally across the two runs).
    static std::string endState() {
        GameLayer* screen = playScreen::get();
        // This text holds no "score" member, so a first run that never reached the play screen
        // fails the check on `recorded` instead of matching a second run that failed the same way.
        if (!screen || !screen->currentBoard) return "no play screen";
        const std::string json = boardStateJson(*screen, *screen->currentBoard, screen->currentBoardNumber(), nullptr);
        rapidjson::Document d;
        d.Parse(json.c_str(), json.size());
        // Unreadable output is returned as it is, so a failed comparison shows it.
        if (d.HasParseError() || !d.IsObject()) return json;
        // RemoveMember may reorder the members that stay. Both runs take the same path through
        // here, so their texts remain comparable.
        if (d.HasMember("effects")) d["effects"].RemoveMember("played");
        if (d.HasMember("character"))
            for (const char* count : {"jump", "attack", "shock"}) d["character"].RemoveMember(count);
        rapidjson::StringBuffer out;
        rapidjson::Writer<rapidjson::StringBuffer> writer(out);
        d.Accept(writer);
        return {out.GetString(), out.GetSize()};
    }

    fs::path m_dir;
};

TEST_F(RunReplay, APlayedLevelPlayedBackReachesTheSameBoard) {
    const std::string journal = (m_dir / "run.jsonl").string();
    openStore("played.db");
    // Set before the values are taken for the header, so the recording carries it.
    engine::SettingsStore::getInstance().setIntegerForKey("Coins", 77);  // progress the replay must start from
    std::string recorded;
    RunStart start;
    start.program = "test";
    start.seed = kSeed;
    start.now = kNow;
    start.level = kLevel;
    start.screen = GameApp::LaunchOptions::Start::Play;
    {
        // The first host and game live in this block alone, so they are gone before the second
        // pair is built.
        engine::HeadlessHost::Options hostOptions;
        hostOptions.mode = engine::HeadlessHost::Mode::Simulation;
        engine::HeadlessHost host(hostOptions);
        GameApp app(launch());
        // Taken before launch, so the header holds the progress the run began with and not what
        // play changed.
        start.progress = engine::SettingsStore::getInstance().values();
        std::string error;
        ASSERT_TRUE(engine::journal::startRecording(journal, runStartJson(start), error)) << error;
        ASSERT_TRUE(host.launch(app));
        ASSERT_GE(BoardDriver::runUntilSettled(kSettle), 0);
        // Swaps by touch, uneven pauses, the window turned to portrait and
        // back mid-level and a mouse move: every kind of input a player gives.
        int played = 0;
        for (int column = 0; column < 8 && !BoardDriver::isEnded(); ++column) {
            for (int row = 0; row < 8 && !BoardDriver::isEnded(); ++row) {
                // The last argument runs from 1 to 4 and the pause below from 1 to 5, both worked
                // out from the cell, so the play is the same each time. Column 2, row 5 gives 1 +
                // 7 % 4 = 4 and a pause of 1 + 7 % 5 = 3.
                if (BoardDriver::swapByTouch(*BoardDriver::currentBoard(), column, row, 1 + (column + row) % 4) >= 1) ++played;
                host.step(1 + (column + row) % 5);
                if (column == 3 && row == 1) host.resize(576, 1024);
                if (column == 5 && row == 1) host.resize(1024, 576);
                // Half the swaps come while the board still moves, where a frame early or late matters.
                if (row % 3 != 1) {
                    // Left out after rows 1, 4 and 7, so the swaps of rows 2 and 5 and of the next
                    // column's row 0 can meet a board still in motion.
                    ASSERT_GE(BoardDriver::runUntilSettled(kSettle), 0);
                }
            }
        }
        ASSERT_GE(BoardDriver::runUntilSettled(kSettle), 0);
        host.mouseMoved({300, 200});
        host.step(7);
        // No step lies between this and endState, so the recording ends on the board that is
        // compared.
        engine::journal::stopRecording();
        recorded = endState();
        ASSERT_GE(played, 3) << "the recording must hold real play";
        engine::Director::resetForTests();
    }
    ASSERT_NE(recorded.find("\"score\":"), std::string::npos) << recorded;
    // Guards against an empty success: two boards on which nothing happened would also be equal.
    // The comma keeps scores such as 0 apart from longer numbers.
    EXPECT_EQ(recorded.find("\"score\":0,"), std::string::npos) << "the recorded run scored nothing";

    std::string error;
    auto recording = engine::journal::readRecording(journal, error);
    ASSERT_TRUE(recording) << error;
    auto header = parseRunStart(recording->header, error);
    ASSERT_TRUE(header) << error;
    EXPECT_EQ(header->progress.at("Coins").number, 77);
    EXPECT_GT(recording->events.size(), 20u);

    // A new store file, so the 77 coins found below can come just from the recording's header.
    openStore("replayed.db");
    restoreProgress(header->progress);
    EXPECT_EQ(engine::SettingsStore::getInstance().getIntegerForKey("Coins"), 77);
    engine::HeadlessHost::Options hostOptions;
    hostOptions.mode = engine::HeadlessHost::Mode::Simulation;
    engine::HeadlessHost host(hostOptions);
    GameApp app(launch());
    ASSERT_TRUE(host.launch(app));
    const uint64_t end = recording->endFrame;
    // Recorded window changes, such as the two resizes, reach the new host through this callback.
    // The loop then steps one frame at a time, so it stops at the recording's end frame and not
    // past it.
    engine::journal::startReplay(*recording, [&host](const engine::InputEvent& change) { host.applyWindowChange(change); });
    while (host.frame() < end) host.step(1);
    EXPECT_EQ(endState(), recorded);
}

}  // namespace
