// sugarlane-touchsoak: runs the game headless on one level and feeds it random
// touches through the host's input path (taps and drags anywhere on the
// window, on the board and the HUD alike), now and then the back key and a
// turn of the window between landscape and portrait. Meant for sanitizer
// builds: it checks nothing itself beyond finishing; a fault shows as a crash
// or a sanitizer report. The gestures come from their own generator seeded
// with --seed, so a run is repeatable.
//
//   sugarlane-touchsoak LEVEL [--levels DIR] [--seed N] [--frames N]
//
// Exit status: 0 done; 1 the game failed to start; 2 a bad argument.

#include <charconv>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "engine/backends/headless/HeadlessHost.h"
#include "engine/base/Clock.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Scene.h"
#include "game/app/GameApp.h"
#include "game/catalogue/GameGlobals.h"
#include "game/level/JsonUtil.h"

namespace {

std::optional<long long> parseInt(std::string_view text) {
    long long value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

int usage(const char* why) {
    std::fprintf(stderr, "sugarlane-touchsoak: %s\nusage: sugarlane-touchsoak LEVEL [--levels DIR] [--seed N] [--frames N]\n", why);
    return 2;
}

class TouchPlayer {
public:
    TouchPlayer(engine::HeadlessHost& host, unsigned seed) : m_host(host), m_random(seed) {}

    // One gesture, then a pause of game time; returns the frames it used.
    int playOne() {
        const int w = m_width, h = m_height;
        const engine::Vec2 start(float(pick(0, w - 1)), float(pick(0, h - 1)));
        const int kind = pick(0, 99);
        int frames = 0;
        if (kind < 2) {
            m_host.keyPress("Escape");
        } else if (kind < 3) {
            std::swap(m_width, m_height);  // landscape <-> portrait
            m_host.resize(m_width, m_height);
        } else {
            static constexpr float kStep[4][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
            const auto& d = kStep[pick(0, 3)];
            const float length = float(pick(0, 90));
            const bool secondFinger = kind < 8;  // a second touch lands while the first is down
            const engine::Vec2 other(float(pick(0, w - 1)), float(pick(0, h - 1)));
            m_host.touchBegan(0, start);
            if (secondFinger) m_host.touchBegan(1, other);
            frames += step(pick(0, 3));
            if (secondFinger) m_host.touchMoved(1, other + engine::Vec2(40, 0));
            m_host.touchMoved(0, start + engine::Vec2(d[0], d[1]) * (length / 2));
            m_host.touchMoved(0, start + engine::Vec2(d[0], d[1]) * length);
            frames += step(pick(0, 2));
            m_host.touchEnded(0, start + engine::Vec2(d[0], d[1]) * length);
            if (secondFinger) m_host.touchEnded(1, other + engine::Vec2(40, 0));
        }
        return frames + step(pick(1, 90));
    }

private:
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }
    int step(int frames) {
        if (frames > 0) m_host.step(frames);
        return frames;
    }

    engine::HeadlessHost& m_host;
    std::mt19937 m_random;
    int m_width = 1024;
    int m_height = 576;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage("LEVEL is missing");
    const auto level = parseInt(argv[1]);
    if (!level || *level < 1) return usage("LEVEL must be a level number");
    std::string levelsDir;
    long long seed = 1;
    long long frames = 20000;
    for (int i = 2; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (i + 1 >= argc) return usage("an option needs a value");
        const std::string_view value = argv[++i];
        if (arg == "--levels") {
            levelsDir = std::string(value);
        } else if (arg == "--seed" || arg == "--frames") {
            const auto n = parseInt(value);
            if (!n || *n < 0) return usage("--seed and --frames need a number");
            (arg == "--seed" ? seed : frames) = *n;
        } else {
            return usage("unknown option");
        }
    }

    engine::FileUtils::getInstance().setDefaultSearchPaths(SUGARLANE_GENERATED_ASSETS, SUGARLANE_CONTENT_DIR);
    engine::WallClock::setSeedOverride(seed);
    GameApp::LaunchOptions launch;
    launch.level = int(*level);
    if (!levelsDir.empty()) {
        auto texts = readCatalogueFolder(levelsDir);
        if (!texts) return usage("cannot read ld.json and md.json in --levels");
        launch.levelInfoText = std::move(texts->levelInfo);
        launch.mapInfoText = std::move(texts->mapInfo);
    }

    int status = 0;
    {
        engine::HeadlessHost::Options hostOptions;
        hostOptions.mode = engine::HeadlessHost::Mode::Simulation;
        engine::HeadlessHost host(hostOptions);
        GameApp app(launch);
        if (!host.launch(app)) {
            std::fprintf(stderr, "sugarlane-touchsoak: the game failed to start\n");
            status = 1;
        } else {
            TouchPlayer player(host, unsigned(seed));
            long long played = 0;
            int gestures = 0;
            while (played < frames) {
                played += player.playOne();
                ++gestures;
            }
            const engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
            std::printf("level %lld seed %lld: %d gestures in %lld frames, score %d, running scene tag %d\n", *level, seed, gestures,
                        played, g_nScore, scene ? scene->getTag() : -1);
        }
        engine::Director::resetForTests();
    }
    return status;
}
