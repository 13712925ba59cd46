// Every lab command reads its command line through one reader, so the same
// mistake gets the same one line from each command, with exit status 2.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "LabRunSupport.h"

namespace {

// Runs the lab program with command lines that hold one mistake each and compares its stderr with
// the full expected line. The first test crosses each mistake with several commands, which proves
// the wording is shared; the second goes through single command lines for slices, stray arguments
// and clocks. Both expect exit status 2 and exactly one line on stderr. The output folder is only
// named here, never created, so its absence afterwards shows that the program stopped before
// writing.
const std::string kFixture = std::string(SUGARLANE_TEST_DATA) + "/game/fixtures/bots";

// The process id keeps test processes that run side by side from seeing each other's folder.
std::string outFolder() { return std::string(SUGARLANE_BINARY_DIR) + "/lab-arguments/" + std::to_string(::getpid()); }

struct Mistake {
    // Starts with a space, because it is appended directly to the command text.
    const char* arguments;           // put after each command's own start
    std::string message;             // after "sugarlane-lab: "
    bool namesCommand;               // the message ends with the command's name
    std::vector<std::string> commands;
};

TEST(LabArgumentsTest, TheSameMistakeGetsTheSameLineFromEveryCommand) {
    // Leaves out --runs so that the cases about a bad count can supply it themselves; the other
    // cases append a valid " --runs 1" first, leaving one mistake on the line.
    const std::string catalogue = "catalogue --levels " + kFixture + " --out " + outFolder();
    const std::string proofs = "proofs " + kFixture + "/none.jsonl";
    // Commands are written so that the appended text lands where it is wrong: "show" has no level
    // yet, so "x" is read as LEVEL, while "show 1" already has one and can take a bad option. The
    // limits are probed from just outside, such as 1001 tries against a maximum of 1000.
    const Mistake mistakes[] = {
        {" --seed x", "--seed needs an integer from 0 to 4503599627370496, not 'x'", false,
         {"show 1", "play 1 --swap 0,0,1", "rate 1 --runs 1", "solve 1", catalogue + " --runs 1"}},
        {" --seed -1", "--seed needs an integer from 0 to 4503599627370496, not '-1'", false, {"rate 1 --runs 1", catalogue + " --runs 1"}},
        {" --levels", "--levels needs a value", false, {"show 1", "rate 1 --runs 1", "solve 1", proofs, catalogue + " --runs 1"}},
        {" --runs 0", "--runs needs a count from 1 to 1000000, not '0'", false, {"rate 1", catalogue}},
        {" --runs 1x", "--runs needs a count from 1 to 1000000, not '1x'", false, {"rate 1", catalogue}},
        {" --tries 1001", "--tries needs a count from 1 to 1000, not '1001'", false, {"solve 1", catalogue + " --runs 1 --solve"}},
        {" x", "LEVEL must be a level number from 1, not 'x'", false, {"show", "play", "rate --runs 1", "solve"}},
        {" --bogus", "unknown option '--bogus' for ", true,
         {"show 1", "play 1", "rate 1", "solve 1", proofs, "map", "replay", catalogue + " --runs 1"}},
    };
    for (const Mistake& mistake : mistakes)
        for (const std::string& command : mistake.commands) {
            const std::string arguments = command + mistake.arguments;
            SCOPED_TRACE(arguments);
            const LabRun run = runLabProgram(arguments);
            EXPECT_EQ(run.status, 2);
            EXPECT_TRUE(run.out.empty());
            // Stops here on a wrong count, since err[0] below needs a line to exist.
            ASSERT_EQ(run.err.size(), 1u);
            std::string expected = "sugarlane-lab: " + mistake.message;
            // The command's name is its first word: "catalogue --levels ..." gives "catalogue".
            // For "map" there is no space, find returns npos and substr keeps the whole text.
            if (mistake.namesCommand) expected += command.substr(0, command.find(' '));
            EXPECT_EQ(run.err[0], expected);
            EXPECT_FALSE(std::filesystem::exists(outFolder())) << "nothing is written";
        }
}

TEST(LabArgumentsTest, SlicesStrayArgumentsAndClocksAreWordedAlike) {
    // A slice can fail in two ways that share one wording: 3/2 has K above M, and 2 has no M at
    // all. In "proofs a b" the first argument is accepted, so only the second is stray.
    const struct {
        std::string arguments;
        std::string line;
    } cases[] = {
        {"proofs f --part 3/2", "--part needs K/M with 1 <= K <= M, not '3/2'"},
        {"catalogue --runs 1 --shard 3/2 --out " + outFolder(), "--shard needs K/M with 1 <= K <= M, not '3/2'"},
        {"catalogue --runs 1 --shard 2 --out " + outFolder(), "--shard needs K/M with 1 <= K <= M, not '2'"},
        {"proofs a b", "unexpected argument 'b' for proofs"},
        {"replay a b", "unexpected argument 'b' for replay"},
        {"catalogue merge a --runs 3 --out " + outFolder(), "unknown option '--runs' for catalogue merge (it takes SHARD_DIR... --out DIR)"},
        {"map --now -1", "--now needs seconds since 1970, not '-1'"},
        {"play 1 --swap 0,0,1 --now x", "--now needs seconds since 1970, not 'x'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const LabRun run = runLabProgram(c.arguments);
        EXPECT_EQ(run.status, 2);
        ASSERT_EQ(run.err.size(), 1u);
        EXPECT_EQ(run.err[0], "sugarlane-lab: " + c.line);
    }
}

}  // namespace
