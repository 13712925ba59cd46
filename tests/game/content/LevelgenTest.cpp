// The level generator program on small curricula: what a board becomes, and
// the one-line refusals of bad input.

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cstdio>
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
        " {\"piece\": \"N0D.1\", \"at\": \"cells 2,7\"}], \"targets\": [\"O2.1:all\", \"B1:all\", \"N0D.1:all\", \"N3:7\"]}";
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
        {1, 8, "R:G"},      {4, 4, "O2.2"},     {5, 4, "O2.2"}, {2, 7, "N0D.1"}, {3, 3, "R"},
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
