// Per-frame cost of a busy scene: 5,000 sprites, each running a repeating
// sequence (eased move, scale, fade, delay, call). "Update" is the scheduler
// with the action manager; "DrawList" is the walk and the vertex build;
// "Frame" is a whole Director::mainLoop() with a rasterising (but not
// drawing) renderer, i.e. both together plus the pool drain.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/actions/Actions.h"
#include "engine/director/Director.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scheduler/Scheduler.h"

#include <algorithm>
#include <vector>

// Counts heap allocations, so each figure also says how many a frame makes
// (a steady scene should make none).
namespace {
std::atomic<long> g_allocations{0};
}

// GCC pairs the replaced new with the library's delete when it inlines them
// and warns; both sides here use malloc/free.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    ++g_allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace engine;

// Reports allocations per iteration of the timed loop.
class AllocationCounter {
public:
    explicit AllocationCounter(benchmark::State& state) : m_state(state), m_start(g_allocations.load()) {}
    ~AllocationCounter() {
        const double iterations = double(std::max<benchmark::IterationCount>(1, m_state.iterations()));
        m_state.counters["allocs_per_frame"] = double(g_allocations.load() - m_start) / iterations;
    }

private:
    benchmark::State& m_state;
    long m_start;
};

constexpr int kSprites = 5000;

class CountingRenderer : public Renderer {
public:
    Ptr<Texture> createTexture(const Image& image, const std::string& key) override {
        return makeRef<Texture>(image.width, image.height, nullptr, key);
    }
    bool render(const DrawList&, Size, Color4B) override { return true; }
};

struct BusyScene {
    CountingRenderer renderer;
    Ptr<Texture> texture = makeRef<Texture>(128, 128, nullptr, "candy");
    long calls = 0;

    BusyScene() {
        Director::resetForTests();
        Director* director = Director::getInstance();
        director->setRenderer(&renderer);
        director->setDesignResolutionSize(1024.f, 576.f, ResolutionPolicy::FIXED_HEIGHT);
        Scene* scene = Scene::create();
        director->runWithScene(scene);
        for (int i = 0; i < kSprites; ++i) {
            Sprite* s = Sprite::createWithTexture(texture);
            s->setPosition(float(i % 100) * 10.f, float(i / 100) * 10.f);
            s->setRotation(float(i % 360));
            scene->addChild(s, i % 7);
            const float d = 0.2f + float(i % 10) * 0.05f;
            s->runAction(RepeatForever::create(Sequence::create(
                EaseInOut::create(MoveBy::create(d, Vec2(20.f, 10.f)), 2.f), ScaleTo::create(d, 1.2f),
                FadeTo::create(d, 128), DelayTime::create(0.1f), CallFunc::create([this] { ++calls; }),
                MoveBy::create(d, Vec2(-20.f, -10.f)), ScaleTo::create(d, 1.f), FadeTo::create(d, 255))));
        }
        director->mainLoop();  // settle: pool drained, first draw list built
    }
    ~BusyScene() { Director::resetForTests(); }
};

void BM_UpdateActions(benchmark::State& state) {
    BusyScene busy;
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    AllocationCounter allocations(state);
    for (auto _ : state) scheduler->update(1.f / 60.f);
    state.SetLabel("5000 sprites, scheduler + actions, per frame");
}
BENCHMARK(BM_UpdateActions)->Unit(benchmark::kMicrosecond);

void BM_BuildDrawList(benchmark::State& state) {
    BusyScene busy;
    Director* director = Director::getInstance();
    AllocationCounter allocations(state);
    for (auto _ : state) {
        director->buildDrawList();
        benchmark::DoNotOptimize(director->getDrawList().vertices().data());
    }
    state.SetLabel("5000 sprites, walk + vertices, per frame");
}
BENCHMARK(BM_BuildDrawList)->Unit(benchmark::kMicrosecond);

void BM_WholeFrame(benchmark::State& state) {
    BusyScene busy;
    Director* director = Director::getInstance();
    AllocationCounter allocations(state);
    for (auto _ : state) director->mainLoop();
    state.SetLabel("5000 sprites, Director::mainLoop (update + draw list), per frame");
}
BENCHMARK(BM_WholeFrame)->Unit(benchmark::kMicrosecond);

// The board's pattern in a simulation-only run: pieces get a fresh eased move
// and a call, the frames run until every move has ended. Reported per move
// (creation, stepping, completion and the pool drain included).
void BM_ShortMoves(benchmark::State& state) {
    Director::resetForTests();
    Director* director = Director::getInstance();
    Scene* scene = Scene::create();
    director->runWithScene(scene);
    constexpr int kPieces = 81;
    std::vector<Node*> pieces;
    for (int i = 0; i < kPieces; ++i) {
        Sprite* s = Sprite::create();
        scene->addChild(s);
        pieces.push_back(s);
    }
    director->mainLoop();
    long landed = 0;
    for (auto _ : state) {
        for (int i = 0; i < kPieces; ++i) {
            Node* piece = pieces[std::size_t(i)];
            piece->runAction(Sequence::create(
                EaseInOut::create(MoveTo::create(0.2f, Vec2(float(i) * 128.f, float(landed % 9) * 128.f)), 2.f),
                CallFunc::create([&landed] { ++landed; })));
        }
        for (int frame = 0; frame < 12; ++frame) director->mainLoop();
    }
    state.SetItemsProcessed(state.iterations() * kPieces);
    state.SetLabel("81 pieces x 0.2 s eased move + call, headless; items = moves");
    Director::resetForTests();
}
BENCHMARK(BM_ShortMoves)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
