// The catalogue command on the bot fixtures (tests/game/fixtures/bots): level
// 1 is trivial and planned comfortable, level 2 cannot be won and is planned
// hard (so it is outside its band), level 3 is won in its one move and
// planned comfortable, level 4 cannot be won and has no plan line. The
// solver wins 1 and 3 only.

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "LabRunSupport.h"

namespace {

namespace fs = std::filesystem;

// Drives the catalogue command as a separate program and judges it by the files it writes, its
// exit status and its stderr. The shared fixture makes one full report and three shards of the
// same run before its first test; its tests then compare, read or merge those folders. The later
// suites make their own inputs for bad arguments, the progress bar, a broken level and a level
// that runs out of time. Exit status 0 means a full report, 1 a report with a level that could not
// be played, and 2 a refusal that writes nothing.
const std::string kFixture = std::string(SUGARLANE_TEST_DATA) + "/game/fixtures/bots";

// ctest runs each test in a process of its own, side by side: each process
// keeps its folders apart.
std::string workFolder(const std::string& name) {
    // An empty name gives the root of this process's folders, which set-up and tear-down remove in
    // one go.
    return std::string(SUGARLANE_BINARY_DIR) + "/lab-catalogue/" + std::to_string(::getpid()) + "/" + name;
}

// Every file of a folder, by name, with its bytes.
std::map<std::string, std::string> filesIn(const std::string& folder) {
    // Comparing two of these maps checks names and bytes together, so a missing file, an extra
    // file or one changed byte makes two folders differ.
    std::map<std::string, std::string> files;
    // The iterator's order is unspecified and it does not enter subfolders; the map sorts by name.
    for (const auto& entry : fs::directory_iterator(folder))
        files[entry.path().filename().string()] = readWholeFile(entry.path().string());
    return files;
}

// The folders under workFolder are shared by the tests of this suite, so a test may read the whole
// report and the shards but must not change them. A test that needs a damaged shard works on a
// copy.
class LabCatalogueTest : public ::testing::Test {
protected:
    // One full report and three shards of the same run, made once.
    static void SetUpTestSuite() {
        // With an error_code, remove_all reports a failure there instead of throwing. Process ids
        // are reused, so a folder of this name may remain from an earlier process.
        std::error_code ignored;
        fs::remove_all(workFolder(""), ignored);
        // The common start of the command lines: shards can only merge into the whole report's
        // bytes if runs, seed, solver and levels agree.
        const std::string run = "catalogue --runs 3 --seed 4 --solve --levels " + kFixture;
        // One job is the baseline that the parallel and sharded runs are held against. The result
        // lives on the heap until TearDownTestSuite deletes it.
        s_whole = new LabRun(runLabProgram(run + " --jobs 1 --out " + workFolder("whole")));
        // Levels are dealt out in turn, so with four levels shard 1/3 holds 1 and 4, shard 2/3
        // holds 2 and shard 3/3 holds 3. Two jobs here against one above makes the merge test
        // cover both ways of splitting the work. Only the status is kept, as the tests read the
        // shards from their folders.
        for (int k = 1; k <= 3; ++k)
            s_shards[k - 1] = runLabProgram(run + " --jobs 2 --shard " + std::to_string(k) + "/3 --out " + shardFolder(k)).status;
    }
    static void TearDownTestSuite() {
        delete s_whole;
        s_whole = nullptr;
        std::error_code ignored;
        fs::remove_all(workFolder(""), ignored);
    }
    static std::string shardFolder(int k) { return workFolder("shard" + std::to_string(k)); }

    static LabRun* s_whole;
    static int s_shards[3];
};

LabRun* LabCatalogueTest::s_whole = nullptr;
// Starts at -1 so that a shard that was never run fails the tests' check for status 0.
int LabCatalogueTest::s_shards[3] = {-1, -1, -1};

TEST_F(LabCatalogueTest, TheReportIsTheSameOnAnyNumberOfJobsOrShards) {
    ASSERT_EQ(s_whole->status, 0);
    EXPECT_TRUE(s_whole->out.empty()) << "the report goes to files only";
    ASSERT_EQ(s_whole->err.size(), 1u) << "stderr is no terminal: no progress bar, only the closing timing line";
    for (int status : s_shards) ASSERT_EQ(status, 0);
    const auto whole = filesIn(workFolder("whole"));
    // Comparing folders alone would pass if a file were missing from both, so the names are
    // checked first.
    for (const char* name : {"levels.jsonl", "proofs.jsonl", "summary.md", "win-rate.png", "stars.png", "moves-left.png"})
        EXPECT_TRUE(whole.count(name)) << name;

    const LabRun jobs = runLabProgram("catalogue --runs 3 --seed 4 --solve --levels " + kFixture + " --jobs 4 --out " +
                                      workFolder("jobs4"));
    ASSERT_EQ(jobs.status, 0);
    EXPECT_EQ(filesIn(workFolder("jobs4")), whole) << "four jobs at a time give the same files as one";

    // Shards in any order on the command line.
    const LabRun merged = runLabProgram("catalogue merge " + shardFolder(3) + " " + shardFolder(1) + " " + shardFolder(2) +
                                        " --out " + workFolder("merged"));
    ASSERT_EQ(merged.status, 0) << (merged.err.empty() ? "" : merged.err.front());
    EXPECT_EQ(filesIn(workFolder("merged")), whole) << "three shards merged give the files of one run";
}

TEST_F(LabCatalogueTest, TheSummaryListsLevelsOutOfBandUnsolvedAndUnplanned) {
    ASSERT_EQ(s_whole->status, 0);
    const std::string summary = readWholeFile(workFolder("whole") + "/summary.md");
    // Cuts out one section, from its heading up to the next "## " heading. For the last section
    // find returns npos and substr stops at the end of the text. A missing heading gives an empty
    // string, so the search that follows fails as an expectation.
    auto section = [&](const std::string& heading) {
        const auto start = summary.find("## " + heading);
        if (start == std::string::npos) return std::string();
        return summary.substr(start, summary.find("\n## ", start + 1) - start);
    };
    // The number in brackets is the count of levels listed, here level 2 alone.
    const std::string outOfBand = section("Levels outside their designed band");
    EXPECT_NE(outOfBand.find("(1)"), std::string::npos) << "level 4 has no band to be outside of: " << outOfBand;
    EXPECT_NE(outOfBand.find("| hard (0.15-0.40) | below very_hard | 2 |"), std::string::npos) << outOfBand;
    const std::string unsolved = section("Levels the solver could not win");
    EXPECT_NE(unsolved.find("(2)\n\n2, 4.\n"), std::string::npos) << unsolved;
    EXPECT_NE(section("Levels with no designed band").find("no line for: 4."), std::string::npos) << summary;

    const std::string levels = readWholeFile(workFolder("whole") + "/levels.jsonl");
    std::vector<rapidjson::Document> lines;
    // Parses each line in place by pointer and length. The step to end + 1 relies on every line,
    // the last included, ending in a newline.
    for (std::size_t start = 0; start < levels.size();) {
        const std::size_t end = levels.find('\n', start);
        lines.emplace_back().Parse(levels.c_str() + start, end - start);
        start = end + 1;
    }
    ASSERT_EQ(lines.size(), 4u);
    struct Expect {
        const char* band;  // null: no plan line
        bool inBand;
        bool solverWon;
    };
    // Row i describes level i + 1. In the row without a band, inBand is not read, because the
    // report must then hold null.
    const Expect expected[] = {{"comfortable", true, true}, {"hard", false, false}, {"comfortable", true, true}, {nullptr, false, false}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE("level " + std::to_string(i + 1));
        const rapidjson::Document& line = lines[std::size_t(i)];
        ASSERT_TRUE(line.IsObject());
        EXPECT_EQ(line["level"].GetInt(), i + 1);
        if (expected[i].band) {
            EXPECT_STREQ(line["band"].GetString(), expected[i].band);
            EXPECT_EQ(line["in_band"].GetBool(), expected[i].inBand);
        } else {
            // Null keeps a level without a plan apart from a planned level that missed its band,
            // which has false.
            EXPECT_TRUE(line["band"].IsNull());
            EXPECT_TRUE(line["in_band"].IsNull());
        }
        EXPECT_EQ(line["rate"]["runs"].GetInt(), 3);
        EXPECT_EQ(line["solve"]["won"].GetBool(), expected[i].solverWon);
    }
    // The proofs replay as solve's own do.
    const LabRun replay = runLabProgram("play 3 --seed 4 --json --levels " + kFixture + " --swaps-from " + workFolder("whole") +
                                        "/proofs.jsonl");
    // The replay uses the run's seed, 4, since the recorded swaps belong to the boards that seed
    // gives. The last line printed is the state after the last swap.
    ASSERT_EQ(replay.status, 0);
    rapidjson::Document end;
    end.Parse(replay.out.back().c_str());
    EXPECT_TRUE(end["won"].GetBool());
}

TEST_F(LabCatalogueTest, MergeRefusesShardsThatAreNotOneRun) {
    // The cases below need three good shards; without them a merge could be refused for a
    // different reason.
    for (int status : s_shards) ASSERT_EQ(status, 0);
    // A shard of another run (fewer runs), and a shard whose levels file lost a line.
    ASSERT_EQ(runLabProgram("catalogue --runs 2 --seed 4 --solve --jobs 1 --shard 2/3 --levels " + kFixture + " --out " +
                            workFolder("other"))
                  .status,
              0);
    fs::create_directories(workFolder("cut"));
    fs::copy(shardFolder(1), workFolder("cut"), fs::copy_options::overwrite_existing | fs::copy_options::recursive);
    const std::string cutLevels = workFolder("cut") + "/levels.jsonl";
    // Read before the file is opened for writing, which empties it.
    const std::string text = readWholeFile(cutLevels);
    FILE* file = std::fopen(cutLevels.c_str(), "w");
    ASSERT_NE(file, nullptr);
    // Keeps the first line with its newline. Shard 1/3 holds levels 1 and 4, so level 4 is the one
    // lost, while its shard.json still describes the full shard.
    std::fputs(text.substr(0, text.find('\n') + 1).c_str(), file);
    std::fclose(file);

    struct Case {
        std::string folders;
        const char* says;
    };
    const std::string s1 = shardFolder(1), s2 = shardFolder(2), s3 = shardFolder(3);
    // Each set has one fault. The repeated shard comes on top of a complete set, and the whole
    // report has no shard.json because it was made without --shard.
    const Case cases[] = {
        {s1 + " " + s2, "shard 3/3 missing"},
        {s1 + " " + s2 + " " + s3 + " " + s1, "given twice"},
        {s1 + " " + workFolder("other") + " " + s3, "another run"},
        {s1 + " " + s2 + " " + s3 + " " + workFolder("whole"), "no shard.json"},
        {workFolder("cut") + " " + s2 + " " + s3, "lacks level 4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folders);
        std::error_code ignored;
        // Clears what an earlier case may have left, so the check at the end speaks of this merge
        // alone.
        fs::remove_all(workFolder("refused"), ignored);
        const LabRun run = runLabProgram("catalogue merge " + c.folders + " --out " + workFolder("refused"));
        EXPECT_EQ(run.status, 2);
        ASSERT_EQ(run.err.size(), 1u);
        EXPECT_NE(run.err[0].find(c.says), std::string::npos) << run.err[0];
        EXPECT_FALSE(fs::exists(workFolder("refused"))) << "nothing is written";
    }
}

// A plain TEST with its own suite name, so the fixture's costly set-up does not run for it.
TEST(LabCatalogueArgumentsTest, BadArgumentsExitTwoWithOneLine) {
    const std::string out = " --out " + workFolder("bad");
    const std::string fixture = " --levels " + kFixture;
    // The rest of each command line is valid where it can be, so the refusal comes from the point
    // noted beside it. The --tries case without --solve is the counterpart of the one with it: 2
    // is a good count but has no solver to apply to.
    const std::string cases[] = {
        "catalogue" + out + fixture,                    // no --runs
        "catalogue --runs 3" + fixture,                 // no --out
        "catalogue --runs 0" + out + fixture,           // no run
        "catalogue --runs 3 --jobs 0" + out + fixture,  // no job
        "catalogue --runs 3 --jobs x" + out + fixture,
        "catalogue --runs 3 --shard 3/2" + out + fixture,  // K above M
        "catalogue --runs 3 --shard 0/2" + out + fixture,
        "catalogue --runs 3 --shard 2" + out + fixture,  // not K/M
        "catalogue --runs 3 --seed" + out + fixture,     // a value missing
        "catalogue --runs 3 --tries 2" + out + fixture,  // tries are the solver's
        "catalogue --runs 3 --solve --tries 0" + out + fixture,
        "catalogue 5 --runs 3" + out + fixture,          // it takes no level
        "catalogue --runs 3 --bad" + out + fixture,
        "catalogue --runs 3 --level-timeout 0" + out + fixture,
        "catalogue --runs 3 --level-timeout 2s" + out + fixture,
        "catalogue --runs 3 --levels /nonexistent" + out,
        "catalogue merge" + out,                          // no shard
        "catalogue merge " + workFolder("x"),             // no --out
        "catalogue merge " + workFolder("x") + " --runs 3" + out,
    };
    for (const std::string& arguments : cases) {
        SCOPED_TRACE(arguments);
        const LabRun run = runLabProgram(arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.out.empty());
        EXPECT_EQ(run.err.size(), 1u);
        EXPECT_FALSE(fs::exists(workFolder("bad")));
    }
}

TEST(LabCatalogueProgressTest, ATerminalSeesABarOfTheLevelsDoneAndTheTimeLeft) {
    // script(1) gives the program a terminal; its output is what the terminal showed.
    const std::string command = "script -qec '" + std::string(SUGARLANE_BINARY_DIR) + "/tools/lab/sugarlane-lab catalogue --runs 1 --jobs 2 --levels " +
                                kFixture + " --out " + workFolder("terminal") + "' /dev/null </dev/null";
    // Reads all the terminal received, so redrawn states of the bar stay in the text one after
    // another and both the first and the last can be searched for.
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string shown;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) shown.append(buffer, n);
    // The -e option makes script pass on the program's own exit status; without it a failed run
    // could still close with 0.
    ASSERT_EQ(pclose(pipe), 0) << shown;
    // Before a level is done there is no pace to estimate from, hence "unknown"; at 4/4 nothing is
    // left and the time is zero.
    EXPECT_NE(shown.find("] 0/4 levels, time left unknown"), std::string::npos) << shown;
    EXPECT_NE(shown.find("] 4/4 levels, 0 min 00 s left"), std::string::npos) << shown;
}

// The bot fixtures with level 1's first star threshold of the wrong type
// (every run logs the same line once) and a level 5 whose second board is
// missing (it does not open).
TEST(LabCatalogueBrokenLevelTest, LogLinesShowOnceALevelIsDoneAndALevelThatDoesNotOpenIsNamed) {
    const std::string folder = workFolder("broken");
    fs::create_directories(folder);
    fs::copy_file(kFixture + "/md.json", folder + "/md.json", fs::copy_options::overwrite_existing);
    std::string levels = readWholeFile(kFixture + "/ld.json");
    // 17 is the length of the text searched for, from the opening quote to the digit 1. If the
    // fixture no longer holds that text, find gives npos and replace throws, so the test cannot go
    // on with an unbroken level.
    levels.replace(levels.find("\"star_point_1\": 1"), 17, "\"star_point_1\": \"x\"");
    // The last ']' closes the array of levels; replacing it with a comma, the new object and a ']'
    // appends level 5 and keeps the JSON valid.
    levels.replace(levels.rfind(']'), 1, ",{\"gid\":5,\"move_count\":5,\"game_mode\":0,\"map_count\":2,\"collect_data\":\"N1:3\"}]");
    FILE* file = std::fopen((folder + "/ld.json").c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fputs(levels.c_str(), file);
    std::fclose(file);

    const LabRun run = runLabProgram("catalogue --runs 3 --jobs 3 --levels " + folder + " --out " + folder + "/report");
    EXPECT_EQ(run.status, 1) << "the report is written, but a level could not be played";
    std::string logged;
    // Joined with newlines so that an expected text ending in "\n" also pins where the line ends.
    for (const std::string& line : run.err) logged += line + "\n";
    // Three runs each log the fault, and the report folds them into one line with the count, even
    // with three jobs at work. A bad star threshold falls back to its default and does not stop
    // the level.
    EXPECT_NE(logged.find("level 1 board 1: key \"star_point_1\" is not a 32-bit integer; using its default (3 times)\n"),
              std::string::npos)
        << logged;
    EXPECT_NE(logged.find("catalogue: level 5: a run of the human-like bot did not finish"), std::string::npos) << logged;

    const std::string summary = readWholeFile(folder + "/report/summary.md");
    EXPECT_NE(summary.find("## Levels the bots could not play\n\n5.\n\n- 5: a run of the human-like bot did not finish"), std::string::npos)
        << summary;
    const std::string lines = readWholeFile(folder + "/report/levels.jsonl");
    // The entry stays in the file with an error in place of results, so a reader still finds one
    // line for the level.
    EXPECT_NE(lines.find("{\"level\":5,\"band\":null,\"new\":[],\"in_band\":null,\"error\":"), std::string::npos) << lines;
}

// The bot fixtures with a level 5 of 3,000 moves and a target out of reach:
// its runs and the solver's search play to their caps, some seconds where
// the other levels take a fraction of one. A time limit between the two
// stops level 5 alone; its shard and the merge report it as timed out.
TEST(LabCatalogueTimeLimitTest, ALevelPastTheLimitIsStoppedAndReportedAndTheOthersAreNot) {
    const std::string folder = workFolder("slow");
    fs::create_directories(folder);
    std::string levels = readWholeFile(kFixture + "/ld.json");
    // The target of 100000 cannot be met in 3000 moves, so neither the bot nor the solver ends
    // early by winning.
    levels.replace(levels.rfind(']'), 1,
                   ",{\"gid\":5,\"move_count\":3000,\"game_mode\":0,\"map_count\":1,\"collect_data\":\"N1:100000\","
                   "\"star_point_1\":1,\"star_point_2\":2,\"star_point_3\":3}]");
    rapidjson::Document boards;
    boards.Parse(readWholeFile(kFixture + "/md.json").c_str());
    ASSERT_TRUE(boards.IsArray());
    // A rapidjson value cannot be copied by plain assignment; this constructor makes a deep copy,
    // so changing gid below leaves level 2's own board as it was.
    rapidjson::Value board(boards[1], boards.GetAllocator());  // level 2's board
    board["gid"] = 5;
    // PushBack moves the board into the array and leaves the local value null, so gid has to be
    // set before this.
    boards.PushBack(board, boards.GetAllocator());
    rapidjson::StringBuffer boardText;
    rapidjson::Writer<rapidjson::StringBuffer> writer(boardText);
    boards.Accept(writer);
    // Both files are written under the names the fixture folder uses, so --levels can point here.
    // The board text is copied to a std::string to give both pairs the same type.
    for (const auto& [name, text] : {std::pair{"/ld.json", levels}, std::pair{"/md.json", std::string(boardText.GetString())}}) {
        FILE* file = std::fopen((folder + name).c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fputs(text.c_str(), file);
        std::fclose(file);
    }

    // Shard 1/2 holds levels 1, 3 and 5.
    const std::string run = "catalogue --runs 1 --solve --jobs 3 --level-timeout 3 --levels " + folder;
    const LabRun slow = runLabProgram(run + " --shard 1/2 --out " + folder + "/1");
    // Holds levels 2 and 4 only, so the same limit leaves this shard with status 0.
    const LabRun fast = runLabProgram(run + " --shard 2/2 --out " + folder + "/2");
    EXPECT_EQ(slow.status, 1) << "the shard is written, but a level ran out of time";
    EXPECT_EQ(fast.status, 0);
    std::string logged;
    for (const std::string& line : slow.err) logged += line + "\n";
    EXPECT_NE(logged.find("catalogue: level 5: timed out after 3 s\n"), std::string::npos) << logged;

    // The merge is given no time limit and no levels folder: what it says about level 5 comes from
    // the shards, here named in reverse order.
    const LabRun merged = runLabProgram("catalogue merge " + folder + "/2 " + folder + "/1 --out " + folder + "/report");
    EXPECT_EQ(merged.status, 1) << "the merge names what its shards could not play";
    ASSERT_EQ(merged.err.size(), 1u);
    EXPECT_EQ(merged.err[0], "sugarlane-lab: catalogue merge: level 5: timed out after 3 s");
    const std::string lines = readWholeFile(folder + "/report/levels.jsonl");
    EXPECT_NE(lines.find("{\"level\":5,\"band\":null,\"new\":[],\"in_band\":null,\"error\":\"timed out after 3 s\",\"timed_out\":true}"),
              std::string::npos)
        << lines;
    rapidjson::Document line;
    for (int level = 1; level <= 4; ++level) {
        SCOPED_TRACE(level);
        // The comma after the number keeps level 1 from matching a level such as 10. The text up
        // to the next newline is that level's entry.
        const std::size_t at = lines.find("{\"level\":" + std::to_string(level) + ",");
        ASSERT_NE(at, std::string::npos);
        line.Parse(lines.substr(at, lines.find('\n', at) - at).c_str());
        EXPECT_TRUE(line.HasMember("rate") && line.HasMember("solve") && !line.HasMember("error")) << "played in full";
    }
    // The timed-out level appears in the general list and again in the sentence about the limit,
    // which tells it apart from a level that failed to open.
    const std::string summary = readWholeFile(folder + "/report/summary.md");
    EXPECT_NE(summary.find("## Levels the bots could not play\n\n5.\nOf these the time limit (catalogue --level-timeout) stopped: 5.\n"),
              std::string::npos)
        << summary;
}

}  // namespace
