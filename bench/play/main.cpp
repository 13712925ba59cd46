// The play screen's heaviest frames, headless on the director's frame clock
// (60 fps, null renderer). A timed frame is the frame's update plus the
// build of its draw list (the walk and the vertices a window would draw),
// not the rasterising. Each iteration plays one whole sequence and times
// every frame of it:
//   BM_BonusPhase: a level won at once with 20 moves left, from the win
//     (found at the board's first rest, untimed) to the end panel: banner,
//     20 stripes, their firing, refills, cascades.
//   BM_TwoColourWipes: two colour wipes swapped on a full 9x9 board, until
//     the board rests again.
//   BM_TwoWipesOnBlockers: the same on a board with a two-layer floor under
//     every candy, a row of covers and a row of sandwich blocks: bursts, ice
//     pieces, masks and sandwiches play together.
//   BM_WipeWithStripe: a colour wipe swapped with a stripe of the board's
//     most frequent colour: trails to every candy of it, then their beams.
// Counters: max_ms and p99_ms over all timed frames, frames per sequence.
// Goal: under 2 ms per frame.
//
//   BM_MemoryRun (one iteration): 2,000 random legal moves on one play
//     screen with a large move budget, a wipe and a stripe planted every 20
//     moves; at each quiet board the scene's node count and the effect pool
//     are sampled, and resident memory at moves 100 and 2,000. Counters:
//     nodes_100, nodes_1000, nodes_2000, nodes_min and nodes_max (from move
//     100 on), pool_min, pool_max, rss_growth_kb (move 100 to move 2,000).

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/backends/sdl/SdlImageDecoder.h"
#include "engine/base/Clock.h"
#include "engine/base/Ref.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Scene.h"
#include "game/board/BoardDriver.h"
#include "game/board/GameBoard.h"
#include "game/catalogue/GameGlobals.h"
#include "game/catalogue/PieceTypes.h"
#include "game/effects/AnimationManager.h"
#include "game/level/JsonUtil.h"
#include "game/play/GameLayer.h"

namespace {

// What stands on the board besides random candies.
enum class Board { Plain, TwoWipes, WipesOnBlockers, WipeAndStripe };

// The token of cell i (row i / 9) on a full board spawning on the top row.
std::string cellToken(int i, Board board) {
    const int row = i / 9;
    const bool wipeCell = i == 4 * 9 + 4, besideWipe = i == 4 * 9 + 5;
    std::string token = row == 8 ? "R:G" : "R";
    switch (board) {
        case Board::Plain: break;
        case Board::TwoWipes:
            if (wipeCell || besideWipe) token = "N0W";
            break;
        case Board::WipesOnBlockers:
            if (row == 2) return "O2.3";
            token = wipeCell || besideWipe ? "N0W" : row == 6 ? "O1:R" : token;
            return "B2:" + token;
        case Board::WipeAndStripe:
            // Red is drawn four times as often as each other colour.
            if (wipeCell) token = "N0W";
            if (besideWipe) token = "N1H";
            break;
    }
    return token;
}

// A full board of random candies spawning on the top row, with the extras of `board`.
void installLevel(int moves, const std::string& targets, Board board) {
    std::string cells;
    for (int i = 0; i < 81; ++i) cells += std::string(i ? "," : "") + cellToken(i, board);
    const char* weights = board == Board::WipeAndStripe ? "40,10,10,10,10,10" : "10,10,10,10,10,10";
    g_strLevelInfoString = "[{\"gid\":1,\"move_count\":" + std::to_string(moves) +
                           ",\"game_mode\":0,\"map_count\":1,\"collect_data\":\"" + targets +
                           "\",\"star_point_1\":1000,\"star_point_2\":2000,\"star_point_3\":3000}]";
    g_strMapInfoString = "[{\"gid\":1,\"mid\":1,\"board_data\":\"" + cells +
                         "\",\"drop_block_prob\":\"" + weights + "\",\"road\":\"\",\"moving\":\"\",\"rotation\":\"\",\"drop\":\"\"}]";
    JsonUtil::m_mapLd.clear();
}

// Pictures decode as in the game, so that textures are cached as there.
engine::SdlImageDecoder g_decoder;

struct Session {
    engine::Ptr<engine::Scene> scene;
    GameLayer* screen = nullptr;

    Session(long long seed, int moves, const std::string& targets, Board board) {
        engine::Director::resetForTests();
        engine::FileUtils::getInstance().setSearchPaths({SUGARLANE_GENERATED_ASSETS});
        engine::Director::getInstance()->setAnimationInterval(1.0 / 60.0);
        engine::Director::getInstance()->setImageDecoder(&g_decoder);
        engine::WallClock::setSeedOverride(seed);
        GameLayer::setLeaveHandler([](bool) {});
        installLevel(moves, targets, board);
        g_nLevelIndex = 1;
        scene = GameLayer::scene();
        if (!scene) return;
        engine::Director::getInstance()->runWithScene(scene);
        screen = GameLayer::getInstance();
    }
    ~Session() { engine::Director::resetForTests(); }
};

// Times single frames until `done` holds; false when it never did.
template <class Done>
bool timeFrames(std::vector<double>& frameMs, int maxFrames, Done done) {
    engine::Director* director = engine::Director::getInstance();
    for (int f = 0; f < maxFrames; ++f) {
        if (done()) return true;
        const auto start = std::chrono::steady_clock::now();
        director->mainLoop();
        director->buildDrawList();
        benchmark::DoNotOptimize(director->getDrawList().vertices().data());
        frameMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return done();
}

// Untimed frames until the level is won (the first rest with its target met).
bool runUntilWon(const GameLayer& screen) {
    for (int f = 0; f < 60 * 60 && !screen.isWinPending(); ++f) engine::Director::getInstance()->mainLoop();
    return screen.isWinPending();
}

void report(benchmark::State& state, std::vector<double>& frameMs, long sequences) {
    if (frameMs.empty()) return;
    std::sort(frameMs.begin(), frameMs.end());
    const std::size_t p99 = std::min(frameMs.size() - 1, frameMs.size() * 99 / 100);
    state.counters["max_ms"] = frameMs.back();
    state.counters["p99_ms"] = frameMs[p99];
    state.counters["frames"] = double(frameMs.size()) / double(std::max(1L, sequences));
}

void BM_BonusPhase(benchmark::State& state) {
    std::vector<double> frameMs;
    long sequences = 0;
    long long seed = 1;
    for (auto _ : state) {
        state.PauseTiming();
        // A target of 0 pieces is reached at the first rest: the win comes
        // with all 20 moves left.
        auto session = std::make_unique<Session>(seed++, 20, "N1:0", Board::Plain);
        if (!session->screen || !runUntilWon(*session->screen)) {
            state.SkipWithError("the level did not open and win at its first rest");
            break;
        }
        state.ResumeTiming();
        const bool ended = timeFrames(frameMs, 60 * 60, [&] { return session->screen->endDialogOpen; });
        state.PauseTiming();
        if (!ended || !session->screen->levelWon) {
            state.SkipWithError("the bonus phase did not end in a win");
            break;
        }
        ++sequences;
        session.reset();
        state.ResumeTiming();
    }
    report(state, frameMs, sequences);
}
BENCHMARK(BM_BonusPhase)->Unit(benchmark::kMillisecond)->Iterations(5);

// One swap at (4, 4) to the right on a fresh board of `board`, timed until the board rests.
void runSwapSequences(benchmark::State& state, Board layout) {
    std::vector<double> frameMs;
    long sequences = 0;
    long long seed = 1;
    for (auto _ : state) {
        state.PauseTiming();
        // The set-up clears its own matches and may move a planted special:
        // boards whose swap is not the combination are skipped, untimed.
        std::unique_ptr<Session> session;
        int code = -2;
        for (int attempt = 0; attempt < 20 && code != 3; ++attempt) {
            session.reset();  // one director at a time: the old one is reset first
            session = std::make_unique<Session>(seed++, 50, "N1:100000", layout);
            if (!session->screen || BoardDriver::runUntilSettled(60 * 60) < 0) break;
            code = BoardDriver::swap(*session->screen->currentBoard, 4, 4, 4);
        }
        if (code != 3) {
            state.SkipWithError("no board made the combination");
            break;
        }
        state.ResumeTiming();
        // A frame to start the swap, then until the board rests again.
        const bool rested = timeFrames(frameMs, 60 * 60, [&, first = true]() mutable {
            if (first) return first = false;
            return BoardDriver::isSettled(session->screen->currentBoard);
        });
        state.PauseTiming();
        if (!rested) {
            state.SkipWithError("board did not come to rest after the swap");
            break;
        }
        ++sequences;
        session.reset();
        state.ResumeTiming();
    }
    report(state, frameMs, sequences);
}

void BM_TwoColourWipes(benchmark::State& state) { runSwapSequences(state, Board::TwoWipes); }
BENCHMARK(BM_TwoColourWipes)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_TwoWipesOnBlockers(benchmark::State& state) { runSwapSequences(state, Board::WipesOnBlockers); }
BENCHMARK(BM_TwoWipesOnBlockers)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_WipeWithStripe(benchmark::State& state) { runSwapSequences(state, Board::WipeAndStripe); }
BENCHMARK(BM_WipeWithStripe)->Unit(benchmark::kMillisecond)->Iterations(5);

// ---- the memory run ---------------------------------------------------------


long residentKb() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// A random accepted swap (a match or a combination), or false when none is left.
bool randomLegalSwap(GameBoard& board, int& column, int& row, int& direction) {
    struct Move {
        int column, row, direction;
    };
    std::vector<Move> moves;
    for (int i = 0; i < 81; ++i) {
        const int pos = board::posOfIndex(i);
        if (!board.getObject(KIND_CANDY, pos)) continue;
        for (int d = 1; d <= 4; ++d)
            if (board.canSwapCandy(pos, d) >= 1) moves.push_back({i % 9, i / 9, d});
    }
    board.m_matchGroup.clear();
    if (moves.empty()) return false;
    const Move m = moves[std::size_t(std::rand()) % moves.size()];
    column = m.column;
    row = m.row;
    direction = m.direction;
    return true;
}

// A wipe and a stripe on two random candies of a quiet board.
void plantSpecials(GameBoard& board) {
    for (const int type : {int(pt::N0W), int(pt::N1H) + 3 * (std::rand() % 6)}) {
        const int pos = board::posOfIndex(std::rand() % 81);
        if (board.getObject(KIND_CANDY, pos)) board.createObject(KIND_CANDY, type, pos);
    }
}

void BM_MemoryRun(benchmark::State& state) {
    constexpr int kMoves = 2000;
    for (auto _ : state) {
        Session session(7, 100000, "N1:100000000", Board::Plain);
        if (!session.screen || BoardDriver::runUntilSettled(60 * 60) < 0) {
            state.SkipWithError("board did not come to rest after set-up");
            break;
        }
        int nodes100 = 0, nodes1000 = 0, nodesMin = 1 << 30, nodesMax = 0, nodesLast = 0, poolMin = 1 << 30, poolMax = 0;
        long rss100 = 0, rssLast = 0;
        for (int move = 1; move <= kMoves; ++move) {
            GameBoard& board = *session.screen->currentBoard;
            if (move % 20 == 0) plantSpecials(board);
            int column = 0, row = 0, direction = 0;
            if (!randomLegalSwap(board, column, row, direction)) {
                state.SkipWithError("no legal move left on a board that should reshuffle");
                break;
            }
            BoardDriver::swap(board, column, row, direction);
            if (BoardDriver::runUntilSettled(60 * 120) < 0) {
                state.SkipWithError("board did not come to rest");
                break;
            }
            const int nodes = engine::countNodes(session.scene.get());
            const int pool = board.m_animManager ? board.m_animManager->poolNodeCount() : 0;
            poolMin = std::min(poolMin, pool);
            poolMax = std::max(poolMax, pool);
            if (move == 100) {
                nodes100 = nodes;
                rss100 = residentKb();
            }
            if (move == 1000) nodes1000 = nodes;
            if (move >= 100) {
                nodesMin = std::min(nodesMin, nodes);
                nodesMax = std::max(nodesMax, nodes);
            }
            nodesLast = nodes;
        }
        rssLast = residentKb();
        state.counters["nodes_100"] = nodes100;
        state.counters["nodes_1000"] = nodes1000;
        state.counters["nodes_2000"] = nodesLast;
        state.counters["nodes_min"] = nodesMin;
        state.counters["nodes_max"] = nodesMax;
        state.counters["pool_min"] = poolMin;
        state.counters["pool_max"] = poolMax;
        state.counters["rss_growth_kb"] = double(rssLast - rss100);
    }
}
BENCHMARK(BM_MemoryRun)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
