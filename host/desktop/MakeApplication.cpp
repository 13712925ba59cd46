#include "MakeApplication.h"

#include <cstdio>
#include <optional>

#include "DemoApp.h"
#include "DesktopBridge.h"
#include "engine/director/Director.h"
#include "engine/scheduler/Scheduler.h"
#include "game/app/GameApp.h"
#include "game/app/ZuBridge.h"
#include "game/level/JsonUtil.h"
#include "game/level/LevelsData.h"
#include "game/screens/DialogShowcase.h"
#include "engine/base/Log.h"

namespace sugarlane {
namespace {

GameApp::LaunchOptions g_launch;

// --bridge: the call waits for the end of the first frame (a function
// queued while the queue runs waits for the next frame), so the screen is up.
void queueBridgeCall(const std::string& call) {
    if (call.empty()) return;
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    scheduler->runOnMainThread([scheduler, call] {
        scheduler->runOnMainThread([call] {
            if (call == "rate") ZuBridge::rateApp();
            else if (call == "exit") ZuBridge::exitCP();
            else if (call == "popup") ZuBridge::showPopWindow();
        });
    });
}

// --dialog: opens after the first frame too, once its screen is running.
void queueDialog(const std::string& name) {
    if (name.empty()) return;
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    scheduler->runOnMainThread([scheduler, name] {
        scheduler->runOnMainThread([name] {
            if (!dialogs::openShowcase(name)) engine::log::error("--dialog %s: its screen is not running", name.c_str());
        });
    });
}

// The game, plus the --bridge call once it has launched (the hosts clear the
// main-thread queue before they launch the application).
class DesktopGameApp : public GameApp {
public:
    DesktopGameApp(GameApp::LaunchOptions launch, std::string bridgeCall, std::string dialog)
        : GameApp(std::move(launch)), m_bridgeCall(std::move(bridgeCall)), m_dialog(std::move(dialog)) {}
    bool applicationDidFinishLaunching() override {
        const bool launched = GameApp::applicationDidFinishLaunching();
        queueBridgeCall(m_bridgeCall);
        queueDialog(m_dialog);
        return launched;
    }

private:
    std::string m_bridgeCall;
    std::string m_dialog;
};

}  // namespace

bool prepareGame(const Options& options, std::string& error) {
    if (options.demo) return true;
    g_launch = GameApp::LaunchOptions{};
    g_launch.level = options.level;
    g_launch.start = options.screen;
    if (!options.levelsDir.empty()) {
        auto texts = readCatalogueFolder(options.levelsDir);
        if (!texts) {
            error = "--levels: cannot read ld.json and md.json in \"" + options.levelsDir + "\"";
            return false;
        }
        g_launch.levelInfoText = std::move(texts->levelInfo);
        g_launch.mapInfoText = std::move(texts->mapInfo);
    }
    if (options.level > 0) {
        // The same catalogue the game will read at start-up.
        if (g_launch.levelInfoText.empty()) {
            initialize();
        } else {
            g_strLevelInfoString = g_launch.levelInfoText;
            g_strMapInfoString = g_launch.mapInfoText;
        }
        const int mapCount = LevelsData::getInstance()->getMapCount(options.level);
        if (mapCount < 1) {
            error = "--level: level " + std::to_string(options.level) + " is not in the level catalogue";
            return false;
        }
        if (!LevelsData::getInstance()->hasAllBoards(options.level, mapCount)) {
            error = "--level: level " + std::to_string(options.level) + " names a board that levels/md.json lacks";
            return false;
        }
    }
    // A developer shortcut beside the level start dialog: each booster of the
    // command line fills its own slot, and the first play screen applies them.
    for (int& slot : g_curBoosterType) slot = BOOSTER_NONE;
    for (int booster : options.boosters) g_curBoosterType[booster] = booster;
    DesktopBridge::instance().setFakeAds(options.fakeAds);
    ZuBridge::setHost(&DesktopBridge::instance());
    return true;
}

std::unique_ptr<engine::Application> makeApplication(const Options& options) {
    if (options.demo) return std::make_unique<DemoApp>();
    return std::make_unique<DesktopGameApp>(g_launch, options.bridgeCall, options.dialog);
}

}  // namespace sugarlane
