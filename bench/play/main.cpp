// The play screen's heaviest frames, headless on the director's frame clock
// (60 fps, null renderer: the update of a frame, not its drawing). Each
// iteration plays one whole sequence and times every frame of it:
//   BM_BonusPhase: a level won at once with 20 moves left, from the win
//     (found at the board's first rest, untimed) to the end panel: banner,
//     20 stripes, their firing, refills, cascades.
//   BM_TwoColourWipes: two colour wipes swapped on a full 9x9 board, until
//     the board rests again.
// Counters: max_ms and p99_ms over all timed frames, frames per sequence.
// Goal: under 2 ms per frame.

#include <benchmark/benchmark.h>

#include <algorithm>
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
#include "game/level/JsonUtil.h"
#include "game/play/GameLayer.h"

namespace {

// A full board of random candies spawning on the top row; `wipes` puts two
// colour wipes side by side in the middle.
void installLevel(int moves, const std::string& targets, bool wipes) {
    std::string cells;
    for (int i = 0; i < 81; ++i) {
        std::string token = i / 9 == 8 ? "R:G" : "R";
        if (wipes && (i == 4 * 9 + 4 || i == 4 * 9 + 5)) token = "N0W";
        cells += std::string(i ? "," : "") + token;
    }
    g_strLevelInfoString = "[{\"gid\":1,\"move_count\":" + std::to_string(moves) +
                           ",\"game_mode\":0,\"map_count\":1,\"collect_data\":\"" + targets +
                           "\",\"star_point_1\":1000,\"star_point_2\":2000,\"star_point_3\":3000}]";
    g_strMapInfoString = "[{\"gid\":1,\"mid\":1,\"board_data\":\"" + cells +
                         "\",\"drop_block_prob\":\"10,10,10,10,10,10\",\"road\":\"\",\"moving\":\"\",\"rotation\":\"\",\"drop\":\"\"}]";
    JsonUtil::m_mapLd.clear();
}

// Pictures decode as in the game, so that textures are cached as there.
engine::SdlImageDecoder g_decoder;

struct Session {
    engine::Ptr<engine::Scene> scene;
    GameLayer* screen = nullptr;

    Session(long long seed, int moves, const std::string& targets, bool wipes) {
        engine::Director::resetForTests();
        engine::FileUtils::getInstance().setSearchPaths({SUGARLANE_GENERATED_ASSETS});
        engine::Director::getInstance()->setAnimationInterval(1.0 / 60.0);
        engine::Director::getInstance()->setImageDecoder(&g_decoder);
        engine::WallClock::setSeedOverride(seed);
        GameLayer::setLeaveHandler([](bool) {});
        installLevel(moves, targets, wipes);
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
        auto session = std::make_unique<Session>(seed++, 20, "N1:0", false);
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

void BM_TwoColourWipes(benchmark::State& state) {
    std::vector<double> frameMs;
    long sequences = 0;
    long long seed = 1;
    for (auto _ : state) {
        state.PauseTiming();
        auto session = std::make_unique<Session>(seed++, 50, "N1:100000", true);
        if (!session->screen || BoardDriver::runUntilSettled(60 * 60) < 0) {
            state.SkipWithError("board did not come to rest after set-up");
            break;
        }
        GameBoard& board = *session->screen->currentBoard;
        const int code = BoardDriver::swap(board, 4, 4, 4);
        state.ResumeTiming();
        // A frame to start the swap, then until the board rests again.
        const bool rested = timeFrames(frameMs, 60 * 60, [&, first = true]() mutable {
            if (first) return first = false;
            return BoardDriver::isSettled(session->screen->currentBoard);
        });
        state.PauseTiming();
        if (code != 3) state.counters["swap_code"] = code;  // 3: the combination was accepted
        if (!rested) {
            state.SkipWithError("board did not come to rest after the wipes");
            break;
        }
        ++sequences;
        session.reset();
        state.ResumeTiming();
    }
    report(state, frameMs, sequences);
}
BENCHMARK(BM_TwoColourWipes)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
