// sugarlane-touchsoak: runs the game headless on one level and feeds it random
// touches through the host's input path (taps and drags anywhere on the
// window, on the board and the HUD alike), now and then the back key and a
// turn of the window between landscape and portrait. Meant for sanitizer
// builds: it checks nothing itself beyond finishing; a fault shows as a crash
// or a sanitizer report. The gestures come from their own generator seeded
// with --seed, so a run is repeatable.
//
//   sugarlane-touchsoak LEVEL [--levels DIR] [--seed N] [--frames N] [--now T]
//       [--record FILE] [--flush-log FILE] [--kill-in-flush N,K]
//
// --record writes the run as an input journal (sugarlane --replay plays it).
// The wall clock starts at --now (default: the time at start) and runs with
// the frames, so a seed and a clock make the run repeatable.
// For the kill trials: --flush-log appends, at each flush of the saved
// progress, a line with every value the flush is to leave in the file, and a
// line when it ends; --kill-in-flush N,K makes the program SIGKILL itself in
// its Nth flush at the Kth write or sync under it (0: before anything is
// written; past the last one: right after the flush ended).
//
// Exit status: 0 done; 1 the game failed to start; 2 a bad argument.

#include <charconv>
#include <csignal>
#include <filesystem>
#include <memory>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/backends/headless/HeadlessHost.h"
#include "engine/input/InputJournal.h"
#include "engine/platform/SettingsStore.h"
#include "game/app/LaunchOverrides.h"
#include "game/app/RunStart.h"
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
    std::fprintf(stderr,
                 "sugarlane-touchsoak: %s\nusage: sugarlane-touchsoak LEVEL [--levels DIR] [--seed N] [--frames N] [--now T] "
                 "[--record FILE] [--flush-log FILE] [--kill-in-flush N,K]\n",
                 why);
    return 2;
}

// The flush log and the aimed kill of the kill trials.
class FlushWatch {
public:
    bool open(const std::string& logPath) {
        if (logPath.empty()) return true;
        m_log.reset(std::fopen(logPath.c_str(), "a"));
        return m_log != nullptr;
    }
    void killIn(long long flush, long long step) {
        m_killFlush = flush;
        m_killStep = step;
    }
    void install() {
        engine::SettingsStore::setFlushObserverForTests(
            [this](engine::SettingsStore::FlushStep step, bool written) { observe(step, written); });
    }
    ~FlushWatch() { engine::SettingsStore::setFlushObserverForTests(nullptr); }

private:
    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    using Step = engine::SettingsStore::FlushStep;

    void observe(Step step, bool written) {
        if (step == Step::Begin) {
            ++m_flush;
            m_step = 0;
            logValues();
            killIfDue();
        } else if (step == Step::End) {
            if (m_log) {
                std::fprintf(m_log.get(), "{\"flush\":%lld,\"end\":true,\"written\":%s}\n", m_flush, written ? "true" : "false");
                std::fflush(m_log.get());
            }
            if (m_flush == m_killFlush) die();
        } else if (m_flush > 0) {
            ++m_step;
            killIfDue();
        }
    }
    // Every value the flush is to leave in the file (integers and switches
    // as numbers, bytes in hex), on one line, before anything is written.
    void logValues() {
        if (!m_log) return;
        std::string line = "{\"flush\":" + std::to_string(m_flush) + ",\"values\":{";
        bool first = true;
        for (const auto& [key, v] : engine::SettingsStore::getInstance().values()) {
            line += (first ? "\"" : ",\"") + key + "\":";
            first = false;
            if (v.kind == engine::SettingsStore::Stored::Kind::Bytes) {
                static constexpr char kDigits[] = "0123456789abcdef";
                line += '"';
                for (uint8_t b : v.bytes) line += {kDigits[b >> 4], kDigits[b & 15]};
                line += '"';
            } else {
                line += std::to_string(v.number);
            }
        }
        line += "}}\n";
        std::fputs(line.c_str(), m_log.get());
        std::fflush(m_log.get());
    }
    void killIfDue() {
        if (m_flush == m_killFlush && m_step == m_killStep) die();
    }
    void die() {
        if (m_log) std::fflush(m_log.get());
        std::raise(SIGKILL);
    }

    std::unique_ptr<std::FILE, Closer> m_log;
    long long m_flush = 0;
    long long m_step = 0;
    long long m_killFlush = -1;
    long long m_killStep = -1;
};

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

// The run's start as the input journal's header: the desktop program's
// --replay and the lab's replay start the same game from it.
bool startRecording(const std::string& path, int level, const std::string& levelsDir, int64_t seed, int64_t now,
                    std::string& error) {
    RunStart start;
    start.program = "sugarlane-touchsoak";
    start.seed = seed;
    start.now = now;
    start.level = level;
    start.screen = GameApp::LaunchOptions::Start::Play;
    start.levelsDir = levelsDir.empty() ? std::string() : std::filesystem::absolute(levelsDir).string();
    start.progress = engine::SettingsStore::getInstance().values();
    return engine::journal::startRecording(path, runStartJson(start), error);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage("LEVEL is missing");
    const auto level = parseInt(argv[1]);
    if (!level || *level < 1) return usage("LEVEL must be a level number");
    std::string levelsDir, record, flushLog;
    long long seed = 1;
    long long frames = 20000;
    long long now = engine::WallClock::now();
    FlushWatch watch;
    for (int i = 2; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (i + 1 >= argc) return usage("an option needs a value");
        const std::string_view value = argv[++i];
        if (arg == "--levels") {
            levelsDir = std::string(value);
        } else if (arg == "--record") {
            record = std::string(value);
        } else if (arg == "--flush-log") {
            flushLog = std::string(value);
        } else if (arg == "--kill-in-flush") {
            const auto comma = value.find(',');
            const auto flush = parseInt(value.substr(0, comma));
            const auto step = comma == std::string_view::npos ? std::nullopt : parseInt(value.substr(comma + 1));
            if (!flush || !step || *flush < 1 || *step < 0) return usage("--kill-in-flush needs N,K (flush from 1, step from 0)");
            watch.killIn(*flush, *step);
        } else if (arg == "--seed" || arg == "--frames" || arg == "--now") {
            const auto n = parseInt(value);
            if (!n || *n < 0) return usage("--seed, --frames and --now need a number");
            (arg == "--seed" ? seed : arg == "--frames" ? frames : now) = *n;
        } else {
            return usage("unknown option");
        }
    }
    if (!watch.open(flushLog)) return usage("cannot write the --flush-log file");
    watch.install();

    engine::FileUtils::getInstance().setDefaultSearchPaths(SUGARLANE_GENERATED_ASSETS, SUGARLANE_CONTENT_DIR);
    engine::WallClock::setSeedOverride(seed);
    startClockAt(now);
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
        engine::SimpleAudioEngine::getInstance()->setBackend(
            std::make_unique<engine::NullAudioBackend>(engine::NullAudioBackend::Record::Nothing));
        GameApp app(launch);
        std::string error;
        if (!record.empty() && !startRecording(record, launch.level, levelsDir, seed, now, error)) return usage(error.c_str());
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
        engine::journal::stopRecording();
        engine::Director::resetForTests();
        engine::SimpleAudioEngine::end();
    }
    return status;
}
