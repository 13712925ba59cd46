#include "engine/base/Log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace engine {
namespace {

class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::resetOnce();
        log::setSink([this](const std::string& line) { lines.push_back(line); });
    }
    void TearDown() override {
        log::setSink(nullptr);
        log::resetOnce();
    }
    std::vector<std::string> lines;
};

TEST_F(LogTest, EveryFaultIsOneLine) {
    log::error("missing picture: %s (%d)", "pic/N1.png", 3);
    log::error("two\nlines\r\nbecome one");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "missing picture: pic/N1.png (3)");
    EXPECT_EQ(lines[1].find('\n'), std::string::npos);
    EXPECT_EQ(lines[1].find('\r'), std::string::npos);
    EXPECT_NE(lines[1].find("become one"), std::string::npos);
}

TEST_F(LogTest, ErrorOnceLogsEachKeyOnce) {
    log::errorOnce("a", "first a");
    log::errorOnce("a", "second a");
    log::errorOnce("b", "first b");
    EXPECT_EQ(lines, (std::vector<std::string>{"first a", "first b"}));
    log::resetOnce();
    log::errorOnce("a", "a again");
    EXPECT_EQ(lines.back(), "a again");
}

TEST_F(LogTest, LongLinesAreKeptWhole) {
    const std::string longText(5000, 'x');
    log::error("%s", longText.c_str());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], longText);
}

TEST_F(LogTest, InfoDoesNotReachTheFaultSink) {
    log::info("Current Tag = %d", 10001);
    EXPECT_TRUE(lines.empty());
}

TEST_F(LogTest, ASinkMayLogWithoutDeadlock) {
    int depth = 0;
    log::setSink([&](const std::string& line) {
        lines.push_back(line);
        if (depth++ == 0) log::error("from the sink");
    });
    log::error("outer");
    EXPECT_EQ(lines, (std::vector<std::string>{"outer", "from the sink"}));
}

}  // namespace
}  // namespace engine

namespace {

// Made before the log's first line, so destroyed after anything made with it.
struct LogsWhileTheProgramExits {
    ~LogsWhileTheProgramExits() { engine::log::errorOnce("exit-test", "logged while the program exits"); }
};

[[noreturn]] void logFirstAfterAStaticThatLogsOnExit() {
    static LogsWhileTheProgramExits early;
    engine::log::errorOnce("exit-test-first", "first line of the log");
    std::exit(0);
}

}  // namespace

// A settings store made before the first log line flushes, and may log, as the
// program exits; the log must still be there then (the sanitizer build caught
// it destroyed first).
TEST(LogExitTest, StaticsMadeBeforeTheFirstLineStillLogWhileExiting) {
    EXPECT_EXIT(logFirstAfterAStaticThatLogsOnExit(), ::testing::ExitedWithCode(0), "logged while the program exits");
}
