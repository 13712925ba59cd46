// The first play of an effect decodes its whole MP3 into the mixer's format
// on the main thread (SdlAudioBackend keeps it afterwards). Measured on the
// generated effects: the longest one, the one the board plays most, and the
// button click. Run with SDL_AUDIODRIVER=dummy where there is no sound card.
//   DecodeEffect/<name>: one whole decode, as on the first play.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "engine/backends/sdl/SdlAudioBackend.h"
#include "engine/platform/FileUtils.h"

namespace {

// The search path and the driver are set before the backend opens the mixer.
struct BenchAudio {
    BenchAudio() {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        engine::FileUtils::getInstance().setSearchPaths({SUGARLANE_GENERATED_ASSETS});
    }
    engine::SdlAudioBackend audio;
};

engine::SdlAudioBackend& backend() {
    static BenchAudio bench;
    return bench.audio;
}

void decodeEffect(benchmark::State& state, const std::string& path) {
    engine::SdlAudioBackend::DecodedSound sound;
    if (!backend().decodeWhole(path, sound)) {
        state.SkipWithError(("cannot decode " + path).c_str());
        return;
    }
    for (auto _ : state) {
        backend().decodeWhole(path, sound);
        benchmark::DoNotOptimize(sound.samples.data());
    }
    state.counters["seconds_of_sound"] = double(sound.samples.size()) / sound.channels / sound.rate;
}

}  // namespace

BENCHMARK_CAPTURE(decodeEffect, level_lose_longest, std::string("sounds/level_lose.mp3"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decodeEffect, boss_die, std::string("sounds/boss_die.mp3"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decodeEffect, blast, std::string("sounds/blast.mp3"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decodeEffect, bn_pressed, std::string("sounds/bn_pressed.mp3"))->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
