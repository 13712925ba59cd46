// The lab's map command: its JSON states after entering and after each move,
// --set in every command, and its argument errors.

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <sys/wait.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The status stays -1 when the pipe cannot be opened or the command does not exit normally, so
// such a run matches neither 0 nor 2. The states hold one document for each non-empty line of
// standard output.
struct LabRun {
    int status = -1;
    std::vector<rapidjson::Document> states;
};

// The arguments reach the shell unquoted and are split at spaces there. Standard error is dropped,
// so error messages never mix with the JSON lines.
LabRun runLab(const std::string& arguments) {
    const std::string command = std::string(SUGARLANE_BINARY_DIR) + "/tools/lab/sugarlane-lab " + arguments + " 2>/dev/null";
    LabRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    std::string text;
    // The output is drained to its end before pclose() waits; otherwise a child blocked on a full
    // pipe would never exit.
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, n);
    const int raw = pclose(pipe);
    // pclose() returns a wait status, not the exit code, and WEXITSTATUS is meaningful only after
    // a normal exit.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.empty()) continue;
        // The document is parsed in place in the vector, as rapidjson documents cannot be copied.
        // A line that is not JSON leaves a null value, which the IsObject() check in the map test
        // catches.
        run.states.emplace_back();
        run.states.back().Parse(line.c_str());
    }
    return run;
}

TEST(LabMapTest, PrintsTheMapAfterEnteringAndAfterEachMove) {
    const LabRun run = runLab("map --json --set AvailableLevelIndex=45 --set LS3=2 --set Coins=1234 --scroll 900 --goto 1");
    ASSERT_EQ(run.status, 0);
    // Entering gives one state, and --scroll and --goto one more each; the --set options add none.
    ASSERT_EQ(run.states.size(), 3u);
    const char* steps[] = {"enter", "scroll", "goto"};
    for (size_t i = 0; i < run.states.size(); ++i) {
        SCOPED_TRACE(i);
        const rapidjson::Document& s = run.states[i];
        ASSERT_TRUE(s.IsObject());
        EXPECT_STREQ(s["step"].GetString(), steps[i]);
        EXPECT_EQ(s["open"].GetInt(), 45);
        EXPECT_EQ(s["blockEnd"].GetInt(), 60);
        EXPECT_EQ(s["coins"].GetInt(), 1234);
        EXPECT_EQ(s["marker"]["level"].GetInt(), 45);
        EXPECT_FALSE(s["cloud"]["comingSoon"].GetBool());
        EXPECT_TRUE(s["dialogs"].IsArray());
        EXPECT_EQ(s["nodes"].GetInt(), run.states[0]["nodes"].GetInt()) << "moving makes no scene objects";
        const auto& segments = s["segments"].GetArray();
        ASSERT_EQ(segments.Size(), 4u);
        int slots = 0;
        for (rapidjson::SizeType k = 0; k + 1 < segments.Size(); ++k) {
            // Each segment must begin where the one before it ends, so the four segments have
            // three joints to check. The tolerance absorbs rounding in the printed numbers.
            EXPECT_NEAR(segments[k]["y"].GetDouble() + segments[k]["height"].GetDouble(), segments[k + 1]["y"].GetDouble(), 0.02);
        }
        for (const auto& slot : s["slots"].GetArray()) {
            const int level = slot["level"].GetInt();
            // Level 45 is the last open one: slot 45 is enabled and reads "45", while slot 46 is
            // disabled with no text. LS3=2 gave stars to level 3 alone, so every other slot shows
            // 0.
            EXPECT_EQ(slot["enabled"].GetBool(), level <= 45);
            EXPECT_EQ(slot["text"].GetString(), level <= 45 ? std::to_string(level) : std::string());
            EXPECT_EQ(slot["stars"].GetInt(), level == 3 ? 2 : 0);
            ++slots;
        }
        EXPECT_EQ(slots, 50) << "every slot of the four segments";
    }
    EXPECT_NEAR(run.states[1]["offset"].GetDouble() - run.states[0]["offset"].GetDouble(), 900.0, 0.02);
    EXPECT_EQ(run.states[2]["segments"][0]["firstLevel"].GetInt(), 1);
}

TEST(LabMapTest, SetWorksInEveryCommandAndBadArgumentsExitTwo) {
    const LabRun show = runLab("show 1 --json --set Coins=77");
    ASSERT_EQ(show.status, 0);
    ASSERT_FALSE(show.states.empty());
    EXPECT_EQ(show.states[0]["coins"].GetInt(), 77);
    // Each of these must be refused before any state is printed. Expecting exactly 2 also tells a
    // refusal from a program that could not be started, for which the shell returns 127.
    for (const char* bad : {"map --scroll up", "map --goto 0", "map --goto 2101", "map --size 0x576", "map --set Coins",
                            "map --now never", "map --bogus", "show 1 --set =3"}) {
        SCOPED_TRACE(bad);
        const LabRun run = runLab(bad);
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.states.empty());
    }
}

}  // namespace
