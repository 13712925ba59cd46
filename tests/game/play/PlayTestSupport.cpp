/*
 * Puts the play screen on a headless director for each test and takes it down again afterwards. A
 * test describes levels as plain structs; these become the JSON catalogue texts held in globals,
 * and opening a level then builds the scene from them and runs it. Game time passes only when a
 * test runs frames, at sixty to the second. Because much of the state is global, setup and
 * teardown must mirror each other.
 */
#include "PlayTestSupport.h"

#include <unistd.h>

#include <cstdio>

#include "engine/base/Clock.h"
#include "engine/director/Director.h"
#include "engine/layout/CSLoader.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SettingsStore.h"
#include "game/app/GameApp.h"
#include "game/board/BoardDriver.h"
#include "game/catalogue/GameGlobals.h"
#include "game/level/JsonUtil.h"

namespace play_testing {

namespace {

// Nothing is escaped, so the text must hold no quotes or backslashes.
std::string jsonQuoted(const std::string& s) { return "\"" + s + "\""; }

}  // namespace

std::vector<std::string> winnableBoard() {
    std::vector<std::string> board(81);
    // Neighbours differ by one step along a row and by two along a column, so no two touching
    // cells are alike. Cell (2, 1) is i = 11: (2 + 2) % 4 + 1 gives N1.
    for (int i = 0; i < 81; ++i) board[i] = "N" + std::to_string((i % 9 + 2 * (i / 9)) % 4 + 1);
    setToken(board, 3, 0, "N1");  // row 0: N1 N2 N3 N1 N1 ...; (2, 1) holds N1
    return board;
}

void setToken(std::vector<std::string>& board, int column, int row, const std::string& token) {
    // Cells run row by row: (2, 1) is index 11. An index past the end throws.
    board.at(static_cast<std::size_t>(row * 9 + column)) = token;
}

void setCatalogue(const std::vector<PlayLevel>& levels) {
    std::string ld = "[", md = "[";
    for (const PlayLevel& l : levels) {
        // A size above 1 means an entry already follows the opening bracket, so a comma is due.
        if (ld.size() > 1) ld += ",";
        ld += "{\"gid\":" + std::to_string(l.level) + ",\"move_count\":" + std::to_string(l.moves) +
              ",\"game_mode\":0,\"map_count\":" + std::to_string(l.boards.size()) + ",\"collect_data\":" + jsonQuoted(l.targets) +
              ",\"star_point_1\":" + std::to_string(l.stars[0]) + ",\"star_point_2\":" + std::to_string(l.stars[1]) +
              ",\"star_point_3\":" + std::to_string(l.stars[2]) + "}";
        for (std::size_t b = 0; b < l.boards.size(); ++b) {
            std::string data;
            for (std::size_t i = 0; i < l.boards[b].size(); ++i) data += (i ? "," : "") + l.boards[b][i];
            if (md.size() > 1) md += ",";
            // Boards are numbered from 1 within their level, in the order the test lists them.
            md += "{\"gid\":" + std::to_string(l.level) + ",\"mid\":" + std::to_string(b + 1) + ",\"board_data\":" + jsonQuoted(data) +
                  ",\"drop_block_prob\":\"10,10,10,10,0,0\",\"road\":\"\",\"moving\":\"\",\"rotation\":\"\",\"drop\":\"\"}";
        }
    }
    g_strLevelInfoString = ld + "]";
    g_strMapInfoString = md + "]";
    // Emptied with each new catalogue, so that no entry from an earlier one outlives its text.
    JsonUtil::m_mapLd.clear();
}

void PlayTest::SetUp() {
    engine::Director::resetForTests();
    engine::Director::getInstance()->setAnimationInterval(1.0 / 60.0);
    engine::Director::getInstance()->setImageDecoder(&m_decoder);
    setWindow(1024, 576);
    engine::WallClock::setSeedOverride(7);
    // Must be read before the next line replaces them; TearDown puts them back.
    m_savedSearchPaths = engine::FileUtils::getInstance().getSearchPaths();
    engine::FileUtils::getInstance().setSearchPaths({SUGARLANE_GENERATED_ASSETS});
    engine::CSLoader::getInstance()->purge();  // a layout missed on another search path is kept as missing
    g_GameOver = false;
    g_GamePause = false;
    g_bInit = false;
    g_nScore = 0;
    m_host.clear();
    ZuBridge::setHost(&m_host);
    GameLayer::setLeaveHandler([this](int layer) { m_leaves.push_back(layer); });
    std::remove(storeFile().c_str());
    engine::SettingsStore::getInstance().open(storeFile());
}

std::string PlayTest::storeFile() {
    // The process id keeps parallel runs apart. Tests within one process share the name, hence the
    // removal both before opening and after closing.
    return ::testing::TempDir() + "sugarlane_play_" + std::to_string(::getpid()) + ".db";
}

void PlayTest::TearDown() {
    m_screen = nullptr;
    m_scene.reset();
    engine::Director::resetForTests();
    engine::AutoreleasePool::current().clear();
    // The handler captures this fixture, so it must go before the fixture does.
    GameLayer::setLeaveHandler(nullptr);
    ZuBridge::setHost(nullptr);
    engine::FileUtils::getInstance().setSearchPaths(m_savedSearchPaths);
    engine::SettingsStore::getInstance().close();
    std::remove(storeFile().c_str());
    // A level won at the top of the map leaves the map's unlock flag set for
    // the map it would return to; the next test starts as a fresh run does.
    g_bTopLevelSuccess = false;
}

GameLayer* PlayTest::open(const PlayLevel& level) { return open(std::vector<PlayLevel>{level}, level.level); }

GameLayer* PlayTest::open(const std::vector<PlayLevel>& levels, int level) {
    setCatalogue(levels);
    g_nLevelIndex = level;
    m_scene = GameLayer::scene();
    if (!m_scene) return nullptr;
    engine::Director::getInstance()->runWithScene(m_scene);
    m_screen = GameLayer::getInstance();
    return m_screen;
}

GameLayer* PlayTest::openSettled(const PlayLevel& level) {
    if (!open(level)) return nullptr;
    settle();
    return m_screen;
}

void PlayTest::setWindow(int w, int h) {
    engine::Director::getInstance()->setFrameSize(w, h);
    GameApp::fitDesignResolution(w, h);
}

void PlayTest::frames(int n) {
    for (int i = 0; i < n; ++i) engine::Director::getInstance()->mainLoop();
}

void PlayTest::settle(float seconds) {
    const int frameCount = static_cast<int>(seconds * 60.f);
    // A failed ASSERT leaves only this function: the test is marked failed, but openSettled still
    // returns its screen. The default 60 seconds allow 3600 frames.
    ASSERT_GE(BoardDriver::runUntilSettled(frameCount), 0) << "the play screen did not settle in " << seconds << " s";
}

int PlayTest::swapToWin() { return BoardDriver::swap(board(), kWinColumn, kWinRow, kWinDirection); }

}  // namespace play_testing
