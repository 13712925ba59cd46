// sugarlane-memsoak: a long headless session of the whole game, to see that
// memory stays flat. From the level map it opens each level through its
// start dialog, plays it to its end with legal swaps, leaves it through the
// end dialogs back to the map, and now and then opens and closes a dialog of
// the map (the settings panel, a start dialog left unplayed). After every
// level, back on the map, it samples the resident memory, the engine's live
// objects and the texture cache, and prints them as one JSON line.
//
//   sugarlane-memsoak [--levels N] [--seed S] [--levels-dir DIR] [--plot FILE.png]
//
// The levels are 1, 2, ... N (round the catalogue again when it has fewer).
// A summary line on stderr gives the growth after the first 20 levels; --plot
// draws the curves. Exit status: 0 done; 1 the game failed to start or got
// stuck (one line says where); 2 a bad argument.

#include <cairo.h>
#include <malloc.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/backends/headless/HeadlessHost.h"
#include "engine/base/Clock.h"
#include "engine/base/Ref.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "game/app/GameApp.h"
#include "game/app/LaunchOverrides.h"
#include "game/board/BoardDriver.h"
#include "game/board/GameBoard.h"
#include "game/board/PlayScreenLink.h"
#include "game/catalogue/GameGlobals.h"
#include "game/level/JsonUtil.h"
#include "game/level/LevelsData.h"
#include "game/play/GameLayer.h"
#include "game/screens/DialogLayer.h"
#include "game/screens/LevelLayer.h"
#include "game/screens/TargetLayer.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFramesPerSecond = 60;
constexpr int kMaxWaitFrames = 30 * kFramesPerSecond;
constexpr int kMaxSettleFrames = 120 * kFramesPerSecond;
constexpr int kMaxSwaps = 200;
constexpr int kBaselineLevels = 20;  // growth counts from here: caches fill in the first levels
constexpr int64_t kClockStart = 1773144000;

struct Sample {
    int index = 0;  // levels played so far
    int level = 0;
    long long residentKb = 0;
    long long heapKb = 0;  // bytes the allocator has handed out and not had back
    long long liveObjects = 0;
    long long textures = 0;
    long long textureKb = 0;
    int swaps = 0;
    long long frames = 0;
};

std::optional<long long> parseInt(std::string_view text) {
    long long value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

int usage(const std::string& why) {
    std::fprintf(stderr,
                 "sugarlane-memsoak: %s\nusage: sugarlane-memsoak [--levels N] [--seed S] [--levels-dir DIR] [--plot FILE.png]\n",
                 why.c_str());
    return 2;
}

long long residentKb() {
    std::ifstream statm("/proc/self/statm");
    long long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// The level map when it is the running screen, else null.
LevelLayer* runningMap() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    for (engine::Node* child : scene->getChildren())
        if (auto* map = dynamic_cast<LevelLayer*>(child)) return map;
    return nullptr;
}

GameLayer* runningPlayScreen() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    GameLayer* screen = playScreen::get();
    return scene && screen && screen->getParent() == scene ? screen : nullptr;
}

class Session {
public:
    Session(engine::HeadlessHost& host, unsigned seed) : m_host(host), m_random(seed) {}

    // One level from the map and back; false (with `m_where` set) when stuck.
    bool playLevel(int index, int level, Sample& sample) {
        if (!waitForQuietMap()) return stuck("waiting for the map before level " + std::to_string(level));
        if (index % 7 == 0 && !openAndClose([](LevelLayer& map) { map.openSettingLayer(); }))
            return stuck("the map's settings panel");
        if (index % 5 == 0 && !openAndClose([level](LevelLayer& map) {
                map.gotoLevel(level);
                map.onSelectLevelByInt(level);
            }))
            return stuck("a start dialog left unplayed");
        if (!openLevel(level)) return stuck("opening level " + std::to_string(level));
        sample.swaps = playToTheEnd();
        if (sample.swaps < 0) return stuck("playing level " + std::to_string(level));
        if (!leaveToTheMap()) return stuck("leaving level " + std::to_string(level) + " for the map");
        if (!waitForQuietMap()) return stuck("the map after level " + std::to_string(level));
        return true;
    }
    const std::string& where() const { return m_where; }

private:
    bool stuck(std::string where) {
        m_where = std::move(where);
        return false;
    }
    bool stepUntil(const std::function<bool()>& done, int maxFrames = kMaxWaitFrames) {
        for (int frame = 0; frame < maxFrames; ++frame) {
            if (done()) return true;
            m_host.step(1);
        }
        return done();
    }
    // The map running with no dialog over it; a dialog the map opened by
    // itself (a gift of the day) is closed.
    bool waitForQuietMap() {
        return stepUntil([this] {
            LevelLayer* map = runningMap();
            if (!map) return false;
            const std::vector<DialogLayer*> open = openDialogsOn(map);
            if (open.empty()) return engine::Director::getInstance()->isIdle() || m_host.frame() % 30 == 0;
            if (!open.back()->isClosing()) open.back()->press("btnClose");
            return false;
        });
    }
    DialogLayer* topDialog(engine::Node* screen) {
        const std::vector<DialogLayer*> open = openDialogsOn(screen);
        return open.empty() ? nullptr : open.back();
    }
    bool pressOnTop(engine::Node* screen, const char* name) {
        DialogLayer* top = topDialog(screen);
        return top && !top->isClosing() && top->press(name);
    }
    bool dialogOpen(engine::Node* screen) {
        DialogLayer* top = topDialog(screen);
        return top && !top->isClosing();
    }
    // Opens a dialog on the map, lets it stand half a second and closes it.
    bool openAndClose(const std::function<void(LevelLayer&)>& open) {
        LevelLayer* map = runningMap();
        open(*map);
        if (!stepUntil([&] { return dialogOpen(map); })) return false;
        m_host.step(kFramesPerSecond / 2);
        pressOnTop(map, "btnClose");
        return stepUntil([&] { return openDialogsOn(map).empty(); });
    }
    bool openLevel(int level) {
        LevelLayer* map = runningMap();
        map->gotoLevel(level);
        map->onSelectLevelByInt(level);
        if (!stepUntil([&] { return map->getChildByTag(TargetLayer::TAG) && dialogOpen(map); })) return false;
        m_host.step(kFramesPerSecond / 2);
        if (!pressOnTop(map, "btnPlay")) return false;
        return stepUntil([] { return runningPlayScreen() && BoardDriver::currentBoard(); }, kMaxSettleFrames);
    }
    // A random swap the board takes now, tried in a shuffled order of cells
    // and directions; false when the board offers none.
    bool playOneSwap(GameBoard& board) {
        std::vector<int> order(board::GRID_SIZE * board::GRID_SIZE * 4);
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = int(i);
        std::shuffle(order.begin(), order.end(), m_random);
        for (int code : order) {
            const int pos = board::posOfIndex(code / 4), direction = 1 + code % 4;
            if (!board.getObject(KIND_CANDY, pos)) continue;
            board.m_matchGroup.clear();
            const int result = board.canSwapCandy(pos, direction);
            board.m_matchGroup.clear();
            if (result < 1) continue;
            BoardDriver::swapByTouch(board, board::posColumn(pos), board::posRow(pos), direction);
            return true;
        }
        return false;
    }
    // Swaps until the level ends; the swaps played, or -1 when stuck.
    int playToTheEnd() {
        int swaps = 0;
        while (swaps < kMaxSwaps) {
            if (BoardDriver::runUntilSettled(kMaxSettleFrames) < 0) return -1;
            if (BoardDriver::isEnded()) return swaps;
            GameBoard* board = BoardDriver::currentBoard();
            if (!board) return -1;
            if (playOneSwap(*board)) ++swaps;
            else m_host.step(kFramesPerSecond);  // the board shuffles itself or fails the level
        }
        return -1;
    }
    // The end dialogs' close buttons lead back to the map (a continue offer
    // is declined first).
    bool leaveToTheMap() {
        for (int turn = 0; turn < 60 && !runningMap(); ++turn) {
            if (GameLayer* screen = runningPlayScreen()) pressOnTop(screen, "btnClose");
            m_host.step(kFramesPerSecond / 2);
        }
        return stepUntil([] { return runningMap() != nullptr; }, kMaxSettleFrames);
    }

    engine::HeadlessHost& m_host;
    std::mt19937 m_random;
    std::string m_where;
};

Sample sampleNow(int index, int level) {
    // Memory freed but kept by the allocator is not the game's: hand it back first.
    malloc_trim(0);
    Sample s;
    s.index = index;
    s.level = level;
    s.residentKb = residentKb();
    s.heapKb = (long long)(mallinfo2().uordblks / 1024);
    s.liveObjects = engine::Ref::liveCount();
    const engine::TextureCache* textures = engine::Director::getInstance()->getTextureCache();
    s.textures = textures ? (long long)textures->getTextureCount() : 0;
    s.textureKb = textures ? (long long)(textures->getTotalBytes() / 1024) : 0;
    s.frames = (long long)engine::Director::getInstance()->getTotalFrames();
    return s;
}

void printSample(const Sample& s) {
    std::printf("{\"index\":%d,\"level\":%d,\"residentKb\":%lld,\"heapKb\":%lld,\"liveObjects\":%lld,\"textures\":%lld,\"textureKb\":%lld,"
                "\"swaps\":%d,\"frames\":%lld}\n",
                s.index, s.level, s.residentKb, s.heapKb, s.liveObjects, s.textures, s.textureKb, s.swaps, s.frames);
    std::fflush(stdout);
}

// Resident memory (MB, left axis) and live objects (thousands, right
// axis) against the levels played; the baseline level is marked.
bool plot(const std::vector<Sample>& samples, const std::string& path) {
    if (samples.size() < 2) return false;
    constexpr int W = 900, H = 420, L = 70, R = 80, T = 40, B = 50;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W, H);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    // Both axes start at zero, so that a flat curve looks flat; the objects'
    // axis is twice their largest count, keeping the two curves apart.
    auto range = [&](auto get, double headroom, double& lo, double& hi) {
        lo = 0.0;
        hi = get(samples.front());
        for (const Sample& s : samples) hi = std::max(hi, get(s));
        hi = std::max(hi * headroom, 1.0);
    };
    auto mb = [](const Sample& s) { return double(s.residentKb) / 1024.0; };
    auto objects = [](const Sample& s) { return double(s.liveObjects) / 1000.0; };
    double mbLo, mbHi, objLo, objHi;
    range(mb, 1.25, mbLo, mbHi);
    range(objects, 2.0, objLo, objHi);
    const double n = double(samples.back().index);
    auto x = [&](double index) { return L + (W - L - R) * (index / n); };
    auto y = [&](double v, double lo, double hi) { return H - B - (H - T - B) * ((v - lo) / (hi - lo)); };
    cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
    cairo_set_line_width(cr, 1);
    cairo_rectangle(cr, L, T, W - L - R, H - T - B);
    cairo_stroke(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 12);
    char text[96];
    for (int k = 0; k <= 4; ++k) {
        const double f = k / 4.0;
        std::snprintf(text, sizeof text, "%.1f", mbLo + (mbHi - mbLo) * f);
        cairo_move_to(cr, 8, y(mbLo + (mbHi - mbLo) * f, mbLo, mbHi) + 4);
        cairo_show_text(cr, text);
        std::snprintf(text, sizeof text, "%.1f", objLo + (objHi - objLo) * f);
        cairo_move_to(cr, W - R + 8, y(objLo + (objHi - objLo) * f, objLo, objHi) + 4);
        cairo_show_text(cr, text);
        std::snprintf(text, sizeof text, "%.0f", n * f);
        cairo_move_to(cr, x(n * f) - 10, H - B + 18);
        cairo_show_text(cr, text);
    }
    cairo_move_to(cr, L, H - 12);
    cairo_show_text(cr, "levels opened, played and left (map and dialogs in between)");
    cairo_set_source_rgb(cr, 0.1, 0.3, 0.8);
    cairo_move_to(cr, L, 24);
    cairo_show_text(cr, "resident memory, MB (left)");
    cairo_set_source_rgb(cr, 0.85, 0.35, 0.1);
    cairo_move_to(cr, L + 260, 24);
    cairo_show_text(cr, "live engine objects, thousands (right)");
    auto curve = [&](auto get, double lo, double hi, double r, double g, double b) {
        cairo_set_source_rgb(cr, r, g, b);
        cairo_set_line_width(cr, 1.5);
        cairo_move_to(cr, x(samples.front().index), y(get(samples.front()), lo, hi));
        for (const Sample& s : samples) cairo_line_to(cr, x(s.index), y(get(s), lo, hi));
        cairo_stroke(cr);
    };
    curve(mb, mbLo, mbHi, 0.1, 0.3, 0.8);
    curve(objects, objLo, objHi, 0.85, 0.35, 0.1);
    cairo_set_source_rgba(cr, 0.3, 0.3, 0.3, 0.6);
    const double dashes[] = {4, 4};
    cairo_set_dash(cr, dashes, 2, 0);
    cairo_move_to(cr, x(kBaselineLevels), T);
    cairo_line_to(cr, x(kBaselineLevels), H - B);
    cairo_stroke(cr);
    const bool written = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return written;
}

// The growth after the baseline: the largest sample after it less the
// baseline sample itself.
void summarise(const std::vector<Sample>& samples) {
    if ((int)samples.size() <= kBaselineLevels) return;
    const Sample& base = samples[kBaselineLevels - 1];
    long long maxKb = base.residentKb, maxObjects = base.liveObjects;
    for (std::size_t i = kBaselineLevels; i < samples.size(); ++i) {
        maxKb = std::max(maxKb, samples[i].residentKb);
        maxObjects = std::max(maxObjects, samples[i].liveObjects);
    }
    const Sample& last = samples.back();
    std::fprintf(stderr,
                 "sugarlane-memsoak: %d levels; resident %.1f MB after %d levels, %.1f MB at the end, largest growth after "
                 "level %d %.2f MB; live objects %lld -> %lld (largest %lld); textures %lld -> %lld\n",
                 last.index, double(base.residentKb) / 1024.0, kBaselineLevels, double(last.residentKb) / 1024.0,
                 kBaselineLevels, double(maxKb - base.residentKb) / 1024.0, base.liveObjects, last.liveObjects, maxObjects,
                 base.textures, last.textures);
}

// The session's progress lives in a folder of its own, removed at exit.
class PrivateStore {
public:
    PrivateStore() {
        std::string pattern = (fs::temp_directory_path() / "sugarlane-memsoak-XXXXXX").string();
        if (::mkdtemp(pattern.data())) m_folder = pattern;
        engine::SettingsStore::getInstance().open(m_folder.empty() ? "" : m_folder + "/settings.db");
    }
    ~PrivateStore() {
        engine::SettingsStore::getInstance().close();
        std::error_code ignored;
        if (!m_folder.empty()) fs::remove_all(m_folder, ignored);
    }

private:
    std::string m_folder;
};

}  // namespace

int main(int argc, char** argv) {
    long long levels = 300, seed = 1;
    std::string levelsDir, plotPath;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::printf("usage: sugarlane-memsoak [--levels N] [--seed S] [--levels-dir DIR] [--plot FILE.png]\n");
            return 0;
        }
        if (i + 1 >= argc) return usage(std::string(arg) + " needs a value");
        const std::string_view value = argv[++i];
        if (arg == "--levels" || arg == "--seed") {
            const auto n = parseInt(value);
            if (!n || *n < 1) return usage(std::string(arg) + " needs a number from 1");
            (arg == "--levels" ? levels : seed) = *n;
        } else if (arg == "--levels-dir") {
            levelsDir = value;
        } else if (arg == "--plot") {
            plotPath = value;
        } else {
            return usage("unknown option " + std::string(arg));
        }
    }

    const PrivateStore store;
    engine::FileUtils::getInstance().setDefaultSearchPaths(SUGARLANE_GENERATED_ASSETS, SUGARLANE_CONTENT_DIR);
    engine::WallClock::setSeedOverride(seed);
    startClockAt(kClockStart);
    GameApp::LaunchOptions launch;
    launch.start = GameApp::LaunchOptions::Start::Map;
    if (!levelsDir.empty()) {
        auto texts = readCatalogueFolder(levelsDir);
        if (!texts) return usage("cannot read ld.json and md.json in --levels-dir");
        launch.levelInfoText = std::move(texts->levelInfo);
        launch.mapInfoText = std::move(texts->mapInfo);
    }
    // Every level the session plays is open on the map, and coins do not run out.
    engine::SettingsStore& progress = engine::SettingsStore::getInstance();
    progress.setIntegerForKey("AvailableLevelIndex", int(std::min<long long>(levels + 1, LEVEL_COUNT)));
    progress.setIntegerForKey("Coins", 100000);
    progress.flush();

    std::vector<Sample> samples;
    int status = 0;
    {
        engine::HeadlessHost::Options hostOptions;
        hostOptions.mode = engine::HeadlessHost::Mode::Simulation;
        engine::HeadlessHost host(hostOptions);
        engine::SimpleAudioEngine::getInstance()->setBackend(
            std::make_unique<engine::NullAudioBackend>(engine::NullAudioBackend::Record::Nothing));
        GameApp app(launch);
        if (!host.launch(app)) {
            std::fprintf(stderr, "sugarlane-memsoak: the game failed to start\n");
            return 1;
        }
        Session session(host, unsigned(seed));
        int catalogue = 0;
        while (catalogue < LEVEL_COUNT && LevelsData::getInstance()->getMapCount(catalogue + 1) > 0) ++catalogue;
        if (catalogue == 0) return usage("the level catalogue is empty");
        for (int index = 1; index <= levels; ++index) {
            const int level = 1 + (index - 1) % catalogue;
            Sample sample;
            if (!session.playLevel(index, level, sample)) {
                std::fprintf(stderr, "sugarlane-memsoak: stuck %s (frame %llu)\n", session.where().c_str(),
                             static_cast<unsigned long long>(host.frame()));
                status = 1;
                break;
            }
            Sample now = sampleNow(index, level);
            now.swaps = sample.swaps;
            printSample(now);
            samples.push_back(now);
        }
        engine::Director::resetForTests();
        engine::SimpleAudioEngine::end();
    }
    summarise(samples);
    if (!plotPath.empty() && !plot(samples, plotPath)) {
        std::fprintf(stderr, "sugarlane-memsoak: cannot write the plot %s\n", plotPath.c_str());
        status = 1;
    }
    return status;
}
