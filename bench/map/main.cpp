// The level map, headless on the director's frame clock (60 fps) with the
// software renderer, the image decoder and the font rasteriser of the
// screenshots host: pictures are decoded and uploaded, labels rasterised. A
// timed frame is the frame's update with its draw list (built by the frame
// loop, since the renderer rasterises), not the rasterising.
//   BM_OpenMap: from LevelLayer::scene() to the end of the first frame,
//     every picture decoded afresh (a new director each time). Counters:
//     nodes and texture_kb of the opened map.
//   BM_FlingWholeMap/W/H: every level open, the view flung from level 1 to
//     the top of the map (level 2,100) and back at 7,200 units a second, in
//     a window of W by H pixels: each frame moves the content through the
//     scroll view (its callback recycles and renumbers the segments), runs
//     the actions and builds the draw list. Counters: max_ms and p99_ms of
//     the frames, frames per fling, and the scene's node count and texture
//     bytes at level 1, at the top and back at level 1.
// Goals: opening under 100 ms; a fling frame under 2 ms at the maximum and
// the 99th percentile; nodes and texture bytes the same at both ends.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/backends/headless/HeadlessHost.h"
#include "engine/base/Clock.h"
#include "engine/base/Ref.h"
#include "engine/director/Director.h"
#include "engine/layout/CSLoader.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ScrollView.h"
#include "game/app/GameApp.h"
#include "game/catalogue/GameGlobals.h"
#include "game/level/JsonUtil.h"
#include "game/screens/LevelLayer.h"

namespace {

constexpr float kFlingUnitsPerFrame = 120.f;  // 7,200 units a second


double textureKb() { return double(engine::Director::getInstance()->getTextureCache()->getTotalBytes()) / 1024.0; }

// A screenshots host (decoder, fonts, software renderer), the game's
// progress in memory with every level open, the map's art on the search path.
struct Session {
    std::unique_ptr<engine::HeadlessHost> host;
    std::unique_ptr<GameApp> app;
    engine::Ptr<engine::Scene> scene;
    LevelLayer* map = nullptr;

    Session(int width, int height, int open) {
        engine::HeadlessHost::Options options;
        options.width = width;
        options.height = height;
        host = std::make_unique<engine::HeadlessHost>(options);
        engine::FileUtils::getInstance().setSearchPaths({SUGARLANE_GENERATED_ASSETS, SUGARLANE_CONTENT_DIR});
        engine::CSLoader::getInstance()->purge();
        engine::Director::getInstance()->setAnimationInterval(1.0 / 60.0);
        GameApp::fitDesignResolution(width, height);
        engine::SettingsStore::getInstance().open("");
        app = std::make_unique<GameApp>();
        g_App = app.get();
        app->loadSetting();
        g_nAvailableLevelIndex = open;
        g_nLevelIndex = 1;
        JsonUtil::LoadLevelInfo();
    }
    void openMap() {
        scene = LevelLayer::scene();
        engine::Director::getInstance()->runWithScene(scene.get());
        map = dynamic_cast<LevelLayer*>(scene->getChildByTag(LEVEL_LAYER_TAG));
        engine::Director::getInstance()->mainLoop();
    }
    ~Session() {
        scene.reset();
        host.reset();
        app.reset();
        g_App = nullptr;
    }
};

void BM_OpenMap(benchmark::State& state) {
    double nodes = 0, kb = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto session = std::make_unique<Session>(1024, 576, 2100);
        state.ResumeTiming();
        session->openMap();
        state.PauseTiming();
        if (!session->map) {
            state.SkipWithError("the map did not open (are the generated assets built?)");
            break;
        }
        nodes = engine::countNodes(session->scene.get());
        kb = textureKb();
        session.reset();
        state.ResumeTiming();
    }
    state.counters["nodes"] = nodes;
    state.counters["texture_kb"] = kb;
}
BENCHMARK(BM_OpenMap)->Unit(benchmark::kMillisecond)->Iterations(10);

// Moves the view by `dy` a frame until `done`, timing each frame.
template <class Done>
void fling(engine::ui::ScrollView* view, float dy, std::vector<double>& frameMs, Done done) {
    engine::Director* director = engine::Director::getInstance();
    for (int f = 0; f < 100000 && !done(); ++f) {
        const auto start = std::chrono::steady_clock::now();
        view->setContentOffset(view->getContentOffset() - engine::Vec2(0.f, dy), false);
        director->mainLoop();
        benchmark::DoNotOptimize(director->getDrawList().vertices().data());
        frameMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
}

void BM_FlingWholeMap(benchmark::State& state) {
    const int width = int(state.range(0)), height = int(state.range(1));
    std::vector<double> frameMs;
    long flings = 0;
    double nodesLow = 0, nodesTop = 0, nodesBack = 0, kbLow = 0, kbTop = 0, kbBack = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto session = std::make_unique<Session>(width, height, 2100);
        session->openMap();
        if (!session->map) {
            state.SkipWithError("the map did not open (are the generated assets built?)");
            break;
        }
        // The start cover fades out in half a second; the map then holds still.
        for (int f = 0; f < 60; ++f) engine::Director::getInstance()->mainLoop();
        engine::ui::ScrollView* view = session->map->scrollView();
        const auto bottom = [view] { return -view->getContentOffset().y; };
        const float top = view->getContentSize().height - view->getViewSize().height;
        nodesLow = engine::countNodes(session->scene.get());
        kbLow = textureKb();
        state.ResumeTiming();
        fling(view, kFlingUnitsPerFrame, frameMs, [&] { return bottom() >= top - 0.5f; });
        state.PauseTiming();
        nodesTop = engine::countNodes(session->scene.get());
        kbTop = textureKb();
        state.ResumeTiming();
        fling(view, -kFlingUnitsPerFrame, frameMs, [&] { return bottom() <= 0.5f; });
        state.PauseTiming();
        nodesBack = engine::countNodes(session->scene.get());
        kbBack = textureKb();
        ++flings;
        session.reset();
        state.ResumeTiming();
    }
    if (frameMs.empty()) return;
    std::sort(frameMs.begin(), frameMs.end());
    state.counters["max_ms"] = frameMs.back();
    state.counters["p99_ms"] = frameMs[std::min(frameMs.size() - 1, frameMs.size() * 99 / 100)];
    state.counters["frames"] = double(frameMs.size()) / double(std::max(1L, flings));
    state.counters["nodes_1"] = nodesLow;
    state.counters["nodes_2100"] = nodesTop;
    state.counters["nodes_back"] = nodesBack;
    state.counters["texture_kb_1"] = kbLow;
    state.counters["texture_kb_2100"] = kbTop;
    state.counters["texture_kb_back"] = kbBack;
}
BENCHMARK(BM_FlingWholeMap)->Args({1024, 576})->Args({576, 1024})->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
