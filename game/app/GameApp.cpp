/*
 * Starts the game, answers the engine's background, foreground and resize calls, and carries
 * progress between the shared variables and the settings store. At launch the saved keys are read
 * first, then debug and launch options may replace the chosen level, and only then is a scene
 * built. During play, a won level or a changed count updates its variable and its key together,
 * while saveSetting and the destructor write the switches and counters as a group. The daily bonus
 * and rating values have no shared variable and are read from the store whenever they are asked
 * for.
 */
#include "game/app/GameApp.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/SimpleAudioEngine.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/platform/SettingsStore.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "game/app/ZuBridge.h"
#include "game/level/JsonUtil.h"
#include "game/play/GameLayer.h"
#include "game/screens/LoadingScene.h"
#include "game/screens/MenuLayer.h"
#include "game/screens/LevelLayer.h"
#include "game/screens/LoadScene.h"

namespace {

constexpr int SECONDS_PER_DAY = 86400;
constexpr int DEFAULT_OWNED_COUNT = 2;  // boosters and tools of a fresh install

engine::SettingsStore& store() { return engine::SettingsStore::getInstance(); }

// Saved times are seconds since 1970 cut to 32 bits.
int32_t nowSeconds32() { return static_cast<int32_t>(static_cast<uint32_t>(engine::WallClock::now())); }

// Difference of two 32-bit-cut times, correct across the 2038 wrap.
int32_t secondsBetween(int32_t earlier, int32_t later) {
    // Unsigned subtraction wraps where signed would overflow: from 2147483647 to -2147483648 comes
    // out as 1 second.
    return static_cast<int32_t>(static_cast<uint32_t>(later) - static_cast<uint32_t>(earlier));
}

int saturatingAdd(int value, int delta) {
    // The sum of two ints fits in 64 bits, so the clamp sees the true value: INT_MAX plus 1 stays
    // INT_MAX.
    const int64_t sum = static_cast<int64_t>(value) + delta;
    return static_cast<int>(std::clamp<int64_t>(sum, INT_MIN, INT_MAX));
}

std::string indexedKey(const char* prefix, int index) { return prefix + std::to_string(index); }

// Saved less than a day ago: 0; the day before: one more day in a row;
// anything else (first run, clock set back, two days or more): 1.
int dailyRewardIndexAfter(int32_t secondsSinceSave, int storedIndex) {
    // A difference of exactly 0 is left out here and ends at 1, which is how a first run gets its
    // index. With a stored index of 3, 86399 seconds gives 0, 86400 gives 4 and 172800 gives 1.
    if (secondsSinceSave >= 1 && secondsSinceSave < SECONDS_PER_DAY) return 0;
    if (secondsSinceSave >= SECONDS_PER_DAY && secondsSinceSave < 2 * SECONDS_PER_DAY) {
        return saturatingAdd(storedIndex, 1);
    }
    return 1;
}

int32_t localMidnightToday() {
    const std::time_t now = static_cast<std::time_t>(engine::WallClock::now());
    std::tm local{};
    localtime_r(&now, &local);
    local.tm_hour = 0;
    local.tm_min = 0;
    local.tm_sec = 0;
    // Lets mktime work out whether daylight saving holds at midnight. On a day when the clocks
    // change, the flag copied from the present moment could be the wrong one for 00:00.
    local.tm_isdst = -1;
    return static_cast<int32_t>(static_cast<uint32_t>(std::mktime(&local)));
}

std::vector<uint8_t> littleEndian64(int64_t value) {
    std::vector<uint8_t> bytes(8);
    // The byte order is fixed by the shifts and not by the machine: 258 is stored as 2, 1 and six
    // zeros. The unsigned cast keeps the shift well defined for negative times.
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i));
    return bytes;
}

// Reads eight bytes without a length check, so the caller must check the size first, as
// getLastRateAbsDays does.
int64_t fromLittleEndian64(const std::vector<uint8_t>& bytes) {
    uint64_t value = 0;
    // Each byte is widened before the shift, since shifting a plain int by 32 or more is
    // undefined.
    for (int i = 0; i < 8; ++i) value |= static_cast<uint64_t>(bytes[i]) << (8 * i);
    return static_cast<int64_t>(value);
}

}  // namespace

// The interval array starts as zeros in the class, so both constructors must fill it or the effect
// throttle would not hold anything back.
GameApp::GameApp() { initSoundPlayTimes(); }

GameApp::GameApp(LaunchOptions options) : m_launch(std::move(options)) { initSoundPlayTimes(); }

GameApp::~GameApp() {
    writeProgressKeys();
    store().flush();
    engine::SimpleAudioEngine::end();
    // Cleared only when it still points here, so destroying one GameApp does not unhook another
    // that was launched later.
    if (g_App == this) g_App = nullptr;
}

// ---- engine notifications ----------------------------------------------------

bool GameApp::applicationDidFinishLaunching() {
    g_App = this;
    engine::Director* director = engine::Director::getInstance();
    // The host always gives the director a frame (the window, or the headless
    // default), so there is no view to create here.
    const engine::Size frame = director->getFrameSize();
    // Must come before any scene is built, because it sets the screen size and orientation
    // variables.
    fitDesignResolution(static_cast<int>(frame.width), static_cast<int>(frame.height));
    director->setAnimationInterval(1.0 / 60.0);

    // Sets g_nLevelIndex from the saved progress, so it has to run before the debug and launch
    // options below, which replace that value.
    loadSetting();
    initialize();
    std::srand(static_cast<unsigned>(engine::WallClock::seed()));
    if (g_DebugAll) {
        storeAvailableLevelIndex(LEVEL_COUNT);
        // Still gives way to a level named in the launch options, which is applied further down.
        g_nLevelIndex = 1505;
    }
    soundInit();

    // One text is enough to replace both strings; the other is then stored empty. The parsed map
    // is emptied in the same step, before a scene is created.
    if (!m_launch.levelInfoText.empty() || !m_launch.mapInfoText.empty()) {
        g_strLevelInfoString = m_launch.levelInfoText;
        g_strMapInfoString = m_launch.mapInfoText;
        JsonUtil::m_mapLd.clear();
    }
    // These handlers are in place before the first scene runs. The casts return null for a node of
    // another type, so a tag shared by accident does nothing.
    setScreenRelayout(GAME_LAYER_TAG, [](engine::Node* screen) {
        if (auto* play = dynamic_cast<GameLayer*>(screen)) play->OnChangeScreenSize(0.f);
    });
    setScreenRelayout(LEVEL_LAYER_TAG, [](engine::Node* screen) {
        if (auto* map = dynamic_cast<LevelLayer*>(screen)) map->OnChangeScreenSize(0.f);
    });
    setScreenRelayout(LOADING_SCENE_TAG, [](engine::Node* screen) {
        if (auto* splash = dynamic_cast<LoadingScene*>(screen)) splash->OnChangeScreenSize();
    });
    setScreenRelayout(MENU_LAYER_TAG, [](engine::Node* screen) {
        if (auto* menu = dynamic_cast<MenuLayer*>(screen)) menu->OnChangeScreenSize(0.f);
    });
    setScreenRelayout(LOAD_SCENE_TAG, [](engine::Node* screen) {
        if (auto* loading = dynamic_cast<LoadScene*>(screen)) loading->OnChangeScreenSize();
    });

    // A level of 0 or below keeps the index loaded from the saved progress.
    if (m_launch.level > 0) g_nLevelIndex = m_launch.level;
    if (m_launch.start == LaunchOptions::Start::Map) {
        director->runWithScene(LevelLayer::scene());
        return true;
    }
    if (m_launch.start == LaunchOptions::Start::Loading) {
        director->runWithScene(LoadScene::scene(LAYER_LEVEL));
        return true;
    }
    if (m_launch.start == LaunchOptions::Start::Splash) {
        director->runWithScene(LoadingScene::scene());
        return true;
    }
    if (m_launch.start == LaunchOptions::Start::Menu) {
        director->runWithScene(MenuLayer::scene());
        return true;
    }
    // A level that does not open leaves this plain scene.
    director->runWithScene(engine::Scene::create());
    if (engine::Scene* play = GameLayer::scene()) director->replaceScene(play);
    return true;
}

void GameApp::applicationDidEnterBackground() {
    engine::Director::getInstance()->stopAnimation();
    engine::SimpleAudioEngine::getInstance()->pauseBackgroundMusic();
    saveSetting();
}

void GameApp::applicationWillEnterForeground() {
    engine::Director::getInstance()->startAnimation();
    if (m_bBGMEnable) engine::SimpleAudioEngine::getInstance()->resumeBackgroundMusic();
}

void GameApp::applicationScreenSizeChanged(int newWidth, int newHeight) {
    // Refused before the director hears of it, so the previous frame and layout stay in force.
    if (newWidth < 1 || newHeight < 1) {
        engine::log::error("GameApp: ignoring window size %dx%d", newWidth, newHeight);
        return;
    }
    // The order matters: the design size is fitted to the new frame, and the screen then lays
    // itself out from the refreshed size variables.
    engine::Director::getInstance()->setFrameSize(newWidth, newHeight);
    fitDesignResolution(newWidth, newHeight);
    relayoutRunningScreen();
}

void GameApp::fitDesignResolution(int frameWidth, int frameHeight) {
    // A square frame counts as portrait, because only a strictly greater width is landscape.
    const bool landscape = frameWidth > frameHeight;
    g_ScreenOrientation = landscape ? 0 : 1;
    engine::Director* director = engine::Director::getInstance();
    director->setDesignResolutionSize(static_cast<float>(landscape ? VIRT_WIDTH : VIRT_HEIGHT),
                                      static_cast<float>(landscape ? VIRT_HEIGHT : VIRT_WIDTH),
                                      engine::ResolutionPolicy::FIXED_HEIGHT);
    // Read back and not assumed, because with the height fixed the width follows the frame's
    // shape: a 1200 by 600 frame gives 1152 by 576. The casts drop any fraction.
    const engine::Size design = director->getWinSize();
    SCREEN_WIDTH = static_cast<int>(design.width);
    SCREEN_HEIGHT = static_cast<int>(design.height);
}

void GameApp::setScreenRelayout(int sceneTag, ScreenRelayout relayout) {
    // Registering a tag again replaces its earlier handler.
    m_screenRelayouts[sceneTag] = std::move(relayout);
}

// Screens register here as they are written: splash (tag 0) and loading (2)
// relayout without an argument, start menu (1), level map (10001) and play
// screen (10002) with 0. Any other tag is ignored.
void GameApp::relayoutRunningScreen() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return;
    const int tag = scene->getTag();
    engine::log::info("Current Tag = %d", tag);
    const auto found = m_screenRelayouts.find(tag);
    if (found == m_screenRelayouts.end() || !found->second) return;
    // The screen is found by the scene's own tag, so a scene must give its main child the same tag
    // to be laid out again.
    if (engine::Node* screen = scene->getChildByTag(tag)) found->second(screen);
}

// ---- saved progress ------------------------------------------------------------

void GameApp::loadSetting() {
    m_bBGMEnable = store().getBoolForKey("BGM", true);
    m_bEffEnable = store().getBoolForKey("Effect", true);

    const int storedLevel = store().getIntegerForKey("AvailableLevelIndex", 1);
    // A stored 0 becomes 1 and a value past the end becomes LEVEL_COUNT, which keeps later uses as
    // an index in range.
    storeAvailableLevelIndex(std::clamp(storedLevel, 1, LEVEL_COUNT));
    if (g_nAvailableLevelIndex != storedLevel) {
        engine::log::error("settings: AvailableLevelIndex %d is outside 1..%d, using %d", storedLevel,
                           LEVEL_COUNT, g_nAvailableLevelIndex);
    }
    const int storedDailyIndex = store().getIntegerForKey("DailyRewardIndex", 0);
    g_nStarCount = store().getIntegerForKey("StarCount", 0);
    g_nStarTargetCount = store().getIntegerForKey("StarTargetCount", 150);
    g_nCoin = store().getIntegerForKey("Coins", 50);

    const int32_t now = nowSeconds32();
    // With no saved time the default is now, so the difference is 0 and the daily index becomes 1.
    const int32_t savedAt = store().getIntegerForKey("CurTime", now);
    g_nDailyRewardIndex = dailyRewardIndexAfter(secondsBetween(savedAt, now), storedDailyIndex);

    // Keys carry the array index, so level 12 reads "LS12" and "LH12". Index 0 is read as well,
    // though passLevel records from 1 up.
    for (int level = 0; level < LEVEL_ARRAY_SIZE; ++level) {
        g_nLevelStars[level] = store().getIntegerForKey(indexedKey("LS", level), 0);
        g_nHighScore[level] = store().getIntegerForKey(indexedKey("LH", level), 0);
    }
    // Level 1500 was once the last level; players who finished it were left on it.
    if (g_nAvailableLevelIndex == 1500 && g_nLevelStars[1500] > 0) storeAvailableLevelIndex(1501);
    g_nLevelIndex = g_nAvailableLevelIndex;

    for (BoosterInfo& booster : g_BoosterInfos) {
        // The key is built from the row's id, while changeBooster builds it from the array index.
        // The two meet only while each row's id equals its position; tools follow the same rule.
        booster.count = store().getIntegerForKey(indexedKey("B", booster.id), DEFAULT_OWNED_COUNT);
    }
    for (ToolInfo& tool : g_ToolInfos) {
        tool.count = store().getIntegerForKey(indexedKey("T", tool.id), DEFAULT_OWNED_COUNT);
    }
}

// Level results and booster and tool counts are absent here because their own operations save them
// at each change. Nothing is flushed either, so callers must do that.
void GameApp::writeProgressKeys() {
    store().setBoolForKey("BGM", m_bBGMEnable);
    store().setBoolForKey("Effect", m_bEffEnable);
    store().setIntegerForKey("AvailableLevelIndex", g_nAvailableLevelIndex);
    store().setIntegerForKey("DailyRewardIndex", g_nDailyRewardIndex);
    store().setIntegerForKey("StarCount", g_nStarCount);
    store().setIntegerForKey("StarTargetCount", g_nStarTargetCount);
    store().setIntegerForKey("Coins", g_nCoin);
    // The next loadSetting measures the daily index from this time, so each save restarts that
    // count.
    store().setIntegerForKey("CurTime", nowSeconds32());
}

void GameApp::saveSetting() {
    writeProgressKeys();
    store().flush();
}

void GameApp::passLevel(int level, int score, int stars) {
    if (level < 1 || level > LEVEL_COUNT) {
        engine::log::error("passLevel: level %d is outside 1..%d, nothing recorded", level, LEVEL_COUNT);
        return;
    }
    // A replay can only raise a record: 2 stars after 3 leaves 3, whatever the new score is.
    g_nHighScore[level] = std::max(g_nHighScore[level], score);
    g_nLevelStars[level] = std::max(g_nLevelStars[level], stars);
    // With level 7 as the highest open one, winning 7 opens 8, while winning 5 again opens
    // nothing. At LEVEL_COUNT the index stays put.
    if (level == g_nAvailableLevelIndex) storeAvailableLevelIndex(std::min(level + 1, LEVEL_COUNT));

    store().setIntegerForKey("AvailableLevelIndex", g_nAvailableLevelIndex);
    store().setIntegerForKey(indexedKey("LS", level), g_nLevelStars[level]);
    store().setIntegerForKey(indexedKey("LH", level), g_nHighScore[level]);
    // One flush covers the three keys of this win.
    store().flush();
}

void GameApp::changeBooster(int booster, int delta) {
    if (booster < 0 || booster >= BOOSTER_COUNT) {
        engine::log::error("changeBooster: no booster %d", booster);
        return;
    }
    BoosterInfo& row = g_BoosterInfos[booster];
    // Unlike coins, counts have no floor at 0: 2 with a delta of -3 is stored as -1.
    row.count = saturatingAdd(row.count, delta);
    store().setIntegerForKey(indexedKey("B", booster), row.count);
    store().flush();
}

void GameApp::changeTool(int tool, int delta) {
    if (tool < 0 || tool >= TOOL_COUNT) {
        engine::log::error("changeTool: no tool %d", tool);
        return;
    }
    ToolInfo& row = g_ToolInfos[tool];
    row.count = saturatingAdd(row.count, delta);
    store().setIntegerForKey(indexedKey("T", tool), row.count);
    store().flush();
}

void GameApp::changeGold(int delta) {
    // A spending caller that misjudged the balance must not leave a debt.
    g_nCoin = std::max(0, saturatingAdd(g_nCoin, delta));
    store().setIntegerForKey("Coins", g_nCoin);
    store().flush();
}

// ---- daily bonus clock ------------------------------------------------------------

int GameApp::getLastDailyRewardTime() {
    // Today's midnight minus 86400, written as a difference so that it wraps in 32 bits like the
    // other saved times.
    const int32_t yesterday = secondsBetween(SECONDS_PER_DAY, localMidnightToday());
    return store().getIntegerForKey("LastDailyRewardTime", yesterday);
}

void GameApp::setLastDailyRewardTime() {
    // Collecting at 09:00 or at 23:00 stores the same value, so it marks the day and not the
    // moment.
    store().setIntegerForKey("LastDailyRewardTime", localMidnightToday());
    store().flush();
}

void GameApp::clearSequenceDay() {
    store().setIntegerForKey("sequenceDayCount", 0);
    store().flush();
}

void GameApp::increaseSequenceDay() {
    const int day = getSequenceDay();
    // 14 still steps to 15; 15 or more goes back to 0.
    store().setIntegerForKey("sequenceDayCount", day <= 14 ? day + 1 : 0);
    store().flush();
}

int GameApp::getSequenceDay() { return store().getIntegerForKey("sequenceDayCount", 0); }

// ---- rating reminder ------------------------------------------------------------

int GameApp::getLastRateAbsDays() {
    const std::vector<uint8_t> bytes = store().getDataForKey("time_rate");
    if (bytes.size() != 8) return 7;  // absent, or not the 8-byte time we write
    // Wrapping difference: a damaged extreme value must not overflow.
    const auto elapsed = static_cast<int64_t>(static_cast<uint64_t>(engine::WallClock::now()) -
                                              static_cast<uint64_t>(fromLittleEndian64(bytes)));
    // Division drops the part day: 172799 seconds is 1 day. A saved time less than a day in the
    // future gives 0, and one further ahead gives a negative count.
    const int64_t days = elapsed / SECONDS_PER_DAY;
    return static_cast<int>(std::clamp<int64_t>(days, INT_MIN, INT_MAX));
}

void GameApp::setRateAbsDays() {
    // Kept as eight raw bytes, which hold the full 64-bit time; the reader accepts exactly that
    // length.
    store().setDataForKey("time_rate", littleEndian64(engine::WallClock::now()));
    store().flush();
}

bool GameApp::isRateClickOk() { return store().getBoolForKey("rateok", false); }

void GameApp::clickRateOk() {
    store().setBoolForKey("rateok", true);
    store().flush();
}
