// Board throughput, headless on the director's frame clock (60 fps).
//   BM_MoveResolved: one matching swap, picked at random among the legal
//     ones, run until the board is quiet again; items/s = moves per second.
//   BM_QuietTick: one frame of a quiet full board.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/base/Ref.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Scene.h"
#include "game/board/BoardDriver.h"
#include "game/board/GameBoard.h"
#include "game/catalogue/GameGlobals.h"
#include "game/level/JsonUtil.h"
#include "game/play/GameLayer.h"

namespace {

// A full 9x9 board of random candies in six colours, spawning on the top
// row, with moves enough for any run and a target nobody reaches.
void installLevel() {
    std::string cells;
    for (int i = 0; i < 81; ++i) cells += std::string(i ? "," : "") + (i / 9 == 8 ? "R:G" : "R");
    g_strLevelInfoString =
        "[{\"gid\":1,\"move_count\":1000000,\"game_mode\":0,\"map_count\":1,\"collect_data\":\"N1:100000000\","
        "\"star_point_1\":1,\"star_point_2\":2,\"star_point_3\":3}]";
    g_strMapInfoString = "[{\"gid\":1,\"mid\":1,\"board_data\":\"" + cells +
                         "\",\"drop_block_prob\":\"10,10,10,10,10,10\",\"road\":\"\",\"moving\":\"\",\"rotation\":\"\",\"drop\":\"\"}]";
}

struct Session {
    engine::Ptr<engine::Scene> scene;
    GameLayer* screen = nullptr;

    explicit Session(long long seed, bool withAssets = false) {
        engine::Director::resetForTests();
        engine::FileUtils::getInstance().setSearchPaths(withAssets ? std::vector<std::string>{SUGARLANE_GENERATED_ASSETS}
                                                                   : std::vector<std::string>{});
        engine::Director::getInstance()->setAnimationInterval(1.0 / 60.0);
        engine::WallClock::setSeedOverride(seed);
        installLevel();
        scene = engine::Scene::create();
        screen = GameLayer::create(1);
        scene->addChild(screen);
        engine::Director::getInstance()->runWithScene(scene);
        BoardDriver::runUntilSettled(60 * 120);
    }
    ~Session() { engine::Director::resetForTests(); }
};

// A random swap that the board accepts with a match (codes 1 and 2), or false.
bool pickMatchingSwap(GameBoard& board, int& column, int& row, int& direction) {
    struct Move {
        int column, row, direction;
    };
    Move moves[81 * 4];
    int n = 0;
    for (int i = 0; i < 81; ++i) {
        const int pos = board::posOfIndex(i);
        if (!board.getObject(KIND_CANDY, pos)) continue;
        for (int d = 1; d <= 4; ++d) {
            const int code = board.canSwapCandy(pos, d);
            if (code == 1 || code == 2) moves[n++] = {i % 9, i / 9, d};
        }
    }
    board.m_matchGroup.clear();
    if (n == 0) return false;
    const Move m = moves[std::rand() % n];
    column = m.column;
    row = m.row;
    direction = m.direction;
    return true;
}

// state.range(0): 1 = the generated layouts and pictures are on the search
// path (layouts load; no picture decoder), 0 = no assets at all.
void BM_MoveResolved(benchmark::State& state) {
    const bool withAssets = state.range(0) != 0;
    auto session = std::make_unique<Session>(1, withAssets);
    long long seed = 1;
    long long frames = 0;
    for (auto _ : state) {
        GameBoard* board = session->screen->currentBoard;
        int column = 0, row = 0, direction = 0;
        if (!pickMatchingSwap(*board, column, row, direction)) {
            // No matching move left (no reshuffle yet): start a fresh board, untimed.
            state.PauseTiming();
            session.reset();
            session = std::make_unique<Session>(++seed, withAssets);
            state.ResumeTiming();
            continue;
        }
        BoardDriver::swap(*board, column, row, direction);
        const int run = BoardDriver::runUntilSettled(60 * 120);
        if (run < 0) {
            state.SkipWithError("board did not come to rest");
            break;
        }
        frames += run;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["frames/move"] = benchmark::Counter(double(frames), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_MoveResolved)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_QuietTick(benchmark::State& state) {
    Session session(5);
    engine::Director* director = engine::Director::getInstance();
    for (auto _ : state) director->mainLoop();
    if (!session.screen->currentBoard->isQuiet()) state.SkipWithError("board was not quiet");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_QuietTick)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
