// The loading screen, the screen change of EffectLayer, and the map's
// behaviour on broken art and when an older map goes away.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "../play/PlayTestSupport.h"
#include "MapTestSupport.h"
#include "engine/director/Director.h"
#include "engine/layout/CSLoader.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "game/catalogue/GameGlobals.h"
#include "game/screens/LoadScene.h"

using namespace map_testing;

namespace {

namespace fs = std::filesystem;

// Checks how screens follow one another and how the map copes with missing or unusual layouts and
// with a second map. A layer id goes into LoadScene; after a second the loading screen saves,
// fades a cover in and runs the scene that id names, passing a pending action on to the map. The
// tests follow that path by stepping time and reading the running scene's tag or the cover's
// opacity. The layout tests change the search paths and purge the layout loader before openMap(),
// so that a layout loaded earlier is not used again.
class LoadSceneTest : public MapTest {
protected:
    static LevelLayer* mapOf(engine::Scene* scene) {
        return scene ? dynamic_cast<LevelLayer*>(scene->getChildByTag(LEVEL_LAYER_TAG)) : nullptr;
    }
    static int runningTag() { return engine::Director::getInstance()->getRunningScene()->getTag(); }
    // The cover of a screen change, or null.
    static engine::Node* coverOf(engine::Node* screen) {
        for (engine::Node* child : screen->getChildren()) {
            if (child->getLocalZOrder() == EffectLayer::COVER_Z) return child;
        }
        return nullptr;
    }
};

TEST_F(LoadSceneTest, OpensTheScreenItsLayerIdNames) {
    // The catalogue is given level 3 alone, so level 101 is the one it lacks, and LAYER_GAME falls
    // back to the map (tag 10001) for it.
    play_testing::PlayLevel level;
    level.level = 3;
    level.boards = {play_testing::winnableBoard()};
    play_testing::setCatalogue({level});
    // An id without a screen of its own, such as 9, also gives the map. Replay and next differ
    // from a plain map by the pending action, 1 and 2.
    struct Case {
        LAYER_ID id;
        int level;
        int tag;
        int pending;
    } cases[] = {
        {LAYER_GAME, 3, 10002, 0},          {LAYER_GAME, 101, 10001, 0},       {LAYER_LEVEL, 3, 10001, 0},
        {LAYER_LEVEL_REPLAY, 3, 10001, 1}, {LAYER_LEVEL_NEXT, 3, 10001, 2},   {LAYER_LEVEL_COMPLETE, 3, 10001, 0},
        {static_cast<LAYER_ID>(9), 3, 10001, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " for level " + std::to_string(c.level));
        g_nLevelIndex = c.level;
        engine::Ptr<engine::Scene> next(LoadScene::createNextScene(c.id));
        ASSERT_NE(next, nullptr) << "never null, also for a level the catalogue lacks";
        EXPECT_EQ(next->getTag(), c.tag);
        if (LevelLayer* map = mapOf(next.get())) {
            EXPECT_EQ(map->m_nPendingAction, c.pending);
        }
    }
}

TEST_F(LoadSceneTest, ShowsAPictureForASecondSavesAndChangesOn) {
    engine::SettingsStore& store = engine::SettingsStore::getInstance();
    engine::Ptr<engine::Scene> scene(LoadScene::scene(LAYER_LEVEL_REPLAY));
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->getTag(), LOAD_SCENE_TAG);
    auto* loading = dynamic_cast<LoadScene*>(scene->getChildByTag(LOAD_SCENE_TAG));
    ASSERT_NE(loading, nullptr);
    auto* picture = dynamic_cast<engine::Sprite*>(loading->root()->getChildByName("imgLoading"));
    ASSERT_NE(picture, nullptr);
    engine::TextureCache* cache = engine::Director::getInstance()->getTextureCache();
    const engine::Texture* shown = picture->getTexture();
    // Either picture may be chosen, so both are accepted.
    EXPECT_TRUE(shown == cache->getTextureForKey("img_res/ui/loading_icon/LoadingTip_story04.png") ||
                shown == cache->getTextureForKey("img_res/ui/loading_icon/LoadingTip_story04_1.png"));
    engine::Director::getInstance()->runWithScene(scene.get());
    // Set after the scene was made: the save reads the globals when the second is over, not when
    // the screen is built.
    g_nCoin = 77;
    g_nAvailableLevelIndex = 12;
    seconds(0.95f);
    // -1 is the default for an absent key, so it shows that nothing was written.
    EXPECT_EQ(store.getIntegerForKey("Coins", -1), -1) << "nothing saved before the second is over";
    seconds(0.1f);
    EXPECT_EQ(store.getIntegerForKey("Coins", -1), 77);
    EXPECT_EQ(store.getIntegerForKey("AvailableLevelIndex", -1), 12);
    EXPECT_EQ(store.getIntegerForKey("CurTime", -1), int(s_clock));
    EXPECT_EQ(runningTag(), LOAD_SCENE_TAG) << "the cover fades in first";
    // 1.55 s in all: one second of picture, then half a second of cover before the swap.
    seconds(0.5f);
    EXPECT_EQ(runningTag(), LEVEL_LAYER_TAG);
    LevelLayer* map = mapOf(engine::Director::getInstance()->getRunningScene());
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->m_nPendingAction, 1);
}

// A screen fades in from the cover; a change covers it again and happens once,
// however often it is asked for during the fade.
TEST_F(LoadSceneTest, ScreenChangeCoversTheScreenAndHappensOnce) {
    ASSERT_NE(openMap(), nullptr);
    engine::Node* cover = coverOf(m_map);
    ASSERT_NE(cover, nullptr) << "the start effect";
    EXPECT_EQ(cover->getOpacity(), 255);
    seconds(0.25f);
    // The cover fades from 255 to 0 in half a second, so halfway it is near 128; the margin of 10
    // allows for whole frames.
    EXPECT_NEAR(cover->getOpacity(), 128, 10);
    seconds(0.3f);
    EXPECT_EQ(coverOf(m_map), nullptr) << "the start cover is gone once faded";

    engine::Scene* first = LoadScene::scene(LAYER_GAME);
    EXPECT_TRUE(m_map->processEffectWhenEndScene(m_map, first));
    // The refused call brings a scene of its own, so the final comparison with first shows that
    // the second scene did not take its place.
    EXPECT_FALSE(m_map->processEffectWhenEndScene(m_map, LoadScene::scene(LAYER_LEVEL))) << "a second change";
    m_map->onSelectLevelByInt(5);  // the level start stand-in asks for a change too
    seconds(0.25f);
    engine::Node* fading = coverOf(m_map);
    ASSERT_NE(fading, nullptr);
    EXPECT_NEAR(fading->getOpacity(), 128, 10);
    seconds(0.3f);
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), first);
}

TEST_F(LoadSceneTest, MapWithoutItsArtShowsWhatItHasAndScrolls) {
    engine::FileUtils::getInstance().setSearchPaths({std::string(SUGARLANE_SOURCE_DIR) + "/content"});
    engine::CSLoader::getInstance()->purge();
    openLevels(50);
    ASSERT_NE(openMap(), nullptr);
    EXPECT_TRUE(m_map->segments().empty());
    EXPECT_EQ(m_map->getOffsetForLevel(37), 0.f);
    // A cycle of 0 levels must not be divided by, so the position comes out as 0 and the jumps and
    // scrolls below still return.
    EXPECT_EQ(m_map->levelsPerCycle(), 0);
    m_map->gotoLevel(2000);
    m_map->scrollView()->setContentOffset(engine::Vec2(0.f, -400.f));
    seconds(1.2f);
    // The block end follows from the open levels, not from the art: 50 lies in the block ending at
    // 60.
    EXPECT_EQ(m_map->blockEnd(), 60);
}

// A segment of no height stops the recycling instead of looping for ever.
TEST_F(LoadSceneTest, ZeroHeightSegmentStopsTheRecycling) {
    // The process id keeps test processes running at the same time out of each other's directory.
    const fs::path dir = fs::temp_directory_path() / ("sugarlane_flatmap_" + std::to_string(::getpid()));
    fs::create_directories(dir / "csbUIs");
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the loader reads it. The one map segment has two slots and a height of 0.
    std::ofstream(dir / "csbUIs/LevelSelectMap.layout.json") << R"({"format": "sugarlane-layout", "version": 1,
      "root": {"kind": "node", "children": [
        {"kind": "node", "name": "bg_map_ep0", "size": [576, 100], "anchor": [0.5, 0.5]},
        {"kind": "node", "name": "bg_map_ep1", "size": [576, 0], "anchor": [0.5, 0.5], "children": [
          {"kind": "node", "name": "level", "children": [{"kind": "node", "name": "a"}, {"kind": "node", "name": "b"}]}]},
        {"kind": "sprite", "name": "maplock"}]}})";
    // The temporary directory comes first, so its layout is found before the generated one.
    engine::FileUtils::getInstance().setSearchPaths({dir.string(), SUGARLANE_GENERATED_ASSETS});
    engine::CSLoader::getInstance()->purge();
    openLevels(300);
    ASSERT_NE(openMap(), nullptr);
    ASSERT_EQ(m_map->segments().size(), 1u);
    // Stacking segments advances by their height, and a height of 0 would get no nearer to 5000.
    m_map->scrollView()->setContentOffset(engine::Vec2(0.f, -5000.f));
    m_map->gotoLevel(250);
    frames(2);
    SUCCEED() << "returned";
    fs::remove_all(dir);
}

TEST_F(LoadSceneTest, AnOlderMapGoingAwayLeavesTheLiveMapsPointers) {
    engine::Ptr<LevelLayer> older(LevelLayer::create());
    engine::Ptr<LevelLayer> newer(LevelLayer::create());
    // The map made last takes over the static pointers; an older one may clear them on its way out
    // only if they still point to it.
    EXPECT_EQ(LevelLayer::_instance, newer.get());
    older.reset();
    EXPECT_EQ(LevelLayer::_instance, newer.get());
    EXPECT_EQ(LevelLayer::g_levellayer, newer.get());
    newer.reset();
    // The pool may still hold a reference from create(); clearing it lets the map be destroyed
    // before the pointers are read.
    engine::AutoreleasePool::current().clear();
    EXPECT_EQ(LevelLayer::_instance, nullptr);
    EXPECT_EQ(LevelLayer::g_levellayer, nullptr);
}

}  // namespace

namespace {

// Whole-screen box of a node in world space.
engine::Rect worldBox(const engine::Node* node) {
    // Turns two opposite corners into world space and sorts them, so a mirrored node also gets a
    // positive size. Right for moved and scaled nodes, not for rotated ones.
    const engine::Rect local(0.f, 0.f, node->getContentSize().width, node->getContentSize().height);
    const engine::Vec2 a = node->convertToWorldSpace(local.origin);
    const engine::Vec2 b = node->convertToWorldSpace(engine::Vec2(local.getMaxX(), local.getMaxY()));
    return engine::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

bool inside(const engine::Rect& inner, float w, float h) {
    // Half a unit of slack absorbs rounding: a left edge at -0.3 passes, one at -0.6 fails.
    return inner.getMinX() >= -0.5f && inner.getMinY() >= -0.5f && inner.getMaxX() <= w + 0.5f &&
           inner.getMaxY() <= h + 0.5f;
}

// The map and the loading screen on the window sizes players use, in both
// orientations: the view fills the screen, the overlay buttons stand inside
// it without touching each other, the loading picture shows whole over a
// background that covers the screen.
TEST_F(LoadSceneTest, MapAndLoadingScreenFitEveryWindow) {
    const std::pair<int, int> windows[] = {{1024, 576}, {1280, 720}, {1920, 1080}, {2400, 1080}, {800, 600},
                                           {800, 800},  {576, 1024}, {720, 1280}, {1080, 2400}, {1536, 2048}};
    for (auto [w, h] : windows) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        setWindow(w, h);
        // Read after setWindow(), as the screen size follows the window.
        const float sw = float(SCREEN_WIDTH), sh = float(SCREEN_HEIGHT);
        openLevels(40);
        ASSERT_NE(openMap(), nullptr);
        frames(2);
        EXPECT_EQ(m_map->scrollView()->getViewSize(), engine::Size(sw, sh));
        std::vector<engine::Rect> buttons;
        for (const char* name : {"btnAddCoin", "btnSetting", "btnbonus"}) {
            engine::Node* button = m_map->getChildByName(name);
            ASSERT_NE(button, nullptr) << name;
            const engine::Rect box = worldBox(button);
            EXPECT_TRUE(inside(box, sw, sh)) << name << " at " << box.getMinX() << "," << box.getMinY();
            // Comparing with the boxes kept so far meets each pair once: three buttons, three
            // pairs.
            for (const engine::Rect& other : buttons) EXPECT_FALSE(box.intersectsRect(other)) << name;
            buttons.push_back(box);
        }
        // The segments span the screen's width.
        const engine::Rect segment = worldBox(m_map->segments().front()->node.get());
        EXPECT_NEAR(segment.getMinX(), 0.f, 0.5f);
        EXPECT_NEAR(segment.getMaxX(), sw, 0.5f);

        engine::Ptr<engine::Scene> loadingScene(LoadScene::scene(LAYER_LEVEL));
        engine::Director::getInstance()->replaceScene(loadingScene.get());
        frames(1);
        auto* loading = dynamic_cast<LoadScene*>(loadingScene->getChildByTag(LOAD_SCENE_TAG));
        ASSERT_NE(loading, nullptr);
        const engine::Rect back = worldBox(loading->root()->getChildByName("bgPanel"));
        // No slack here: a background short by a fraction would show a gap at the edge.
        EXPECT_LE(back.getMinX(), 0.f);
        EXPECT_LE(back.getMinY(), 0.f);
        EXPECT_GE(back.getMaxX(), sw);
        EXPECT_GE(back.getMaxY(), sh);
        EXPECT_TRUE(inside(worldBox(loading->root()->getChildByName("imgLoading")), sw, sh));
        EXPECT_TRUE(inside(worldBox(loading->root()->getChildByName("txtLoading")), sw, sh));
        TearDown();
        SetUp();
    }
}

}  // namespace
