/*
 * Builds and dismantles the world a map test runs in, and holds the helpers that drive it. SetUp
 * replaces process-wide state (director, wall clock, search paths, layout cache, settings store,
 * g_App) and TearDown clears it or puts it back, so the two have to be called in pairs. In
 * between, a test opens the map with openMap, moves it on with frames and finds its slots through
 * m_map, which is null until openMap has run.
 */
#include "MapTestSupport.h"

#include <unistd.h>

#include <cstdio>

#include "engine/base/Clock.h"
#include "engine/base/Ref.h"
#include "engine/director/Director.h"
#include "engine/layout/CSLoader.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SettingsStore.h"
#include "game/catalogue/GameGlobals.h"
#include "game/level/JsonUtil.h"

namespace map_testing {

int64_t MapTest::s_clock = kNow;

void MapTest::SetUp() {
    engine::Director::resetForTests();
    engine::Director::getInstance()->setAnimationInterval(1.0 / 60.0);
    engine::Director::getInstance()->setImageDecoder(&m_decoder);
    setWindow(1024, 576);
    s_clock = kNow;
    // s_clock holds seconds and the hook returns a thousand times that. The lambda reads the
    // static at each call, so a test moves time by assigning s_clock.
    engine::WallClock::set([] { return s_clock * 1000; });
    m_savedSearchPaths = engine::FileUtils::getInstance().getSearchPaths();
    engine::FileUtils::getInstance().setSearchPaths(
        {SUGARLANE_GENERATED_ASSETS, std::string(SUGARLANE_SOURCE_DIR) + "/content"});
    engine::CSLoader::getInstance()->purge();
    // The process id keeps test processes running side by side on separate files.
    m_store = ::testing::TempDir() + "sugarlane_map_" + std::to_string(::getpid()) + ".db";
    std::remove(m_store.c_str());
    engine::SettingsStore::getInstance().open(m_store);
    m_app = std::make_unique<GameApp>();
    g_App = m_app.get();
    m_app->loadSetting();
    JsonUtil::m_mapLd.clear();
    g_bTopLevelSuccess = false;
    openLevels(1);
}

void MapTest::TearDown() {
    // m_map points into the scene without owning it, so it is dropped first. The scene and the
    // autorelease pool go before m_app, while g_App still points to a live object.
    m_map = nullptr;
    m_scene.reset();
    engine::Director::resetForTests();
    engine::AutoreleasePool::current().clear();
    m_app.reset();
    g_App = nullptr;
    engine::FileUtils::getInstance().setSearchPaths(m_savedSearchPaths);
    engine::CSLoader::getInstance()->purge();
    engine::SettingsStore::getInstance().close();
    engine::WallClock::set(nullptr);
    std::remove(m_store.c_str());
    for (int level = 0; level < LEVEL_ARRAY_SIZE; ++level) g_nLevelStars[level] = 0;
    JsonUtil::m_mapLd.clear();
}

LevelLayer* MapTest::openMap() {
    m_scene = LevelLayer::scene();
    engine::Director::getInstance()->runWithScene(m_scene.get());
    m_map = dynamic_cast<LevelLayer*>(m_scene->getChildByTag(LEVEL_LAYER_TAG));
    return m_map;
}

void MapTest::frames(int n) {
    for (int i = 0; i < n; ++i) engine::Director::getInstance()->mainLoop();
}

void MapTest::setWindow(int w, int h) {
    engine::Director::getInstance()->setFrameSize(w, h);
    GameApp::fitDesignResolution(w, h);
}

void MapTest::openLevels(int available) {
    g_nAvailableLevelIndex = available;
    g_nLevelIndex = available;
}

engine::Vec2 MapTest::slotInContent(const LevelButton& slot) const {
    const engine::Node* container = m_map->scrollView()->getContainer();
    // Going through world space works however many nodes lie between the slot and the container.
    return container->convertToNodeSpace(slot.slot()->convertToWorldSpace(engine::Vec2::ZERO));
}

const LevelButton* MapTest::slotShowing(int level) const {
    for (const auto& segment : m_map->segments()) {
        for (const LevelButton& slot : segment->buttons) {
            if (slot.shownLevel() == level) return &slot;
        }
    }
    return nullptr;
}

int MapTest::nodeCount() { return engine::countNodes(engine::Director::getInstance()->getRunningScene()); }

}  // namespace map_testing
