// The level generator program on small curricula: what a board becomes, and
// the one-line refusals of bad input.

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct GenRun {
    int status = -1;
    std::string output;  // stderr and stdout
};

// Per process: other builds' tests may run at the same time.
std::string tempPath(const std::string& name) {
    return ::testing::TempDir() + "sugarlane_levelgen_" + std::to_string(::getpid()) + "_" + name;
}

GenRun generate(const std::string& curriculum, const std::string& outDir) {
    // One curriculum file per output folder: the cases run in parallel.
    const std::string file = outDir + ".curriculum.json";
    std::ofstream(file, std::ios::binary) << curriculum;
    const std::string command =
        std::string(SUGARLANE_BINARY_DIR) + "/tools/levelgen/sugarlane-levelgen " + file + " " + outDir + " 2>&1";
    GenRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) run.output.append(buffer, n);
    const int raw = pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string curriculumWith(const std::string& level, const std::string& shapes = "") {
    return "{\"seed\": 5, \"shapes\": {\"full\": [\".........\",\".........\",\".........\",\".........\",\".........\","
           "\".........\",\".........\",\".........\",\".........\"]" +
           shapes + "}, \"levels\": [" + level + "]}";
}

TEST(Levelgen, BuildsHolesGeneratorsPlacementsAndCountedTargets) {
    // Column 0 is a hole above row 4: its run ends at row 4, whose cell generates.
    const std::string shape = ", \"cut\": [\"#........\",\"#........\",\"#........\",\"#........\",\".........\",\".........\","
                              "\".........\",\".........\",\".........\"]";
    const std::string level =
        "{\"gid\": 3, \"moves\": 12, \"mode\": 1, \"colours\": 4, \"shape\": \"cut\", \"exits\": true,"
        " \"place\": [{\"piece\": \"O2.2\", \"at\": \"cells 4,4 5,4\"}, {\"piece\": \"B2\", \"at\": \"rows 0-0\"},"
        " {\"piece\": \"B1\", \"at\": \"cells 3,3\"}, {\"piece\": \"O6\", \"at\": \"cells 3,3\"}, {\"piece\": \"N0D.1\", \"at\": \"cells 2,7\"}], \"targets\": [\"O2.1:all\", \"B1:all\", \"N0D.1:all\", \"N3:7\"]}";
    const std::string out = tempPath("good");
    const GenRun run = generate(curriculumWith(level, shape), out);
    ASSERT_EQ(run.status, 0) << run.output;

    rapidjson::Document ld, md;
    ld.Parse(readAll(out + "/ld.json").c_str());
    md.Parse(readAll(out + "/md.json").c_str());
    ASSERT_TRUE(ld.IsArray() && ld.Size() == 1 && md.IsArray() && md.Size() == 1);
    EXPECT_EQ(ld[0]["gid"].GetInt(), 3);
    EXPECT_EQ(ld[0]["move_count"].GetInt(), 12);
    EXPECT_EQ(ld[0]["game_mode"].GetInt(), 1);
    EXPECT_EQ(ld[0]["map_count"].GetInt(), 1);
    // The tile under the chocolate maker never breaks: the nine of row 0 count.
    EXPECT_STREQ(ld[0]["collect_data"].GetString(), "O2.1:2,B1:9,N0D.1:1,N3:7");
    EXPECT_LT(ld[0]["star_point_1"].GetInt(), ld[0]["star_point_2"].GetInt());
    EXPECT_STREQ(md[0]["drop_block_prob"].GetString(), "10,10,10,10,0,0");

    std::vector<std::string> cells;
    std::stringstream data(md[0]["board_data"].GetString());
    for (std::string cell; std::getline(data, cell, ',');) cells.push_back(cell);
    ASSERT_EQ(cells.size(), 81u);
    struct Case {
        int column, row;
        const char* tokens;
    };
    const Case cases[] = {
        {0, 0, "B2:R:BDE"}, {4, 0, "B2:R:BDE"}, {0, 4, "R:G"}, {0, 5, "0"}, {0, 8, "0"},
        {1, 8, "R:G"},      {4, 4, "O2.2"},     {5, 4, "O2.2"}, {2, 7, "N0D.1"}, {3, 3, "B1:O6"}, {3, 2, "R"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.column) + "," + std::to_string(c.row));
        EXPECT_EQ(cells[c.row * 9 + c.column], c.tokens);
    }

    // The same curriculum gives the same bytes.
    const std::string again = tempPath("good_again");
    ASSERT_EQ(generate(curriculumWith(level, shape), again).status, 0);
    EXPECT_EQ(readAll(out + "/md.json"), readAll(again + "/md.json"));
    EXPECT_EQ(readAll(out + "/ld.json"), readAll(again + "/ld.json"));
}

// A course of two written levels and six designed ones: the family is taught
// on its own level, practised after, and the plan says where it starts and
// which band each level is in.
TEST(Levelgen, TheCourseTeachesEachFamilyOnALevelOfItsOwnAndPlansItsBands) {
    const std::string curriculum =
        "{\"seed\": 9, \"shapes\": {\"full\": [\".........\",\".........\",\".........\",\".........\",\".........\","
        "\".........\",\".........\",\".........\",\".........\"], \"cut\": [\"#........\",\".........\",\".........\",\".........\","
        "\".........\",\".........\",\".........\",\".........\",\".........\"]},"
        " \"course\": {\"first\": 41, \"last\": 46, \"pattern\": \"chv\", \"families\": [{\"family\": \"blocks\", \"teach\": 40},"
        " {\"family\": \"candles\", \"teach\": 43}]},"
        " \"levels\": [{\"gid\": 1, \"shape\": \"cut\", \"targets\": [\"N1:5\"]},"
        " {\"gid\": 40, \"place\": [{\"piece\": \"O2.1\", \"at\": \"rows 0-0\"}], \"targets\": [\"O2.1:all\"]}]}";
    const std::string out = tempPath("course");
    const GenRun run = generate(curriculum, out);
    ASSERT_EQ(run.status, 0) << run.output;
    std::map<int, rapidjson::Document> plan;
    std::stringstream lines(readAll(out + "/plan.jsonl"));
    for (std::string line; std::getline(lines, line);) {
        rapidjson::Document d;
        d.Parse(line.c_str());
        plan[d["level"].GetInt()] = std::move(d);
    }
    ASSERT_EQ(plan.size(), 8u);
    auto names = [&](int level, const char* key) {
        std::string s;
        for (const auto& n : plan[level][key].GetArray()) s += std::string(s.empty() ? "" : " ") + n.GetString();
        return s;
    };
    EXPECT_EQ(names(1, "new"), "mode0 holes");
    EXPECT_EQ(names(40, "new"), "blocks");
    EXPECT_EQ(names(43, "new"), "candles");
    EXPECT_EQ(names(43, "families"), "candles");  // taught alone
    // The pattern c, h, v by level; the level after a lesson is never hard,
    // none of the first two hundred very hard.
    const std::map<int, std::string> bands = {{40, "comfortable"}, {41, "medium"}, {42, "hard"}, {43, "comfortable"},
                                              {44, "medium"},      {45, "hard"},   {46, "comfortable"}};
    for (const auto& [level, band] : bands) {
        EXPECT_EQ(plan[level]["band"].GetString(), band) << "level " << level << " new " << names(level, "new");
        EXPECT_FALSE(names(level, "families").empty()) << "level " << level;
    }
    rapidjson::Document ld;
    ld.Parse(readAll(out + "/ld.json").c_str());
    ASSERT_EQ(ld.Size(), 8u);
    EXPECT_NE(std::string(ld[4]["collect_data"].GetString()).find("CANDLE1:"), std::string::npos);
}

// The tuning step's arithmetic on hand-made run lines: the budget is the
// fewest moves under which the band's share of runs wins; one star lies
// below every win.
TEST(Levelgen, TuningSetsBudgetsFromTheWinningRunsAndStarsBelowEveryWin) {
    const std::string dir = tempPath("tune");
    std::filesystem::create_directories(dir);
    std::ofstream(dir + "/plan.jsonl") << "{\"level\":1,\"band\":\"comfortable\"}\n{\"level\":2,\"band\":\"hard\"}\n{\"level\":3,\"band\":\"medium\"}\n"
                                        "{\"level\":4,\"band\":\"hard\"}\n";
    auto runLine = [](int level, bool won, int swaps, int score) {
        return "{\"level\":" + std::to_string(level) + ",\"runs\":1,\"seed\":1,\"win_rate\":" + (won ? "1" : "0") +
               ",\"swaps_per_run\":" + std::to_string(swaps) + ",\"score\":" + std::to_string(score) + "}\n";
    };
    {
        std::ofstream probe(dir + "/probe.jsonl");
        // Level 1: forty runs winning in 11..50 swaps. Within 43, 33 of them
        // win: the share likeliest to lie between 60 and 95 % after so few runs.
        for (int k = 0; k < 40; ++k) probe << runLine(1, true, 11 + k, 1000);
        // Level 2, hard: one win (in 30 swaps) of ten runs never reaches 15 %.
        for (int k = 0; k < 10; ++k) probe << runLine(2, k < 1, 30 + 10 * k, 1000);
        // Level 3: four runs, wins in 9, 7 and 12: half of them win within 9.
        for (int swaps : {9, 7, 12}) probe << runLine(3, true, swaps, 1000);
        probe << runLine(3, false, 50, 100);
        // Level 4, hard: one of ten wins within 10 swaps, five within 11: the
        // share jumps past the band.
        for (int k = 0; k < 10; ++k) probe << runLine(4, k < 5, k == 0 ? 10 : 11, 1000);
    }
    {
        std::ofstream check(dir + "/check.jsonl");
        for (int score : {5000, 9000, 7000, 20000}) check << runLine(3, true, 8, score);
        check << runLine(3, false, 9, 300);
    }
    const std::string gen = std::string(SUGARLANE_BINARY_DIR) + "/tools/levelgen/sugarlane-levelgen tune --plan " + dir + "/plan.jsonl";
    auto table = [&](const std::string& args) {
        const std::string command = gen + " " + args + " > " + dir + "/out.json";
        const int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
        rapidjson::Document d;
        d.Parse(readAll(dir + "/out.json").c_str());
        std::map<int, const rapidjson::Value*> rows;
        static std::vector<rapidjson::Document> keep;
        keep.push_back(std::move(d));
        for (const auto& row : keep.back()["levels"].GetArray()) rows[row["level"].GetInt()] = &row;
        return rows;
    };
    auto probed = table("--probe " + dir + "/probe.jsonl --probe-moves 60 --redesigned " + dir + "/redesigned");
    ASSERT_EQ(probed.size(), 4u);
    EXPECT_EQ((*probed[1])["moves"].GetInt(), 43);
    EXPECT_EQ((*probed[2])["moves"].GetInt(), 60);
    EXPECT_TRUE((*probed[2])["short"].GetBool());
    EXPECT_EQ((*probed[3])["moves"].GetInt(), 9);
    // Too hard at the probe's moves: designed easier; won within nine: fuller.
    EXPECT_FALSE(probed[1]->HasMember("relief"));
    EXPECT_EQ((*probed[2])["relief"].GetInt(), 1);
    EXPECT_EQ((*probed[3])["relief"].GetInt(), -1);
    // Past its band in one move: the easier budget, never the harder one,
    // and designed fuller.
    EXPECT_EQ((*probed[4])["moves"].GetInt(), 11);
    EXPECT_TRUE((*probed[4])["short"].GetBool());
    EXPECT_EQ((*probed[4])["relief"].GetInt(), -1);
    EXPECT_EQ(readAll(dir + "/redesigned"), "2\n3\n4\n");
    std::filesystem::copy_file(dir + "/out.json", dir + "/budgets.json");
    auto checked = table("--table " + dir + "/budgets.json --check " + dir + "/check.jsonl");
    const auto& stars = (*checked[3])["stars"];
    EXPECT_EQ((*checked[3])["moves"].GetInt(), 9);
    EXPECT_LE(stars[0].GetInt(), 5000);
    EXPECT_EQ(stars[1].GetInt(), 9000);  // the median of 5000, 7000, 9000, 20000
    EXPECT_LT(stars[1].GetInt(), stars[2].GetInt());
    EXPECT_EQ((*checked[1])["moves"].GetInt(), 43);  // rows the check did not run are kept
    // Checked on seeds of its own, level 3 wins four of five: likely easier
    // than medium, so a move less, checked again.
    checked = table("--table " + dir + "/budgets.json --check " + dir + "/check.jsonl --recheck " + dir + "/recheck");
    EXPECT_EQ((*checked[3])["moves"].GetInt(), 8);
    EXPECT_EQ(readAll(dir + "/recheck"), "3\n");
    // Level 3 has one board, so the probe's two wins within 9 of its four
    // runs count too: six of nine is not far enough from medium for a step.
    std::ofstream(dir + "/ld.json") << "[{\"gid\": 3, \"map_count\": 1}]";
    checked = table("--table " + dir + "/budgets.json --levels " + dir + " --check " + dir + "/check.jsonl --seen " + dir +
                    "/probe.jsonl --recheck " + dir + "/recheck");
    EXPECT_EQ((*checked[3])["moves"].GetInt(), 9);
    EXPECT_EQ((*checked[3])["runs"].GetInt(), 9);
    EXPECT_EQ((*checked[3])["wins"].GetInt(), 6);
    EXPECT_EQ(readAll(dir + "/recheck"), "");
}

TEST(Levelgen, RefusesBadCurriculaWithOneLine) {
    struct Case {
        const char* name;
        std::string curriculum;
        const char* says;
    };
    const Case cases[] = {
        {"not JSON", "{\"seed\": 5, \"levels\": [", "JSON error"},
        {"no levels", "{\"seed\": 5}", "levels array"},
        {"misspelt key", curriculumWith("{\"gid\": 1, \"movs\": 3, \"targets\": [\"N1:3\"]}"), "unknown key 'movs'"},
        {"unknown shape", curriculumWith("{\"gid\": 1, \"shape\": \"moon\", \"targets\": [\"N1:3\"]}"), "unknown shape 'moon'"},
        {"bad phrase", curriculumWith("{\"gid\": 1, \"place\": [{\"piece\": \"O1\", \"at\": \"rows 7-2\"}], \"targets\": [\"N1:3\"]}"),
         "bad placement 'rows 7-2'"},
        {"too many random cells",
         curriculumWith("{\"gid\": 1, \"place\": [{\"piece\": \"O2.1\", \"at\": \"random 99\"}], \"targets\": [\"N1:3\"]}"), "only 72 cells"},
        {"blocker on a generator",
         curriculumWith("{\"gid\": 1, \"place\": [{\"piece\": \"O2.1\", \"at\": \"cells 4,8\"}], \"targets\": [\"N1:3\"]}"),
         "cell 4,8 cannot take O2.1"},
        {"fixed match", curriculumWith("{\"gid\": 1, \"plant\": [\"N1@0,0\", \"N1@1,0\", \"N1@2,0\"], \"targets\": [\"N1:3\"]}"),
         "already match: N1 at 0,0"},
        {"empty target", curriculumWith("{\"gid\": 1, \"targets\": [\"O1:all\"]}"), "gives no count"},
        {"twice", curriculumWith("{\"gid\": 1, \"targets\": [\"N1:3\"]}, {\"gid\": 1, \"targets\": [\"N1:3\"]}"), "listed twice"},
        {"colours", curriculumWith("{\"gid\": 1, \"colours\": 9, \"targets\": [\"N1:3\"]}"), "colours must be 3..6"},
        {"one board twice", curriculumWith("{\"gid\": 1, \"targets\": [\"N1:3\"]}, {\"gid\": 2, \"targets\": [\"N2:3\"]}"), "share a board"},
        {"no design rules",
         "{\"seed\": 5, \"course\": {\"first\": 2, \"last\": 3, \"pattern\": \"c\", \"families\": [{\"family\": \"moon\", "
         "\"teach\": 2}]}, \"levels\": []}",
         "no design rules for family 'moon'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string out = tempPath(std::string("bad_") + std::to_string(&c - cases));
        const GenRun run = generate(c.curriculum, out);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find('\n'), run.output.size() - 1) << run.output;
        EXPECT_TRUE(readAll(out + "/ld.json").empty());
    }
}

}  // namespace
