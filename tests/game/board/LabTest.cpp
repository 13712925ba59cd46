// The level lab program on the board fixtures: its JSON lines and exit codes.

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

struct RunResult {
    int status = -1;
    std::vector<std::string> lines;
};

// `fixtures` names a folder of tests/game/fixtures, or is a whole path.
RunResult runLab(const std::string& arguments, const std::string& environment = "", const std::string& fixtures = "board") {
    const std::string levels =
        fixtures.starts_with('/') ? fixtures : std::string(SUGARLANE_TEST_DATA) + "/game/fixtures/" + fixtures;
    const std::string command = environment + std::string(SUGARLANE_BINARY_DIR) + "/tools/lab/sugarlane-lab " + arguments +
                                " --levels " + levels + " 2>/dev/null";
    RunResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    std::string text;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, n);
    const int raw = pclose(pipe);
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) result.lines.push_back(line);
    return result;
}

rapidjson::Document parse(const std::string& line) {
    rapidjson::Document d;
    d.Parse(line.c_str());
    return d;
}

}  // namespace

TEST(LabTest, PlayPrintsOneJsonStatePerBoardState) {
    // Fixture level 2: columns 0..2; swapping (1,2) left makes two groups in a cascade.
    const RunResult run = runLab("play 2 --seed 3 --json --swap 1,2,3 --swap 0,0,9");
    ASSERT_EQ(run.status, 2) << "a direction outside 1..4 is an argument error";
    EXPECT_TRUE(run.lines.empty()) << "nothing is printed for a bad command line";

    const RunResult ok = runLab("play 2 --seed 3 --json --swap 1,2,3 --swap 8,8,1");
    ASSERT_EQ(ok.status, 0);
    ASSERT_EQ(ok.lines.size(), 3u);
    const rapidjson::Document first = parse(ok.lines[0]);
    ASSERT_TRUE(first.IsObject()) << ok.lines[0];
    for (const char* key : {"level", "board", "score", "moves", "state", "targets", "cells"})
        EXPECT_TRUE(first.HasMember(key)) << key;
    EXPECT_FALSE(first.HasMember("swap")) << "the set-up state has no swap";
    EXPECT_EQ(first["level"].GetInt(), 2);
    EXPECT_EQ(first["moves"].GetInt(), 3);
    EXPECT_EQ(first["state"].GetInt(), 1);
    ASSERT_EQ(first["targets"].Size(), 1u);
    EXPECT_STREQ(first["targets"][0]["type"].GetString(), "N1");
    EXPECT_EQ(first["targets"][0]["required"].GetInt(), 100);
    EXPECT_EQ(first["cells"].Size(), 12u) << "holes are absent";
    EXPECT_STREQ(first["cells"][0]["layers"]["candy"].GetString(), "N4");

    const rapidjson::Document second = parse(ok.lines[1]);
    ASSERT_TRUE(second.HasMember("swap"));
    EXPECT_EQ(second["swap"]["col"].GetInt(), 1);
    EXPECT_EQ(second["swap"]["row"].GetInt(), 2);
    EXPECT_EQ(second["swap"]["dir"].GetInt(), 3);
    EXPECT_EQ(second["swap"]["result"].GetInt(), 1);
    EXPECT_EQ(second["score"].GetInt(), 540);
    EXPECT_EQ(second["moves"].GetInt(), 2);
    EXPECT_EQ(second["targets"][0]["collected"].GetInt(), 0) << "no red candy was removed";
    EXPECT_STREQ(second["cells"][0]["layers"]["candy"].GetString(), "N2");
    EXPECT_EQ(second["cells"].Size(), 12u);

    const rapidjson::Document third = parse(ok.lines[2]);
    EXPECT_EQ(third["swap"]["result"].GetInt(), -2) << "a touch on a hole never reaches the swap test";
}

TEST(LabTest, SwapsAfterTheEndAreSkipped) {
    // Fixture level 3 needs three N5: the cascade of the first swap collects them.
    const RunResult run = runLab("play 3 --seed 3 --json --swap 1,2,3 --swap 0,0,1");
    ASSERT_EQ(run.status, 0);
    ASSERT_EQ(run.lines.size(), 3u);
    const rapidjson::Document won = parse(run.lines[1]);
    EXPECT_TRUE(won["ended"].GetBool());
    EXPECT_TRUE(won["won"].GetBool());
    const rapidjson::Document skipped = parse(run.lines[2]);
    ASSERT_TRUE(skipped["swap"].HasMember("skipped"));
    EXPECT_TRUE(skipped["swap"]["skipped"].GetBool());
}

// Each state lists what was heard and asked of the host side since the one
// before: the level's start, the winning swap's effects and the win, then
// nothing for a swap given after the end.
TEST(LabTest, StatesShowTheMusicSoundsAndBridgeCallsSinceThePreviousState) {
    const RunResult run = runLab("play 3 --seed 3 --json --swap 1,2,3 --swap 0,0,1");
    ASSERT_EQ(run.status, 0);
    ASSERT_EQ(run.lines.size(), 3u);
    auto strings = [](const rapidjson::Value& array) {
        std::vector<std::string> out;
        for (const auto& v : array.GetArray()) out.push_back(v.GetString());
        return out;
    };
    auto calls = [](const rapidjson::Value& array) {
        std::vector<std::string> out;
        for (const auto& v : array.GetArray()) {
            std::string call = v["call"].GetString();
            for (const auto& arg : v["args"].GetArray()) call += " " + std::to_string(arg.GetInt());
            out.push_back(call);
        }
        return out;
    };
    const rapidjson::Document start = parse(run.lines[0]);
    EXPECT_STREQ(start["music"].GetString(), "music/bg_mode_penguin.ogg");
    EXPECT_TRUE(strings(start["sounds"]).empty());
    const std::vector<std::string> opened = calls(start["bridge"]);
    EXPECT_NE(std::find(opened.begin(), opened.end(), "sendUMEvent 3 0"), opened.end()) << "the level start is reported";

    const rapidjson::Document won = parse(run.lines[1]);
    ASSERT_TRUE(won["won"].GetBool());
    EXPECT_STREQ(won["music"].GetString(), "music/snd_9.ogg") << "the win plays the complete tune";
    const std::vector<std::string> heard = strings(won["sounds"]);
    ASSERT_GE(heard.size(), 2u);
    EXPECT_EQ(heard[0], "sounds/block_select.mp3");
    EXPECT_EQ(heard[1], "sounds/blast.mp3");
    const std::vector<std::string> asked = calls(won["bridge"]);
    EXPECT_NE(std::find(asked.begin(), asked.end(), "sendUMEvent 3 1"), asked.end()) << "the win is reported";

    const rapidjson::Document after = parse(run.lines[2]);
    EXPECT_TRUE(strings(after["sounds"]).empty());
    EXPECT_TRUE(calls(after["bridge"]).empty());

    const RunResult text = runLab("show 3 --seed 3");
    ASSERT_EQ(text.status, 0);
    EXPECT_NE(std::find(text.lines.begin(), text.lines.end(), "  music music/bg_mode_penguin.ogg"), text.lines.end());
    EXPECT_NE(std::find(text.lines.begin(), text.lines.end(), "  bridge sendUMEvent(3,0)"), text.lines.end());
}

TEST(LabTest, BadArgumentsExitWithStatusTwo) {
    const char* cases[] = {
        "show 999",              // unknown level
        "show 8",                // names a second board that md.json lacks
        "play 1 --swap 9,0,1",   // column outside 0..8
        "play 1 --swap 0,-1,1",  // row outside 0..8
        "play 1 --swap 1,2",     // malformed
        "play 1 --swap a,b,c",   // malformed
        "play 1",                // no swap
        "show 1 --board 5",      // no such board
        "dance 1",               // unknown command
        "show 1 --speed 3",      // unknown option
    };
    for (const char* args : cases) {
        SCOPED_TRACE(args);
        EXPECT_EQ(runLab(args).status, 2);
    }
}

// Three candies of three colours: no move and no shuffle can make one. The
// level ends failed for that cause instead of announcing the missing move for
// ever (which left the lab waiting for rest until its 120 s guard).
TEST(LabTest, BoardNoShuffleCanHelpEndsFailed) {
    const RunResult run = runLab("show 9 --seed 1 --json");
    ASSERT_EQ(run.status, 0);
    ASSERT_EQ(run.lines.size(), 1u);
    const rapidjson::Document state = parse(run.lines[0]);
    EXPECT_TRUE(state["ended"].GetBool());
    EXPECT_FALSE(state["won"].GetBool());
    ASSERT_TRUE(state.HasMember("failCause"));
    EXPECT_STREQ(state["failCause"].GetString(), "no_move");
    EXPECT_EQ(state["moves"].GetInt(), 10);
}

// --press works the topmost dialog: the complete dialog's next button and the
// failed dialog's retry leave the level (recorded, later steps skipped); a
// name the dialog lacks presses nothing.
TEST(LabTest, PressWorksTheTopDialog) {
    struct Case {
        const char* args;
        int dialog;  // topmost tag after the level's end
        bool pressed;
        int leftFor;
    } cases[] = {
        {"play 3 --seed 3 --json --swap 1,2,3 --press btnNext --press btnClose", 10009, true, 3},
        {"play 2 --seed 3 --json --swap 1,2,3 --press btnRetry --press btnClose", 10013, true, 0},
        {"play 3 --seed 3 --json --swap 1,2,3 --press btnContinue --press btnReplay", 10009, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const RunResult run = runLab(c.args);
        ASSERT_EQ(run.status, 0);
        ASSERT_EQ(run.lines.size(), 4u);
        const rapidjson::Document ended = parse(run.lines[1]);
        EXPECT_TRUE(ended["ended"].GetBool());
        EXPECT_FALSE(ended["continueOffered"].GetBool());
        ASSERT_GE(ended["dialogs"].Size(), 1u);
        EXPECT_EQ(ended["dialogs"][ended["dialogs"].Size() - 1].GetInt(), c.dialog);
        EXPECT_EQ(ended["sequenceDay"].GetInt(), 0);
        const rapidjson::Document first = parse(run.lines[2]);
        EXPECT_EQ(first["press"]["pressed"].GetBool(), c.pressed);
        EXPECT_EQ(first["press"].HasMember("leftFor") ? first["press"]["leftFor"].GetInt() : -1, c.leftFor);
        const rapidjson::Document second = parse(run.lines[3]);
        EXPECT_EQ(second["press"].HasMember("skipped"), c.leftFor >= 0) << "a left level takes no more steps";
    }
}

// Fixture level 10 runs out of moves after its one swap: the offer stands
// (not ended), a continue for coins pays 19 once, gives five moves, and the
// next swap is played. Level 9 fails for want of any move: no offer, and
// pressing continue presses nothing.
TEST(LabTest, OutOfMovesOffersAContinueThatPlaysOn) {
    const RunResult run = runLab("play 10 --seed 1 --json --swap 2,1,2 --swap 0,0,1 --press btnContinue --swap 6,1,2");
    ASSERT_EQ(run.status, 0);
    ASSERT_EQ(run.lines.size(), 5u);
    const rapidjson::Document out = parse(run.lines[1]);
    EXPECT_EQ(out["moves"].GetInt(), 0);
    EXPECT_TRUE(out["continueOffered"].GetBool());
    EXPECT_FALSE(out["ended"].GetBool());
    EXPECT_STREQ(out["failCause"].GetString(), "moves");
    EXPECT_TRUE(parse(run.lines[2])["swap"].HasMember("skipped")) << "no swap while the offer stands";
    const rapidjson::Document paid = parse(run.lines[3]);
    EXPECT_TRUE(paid["press"]["pressed"].GetBool());
    EXPECT_EQ(paid["coins"].GetInt(), 50 - 19);
    EXPECT_EQ(paid["moves"].GetInt(), 5);
    EXPECT_FALSE(paid["continueOffered"].GetBool());
    EXPECT_EQ(paid["dialogs"].Size(), 0u);
    const rapidjson::Document played = parse(run.lines[4]);
    EXPECT_FALSE(played["swap"].HasMember("skipped"));
    EXPECT_GE(played["swap"]["result"].GetInt(), 1);
    EXPECT_EQ(played["moves"].GetInt(), 4);
    EXPECT_EQ(played["coins"].GetInt(), 50 - 19);
    EXPECT_FALSE(played["ended"].GetBool());

    const RunResult stuck = runLab("play 9 --seed 1 --json --press btnContinue");
    ASSERT_EQ(stuck.status, 0);
    ASSERT_EQ(stuck.lines.size(), 2u);
    for (const std::string& line : stuck.lines) {
        const rapidjson::Document d = parse(line);
        EXPECT_TRUE(d["ended"].GetBool());
        EXPECT_FALSE(d["continueOffered"].GetBool());
        EXPECT_STREQ(d["failCause"].GetString(), "no_move");
        EXPECT_EQ(d["dialogs"][d["dialogs"].Size() - 1].GetInt(), 10013);
        EXPECT_EQ(d["coins"].GetInt(), 50);
    }
    EXPECT_FALSE(parse(stuck.lines[1])["press"]["pressed"].GetBool());
}

TEST(LabTest, ShowIsRepeatableWithASeed) {
    const RunResult a = runLab("show 1 --seed 11 --json");
    const RunResult b = runLab("show 1 --seed 11 --json");
    ASSERT_EQ(a.status, 0);
    ASSERT_EQ(a.lines.size(), 1u);
    EXPECT_EQ(a.lines, b.lines);
    const rapidjson::Document d = parse(a.lines[0]);
    EXPECT_EQ(d["cells"].Size(), 81u);
}

TEST(LabTest, MixedBoardPlaysManySwapsToRestRepeatably) {
    // Fixture level 4: covers, layered floors and blockers, walls, a safe, an
    // item with exits, spawns on the top row. Swaps drawn once, at random.
    std::string swaps;
    unsigned state = 12345;
    for (int i = 0; i < 120; ++i) {
        state = state * 1103515245u + 12345u;
        const unsigned r = state >> 8;
        swaps += " --swap " + std::to_string(r % 9) + "," + std::to_string((r / 9) % 9) + "," + std::to_string((r / 81) % 4 + 1);
    }
    const RunResult a = runLab("play 4 --seed 9 --json" + swaps);
    ASSERT_EQ(a.status, 0);
    ASSERT_EQ(a.lines.size(), 121u);
    int lastScore = 0;
    int lastMoves = 40;
    int accepted = 0;
    for (std::size_t i = 1; i < a.lines.size(); ++i) {
        const rapidjson::Document d = parse(a.lines[i]);
        ASSERT_TRUE(d.IsObject()) << a.lines[i];
        EXPECT_GE(d["score"].GetInt(), lastScore);
        EXPECT_LE(d["moves"].GetInt(), lastMoves);
        EXPECT_GE(d["moves"].GetInt(), 0);
        const int result = d["swap"]["result"].GetInt();
        if (!d["swap"].HasMember("skipped") && result >= 1) {
            ++accepted;
            EXPECT_EQ(d["moves"].GetInt(), lastMoves - 1) << "an accepted swap costs exactly one move";
        } else {
            EXPECT_EQ(d["moves"].GetInt(), lastMoves) << "a refused or matchless swap costs nothing";
        }
        lastScore = d["score"].GetInt();
        lastMoves = d["moves"].GetInt();
    }
    EXPECT_GT(accepted, 5);
    EXPECT_EQ(runLab("play 4 --seed 9 --json" + swaps).lines, a.lines) << "the same seed plays the same game";
}

TEST(LabTest, ClearedBoardHandsOverToTheNextBoard) {
    // Fixture level 5: two boards; the first swap clears board 1's target.
    const RunResult run = runLab("play 5 --seed 2 --json --swap 1,2,3");
    ASSERT_EQ(run.status, 0);
    ASSERT_EQ(run.lines.size(), 2u);
    const rapidjson::Document before = parse(run.lines[0]);
    const rapidjson::Document after = parse(run.lines[1]);
    EXPECT_EQ(before["board"].GetInt(), 1);
    EXPECT_EQ(after["board"].GetInt(), 2);
    EXPECT_EQ(after["moves"].GetInt(), 9) << "moves carry over to the next board";
    EXPECT_EQ(after["state"].GetInt(), 1);
    EXPECT_EQ(after["cells"].Size(), 81u);
    EXPECT_FALSE(after["ended"].GetBool());

    const RunResult second = runLab("show 5 --board 2 --seed 2 --json");
    ASSERT_EQ(second.status, 0);
    const rapidjson::Document shown = parse(second.lines.at(0));
    EXPECT_EQ(shown["board"].GetInt(), 2);
    EXPECT_EQ(shown["cells"].Size(), 81u);
}

TEST(LabTest, EndlessCascadeStopsAfterTwoMinutesOfGameTime) {
    // Fixture level 6: a column whose only spawn is the colour of the two candies below it.
    const RunResult run = runLab("play 6 --seed 1 --json --swap 0,0,1");
    EXPECT_EQ(run.status, 3);
    EXPECT_TRUE(run.lines.empty()) << "the board never came to rest after set-up";
}

TEST(LabTest, SpecialCombinationsFireInTheLab) {
    // Fixture level 7: a row stripe beside a bomb at (3,4)-(4,4), wipes at (0,0), (7,6) and (8,6).
    const RunResult run = runLab("play 7 --seed 4 --json --swap 3,4,4 --swap 0,0,4");
    ASSERT_EQ(run.status, 0);
    ASSERT_EQ(run.lines.size(), 3u);
    const rapidjson::Document setUp = parse(run.lines[0]);
    const rapidjson::Document combined = parse(run.lines[1]);
    const rapidjson::Document wiped = parse(run.lines[2]);
    ASSERT_TRUE(combined.IsObject() && wiped.IsObject());
    EXPECT_EQ(combined["swap"]["result"].GetInt(), 3);
    EXPECT_EQ(combined["moves"].GetInt(), 9);
    // Three rows and a column make at least 33 removals before any cascade.
    EXPECT_GE(combined["targets"][0]["collected"].GetInt(), 11) << "a third of them are N1";
    int specials = 0, wipes = 0;
    for (const auto& cell : combined["cells"].GetArray()) {
        if (!cell["layers"].HasMember("candy")) continue;
        const std::string candy = cell["layers"]["candy"].GetString();
        specials += candy == "N3H" || candy == "N1B";
        wipes += candy == "N0W";
    }
    EXPECT_EQ(specials, 0) << "the stripe and the bomb went without firing on their own";
    EXPECT_GE(wipes, 3) << "the three wipes outside the blasts stay (cascades may make more)";
    EXPECT_EQ(wiped["swap"]["result"].GetInt(), 3);
    EXPECT_GT(wiped["score"].GetInt(), combined["score"].GetInt());
    EXPECT_EQ(setUp["score"].GetInt(), 0);
}

// A won level records itself in the saved progress; a lab run must keep that
// to itself and never write the saved progress of the designer running it.
TEST(LabTest, AWonLevelLeavesThePlayersProgressAlone) {
    namespace fs = std::filesystem;
    std::string folder = (fs::temp_directory_path() / "lab-progress-XXXXXX").string();
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    const RunResult run = runLab("play 7 --seed 4 --json --swap 3,4,4 --swap 0,0,4", "XDG_DATA_HOME=" + folder + " ");
    ASSERT_EQ(run.status, 0);
    ASSERT_FALSE(run.lines.empty());
    const rapidjson::Document last = parse(run.lines.back());
    ASSERT_TRUE(last.IsObject()) << run.lines.back();
    EXPECT_TRUE(last["won"].GetBool()) << "the run must reach a win for the check to mean anything";
    EXPECT_FALSE(fs::exists(fs::path(folder) / "sugarlane")) << "the lab wrote into the player's data folder";
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

// Tools and boosters: the progress options, the tool steps in order with the
// swaps, and what the states say about them.
TEST(LabTest, ToolStepsBoostersAndProgressOptions) {
    const RunResult run = runLab("play 1 --seed 3 --json --booster add3 --own hammer=1 --own crane=0 --coins 7 "
                                 "--arm bomb --arm bomb --tool hammer 4,8 --tool hammer 4,8 --tool crane 2,2");
    ASSERT_EQ(run.status, 0);
    ASSERT_EQ(run.lines.size(), 6u);
    std::vector<rapidjson::Document> states;
    for (const std::string& line : run.lines) states.push_back(parse(line));
    const rapidjson::Value& owned = states[0]["owned"];
    EXPECT_EQ(owned["hammer"].GetInt(), 1);
    EXPECT_EQ(owned["crane"].GetInt(), 0);
    EXPECT_EQ(owned["bomb"].GetInt(), 2);
    EXPECT_EQ(owned["add3"].GetInt(), 1) << "the booster came from stock";
    EXPECT_EQ(states[0]["coins"].GetInt(), 7);
    EXPECT_EQ(states[0]["moves"].GetInt(), 23) << "three more moves";
    EXPECT_STREQ(states[0]["armed"].GetString(), "none");

    EXPECT_STREQ(states[1]["arm"].GetString(), "bomb");
    EXPECT_STREQ(states[1]["armed"].GetString(), "bomb");
    EXPECT_STREQ(states[2]["armed"].GetString(), "none") << "a second click disarms";
    EXPECT_EQ(states[2]["owned"]["bomb"].GetInt(), 2);

    const rapidjson::Value& hammer = states[3]["tool"];
    EXPECT_STREQ(hammer["name"].GetString(), "hammer");
    EXPECT_EQ(hammer["col"].GetInt(), 4);
    EXPECT_EQ(hammer["row"].GetInt(), 8);
    EXPECT_EQ(hammer["result"].GetInt(), 2);
    EXPECT_EQ(states[3]["owned"]["hammer"].GetInt(), 0);
    EXPECT_TRUE(states[4]["tool"]["shop"].GetBool()) << "the last hammer is gone: the shop opened";
    EXPECT_FALSE(states[4]["tool"].HasMember("result"));
    EXPECT_TRUE(states[5]["tool"]["shop"].GetBool());
    EXPECT_STREQ(states[5]["armed"].GetString(), "none");

    for (const char* bad : {"play 1 --tool saw 1,1", "play 1 --arm", "play 1 --tool hammer 9,0", "play 1 --tool hammer 1",
                            "show 1 --booster add4", "show 1 --own hammer=-1", "show 1 --own glue=1", "show 1 --coins x"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(runLab(bad).status, 2);
    }
    const RunResult text = runLab("play 1 --seed 3 --tool hammer 4,8");
    ASSERT_EQ(text.status, 0);
    auto has = [&](const std::string& wanted) {
        return std::find(text.lines.begin(), text.lines.end(), wanted) != text.lines.end();
    };
    EXPECT_TRUE(has("  coins 50"));
    EXPECT_TRUE(has("  owned bomb 2 crane 2 hammer 1 shuffle 2 add3 2 double_snow 2 double_bomb 2"));
    EXPECT_TRUE(has("  armed none"));
    EXPECT_TRUE(has("tool hammer 4,8 -> 2"));
}

// What a cell's codes cannot show travels in its "piece" object, and the text
// form lists the same below the grid.
TEST(LabTest, CellsCarryTheBlockerStateTheirCodesDoNotShow) {
    struct Case {
        int level;
        int column, row;
        const char* json;  // the cell's "piece" object
        const char* text;  // its line below the grid
    };
    const Case cases[] = {
        {1, 2, 3, R"({"chain":{"right":true,"up":false,"group":1}})", "  2,3: chain right group 1"},
        {1, 6, 5, R"({"chain":{"right":false,"up":true,"group":2}})", "  6,5: chain up group 2"},
        {2, 6, 6, R"({"blocker":{"keys":3}})", "  6,6: room keys 3"},
        {3, 4, 4, R"({"blocker":{"segments":[],"complete":false,"fired":false}})", "  4,4: umbrella segments none"},
        {8, 0, 0, R"({"milk":{"flowing":false}})", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        const RunResult json = runLab("show " + std::to_string(c.level) + " --seed 1 --json", "", "blockers");
        ASSERT_EQ(json.status, 0);
        ASSERT_EQ(json.lines.size(), 1u);
        const rapidjson::Document d = parse(json.lines[0]);
        ASSERT_TRUE(d.IsObject());
        std::string piece;
        for (const auto& cell : d["cells"].GetArray()) {
            if (cell["col"].GetInt() != c.column || cell["row"].GetInt() != c.row || !cell.HasMember("piece")) continue;
            rapidjson::StringBuffer buffer;
            rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
            cell["piece"].Accept(writer);
            piece = buffer.GetString();
        }
        EXPECT_EQ(piece, c.json);
        if (!c.text) continue;
        const RunResult text = runLab("show " + std::to_string(c.level) + " --seed 1", "", "blockers");
        EXPECT_NE(std::find(text.lines.begin(), text.lines.end(), c.text), text.lines.end()) << c.text;
    }
}

// ---- effects and the character, on small levels written for the case ------

namespace {

// A folder with a one-level catalogue: nine rows of tokens (row 0 first, nine
// each), the given game mode, no cell generating. Removed with the object.
class InlineLevelFolder {
public:
    InlineLevelFolder(const std::vector<std::vector<std::string>>& rows, int mode) {
        m_dir = (std::filesystem::temp_directory_path() / "lab-effects-XXXXXX").string();
        if (!::mkdtemp(m_dir.data())) return;
        std::string cells;
        for (const auto& row : rows)
            for (const std::string& token : row) cells += (cells.empty() ? "" : ",") + token;
        write("ld.json", "[{\"gid\":1,\"move_count\":20,\"game_mode\":" + std::to_string(mode) +
                             ",\"map_count\":1,\"collect_data\":\"N1:100\",\"star_point_1\":100000,"
                             "\"star_point_2\":200000,\"star_point_3\":300000}]");
        write("md.json", "[{\"gid\":1,\"mid\":1,\"board_data\":\"" + cells +
                             "\",\"drop_block_prob\":\"10,10,10,10,10,10\",\"road\":\"\",\"moving\":\"\","
                             "\"rotation\":\"\",\"drop\":\"\"}]");
    }
    ~InlineLevelFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }
    const std::string& path() const { return m_dir; }

private:
    void write(const char* name, const std::string& text) {
        if (FILE* f = std::fopen((m_dir + "/" + name).c_str(), "w")) {
            std::fputs(text.c_str(), f);
            std::fclose(f);
        }
    }
    std::string m_dir;
};

// Plain N1..N3 without a match (cell (c, r) holds N((c + 2r) mod 3 + 1)),
// column 0 reading N1 N1 N4 from the bottom and an N1 right of the N4:
// dragging that N1 left (swap 1,2,3) lines up three N1 in column 0.
std::vector<std::vector<std::string>> threeInColumnZero() {
    std::vector<std::vector<std::string>> rows(9, std::vector<std::string>(9));
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c) rows[r][c] = "N" + std::to_string((c + 2 * r) % 3 + 1);
    rows[1][0] = "N1";
    rows[2][0] = "N4";
    rows[2][1] = "N1";
    return rows;
}

}  // namespace

TEST(LabTest, StatesCountTheEffectsTrailsAndCharacterSinceThePreviousState) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::pair<int, int>, const char*>> edits;  // (column, row) -> token
        std::map<std::string, int> exactly;  // kinds played exactly so often
        std::map<std::string, int> atLeast;  // kinds the falls after the move may play more often
        bool wipe;  // a colour wipe: trails to every N1, and whatever its conversions set off
    };
    const Case cases[] = {
        {"a plain match", {}, {}, {{"destroy_candy", 3}}, false},
        {"a match on a two-layer floor", {{{0, 0}, "B2:N1"}}, {{"ice_pieces", 1}}, {{"destroy_candy", 3}}, false},
        // The stripe clears its column: two beams, and the candies of the column burst.
        {"a matched stripe", {{{0, 0}, "N1V"}}, {{"destroy_row_col", 2}}, {{"destroy_candy", 8}}, false},
        {"a wipe with a plain candy", {{{0, 2}, "N0W"}}, {}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto rows = threeInColumnZero();
        for (const auto& [cell, token] : c.edits) rows[cell.second][cell.first] = token;
        int plainN1 = 0;
        for (const auto& row : rows) plainN1 += int(std::count(row.begin(), row.end(), "N1"));
        InlineLevelFolder folder(rows, 0);
        const RunResult run = runLab("play 1 --seed 3 --json --swap 1,2,3", "", folder.path());
        ASSERT_EQ(run.status, 0);
        ASSERT_EQ(run.lines.size(), 2u);
        const rapidjson::Document setUp = parse(run.lines[0]);
        const rapidjson::Document moved = parse(run.lines[1]);
        ASSERT_TRUE(setUp.IsObject() && moved.IsObject());
        ASSERT_GE(moved["swap"]["result"].GetInt(), 1) << "the swap must be accepted";
        EXPECT_EQ(setUp["effects"]["played"].MemberCount(), 0u) << "set-up removes nothing";
        EXPECT_EQ(setUp["effects"]["pool"].GetInt(), 140);
        const auto& effects = moved["effects"];
        const auto& played = effects["played"];
        EXPECT_EQ(effects["pool"].GetInt(), 140) << "the pools keep their nodes";
        auto count = [&](const std::string& kind) { return played.HasMember(kind.c_str()) ? played[kind.c_str()].GetInt() : 0; };
        if (c.wipe) {
            EXPECT_EQ(effects["trails"]["colour"].GetInt(), plainN1) << "one trail to every N1";
            EXPECT_GE(count("destroy_candy"), plainN1);
        } else {
            EXPECT_EQ(effects["trails"]["colour"].GetInt(), 0);
            for (const auto& [kind, n] : c.exactly) EXPECT_EQ(count(kind), n) << kind;
            for (const auto& [kind, n] : c.atLeast) EXPECT_GE(count(kind), n) << kind;
            EXPECT_EQ(played.MemberCount(), c.exactly.size() + c.atLeast.size()) << "no other kind played";
        }
        EXPECT_EQ(effects["trails"]["chocolate"].GetInt(), 0);
        EXPECT_EQ(effects["trails"]["bubble"].GetInt(), 0);
        const auto& figure = moved["character"];
        EXPECT_STREQ(figure["kind"].GetString(), "girl");
        EXPECT_GE(figure["jump"].GetInt(), 1) << "collected N1 reached their target";
        EXPECT_EQ(figure["attack"].GetInt(), 0);
        EXPECT_EQ(figure["shock"].GetInt(), 0);
    }
}

TEST(LabTest, TheWitchStandsBesideAWitchLevelAndTheTextFormShowsTheCounts) {
    InlineLevelFolder folder(threeInColumnZero(), 3);
    const RunResult json = runLab("play 1 --seed 3 --json --swap 1,2,3", "", folder.path());
    ASSERT_EQ(json.status, 0);
    ASSERT_EQ(json.lines.size(), 2u);
    const rapidjson::Document moved = parse(json.lines[1]);
    ASSERT_TRUE(moved.IsObject());
    EXPECT_STREQ(moved["character"]["kind"].GetString(), "witch");
    EXPECT_EQ(moved["character"]["state"].GetInt(), 1) << "idle after the move";
    EXPECT_EQ(moved["character"]["jump"].GetInt(), 0) << "the witch never jumps";

    const RunResult text = runLab("play 1 --seed 3 --swap 1,2,3", "", folder.path());
    ASSERT_EQ(text.status, 0);
    auto has = [&](const std::string& line) {
        return std::find(text.lines.begin(), text.lines.end(), line) != text.lines.end();
    };
    EXPECT_TRUE(has("  effects none  trails colour 0 chocolate 0 bubble 0  pool 140"));
    EXPECT_TRUE(std::any_of(text.lines.begin(), text.lines.end(), [](const std::string& line) {
        return line.starts_with("  effects destroy_candy ") && line.ends_with("  trails colour 0 chocolate 0 bubble 0  pool 140");
    }));
    // The swap makes a special: its bullet hurts the witch and spares the
    // board her attack; she is idle again once "hurt" has played.
    EXPECT_TRUE(has("  character witch state 1  jump 0 attack 0 shock 1"));
}

// The shipped level 1 guides its first moves: the overlay's state is on every
// board state, and a finger on a dark cell reaches no candy.
TEST(LabTest, StatesShowTheTutorialAndDarkCellsTakeNoSwap) {
    const RunResult run = runLab("play 1 --seed 3 --json --swap 0,0,1 --swap 3,6,4", "", std::string(SUGARLANE_SOURCE_DIR) + "/content/levels");
    ASSERT_EQ(run.status, 0);
    ASSERT_EQ(run.lines.size(), 3u);
    const auto cells = [](const rapidjson::Value& list) {
        std::string text;
        for (const auto& cell : list.GetArray()) text += std::to_string(cell[0].GetInt()) + std::to_string(cell[1].GetInt()) + " ";
        return text;
    };
    struct Expected {
        bool visible;
        int step;
        const char* clear;
        const char* half;
        int moves;
        int result;  // the swap's result, -9 for the set-up state
    } const expected[] = {
        {true, 1, "36 46 ", "45 47 ", 0, -9},
        {true, 1, "36 46 ", "45 47 ", 0, -2},  // the dark tile took the touch: no move used
        {true, 2, "42 32 ", "31 33 ", -1, 1},
    };
    const int movesAtStart = parse(run.lines[0])["moves"].GetInt();
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE("state " + std::to_string(i));
        const rapidjson::Document state = parse(run.lines[i]);
        const rapidjson::Value& tutorial = state["tutorial"];
        EXPECT_EQ(tutorial["visible"].GetBool(), expected[i].visible);
        EXPECT_EQ(tutorial["step"].GetInt(), expected[i].step);
        EXPECT_EQ(cells(tutorial["clear"]), expected[i].clear);
        EXPECT_EQ(cells(tutorial["half"]), expected[i].half);
        EXPECT_EQ(state["moves"].GetInt(), movesAtStart + expected[i].moves);
        if (expected[i].result != -9) {
            EXPECT_EQ(state["swap"]["result"].GetInt(), expected[i].result);
        }
    }
}

// Belts and sub-boards: each rail cell says where it leads, the parts their
// place, turns and arming, in both forms; a move runs them.
TEST(LabTest, BeltsAndSubBoardsShowWhereTheyLeadAndStand) {
    auto partsOf = [](const std::string& line) {
        const rapidjson::Document d = parse(line);
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        if (d.IsObject() && d.HasMember("subboards")) d["subboards"].Accept(writer);
        return std::string(buffer.GetString());
    };
    struct Case {
        const char* arguments;
        const char* before;  // "subboards" after set-up
        const char* after;   // and after the move
        const char* textAfter;
    };
    const Case cases[] = {
        {"play 11 --seed 3 --swap 2,8,2", R"([{"rect":[0,8,3,9],"rotating":false,"atFirst":true,"turns":0,"armed":true}])",
         R"([{"rect":[1,8,3,9],"rotating":false,"atFirst":false,"turns":0,"armed":false}])",
         "  subboard sliding at 1,8 size 3x9 at second place"},
        {"play 12 --seed 3 --swap 8,0,1", R"([{"rect":[3,4,2,2],"rotating":true,"atFirst":true,"turns":0,"armed":true}])",
         R"([{"rect":[3,4,2,2],"rotating":true,"atFirst":true,"turns":1,"armed":false}])", "  subboard turning at 3,4 size 2x2 turns 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const RunResult json = runLab(std::string(c.arguments) + " --json", "", "moving");
        ASSERT_EQ(json.status, 0);
        ASSERT_EQ(json.lines.size(), 2u);
        EXPECT_EQ(partsOf(json.lines[0]), c.before);
        EXPECT_EQ(partsOf(json.lines[1]), c.after);
        const RunResult text = runLab(c.arguments, "", "moving");
        EXPECT_NE(std::find(text.lines.begin(), text.lines.end(), c.textAfter), text.lines.end());
    }
    const RunResult belt = runLab("show 4 --seed 1 --json", "", "active");
    ASSERT_EQ(belt.lines.size(), 1u);
    const rapidjson::Document d = parse(belt.lines[0]);
    ASSERT_TRUE(d.IsObject());
    int rails = 0;
    for (const auto& cell : d["cells"].GetArray()) {
        if (!cell.HasMember("piece") || !cell["piece"].HasMember("rail")) continue;
        ++rails;
        if (cell["col"].GetInt() == 5 && cell["row"].GetInt() == 2) {
            EXPECT_EQ(cell["piece"]["rail"][0].GetInt(), 5);
            EXPECT_EQ(cell["piece"]["rail"][1].GetInt(), 3);
        }
    }
    EXPECT_EQ(rails, 8);
    EXPECT_EQ(d["subboards"].Size(), 0u);
    const RunResult text = runLab("show 4 --seed 1", "", "active");
    EXPECT_NE(std::find(text.lines.begin(), text.lines.end(), "  belts 3,2>4,2 4,2>5,2 5,2>5,3 3,3>3,2 5,3>5,4 3,4>3,3 4,4>3,4 5,4>4,4"),
              text.lines.end());
}
