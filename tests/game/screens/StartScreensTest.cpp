// The splash, the start menu and the settings panel, headless on the frame
// clock with the generated art, a recording audio backend and bridge host,
// and a settings store of the test's own: the screen flow by scene tags and
// times, the menu's frame-ratio and root rules, each toggle in both forms of
// the panel, its home and close, the switches across a restart, and the
// layout of all three on the window sizes players use.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "../play/PlayTestSupport.h"
#include "MapTestSupport.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/director/Director.h"
#include "engine/input/EventListener.h"
#include "engine/layout/ActionTimeline.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/ui/Button.h"
#include "game/app/RecordingBridgeHost.h"
#include "game/app/ZuBridge.h"
#include "game/catalogue/GameGlobals.h"
#include "game/effects/UIUtils.h"
#include "game/play/GameLayer.h"
#include "game/screens/LoadingScene.h"
#include "game/screens/MenuLayer.h"
#include "game/screens/QuitLayer.h"
#include "game/screens/SettingLayer.h"

using namespace map_testing;
using engine::Vec2;

namespace {

// Maps two opposite corners to world space and takes their minimum and absolute difference, so a
// mirrored node still gives a positive size. Two corners describe the box fully only while the
// node is not rotated.
engine::Rect worldBox(const engine::Node* node) {
    const engine::Size size = node->getContentSize();
    const Vec2 a = node->convertToWorldSpace(Vec2::ZERO);
    const Vec2 b = node->convertToWorldSpace(Vec2(size.width, size.height));
    return engine::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

// Half a unit of slack on each side absorbs rounding: on a screen 1024 wide, a right edge at
// 1024.4 passes and one at 1024.6 fails.
bool inside(const engine::Rect& r, float w, float h) {
    return r.getMinX() >= -0.5f && r.getMinY() >= -0.5f && r.getMaxX() <= w + 0.5f && r.getMaxY() <= h + 0.5f;
}

// Has no slack, unlike inside: a background that stops even slightly short of an edge counts as
// not covering.
bool covers(const engine::Rect& r, float w, float h) {
    return r.getMinX() <= 0.f && r.getMinY() <= 0.f && r.getMaxX() >= w && r.getMaxY() >= h;
}

// Compares the call's name alone and runs over the whole log since the last clear, so the numbers
// add up over a test rather than per step.
int count(const RecordingBridgeHost& host, const std::string& call) {
    return static_cast<int>(std::count_if(host.calls().begin(), host.calls().end(), [&](const BridgeCall& c) { return c.call == call; }));
}

// Adds sound and a bridge host to the map fixture. The tests also call TearDown and SetUp by hand
// to get a fresh world between cases, so both must work repeatedly on one fixture object.
class StartScreensTest : public MapTest {
protected:
    void SetUp() override {
        MapTest::SetUp();
        auto backend = std::make_unique<engine::NullAudioBackend>();
        // The plain pointer is taken before the move, which leaves backend empty. The audio engine
        // owns the object; m_audio is only for looking at it.
        m_audio = backend.get();
        engine::SimpleAudioEngine::getInstance()->setBackend(std::move(backend));
        m_app->soundInit();
        // m_host is a member and outlives a TearDown and SetUp in mid-test, so the calls of the
        // previous case have to be dropped here.
        m_host.clear();
        ZuBridge::setHost(&m_host);
    }
    void TearDown() override {
        // The host is withdrawn first and the audio engine ended last, so the scenes and the app
        // are destroyed while a backend is still in place.
        ZuBridge::setHost(nullptr);
        MapTest::TearDown();
        engine::SimpleAudioEngine::end();
    }
    static engine::Scene* running() { return engine::Director::getInstance()->getRunningScene(); }
    // With no running scene the result is -1, which stays distinct from the tag 0 the splash test
    // expects.
    static int runningTag() { return running() ? running()->getTag() : -1; }
    template <class T>
    static T* screenOf(int tag) {
        // Relies on the scene and its main layer carrying the same tag. The result is null when no
        // scene runs, the tag is absent or the child has another type.
        return running() ? dynamic_cast<T*>(running()->getChildByTag(tag)) : nullptr;
    }
    void run(engine::Scene* scene) {
        // m_scene keeps a reference to the scene and lets go of the one held before. The single
        // frame gives the director a first pass before the test looks at anything.
        m_scene = scene;
        engine::Director::getInstance()->runWithScene(scene);
        frames(1);
    }
    // The play screen of a small inline level, running.
    GameLayer* openPlay() {
        // The catalogue is replaced by this one level, and g_nLevelIndex must name it before
        // GameLayer::scene builds the screen. The 120 frames that follow are two seconds of play
        // time.
        play_testing::PlayLevel level;
        level.boards = {play_testing::winnableBoard()};
        play_testing::setCatalogue({level});
        g_nLevelIndex = level.level;
        run(GameLayer::scene());
        frames(120);
        return GameLayer::getInstance();
    }
    // The settings panel in the form `work`: on the map, or the pause panel of a play screen.
    SettingLayer* openSettings(WORKLAYER work) {
        // Returns null when the screen or the panel is absent, so callers assert on the result. On
        // the map the panel is opened directly after 40 frames; in play it comes up through
        // OnPause, which also brings the paused state the tests look at.
        if (work == WORK_LEVEL) {
            if (!openMap()) return nullptr;
            frames(40);
            m_map->openSettingLayer();
            return dynamic_cast<SettingLayer*>(m_map->getChildByTag(SettingLayer::TAG));
        }
        GameLayer* play = openPlay();
        if (!play) return nullptr;
        play->OnPause();
        return dynamic_cast<SettingLayer*>(play->getChildByTag(SettingLayer::TAG));
    }
    std::string music() const { return m_audio->currentMusic(); }
    // A node placed as a dialog is on the screen size in force.
    engine::Node* asDialog() {
        // Gets the expected placement by running the shared dialog helpers on an empty node. It
        // reflects the screen at the time of the call, so call it after setWindow. The returned
        // node lasts until the next call, which replaces m_probe.
        m_probe = engine::Node::create();
        fixScale(m_probe.get(), SCALE_DIALOG);
        goCenter(m_probe.get());
        return m_probe.get();
    }
    engine::Ptr<engine::Node> m_probe;

    engine::NullAudioBackend* m_audio = nullptr;
    RecordingBridgeHost m_host;
};

TEST_F(StartScreensTest, SplashLeadsToTheMenuWhichLeadsToTheMapAndBack) {
    run(LoadingScene::scene());
    ASSERT_EQ(runningTag(), LOADING_SCENE_TAG);
    ASSERT_NE(screenOf<LoadingScene>(LOADING_SCENE_TAG), nullptr);
    struct Step {
        float seconds;  // after the previous step
        int tag;        // of the running scene afterwards
    } const splash[] = {{0.9f, 0}, {0.5f, 0}, {0.15f, 1}};  // 1 s, then the 0.5 s cover
    // In frames the steps are 54, 30 and 9. With the one from run() that is 55, 85 and 94, so the
    // 90 frames of 1.5 s are passed only in the last step.
    for (const Step& s : splash) {
        seconds(s.seconds);
        EXPECT_EQ(runningTag(), s.tag);
    }
    MenuLayer* menu = screenOf<MenuLayer>(MENU_LAYER_TAG);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(music(), "music/menu.ogg");
    EXPECT_EQ(count(m_host, "showPopWindow"), 0);

    ASSERT_TRUE(dynamic_cast<engine::ui::Button*>(menu->playButton()));
    menu->onPlay();
    menu->onPlay();  // a second press during the fade changes nothing
    // 27 frames here and 6 more below bracket the half-second mark at frame 30: the menu still
    // runs at 27 and the map runs at 33.
    seconds(0.45f);
    EXPECT_EQ(runningTag(), MENU_LAYER_TAG);
    // Still zero in mid-fade, which ties the host call to the change of scene and not to the
    // press.
    EXPECT_EQ(count(m_host, "showPopWindow"), 0);
    seconds(0.1f);
    EXPECT_EQ(runningTag(), LEVEL_LAYER_TAG);
    EXPECT_EQ(count(m_host, "showPopWindow"), 1) << "asked for as the menu goes";

    // Settings on the map: home goes back to the start menu.
    auto* map = screenOf<LevelLayer>(LEVEL_LAYER_TAG);
    ASSERT_NE(map, nullptr);
    seconds(0.6f);
    map->openSettingLayer();
    auto* panel = dynamic_cast<SettingLayer*>(map->getChildByTag(SettingLayer::TAG));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getLocalZOrder(), SettingLayer::TAG);
    ASSERT_TRUE(panel->press("btnHome"));
    seconds(0.55f);
    // The count below stays at 1 after the way back, so neither leaving the map nor entering the
    // menu adds a call.
    EXPECT_EQ(runningTag(), MENU_LAYER_TAG);
    EXPECT_EQ(count(m_host, "showPopWindow"), 1) << "only leaving the menu asks";
}

TEST_F(StartScreensTest, MenuFrameRatioAndRootRules) {
    struct Case {
        int w, h;
        // Proportion decides, not orientation: 1536x2048 is portrait yet rises, while the two 9:16
        // windows keep the button at 120. A raised button stands at 250.
        bool rises;  // the button stands 130 higher; else the layout's loop plays
    } const cases[] = {{1080, 1920, false}, {576, 1024, false}, {1536, 2048, true}, {1024, 576, true}, {1920, 1080, true}, {800, 800, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        setWindow(c.w, c.h);
        run(MenuLayer::scene());
        MenuLayer* menu = screenOf<MenuLayer>(MENU_LAYER_TAG);
        ASSERT_NE(menu, nullptr);
        EXPECT_FLOAT_EQ(menu->playButton()->getPositionY(), 120.f + (c.rises ? MenuLayer::WIDE_BUTTON_RISE : 0.f));
        EXPECT_EQ(menu->root()->getNumberOfRunningActions(), c.rises ? 0u : 1u);
        // The cover skeleton over the scenery, the button over the cover.
        engine::Node* cover = menu->root()->getChildByName("Anim");
        ASSERT_NE(cover, nullptr);
        EXPECT_EQ(cover->getLocalZOrder(), MenuLayer::COVER_Z);
        EXPECT_EQ(menu->playButton()->getLocalZOrder(), MenuLayer::COVER_Z + 1);
        // Every decoration runs its own timeline, looped.
        engine::Node* ani = menu->root()->getChildByName("ani");
        ASSERT_NE(ani, nullptr);
        for (engine::Node* deco : ani->getChildren()) {
            // A decoration's timeline is tagged with the decoration's own tag, so the node's tag
            // is enough to find it.
            auto* line = dynamic_cast<engine::ActionTimeline*>(deco->getActionByTag(deco->getTag()));
            ASSERT_NE(line, nullptr);
            EXPECT_TRUE(line->isPlaying());
        }
        // The landscape root stays as loaded on a landscape screen; on a portrait one it is fitted and centred.
        if (g_ScreenOrientation != 1) {
            EXPECT_FLOAT_EQ(menu->root()->getScale(), 1.f);
            EXPECT_EQ(menu->root()->getPosition(), Vec2(512.f, 288.f));
        } else {
            const engine::Node* fitted = asDialog();
            EXPECT_FLOAT_EQ(menu->root()->getScale(), fitted->getScale());
            EXPECT_EQ(menu->root()->getPosition(), fitted->getPosition());
        }
        // Gives the next case a fresh director and app. SetUp puts the window back to 1024x576,
        // which is why each pass sets its size first, and why the part after the loop starts in
        // landscape.
        TearDown();
        SetUp();
    }
    // Turned to portrait and back within 0.5 s relayouts: as loaded again.
    run(MenuLayer::scene());
    MenuLayer* menu = screenOf<MenuLayer>(MENU_LAYER_TAG);
    setWindow(576, 1024);
    // 33 frames, just over the half second within which the menu has to notice the new size. The
    // same menu object is used throughout, so this tests the relayout and not a rebuild.
    seconds(0.55f);
    EXPECT_FLOAT_EQ(menu->root()->getScale(), asDialog()->getScale());
    setWindow(1024, 576);
    seconds(0.55f);
    EXPECT_FLOAT_EQ(menu->root()->getScale(), 1.f);
    EXPECT_EQ(menu->root()->getPosition(), Vec2(512.f, 288.f));
}

TEST_F(StartScreensTest, MenuBackKeyAsksTheHostsExitQuestion) {
    run(MenuLayer::scene());
    MenuLayer* menu = screenOf<MenuLayer>(MENU_LAYER_TAG);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->cover()->getName(), "Anim");
    menu->onBackKey();
    // The key hands the decision to the host: one call goes out and the menu keeps running.
    EXPECT_EQ(count(m_host, "exitCP"), 1);
    EXPECT_EQ(runningTag(), MENU_LAYER_TAG);
}

TEST_F(StartScreensTest, TogglesFlipTheirSwitchMarkAndMusicInBothForms) {
    struct Case {
        WORKLAYER work;
        const char* music;  // what switching the music on again plays
    } const cases[] = {{WORK_LEVEL, "music/menu.ogg"}, {WORK_GAME, "music/bg_mode_penguin.ogg"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.work == WORK_GAME ? "during play" : "on the map");
        SettingLayer* panel = openSettings(c.work);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->work(), c.work);
        ASSERT_NE(panel->musicOffMark(), nullptr);
        ASSERT_NE(panel->soundOffMark(), nullptr);
        // Both marks start hidden because the settings store is new for each case, so the switches
        // are on.
        EXPECT_FALSE(panel->musicOffMark()->isVisible());
        EXPECT_FALSE(panel->soundOffMark()->isVisible());

        // Two presses per button test both directions and leave the switch as it was found. The
        // mark, the app's flag and the sound are checked apart, since one could change without the
        // others.
        ASSERT_TRUE(panel->press("btnMusic"));
        EXPECT_TRUE(panel->musicOffMark()->isVisible());
        EXPECT_FALSE(m_app->isBGMEnable());
        EXPECT_EQ(music(), "");
        ASSERT_TRUE(panel->press("btnMusic"));
        EXPECT_FALSE(panel->musicOffMark()->isVisible());
        EXPECT_TRUE(m_app->isBGMEnable());
        EXPECT_EQ(music(), c.music) << "the screen's track starts again";

        ASSERT_TRUE(panel->press("btnSound"));
        EXPECT_TRUE(panel->soundOffMark()->isVisible());
        EXPECT_FALSE(m_app->isEffEnable());
        ASSERT_TRUE(panel->press("btnSound"));
        EXPECT_FALSE(panel->soundOffMark()->isVisible());
        EXPECT_TRUE(m_app->isEffEnable());
        TearDown();
        SetUp();
    }
}

TEST_F(StartScreensTest, SwitchesSurviveARestart) {
    SettingLayer* panel = openSettings(WORK_LEVEL);
    ASSERT_NE(panel, nullptr);
    panel->press("btnMusic");
    panel->press("btnSound");
    // Saving has to come before the app is destroyed. The store stays open on the same file, so
    // the second GameApp loads what the first one wrote.
    m_app->saveSetting();
    // Same order as in TearDown: the pointer into the scene, the scene, the director, then the app
    // the scene may still use.
    m_map = nullptr;
    m_scene.reset();
    engine::Director::resetForTests();
    m_app.reset();
    m_app = std::make_unique<GameApp>();
    g_App = m_app.get();
    m_app->loadSetting();
    EXPECT_FALSE(m_app->isBGMEnable());
    EXPECT_FALSE(m_app->isEffEnable());
    // The director was reset above, and seconds() counts on 60 frames to the second, so the
    // interval is set again as in SetUp.
    engine::Director::getInstance()->setAnimationInterval(1.0 / 60.0);
    SettingLayer* again = openSettings(WORK_LEVEL);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->musicOffMark()->isVisible());
    EXPECT_TRUE(again->soundOffMark()->isVisible());
}

TEST_F(StartScreensTest, HomeAndCloseInBothForms) {
    {
        SCOPED_TRACE("on the map");
        SettingLayer* panel = openSettings(WORK_LEVEL);
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(panel->button("btnRate")->isVisible());
        ASSERT_TRUE(panel->press("btnRate"));
        EXPECT_EQ(count(m_host, "rateApp"), 1);
        ASSERT_TRUE(panel->press("btnClose"));
        // The panel is still there after 12 frames and gone after 21, so the test pins the removal
        // between those two without fixing the exact frame.
        seconds(0.2f);
        EXPECT_NE(m_map->getChildByTag(SettingLayer::TAG), nullptr) << "still sliding";
        seconds(0.15f);
        EXPECT_EQ(m_map->getChildByTag(SettingLayer::TAG), nullptr);
        EXPECT_FALSE(m_map->isLeaving());
        // The first panel has been removed, so a new one is opened and the pointer taken again
        // before home is tried.
        m_map->openSettingLayer();
        panel = dynamic_cast<SettingLayer*>(m_map->getChildByTag(SettingLayer::TAG));
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(panel->press("btnHome"));
        // No frame runs between the press and these checks: the map has to be leaving, with its
        // next scene already chosen, as soon as press returns.
        ASSERT_TRUE(m_map->isLeaving());
        EXPECT_EQ(m_map->nextScene()->getTag(), MENU_LAYER_TAG);
    }
    TearDown();
    SetUp();
    {
        SCOPED_TRACE("during play");
        SettingLayer* panel = openSettings(WORK_GAME);
        ASSERT_NE(panel, nullptr);
        GameLayer* play = GameLayer::getInstance();
        // openSettings found this panel by SettingLayer::TAG, so the check also demands that the
        // two tag constants are equal.
        EXPECT_EQ(panel->getTag(), PAUSE_DIALOG_TAG);
        EXPECT_TRUE(g_GamePause);
        EXPECT_FALSE(panel->button("btnRate")->isVisible());
        // The vectors are compared in order, so both the set of buttons and their sequence count.
        // btnRate is hidden in this form and must not be listed.
        EXPECT_EQ(panel->pressableButtons(), (std::vector<std::string>{"btnMusic", "btnSound", "btnHome", "btnClose"}));
        ASSERT_TRUE(panel->press("btnHome"));
        auto* quit = dynamic_cast<QuitLayer*>(play->getChildByTag(QuitLayer::TAG));
        ASSERT_NE(quit, nullptr) << "the quit question";
        EXPECT_EQ(quit->getLocalZOrder(), QuitLayer::TAG);
        // Two layers are open, the question above the panel. Closing the question leaves the game
        // paused; only closing the panel as well lifts the pause and clears g_GamePause.
        quit->onClose();
        seconds(0.35f);
        EXPECT_TRUE(play->isPaused()) << "the panel stays under the question";
        ASSERT_TRUE(panel->press("btnClose"));
        seconds(0.35f);
        EXPECT_EQ(play->getChildByTag(SettingLayer::TAG), nullptr);
        EXPECT_FALSE(play->isPaused());
        EXPECT_FALSE(g_GamePause);
    }
}

TEST_F(StartScreensTest, SplashMenuAndSettingsLayOutOnEveryWindow) {
    const std::pair<int, int> windows[] = {{1024, 576}, {1280, 720}, {1920, 1080}, {2400, 1080}, {800, 600},
                                           {800, 800},  {576, 1024}, {720, 1280}, {1080, 2400}, {1536, 2048}};
    for (auto [w, h] : windows) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        setWindow(w, h);
        // Read after setWindow in each pass, because the design resolution, and with it the bounds
        // for the checks below, depends on the window.
        const float sw = float(SCREEN_WIDTH), sh = float(SCREEN_HEIGHT);

        run(LoadingScene::scene());
        LoadingScene* splash = screenOf<LoadingScene>(LOADING_SCENE_TAG);
        ASSERT_NE(splash, nullptr);
        EXPECT_TRUE(covers(worldBox(splash->root()->getChildByName("bgPanel")), sw, sh));
        engine::Node* picture = splash->root()->getChildByName("Image_1");
        EXPECT_FLOAT_EQ(picture->getScale(), g_ScreenOrientation == 1 ? 1.f : LoadingScene::LANDSCAPE_PICTURE_SCALE);
        EXPECT_TRUE(inside(worldBox(picture), sw, sh));

        // Replaces the splash directly instead of waiting out its 1.5 seconds, so two frames are
        // enough to have the menu running.
        engine::Director::getInstance()->replaceScene(MenuLayer::scene());
        frames(2);
        MenuLayer* menu = screenOf<MenuLayer>(MENU_LAYER_TAG);
        ASSERT_NE(menu, nullptr);
        EXPECT_TRUE(inside(worldBox(menu->playButton()), sw, sh));
        const engine::Rect sky = worldBox(menu->root()->getChildByName("skyPanel"));
        const engine::Rect grass = worldBox(menu->root()->getChildByName("grassPanel"));
        // Reaches from the sky's left edge to the further right edge of the two, and from the
        // bottom of the grass to the top of the sky. A sky from 200 to 576 over grass from 0 to
        // 200 gives a height of 576.
        const engine::Rect both(sky.getMinX(), grass.getMinY(), std::max(sky.getMaxX(), grass.getMaxX()) - sky.getMinX(),
                                sky.getMaxY() - grass.getMinY());
        EXPECT_LE(grass.getMaxY(), sky.getMinY() + 0.5f) << "sky and grass meet";
        EXPECT_TRUE(covers(both, sw, sh));

        SettingLayer* panel = openSettings(WORK_LEVEL);
        ASSERT_NE(panel, nullptr);
        frames(30);
        std::vector<engine::Rect> boxes;
        for (const std::string& name : panel->pressableButtons()) {
            const engine::Rect box = worldBox(panel->button(name));
            EXPECT_TRUE(inside(box, sw, sh)) << name;
            // Each box is compared with those stored before it, so every pair is tested once: ten
            // comparisons for five buttons.
            for (const engine::Rect& other : boxes) EXPECT_FALSE(box.intersectsRect(other)) << name;
            boxes.push_back(box);
        }
        // Guards the loop above, which would pass without testing anything on an empty list. The
        // map form has one button more than the four of the pause form.
        EXPECT_EQ(boxes.size(), 5u);
        TearDown();
        SetUp();
    }
}

}  // namespace
