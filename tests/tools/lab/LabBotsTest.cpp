// The lab's bots on the bot fixtures: level 1 is trivial (three reds in
// thirty moves), level 2 impossible (five hundred reds in two moves), level
// 3 has one winning swap among two legal ones on a board without refill,
// level 4 the same board wanting a fourth red that does not exist.

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "LabRunSupport.h"

namespace {

using RunResult = LabRun;

RunResult runLab(const std::string& arguments) {
    return runLabProgram(arguments + " --levels " + SUGARLANE_TEST_DATA + "/game/fixtures/bots");
}

rapidjson::Document parse(const std::string& line) {
    rapidjson::Document d;
    d.Parse(line.c_str());
    return d;
}

}  // namespace

TEST(LabBotsTest, RateWinsTheTrivialLevelAlwaysAndTheImpossibleOneNever) {
    const RunResult run = runLab("rate 1 2 3 4 --runs 6 --seed 11");
    ASSERT_EQ(run.status, 0);
    ASSERT_EQ(run.out.size(), 4u) << "one line per level";
    struct Case {
        int level;
        double winRate;
    };
    // The person takes the red match on level 3: the target draws the eye.
    const Case cases[] = {{1, 1.0}, {2, 0.0}, {3, 1.0}, {4, 0.0}};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(run.out[i]);
        const rapidjson::Document d = parse(run.out[i]);
        ASSERT_TRUE(d.IsObject());
        EXPECT_EQ(d["level"].GetInt(), cases[i].level);
        EXPECT_EQ(d["runs"].GetInt(), 6);
        EXPECT_DOUBLE_EQ(d["win_rate"].GetDouble(), cases[i].winRate);
        const auto& stars = d["stars"].GetArray();
        ASSERT_EQ(stars.Size(), 4u);
        int runs = 0;
        for (const auto& count : stars) runs += count.GetInt();
        EXPECT_EQ(runs, 6) << "every run reaches some number of stars";
        if (cases[i].winRate == 0.0) {
            EXPECT_EQ(stars[0].GetInt(), 6) << "a lost run earns no star";
            EXPECT_EQ(d["moves_left_on_wins"].GetDouble(), 0.0);
        }
        EXPECT_EQ(d["stuck"].GetInt(), 0);
        EXPECT_GT(d["score"].GetDouble(), 0.0);
    }
    // Level 1 takes three reds in thirty moves: many moves are left.
    EXPECT_GT(parse(run.out[0])["moves_left_on_wins"].GetDouble(), 20.0);
}

TEST(LabBotsTest, BotsPrintTheSameForTheSameSeedWhateverRanBeforeAndVaryWithIt) {
    const RunResult first = runLab("rate 1 --runs 4 --seed 5");
    const RunResult again = runLab("rate 1 --runs 4 --seed 5");
    const RunResult other = runLab("rate 1 --runs 4 --seed 6");
    ASSERT_EQ(first.status, 0);
    EXPECT_EQ(first.out, again.out);
    ASSERT_EQ(other.out.size(), 1u);
    EXPECT_NE(parse(first.out[0])["score"].GetDouble(), parse(other.out[0])["score"].GetDouble())
        << "other seeds give other boards and other noise";

    // Every run shares the lab's process: levels played before (won, lost,
    // recorded in their progress) leave nothing that changes a later line.
    // ... and nothing reaches a player's saved progress.
    const std::filesystem::path home = std::filesystem::path(SUGARLANE_BINARY_DIR) / "lab-bots-home";
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home);
    const std::string kept = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    ::setenv("XDG_DATA_HOME", home.c_str(), 1);
    const RunResult after = runLab("rate 3 2 1 --runs 4 --seed 5");
    ::setenv("XDG_DATA_HOME", kept.c_str(), 1);
    EXPECT_TRUE(std::filesystem::is_empty(home)) << "a rated run wrote under the player's data folder";
    ASSERT_EQ(after.out.size(), 3u);
    EXPECT_EQ(after.out[2], first.out[0]);
    const RunResult solvedAlone = runLab("solve 3 --seed 7");
    const RunResult solvedAfter = runLab("solve 1 4 3 --seed 7");
    ASSERT_EQ(solvedAfter.out.size(), 3u);
    EXPECT_EQ(solvedAfter.out[2], solvedAlone.out.at(0));
}

TEST(LabBotsTest, BadArgumentsExitTwoWithOneLine) {
    const char* cases[] = {
        "rate 1",                // no --runs
        "rate 1 --runs 0",       // no run
        "rate 1 --runs x",       // not a number
        "rate --runs 3",         // no level
        "rate 0 --runs 3",       // no level 0
        "rate 99 --runs 3",      // not in the catalogue
        "rate 1 --runs 3 --bad", // unknown option
        "rate 1 --runs 3 --seed",// a value missing
        "solve",                 // no level
        "solve 1 --runs 3",      // solve plays one seed
        "solve 1 --seed x",      // not a number
        "solve 1 --tries 0",     // no seed to try
    };
    for (const char* arguments : cases) {
        SCOPED_TRACE(arguments);
        const RunResult run = runLab(arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.out.empty());
        EXPECT_EQ(run.err.size(), 1u);
    }
}

TEST(LabBotsTest, SolveFindsTheOneWinningSwapAndItsProofReplaysToTheWin) {
    const RunResult solved = runLab("solve 3 4 --seed 7");
    ASSERT_EQ(solved.status, 0);
    ASSERT_EQ(solved.out.size(), 2u);
    const rapidjson::Document proof = parse(solved.out[0]);
    ASSERT_TRUE(proof.IsObject());
    EXPECT_EQ(proof["level"].GetInt(), 3);
    EXPECT_EQ(proof["seed"].GetInt(), 7);
    EXPECT_TRUE(proof["won"].GetBool());
    ASSERT_EQ(proof["swaps"].Size(), 1u) << "one move is all the budget";
    // (2,0) up or (2,1) down: the one swap that lines up the three reds.
    const auto& swap = proof["swaps"][0];
    const bool up = swap[0].GetInt() == 2 && swap[1].GetInt() == 0 && swap[2].GetInt() == 1;
    const bool down = swap[0].GetInt() == 2 && swap[1].GetInt() == 1 && swap[2].GetInt() == 2;
    EXPECT_TRUE(up || down) << solved.out[0];

    // Level 4 wants a red the board does not have: not won, whatever is tried.
    const rapidjson::Document impossible = parse(solved.out[1]);
    EXPECT_EQ(impossible["level"].GetInt(), 4);
    EXPECT_FALSE(impossible["won"].GetBool());
    EXPECT_EQ(impossible["stars"].GetInt(), 0);

    const std::string file = std::string(SUGARLANE_BINARY_DIR) + "/lab-bots-proof.jsonl";
    FILE* out = std::fopen(file.c_str(), "w");
    ASSERT_NE(out, nullptr);
    // Both proofs in one file: play takes the line of its own level.
    std::fprintf(out, "%s\n%s\n", solved.out[1].c_str(), solved.out[0].c_str());
    std::fclose(out);
    const RunResult replay = runLab("play 3 --seed 7 --json --swaps-from " + file);
    ASSERT_EQ(replay.status, 0);
    ASSERT_EQ(replay.out.size(), 2u) << "the state after set-up and after the one swap";
    const rapidjson::Document end = parse(replay.out.back());
    EXPECT_TRUE(end["won"].GetBool());
    EXPECT_EQ(end["score"].GetInt(), proof["score"].GetInt());
    EXPECT_EQ(end["stars"].GetInt(), proof["stars"].GetInt());

    const RunResult missing = runLab("play 1 --seed 7 --swaps-from " + file);
    EXPECT_EQ(missing.status, 2) << "no proof line of level 1 in the file";
    EXPECT_EQ(missing.err.size(), 1u);
}

namespace {

std::string writeFile(const std::string& name, const std::vector<std::string>& lines) {
    const std::string path = std::string(SUGARLANE_BINARY_DIR) + "/lab-bots-" + name;
    FILE* out = std::fopen(path.c_str(), "w");
    for (const std::string& line : lines) std::fprintf(out, "%s\n", line.c_str());
    std::fclose(out);
    return path;
}

}  // namespace

TEST(LabBotsTest, ProofsPassWhileEveryLevelEndsAsProvedAndNameEachOneThatDoesNot) {
    const RunResult solved = runLab("solve 1 2 3 4 --seed 7");
    ASSERT_EQ(solved.status, 0);
    ASSERT_EQ(solved.out.size(), 4u);
    const RunResult good = runLab("proofs " + writeFile("proofs-good.jsonl", solved.out));
    EXPECT_EQ(good.status, 0) << (good.out.empty() ? "" : good.out[0]);
    ASSERT_EQ(good.out.size(), 1u) << "only the summary";
    EXPECT_NE(good.out[0].find("4 levels replayed, 4 as proved"), std::string::npos) << good.out[0];
    EXPECT_NE(good.out[0].find("no win found for level 2 4"), std::string::npos) << "not-won proofs are named";

    // Each part replays its own levels; together they cover the catalogue.
    const RunResult first = runLab("proofs " + writeFile("proofs-good.jsonl", solved.out) + " --part 1/2");
    EXPECT_EQ(first.status, 0);
    EXPECT_NE(first.out.back().find("2 levels replayed"), std::string::npos) << first.out.back();

    // Level 3's score changed, level 4's line lost, a proof of a level the catalogue lacks.
    std::vector<std::string> broken = solved.out;
    const std::string score = "\"score\":" + std::to_string(parse(solved.out[2])["score"].GetInt());
    broken[2].replace(broken[2].find(score), score.size(), "\"score\":1");
    std::string stale = solved.out[0];
    stale.replace(0, std::string("{\"level\":1").size(), "{\"level\":9");
    broken[3] = stale;
    const RunResult bad = runLab("proofs " + writeFile("proofs-broken.jsonl", broken));
    EXPECT_EQ(bad.status, 1);
    ASSERT_EQ(bad.out.size(), 4u);
    EXPECT_EQ(bad.out[0].rfind("level 3: ends won", 0), 0u) << bad.out[0];
    EXPECT_NE(bad.out[0].find("the proof says won, 0 moves left, score 1"), std::string::npos) << bad.out[0];
    EXPECT_EQ(bad.out[1].rfind("level 4: has no proof", 0), 0u) << bad.out[1];
    EXPECT_EQ(bad.out[2].rfind("level 9: ", 0), 0u) << bad.out[2];

    // A swap that no longer matches is a failure, not a shorter win.
    std::vector<std::string> moved = solved.out;
    const rapidjson::Document proof = parse(solved.out[2]);
    const auto& swap = proof["swaps"][0];
    const std::string was = "[[" + std::to_string(swap[0].GetInt()) + "," + std::to_string(swap[1].GetInt()) + "," +
                            std::to_string(swap[2].GetInt()) + "]]";
    moved[2].replace(moved[2].find(was), was.size(), "[[0,0,4]]");
    const RunResult swapped = runLab("proofs " + writeFile("proofs-moved.jsonl", moved));
    EXPECT_EQ(swapped.status, 1);
    ASSERT_FALSE(swapped.out.empty());
    EXPECT_EQ(swapped.out[0], "level 3: swap 1 of 1 no longer matches");
}

TEST(LabBotsTest, ProofsRefuseABadFileOrArgumentWithOneLine) {
    const std::string twice = writeFile("proofs-twice.jsonl", {R"({"level":1,"seed":1,"swaps":[],"won":false,"moves_left":0,"score":0,"stars":0})",
                                                                R"({"level":1,"seed":1,"swaps":[],"won":false,"moves_left":0,"score":0,"stars":0})"});
    const std::string offBoard =
        writeFile("proofs-off.jsonl", {R"({"level":1,"seed":1,"swaps":[[9,0,1]],"won":true,"moves_left":0,"score":0,"stars":0})"});
    const std::string notJson = writeFile("proofs-text.jsonl", {"level 1 won"});
    const std::string cases[] = {"proofs", "proofs /nonexistent/proofs.jsonl", "proofs " + twice, "proofs " + offBoard, "proofs " + notJson,
                                 "proofs " + twice + " --part 3/2", "proofs " + twice + " --part 1", "proofs " + twice + " --bad"};
    for (const std::string& arguments : cases) {
        SCOPED_TRACE(arguments);
        const RunResult run = runLab(arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.out.empty());
        EXPECT_EQ(run.err.size(), 1u);
    }
}
