// Layout costs, with a generated layout shaped like the board's effects: a
// root with kParts animated sprites, each with position, scale, rotation and
// opacity tracks over a 60-frame looping timeline.
//   Parse:     parseLayout of the text (once per file in a run: the loader keeps it).
//   CreateNode: CSLoader::createNode from the kept model (every piece that shows one).
//   Frame:     one Director::mainLoop (simulation only) with kPlaying layouts playing.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/director/Director.h"
#include "engine/layout/CSLoader.h"
#include "engine/layout/LayoutModel.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Scene.h"

namespace {

using namespace engine;

constexpr int kParts = 20;
constexpr int kPlaying = 200;

std::string makeLayoutText() {
    std::string parts;
    for (int i = 0; i < kParts; ++i) {
        const std::string n = std::to_string(i);
        if (i) parts += ",";
        parts += R"({"kind": "sprite", "name": "part)" + n + R"(", "keyframes": {
            "position": [{"frame": 0, "value": [0, 0], "ease": "sineOut"}, {"frame": 30, "value": [)" + n +
                 R"(, 40]}, {"frame": 60, "value": [0, 0]}],
            "scale": [{"frame": 0, "value": 1}, {"frame": 30, "value": 1.5, "ease": "backOut"}, {"frame": 60, "value": 1}],
            "rotation": [{"frame": 0, "value": 0}, {"frame": 60, "value": 360}],
            "opacity": [{"frame": 0, "value": 255}, {"frame": 45, "value": 0}, {"frame": 60, "value": 255}]}})";
    }
    return R"({"format": "sugarlane-layout", "version": 1, "root": {"kind": "node", "name": "root", "children": [)" +
           parts + R"(]}, "timeline": {"frameRate": 60, "animations": [{"name": "loop", "start": 0, "end": 60}]}})";
}

// Writes the layout once into a temporary asset folder on the search path.
struct LayoutFile {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "sugarlane_bench_layouts";
    LayoutFile() {
        std::filesystem::create_directories(dir / "animations");
        std::ofstream(dir / "animations" / "bench.layout.json") << makeLayoutText();
        FileUtils::getInstance().setSearchPaths({dir.string()});
    }
    ~LayoutFile() { std::filesystem::remove_all(dir); }
};

void BM_Parse(benchmark::State& state) {
    const std::string text = makeLayoutText();
    for (auto _ : state) {
        LayoutParseResult result = parseLayout(text);
        benchmark::DoNotOptimize(result.model);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_Parse)->Unit(benchmark::kMicrosecond);

void BM_CreateNode(benchmark::State& state) {
    LayoutFile file;
    Director::resetForTests();
    CSLoader::getInstance()->purge();
    Ptr<Node> first = CSLoader::createNode("animations/bench.csb");  // the one read
    for (auto _ : state) {
        Ptr<Node> node = CSLoader::createNode("animations/bench.csb");
        benchmark::DoNotOptimize(node.get());
        AutoreleasePool::current().clear();
    }
    CSLoader::getInstance()->purge();
}
BENCHMARK(BM_CreateNode)->Unit(benchmark::kMicrosecond);

void BM_FrameWithPlayingTimelines(benchmark::State& state) {
    LayoutFile file;
    Director::resetForTests();
    CSLoader::getInstance()->purge();
    Director* director = Director::getInstance();
    Scene* scene = Scene::create();
    director->runWithScene(scene);
    for (int i = 0; i < kPlaying; ++i) {
        Node* node = CSLoader::createNode("animations/bench.csb");
        ActionTimeline* timeline = CSLoader::createTimeline("animations/bench.csb");
        node->runAction(timeline);
        timeline->play("loop", true);
        scene->addChild(node);
    }
    director->mainLoop();
    for (auto _ : state) director->mainLoop();
    state.counters["tracks_per_frame"] = double(kPlaying * kParts * 4);
    Director::resetForTests();
    CSLoader::getInstance()->purge();
}
BENCHMARK(BM_FrameWithPlayingTimelines)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
