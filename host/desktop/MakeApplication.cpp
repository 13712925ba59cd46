#include "MakeApplication.h"

#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>

#include "DemoApp.h"
#include "game/app/GameApp.h"
#include "game/app/ZuBridge.h"
#include "game/level/JsonUtil.h"
#include "game/level/LevelsData.h"

namespace sugarlane {
namespace {

GameApp::LaunchOptions g_launch;

// A plain file named on the command line, not an asset.
std::optional<std::string> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    if (!in.good() && !in.eof()) return std::nullopt;
    return text.str();
}

// There is no host side on the desktop: the bridge's calls are written to stderr.
const ZuBridge::BridgeHost& loggingBridge() {
    static const ZuBridge::BridgeHost host{
        [](int level, int kind) { std::fprintf(stderr, "bridge: level %d event %d\n", level, kind); },
        [](float delay, int kind) { std::fprintf(stderr, "bridge: interstitial in %.2f s (kind %d)\n", double(delay), kind); },
    };
    return host;
}

}  // namespace

bool prepareGame(const Options& options, std::string& error) {
    if (options.demo) return true;
    g_launch = GameApp::LaunchOptions{};
    g_launch.level = options.level;
    if (!options.levelsDir.empty()) {
        auto ld = readFile(options.levelsDir + "/ld.json");
        auto md = readFile(options.levelsDir + "/md.json");
        if (!ld || !md) {
            error = "--levels: cannot read ld.json and md.json in \"" + options.levelsDir + "\"";
            return false;
        }
        g_launch.levelInfoText = std::move(*ld);
        g_launch.mapInfoText = std::move(*md);
    }
    if (options.level > 0) {
        // The same catalogue the game will read at start-up.
        if (g_launch.levelInfoText.empty()) {
            initialize();
        } else {
            g_strLevelInfoString = g_launch.levelInfoText;
            g_strMapInfoString = g_launch.mapInfoText;
        }
        if (LevelsData::getInstance()->getMapCount(options.level) < 1) {
            error = "--level: level " + std::to_string(options.level) + " is not in the level catalogue";
            return false;
        }
    }
    ZuBridge::setHost(&loggingBridge());
    return true;
}

std::unique_ptr<engine::Application> makeApplication(const Options& options) {
    if (options.demo) return std::make_unique<DemoApp>();
    return std::make_unique<GameApp>(g_launch);
}

}  // namespace sugarlane
