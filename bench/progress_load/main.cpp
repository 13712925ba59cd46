// Opens a settings store holding a full player's progress (stars and best
// scores of every level, about 4,200 keys) and loads it the way start-up does.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "engine/platform/SettingsStore.h"
#include "game/app/GameApp.h"
#include "game/catalogue/GameGlobals.h"

namespace {

namespace fs = std::filesystem;

// Fills the store through the same singleton the benchmarks use and hands it back closed, so each
// caller opens the file itself. The process id in the directory name keeps two runs side by side
// apart, and remove_all clears what an earlier process with that id left. Level 5, for example,
// stores 5 % 4 = 1 and 5 * 137 = 685.
fs::path writeFullProgress() {
    const fs::path dir = fs::temp_directory_path() / ("sugarlane_progress_bench_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / "settings.db";
    engine::SettingsStore& store = engine::SettingsStore::getInstance();
    store.open(file.string());
    for (int level = 0; level < LEVEL_ARRAY_SIZE; ++level) {
        store.setIntegerForKey("LS" + std::to_string(level), level % 4);
        store.setIntegerForKey("LH" + std::to_string(level), level * 137);
    }
    store.setIntegerForKey("AvailableLevelIndex", LEVEL_COUNT);
    store.flush();
    store.close();
    return file;
}

void BM_OpenAndLoadProgress(benchmark::State& state) {
    const fs::path file = writeFullProgress();
    engine::SettingsStore& store = engine::SettingsStore::getInstance();
    {
        // The inner block destroys the app before the store is closed.
        GameApp app;
        for (auto _ : state) {
            // Timed together with the load, while the benchmark below opens the store once before
            // its loop and times the load alone.
            store.open(file.string());
            app.loadSetting();
            // Keeps the compiler from dropping the loaded value as unused.
            benchmark::DoNotOptimize(g_nHighScore[LEVEL_COUNT]);
        }
    }
    store.close();
    fs::remove_all(file.parent_path());
}
BENCHMARK(BM_OpenAndLoadProgress)->Unit(benchmark::kMillisecond);

void BM_LoadProgressFromOpenStore(benchmark::State& state) {
    const fs::path file = writeFullProgress();
    engine::SettingsStore& store = engine::SettingsStore::getInstance();
    store.open(file.string());
    {
        GameApp app;
        for (auto _ : state) {
            app.loadSetting();
            benchmark::DoNotOptimize(g_nHighScore[LEVEL_COUNT]);
        }
    }
    store.close();
    fs::remove_all(file.parent_path());
}
BENCHMARK(BM_LoadProgressFromOpenStore)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
