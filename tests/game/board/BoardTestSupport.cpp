/*
 * Builds small levels from text grids, loads them into the play screen and drives them for the
 * board tests. Grids are lists of nine rows with the top row first, while the level data wants the
 * bottom row first; setCell() and start() do that conversion. start() writes the level into the
 * global JSON strings before it creates the screen, then hands the scene to the director, so that
 * frames() and settle() can advance it. The fixture clears the shared globals and resets the
 * director around each test.
 */
#include "BoardTestSupport.h"

#include <array>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>

#include "engine/base/Clock.h"
#include "engine/base/Ref.h"
#include "engine/director/Director.h"
#include "engine/layout/CSLoader.h"
#include "engine/platform/FileUtils.h"
#include "game/board/BoardDriver.h"
#include "game/catalogue/GameGlobals.h"
#include "game/level/JsonUtil.h"

namespace {

std::vector<std::string> tokensOf(const std::string& row) {
    std::istringstream in(row);
    std::vector<std::string> out;
    for (std::string t; in >> t;) out.push_back(t);
    return out;
}

// Nothing is escaped, so the text must not contain quotes or backslashes.
std::string jsonText(const std::string& s) { return "\"" + s + "\""; }

}  // namespace

std::vector<std::string> quietGrid() {
    std::vector<std::string> rows;
    // Counting down puts row 8 at index 0. Row 0 reads N1 N2 N3 and so on, row 1 reads N3 N1 N2;
    // no cell matches the one beside or above it, so the grid starts without a match.
    for (int row = 8; row >= 0; --row) {
        std::string line;
        for (int column = 0; column < 9; ++column) line += (column ? " N" : "N") + std::to_string((column + 2 * row) % 3 + 1);
        rows.push_back(line);
    }
    return rows;
}

std::vector<std::string> emptyGrid() { return std::vector<std::string>(9, "0 0 0 0 0 0 0 0 0"); }

void setCell(std::vector<std::string>& rows, int column, int row, const std::string& token) {
    std::vector<std::string> tokens = tokensOf(rows[8 - row]);
    // at() throws if the row has no such column. The row number is not checked and must be 0..8.
    tokens.at(column) = token;
    std::string line;
    for (std::size_t i = 0; i < tokens.size(); ++i) line += (i ? " " : "") + tokens[i];
    rows[8 - row] = line;
}

std::vector<std::string> gridWithMove() {
    std::vector<std::string> rows = quietGrid();
    setCell(rows, 8, 8, "N0W");
    return rows;
}

// Moving the N4 at (2, 1) down completes columns 0 to 2 of row 0. winWithPlantedMove() relies on
// these exact cells.
void plantN4Move(std::vector<std::string>& rows) {
    setCell(rows, 0, 0, "N4");
    setCell(rows, 1, 0, "N4");
    setCell(rows, 2, 1, "N4");
}

void BoardTest::SetUp() {
    engine::Director::resetForTests();
    // The play screen's HUD (target icons, moves text) comes from its layout.
    engine::FileUtils::getInstance().setSearchPaths({SUGARLANE_GENERATED_ASSETS});
    engine::CSLoader::getInstance()->purge();
    engine::Director::getInstance()->setAnimationInterval(1.0 / 60.0);
    engine::WallClock::setSeedOverride(7);
    // These globals outlive a test, so a finished game or a score would otherwise carry over into
    // the next one.
    g_GameOver = false;
    g_bInit = false;
    g_nScore = 0;
}

void BoardTest::TearDown() {
    m_screen = nullptr;
    m_scene.reset();
    engine::Director::resetForTests();
    // The pool is emptied last, so that objects still waiting in it after the scene and director
    // are gone don't reach the next test.
    engine::AutoreleasePool::current().clear();
}

GameLayer* BoardTest::start(const TestLevel& level) {
    // Cells start as "0", so a short row leaves the rest of its cells absent, and tokens past the
    // ninth are ignored. Fewer than nine rows make at() throw. The token for (3, 1) comes from
    // rows[7] and lands in entry 12.
    std::vector<std::string> entries(81, "0");
    for (int r = 0; r < 9; ++r) {
        const std::vector<std::string> tokens = tokensOf(level.rows.at(8 - r));
        for (int c = 0; c < 9 && c < int(tokens.size()); ++c) entries[r * 9 + c] = tokens[c];
    }
    std::string boardData;
    for (std::size_t i = 0; i < entries.size(); ++i) boardData += (i ? "," : "") + entries[i];
    g_strLevelInfoString = "[{\"gid\":1,\"move_count\":" + std::to_string(level.moves) + ",\"game_mode\":" + std::to_string(level.mode) +
                           ",\"map_count\":1,\"collect_data\":" + jsonText(level.targets) +
                           ",\"star_point_1\":100000,\"star_point_2\":200000,\"star_point_3\":300000}]";
    g_strMapInfoString = "[{\"gid\":1,\"mid\":1,\"board_data\":" + jsonText(boardData) + ",\"drop_block_prob\":" + jsonText(level.weights) +
                         ",\"road\":" + jsonText(level.road) + ",\"moving\":" + jsonText(level.moving) + ",\"rotation\":" + jsonText(level.rotation) + ",\"drop\":" + jsonText(level.drop) + "}]";
    m_scene = engine::Scene::create();
    m_screen = GameLayer::create(1);
    EXPECT_NE(m_screen, nullptr);
    // The function returns a value, so it can't use ASSERT; callers must expect null.
    if (!m_screen) return nullptr;
    m_scene->addChild(m_screen);
    engine::Director::getInstance()->runWithScene(m_scene);
    return m_screen;
}

GameLayer* BoardTest::startSettled(const TestLevel& level) {
    GameLayer* screen = start(level);
    if (screen) settle();
    return screen;
}

void BoardTest::frames(int n) {
    for (int i = 0; i < n; ++i) engine::Director::getInstance()->mainLoop();
}

// A negative result means the limit ran out first. The ASSERT leaves only this function, so a
// caller carries on after the failure unless it checks for it.
void BoardTest::settle() { ASSERT_GE(BoardDriver::runUntilSettled(60 * 60), 0) << "board did not come to rest"; }

// The target of three N4 is exactly what the planted match removes, so one move wins. The rows are
// taken by value and the caller's grid stays unchanged. Chains are added after the board has come
// to rest.
void BoardTest::startWinnableLevel(std::vector<std::string> rows, std::initializer_list<std::pair<int, int>> chained) {
    plantN4Move(rows);
    TestLevel level{rows};
    level.moves = 5;
    level.targets = "N4:3";
    startSettled(level);
    for (const auto& [column, row] : chained) board().createObject(KIND_CHAIN, pt::CH, board::makePos(column, row));
    settle();  // a piece placed by hand settles with a short wait
}

void BoardTest::winWithPlantedMove() {
    // Direction 2 is down, which takes the N4 at (2, 1) into row 0.
    ASSERT_EQ(BoardDriver::swap(board(), 2, 1, 2), 1);
    ASSERT_GE(BoardDriver::runUntilSettled(60 * 60), 0) << "the level end never came";
    EXPECT_TRUE(m_screen->endDialogOpen);
    EXPECT_TRUE(m_screen->levelWon);
}

std::string BoardTest::code(int kind, int column, int row) {
    const CandyBlock* p = board().getObject(kind, column, row);
    // An empty string stands for a cell without a piece of this kind, so a comparison fails
    // cleanly there instead of reading through null.
    return p ? candyInfo(p->m_type).name : "";
}

void BoardTest::playCatalogueWithRandomMoves(const std::string& folder, int minLevels, int swaps) {
    auto read = [&folder](const char* file) {
        std::ifstream in(std::string(SUGARLANE_TEST_DATA) + "/game/fixtures/" + folder + "/" + file);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    // Many moves and a different target keep the levels from ending early. The patterns expect
    // exactly one space after the colon; an entry written otherwise passes through unchanged.
    const std::string levels = std::regex_replace(
        std::regex_replace(read("ld.json"), std::regex(R"("move_count": \d+)"), R"("move_count": 999)"),
        std::regex(R"("collect_data": "[^"]*")"), R"("collect_data": "BK1:99")");
    const std::string boards = read("md.json");
    std::vector<int> gids;
    const std::regex gid(R"("gid": (\d+))");
    // The iterator refers to both the text and the pattern, so each must be a named object that
    // outlives the loop.
    for (auto it = std::sregex_iterator(levels.begin(), levels.end(), gid); it != std::sregex_iterator(); ++it)
        gids.push_back(std::stoi((*it)[1]));
    // A file that can't be opened reads as empty text and yields no levels; a positive minimum
    // turns that into a failure.
    ASSERT_GE(int(gids.size()), minLevels);
    for (int level : gids) {
        SCOPED_TRACE(testing::Message() << folder << " level " << level);
        freshBoard();
        g_strLevelInfoString = levels;
        g_strMapInfoString = boards;
        m_scene = engine::Scene::create();
        m_screen = GameLayer::create(level);
        ASSERT_NE(m_screen, nullptr);
        m_scene->addChild(m_screen);
        engine::Director::getInstance()->runWithScene(m_scene);
        // Seeding with the level number repeats the same picks on each run, so a failing swap can
        // be replayed.
        std::mt19937 pick{unsigned(level)};
        for (int swap = 0; swap < swaps && !m_screen->endDialogOpen; ++swap) {
            ASSERT_GE(BoardDriver::runUntilSettled(20 * 60), 0) << "not at rest after swap " << swap;
            GameBoard& b = board();
            std::vector<std::array<int, 3>> legal;
            // Trying only up and right covers each pair of neighbouring cells once.
            for (int i = 0; i < 81; ++i)
                for (int direction : {1, 4}) {
                    if (!b.getObject(KIND_CANDY, board::posOfIndex(i))) continue;
                    // Cleared before each probe, and once more after the loop, so that no group
                    // found while probing affects the next probe or the real swap.
                    b.m_matchGroup.clear();
                    if (b.canSwapCandy(board::posOfIndex(i), direction) >= 1) legal.push_back({i % 9, i / 9, direction});
                }
            b.m_matchGroup.clear();
            // Without a legal move there is nothing to pick from, and the modulo below would
            // divide by zero. The frame spent here still uses up one of the swaps.
            if (legal.empty()) {
                engine::Director::getInstance()->mainLoop();  // a shuffle is due
                continue;
            }
            const auto& [column, row, direction] = legal[pick() % legal.size()];
            BoardDriver::swap(b, column, row, direction);
        }
    }
}
