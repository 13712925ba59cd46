#include "ShippedLevels.h"

#include <array>
#include <cstdio>
#include <cstdlib>

#include "engine/base/Clock.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "game/board/BoardDriver.h"
#include "game/board/GameBoard.h"
#include "game/catalogue/GameGlobals.h"
#include "game/level/JsonUtil.h"

namespace content_testing {

void loadShippedCatalogue() {
    engine::FileUtils::getInstance().setSearchPaths({std::string(SUGARLANE_SOURCE_DIR) + "/content"});
    initialize();
    JsonUtil::m_mapLd.clear();
}

LevelRun::LevelRun(int level, long long seed) {
    engine::HeadlessHost::Options options;
    options.mode = engine::HeadlessHost::Mode::Simulation;
    m_host = std::make_unique<engine::HeadlessHost>(options);
    engine::WallClock::setSeedOverride(seed);
    std::srand(static_cast<unsigned>(seed));
    g_GameOver = false;
    g_GamePause = false;
    g_nScore = 0;
    GameLayer::setLeaveHandler([](bool) {});
    engine::Director* director = engine::Director::getInstance();
    director->setAnimationInterval(1.0 / kFramesPerSecond);
    m_scene = engine::Scene::create();
    m_screen = GameLayer::create(level);
    if (!m_screen) return;
    m_scene->addChild(m_screen.get());
    director->runWithScene(m_scene.get());
    m_settled = BoardDriver::runUntilSettled(kSettleFrames) >= 0;
}

LevelRun::~LevelRun() {
    m_screen.reset();
    m_scene.reset();
    m_host.reset();  // resets the director
}

GameBoard* LevelRun::board() const { return m_screen ? m_screen->currentBoard : nullptr; }

std::vector<LevelRun::Move> LevelRun::legalMoves() const {
    std::vector<Move> moves;
    GameBoard* b = board();
    if (!b) return moves;
    for (int row = 0; row < 9; ++row) {
        for (int column = 0; column < 9; ++column) {
            for (int direction = 1; direction <= 4; ++direction) {
                const int pos = board::makePos(column, row);
                if (!b->getObject(KIND_CANDY, pos)) continue;
                const int code = b->canSwapCandy(pos, direction);
                const int group = static_cast<int>(b->m_matchGroup.size());
                b->m_matchGroup.clear();
                if (code >= 1) moves.push_back({column, row, direction, code, group});
            }
        }
    }
    return moves;
}

int LevelRun::play(int column, int row, int direction) {
    GameBoard* b = board();
    if (!b) return -2;
    const int code = BoardDriver::swap(*b, column, row, direction);
    if (BoardDriver::runUntilSettled(kSettleFrames) < 0) return -3;
    return code;
}

GreedyResult playGreedy(int level, long long seed) {
    LevelRun run(level, seed);
    GreedyResult result;
    if (!run.screen() || !run.settled()) return result;
    // A move that scored nothing (a snow block pushed up falls back) is not
    // tried again until something else has scored.
    std::vector<std::array<int, 3>> fruitless;
    auto worth = [&](const LevelRun::Move& m) {
        for (const auto& f : fruitless)
            if (f == std::array<int, 3>{m.column, m.row, m.direction}) return -1000;
        return (m.code == 3 ? 20 : 0) + m.groupSize * 2 - m.row / 3;
    };
    for (int guard = 0; guard < 200 && !BoardDriver::isEnded(); ++guard) {
        const auto moves = run.legalMoves();
        if (moves.empty()) break;
        const LevelRun::Move* best = &moves.front();
        for (const auto& m : moves)
            if (worth(m) > worth(*best)) best = &m;
        const int before = g_nScore;
        const int code = run.play(best->column, best->row, best->direction);
        if (std::getenv("SUGARLANE_GREEDY_TRACE"))
            std::printf("  move %d,%d,%d code %d group %d -> %d (score %d, moves %d)\n", best->column, best->row, best->direction, best->code,
                        best->groupSize, code, g_nScore, run.screen()->movesLeft);
        if (code == -3) break;
        if (g_nScore == before) fruitless.push_back({best->column, best->row, best->direction});
        else fruitless.clear();
    }
    GameLayer* screen = run.screen();
    result.won = screen->levelWon;
    result.movesLeft = screen->movesLeft;
    result.score = g_nScore;
    result.stars = screen->starsEarned;
    return result;
}

}  // namespace content_testing
