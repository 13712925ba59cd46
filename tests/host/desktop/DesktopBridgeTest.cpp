// The desktop's host side: the level event file, the rating page opener and
// the exit question.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "DesktopBridge.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/MessageBox.h"
#include "engine/platform/SettingsStore.h"
#include "game/app/ZuBridge.h"

namespace {

namespace fs = std::filesystem;
using sugarlane::DesktopBridge;

// Drives a DesktopBridge through the ZuBridge calls the game makes and checks the traces they
// leave: files on disk, captured log lines, recorded message boxes and the Director's ended state.
// Each test builds its own bridge, installs it with ZuBridge::setHost and then calls ZuBridge. The
// host, log sink, clock and question presenter are process-wide, so the fixture's teardown puts
// them back for the next test. Output files go in a scratch folder that lives only as long as the
// test.
std::string readAll(const fs::path& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class DesktopBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep test programs running at the same time out of each
        // other's folders.
        m_dir = fs::temp_directory_path() / ("sugarlane_bridge_" + std::to_string(::getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        engine::log::resetOnce();
        // The sink captures this fixture, so TearDown has to remove it before the fixture is
        // destroyed.
        engine::log::setSink([this](const std::string& line) { m_log.push_back(line); });
    }
    void TearDown() override {
        engine::log::setSink(nullptr);
        engine::WallClock::set(nullptr);
        engine::MessageBox::setQuestionPresenter(nullptr);
        // The bridge was a local of the test body and is already gone here, so the host pointer
        // must not outlive the test.
        ZuBridge::setHost(nullptr);
        fs::remove_all(m_dir);
    }
    fs::path m_dir;
    std::vector<std::string> m_log;
};

TEST_F(DesktopBridgeTest, NothingIsReadyOnTheDesktop) {
    DesktopBridge bridge("xdg-open", "https://example.org/", (m_dir / "events.jsonl").string());
    ZuBridge::setHost(&bridge);
    EXPECT_FALSE(ZuBridge::hasInterstitialAd());
    EXPECT_FALSE(ZuBridge::hasRewardVideoAds());
    EXPECT_EQ(ZuBridge::getBannerInScreenRate(), 0.f);
    ZuBridge::showRewardVideoAds(8001);
    AdsControl::delayFullAds(0.f, 1);
    // The two lines come from the reward video and the delayed full-screen advert; the three
    // queries above add none.
    EXPECT_EQ(m_log.size(), 2u) << "each advert asked for is logged";
}

TEST_F(DesktopBridgeTest, LevelEventsAreAppendedOneLineEach) {
    const fs::path file = m_dir / "events.jsonl";
    DesktopBridge bridge("xdg-open", "https://example.org/", file.string());
    ZuBridge::setHost(&bridge);
    // The clock counts milliseconds. The int64_t matters because the product, about 1.77e12, does
    // not fit in 32 bits. The extra 250 ms must be cut off in the written time, which ends at
    // whole seconds.
    engine::WallClock::set([] { return int64_t(1773144000) * 1000 + 250; });  // 2026-03-10 12:00:00.25 UTC
    ZuBridge::sendUMEvent(7, 0);
    ZuBridge::sendUMEvent(7, 1);
    ZuBridge::sendUMEvent(2100, 2);
    EXPECT_EQ(readAll(file),
              "{\"time\":\"2026-03-10T12:00:00Z\",\"level\":7,\"kind\":0}\n"
              "{\"time\":\"2026-03-10T12:00:00Z\",\"level\":7,\"kind\":1}\n"
              "{\"time\":\"2026-03-10T12:00:00Z\",\"level\":2100,\"kind\":2}\n");
    EXPECT_TRUE(m_log.empty());
}

// A run on a scratch store (opened after the bridge was made) keeps its
// events beside that store, never beside the player's.
TEST_F(DesktopBridgeTest, EventsGoBesideTheStoreInUse) {
    DesktopBridge bridge("xdg-open", "https://example.org/", "");
    ZuBridge::setHost(&bridge);
    // The settings store is shared by the whole process, so its path is kept and opened again once
    // both folders have been used.
    const std::string before = engine::SettingsStore::getInstance().getFilePath();
    for (const char* folder : {"player", "scratch"}) {
        fs::create_directories(m_dir / folder);
        engine::SettingsStore::getInstance().open((m_dir / folder / "settings.db").string());
        ZuBridge::sendUMEvent(4, 1);
    }
    engine::SettingsStore::getInstance().close();
    if (!before.empty()) engine::SettingsStore::getInstance().open(before);
    for (const char* folder : {"player", "scratch"}) {
        SCOPED_TRACE(folder);
        const std::string events = readAll(m_dir / folder / "events.jsonl");
        // One line in each folder shows that the path is worked out per event: the second event
        // followed the newly opened store instead of going to the first file.
        EXPECT_EQ(std::count(events.begin(), events.end(), '\n'), 1);
        EXPECT_NE(events.find("\"level\":4,\"kind\":1"), std::string::npos);
    }
    EXPECT_TRUE(m_log.empty());
}

TEST_F(DesktopBridgeTest, AnUnwritableEventFileIsLoggedOnce) {
    // A file where the folder should be: no user, root included, can write there.
    std::ofstream(m_dir / "not-a-folder") << "x";
    DesktopBridge bridge("xdg-open", "https://example.org/", (m_dir / "not-a-folder" / "events.jsonl").string());
    ZuBridge::setHost(&bridge);
    for (int kind = 0; kind < 3; ++kind) ZuBridge::sendUMEvent(3, kind);
    ASSERT_EQ(m_log.size(), 1u);
    EXPECT_NE(m_log[0].find("events.jsonl"), std::string::npos) << m_log[0];
}

// The opener gets the page as one argument, with no shell between: a page
// full of shell characters reaches it unchanged.
TEST_F(DesktopBridgeTest, RatingStartsTheOpenerWithThePageAsOneArgument) {
    const fs::path record = m_dir / "opened.txt";
    const fs::path opener = m_dir / "opener.sh";
    // The script prints its argument count and then each argument, each followed by a bar, so a
    // single argument gives "1|page|". It writes to a .part file and renames it, so the record
    // never appears half written to the waiting loop below.
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > \"" << record.string() << ".part\"\nmv \""
                          << record.string() << ".part\" \"" << record.string() << "\"\n";
    fs::permissions(opener, fs::perms::owner_all);
    const std::string page = "https://example.org/rate?a=1&b=$(touch pwned);x y";
    DesktopBridge bridge(opener.string(), page, (m_dir / "events.jsonl").string());
    ZuBridge::setHost(&bridge);
    ZuBridge::rateApp();
    // The opener runs as a separate process, so the test polls for its record, for at least five
    // seconds (500 waits of 10 ms) before giving up.
    for (int i = 0; i < 500 && !fs::exists(record); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(readAll(record), "1|" + page + "|");
    // A shell expanding the page would have run its touch command and left this file in the
    // working directory.
    EXPECT_FALSE(fs::exists(fs::current_path() / "pwned"));
    EXPECT_TRUE(m_log.empty());
}

TEST_F(DesktopBridgeTest, AMissingOpenerIsLogged) {
    DesktopBridge bridge((m_dir / "no-such-opener").string(), "https://example.org/", (m_dir / "e.jsonl").string());
    ZuBridge::setHost(&bridge);
    ZuBridge::rateApp();
    // No waiting here: the failed start must already be logged when rateApp returns. The assert
    // also guards the index below.
    ASSERT_EQ(m_log.size(), 1u);
    EXPECT_NE(m_log[0].find("no-such-opener"), std::string::npos) << m_log[0];
}

TEST_F(DesktopBridgeTest, TheExitQuestionLeavesOnlyOnLeave) {
    // The answer is an index into the buttons, 0 for Stay and 1 for Leave; -1 stands for a box
    // closed without a choice.
    const struct {
        const char* name;
        bool presenter;
        int answer;
        bool ends;
    } cases[] = {{"headless: recorded, stays", false, 0, false},
                 {"Stay", true, 0, false},
                 {"Leave", true, 1, true},
                 {"closed unanswered", true, -1, false}};
    DesktopBridge bridge("xdg-open", "https://example.org/", (m_dir / "events.jsonl").string());
    ZuBridge::setHost(&bridge);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without a fresh Director, the end reached in the Leave case would still show in the case
        // after it.
        engine::Director::resetForTests();
        engine::MessageBox::clearRecords();
        std::vector<std::string> shown;
        if (c.presenter) {
            // The lambda refers to this round's locals, so it is good only for the exitCP call
            // below; the next round or TearDown replaces it.
            engine::MessageBox::setQuestionPresenter(
                [&](const std::string&, const std::string& question, const std::vector<std::string>& buttons, int fallback) {
                    shown = buttons;
                    shown.insert(shown.begin(), question);
                    EXPECT_EQ(fallback, 0);
                    return c.answer;
                });
        } else {
            engine::MessageBox::setQuestionPresenter(nullptr);
        }
        ZuBridge::exitCP();
        ASSERT_EQ(engine::MessageBox::records().size(), 1u);
        const engine::MessageRecord& asked = engine::MessageBox::records()[0];
        EXPECT_EQ(asked.message, "Leave Sugar Lane?");
        EXPECT_EQ(asked.buttons, (std::vector<std::string>{"Stay", "Leave"}));
        // The record holds the answer acted on: -1 from the presenter becomes the fallback 0, the
        // same as Stay.
        EXPECT_EQ(asked.answer, c.ends ? 1 : 0);
        if (c.presenter) {
            EXPECT_EQ(shown, (std::vector<std::string>{"Leave Sugar Lane?", "Stay", "Leave"}));
        }
        // One turn of the main loop runs before the check, so a requested end has taken effect by
        // then.
        engine::Director::getInstance()->mainLoop();
        EXPECT_EQ(engine::Director::getInstance()->isEnded(), c.ends);
    }
    engine::Director::resetForTests();
}

}  // namespace
