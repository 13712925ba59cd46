// Creation, the HUD counters and the calls the boards make.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "game/screens/LevelLayer.h"
#include "game/screens/LoadScene.h"
#include "game/screens/TargetLayer.h"
#include "PlayTestSupport.h"
#include "engine/backends/sdl/SdlFontRasterizer.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/layout/CSLoader.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ProgressTimer.h"
#include "engine/ui/Text.h"
#include "game/app/GameApp.h"
#include "game/catalogue/PieceTypes.h"
#include "game/catalogue/GameGlobals.h"
#include "game/effects/UIUtils.h"

using namespace play_testing;

namespace {

std::string textOf(engine::Node* node) {
    auto* text = dynamic_cast<engine::ui::Text*>(node);
    return text ? text->getString() : "<no text node>";
}

class GameLayerTest : public PlayTest {};

TEST_F(GameLayerTest, ThreeBoardsAreStackedAndOnlyTheFirstPlays) {
    PlayLevel level;
    level.boards = {winnableBoard(), winnableBoard(), winnableBoard()};
    ASSERT_NE(open(level), nullptr);
    ASSERT_EQ(m_screen->boards.size(), 3u);
    EXPECT_EQ(m_screen->currentBoard, m_screen->boards[0].get());
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        GameBoard& b = *m_screen->boards[i];
        EXPECT_EQ(b.getParent(), m_screen->boardContainer->getContainer());
        EXPECT_EQ(b.isVisible(), i == 0);
        EXPECT_EQ(b.m_active, i == 0);
        EXPECT_FLOAT_EQ(b.getPositionX(), m_screen->boards[0]->getPositionX());
        EXPECT_FLOAT_EQ(m_screen->boards[0]->getPositionY() - b.getPositionY(), 1408.f * float(i));
    }
    EXPECT_EQ(m_screen->boardContainer->getContentSize(), engine::Size(10000.f, 10000.f));
    EXPECT_EQ(m_screen->getTag(), 10002);
    EXPECT_EQ(m_scene->getTag(), 10002);
    EXPECT_EQ(textOf(m_screen->hud()->getChildByName("imgGameInfo")->getChildByName("txtStep")), "STEP 1/3");
    EXPECT_EQ(m_events, (std::vector<BridgeEvent>{{1, 0}})) << "the level start is reported once";
}

TEST_F(GameLayerTest, AnUnknownLevelDoesNotOpen) {
    PlayLevel level;
    level.boards = {winnableBoard()};
    setCatalogue({level});
    std::vector<std::string> lines;
    engine::log::setSink([&](const std::string& line) { lines.push_back(line); });
    g_nLevelIndex = 42;
    EXPECT_EQ(GameLayer::scene(), nullptr);
    EXPECT_EQ(GameLayer::create(42), nullptr);
    engine::log::setSink(nullptr);
    EXPECT_EQ(GameLayer::getInstance(), nullptr);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.front().find("level 42"), std::string::npos) << lines.front();
    EXPECT_TRUE(m_events.empty()) << "no level start is reported";
}

// Moves text, pulse and the five-moves message, from several starting counts.
TEST_F(GameLayerTest, TheFiveMovesMessageShowsWhenSixBecomeFive) {
    struct Case {
        int moves;
        bool message;
    } cases[] = {{7, false}, {6, true}, {5, false}, {1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moves);
        PlayLevel level;
        level.moves = c.moves;
        level.boards = {winnableBoard()};
        ASSERT_NE(open(level), nullptr);
        m_screen->decreaseMoves();
        EXPECT_EQ(m_screen->movesLeft, c.moves - 1);
        EXPECT_EQ(textOf(m_screen->movesLabel.get()), std::to_string(c.moves - 1));
        EXPECT_GT(m_screen->movesLabel->getNumberOfRunningActions(), 0) << "the moves text pulses";
        EXPECT_EQ(m_screen->lastMessage == MSG_FIVE_MOVES, c.message);
        EXPECT_EQ(m_screen->messageNode(MSG_FIVE_MOVES)->isVisible(), c.message);
        frames(30);
        EXPECT_FLOAT_EQ(m_screen->movesLabel->getScale(), 1.f) << "the pulse ends where it began";
        TearDown();
        SetUp();
    }
}

// Two arrivals of one type: 0.2 s apart they score once, 0.4 s apart twice;
// other types keep their own clock.
TEST_F(GameLayerTest, ArrivalsOfOneTypeScoreAtMostOncePerThreeTenths) {
    struct Case {
        float gap;
        int secondType;
        int points;
    } cases[] = {{0.2f, pt::N1, 4000}, {0.4f, pt::N1, 8000}, {0.29f, pt::N1, 4000}, {0.1f, pt::N2, 8000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gap);
        PlayLevel level;
        level.boards = {winnableBoard()};
        ASSERT_NE(open(level), nullptr);
        CandyBlock* first = board().getObject(KIND_CANDY, 0, 0);
        CandyBlock* second = board().getObject(KIND_CANDY, 1, 0);
        ASSERT_TRUE(first && second);
        first->m_type = pt::N1;
        second->m_type = c.secondType;
        engine::Node* icon = m_screen->targetSlots.at(0)->getChildByName("target_icon");
        const float base = icon->getScale();
        const int before = g_nScore;
        board().m_clock = 0.f;
        m_screen->targetCandyReached(first, icon, engine::Vec2::ZERO);
        board().m_clock = c.gap;
        m_screen->targetCandyReached(second, icon, engine::Vec2::ZERO);
        EXPECT_EQ(g_nScore - before, c.points);
        frames(30);
        EXPECT_FLOAT_EQ(icon->getScale(), base) << "the pulse returns to the icon's layout scale";
        TearDown();
        SetUp();
    }
}

// The arc: 0 below a score of 1, 8..40 % on the way, 50 % from the third
// threshold on, and never more.
TEST_F(GameLayerTest, TheScoreArcStopsAtHalf) {
    struct Case {
        int score;
        float percent;
    } cases[] = {{0, 0.f}, {150, 150.f / 300.f * 32.f + 8.f}, {299, 299.f / 300.f * 32.f + 8.f}, {300, 50.f}, {90000, 50.f}};
    PlayLevel level;
    level.boards = {winnableBoard()};
    ASSERT_NE(open(level), nullptr);
    ASSERT_NE(m_screen->progressBar, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        g_nScore = c.score;
        m_screen->updateGameInfos();
        frames(7);  // the arc runs for 0.1 s
        EXPECT_NEAR(m_screen->progressBar->getPercentage(), c.percent, 1e-3);
    }
    EXPECT_EQ(m_screen->starsEarned, 3);
    EXPECT_EQ(textOf(m_screen->scoreLabel.get()), "90,000");
}

// Star marks stand at threshold i / third threshold across 140 degrees; a
// level without thresholds puts them at the arc's end instead of dividing.
TEST_F(GameLayerTest, StarMarksUseTheThreeThresholds) {
    struct Case {
        std::array<int, 3> stars;
        std::array<float, 3> rotation;
    } cases[] = {{{100, 200, 300}, {100.f * 140 / 300 - 70, 200.f * 140 / 300 - 70, 70.f}},
                 {{1000, 3000, 6000}, {1000.f * 140 / 6000 - 70, 3000.f * 140 / 6000 - 70, 70.f}},
                 {{0, 0, 0}, {70.f, 70.f, 70.f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stars[2]);
        PlayLevel level;
        level.stars = c.stars;
        level.boards = {winnableBoard()};
        ASSERT_NE(open(level), nullptr);
        engine::Node* info = m_screen->hud()->getChildByName("imgGameInfo");
        for (int i = 0; i < 3; ++i) {
            engine::Node* bar = info->getChildByName("imgStarBar" + std::to_string(i + 1));
            ASSERT_NE(bar, nullptr);
            EXPECT_TRUE(std::isfinite(bar->getRotation()));
            EXPECT_NEAR(bar->getRotation(), c.rotation[i], 1e-3) << "star " << i + 1;
            EXPECT_FLOAT_EQ(m_screen->starPoints[i], float(c.stars[i]));
        }
        TearDown();
        SetUp();
    }
}

// Up to five targets get a slot; the rest are counted without one.
TEST_F(GameLayerTest, TargetsPastTheFifthHaveNoSlotButCount) {
    PlayLevel level;
    level.targets = "N2:50,N3:50,N4:50,N5:1,N6:1,N1:3,N2:9";
    level.boards = {winnableBoard()};
    ASSERT_NE(open(level), nullptr);
    EXPECT_EQ(m_screen->targetCount, 7);
    ASSERT_EQ(m_screen->targetSlots.size(), 5u);
    for (int t = 0; t < 5; ++t) EXPECT_EQ(m_screen->targetSlots[t]->getTag(), m_screen->targetTypes[t]);
    EXPECT_EQ(m_screen->targetTypes[5], pt::N1);
    EXPECT_EQ(m_screen->targetCountLabels[5], nullptr);
    settle();
    EXPECT_GT(swapToWin(), 0);
    settle();
    EXPECT_GE(m_screen->targetCollected[5], 3) << "the sixth target counts its pieces";
    EXPECT_FALSE(m_screen->detect_Win()) << "the N2..N4 targets are still open";
}

// Landscape: one column 57 units apart around "target1"; portrait: two per row.
TEST_F(GameLayerTest, TargetSlotsArePlacedForTheOrientation) {
    struct Case {
        int frameWidth, frameHeight;
        std::string targets;
        std::vector<engine::Vec2> offsets;  // from the first slot's layout position
    } cases[] = {
        {1024, 576, "N1:3,N2:3,N3:3", {{0, 57}, {0, 0}, {0, -57}}},
        {1024, 576, "N1:3,N2:3", {{0, 28.5f}, {0, -28.5f}}},
        {576, 1024, "N1:3", {{0, 0}}},
        {576, 1024, "N1:3,N2:3,N3:3", {{-44, 36}, {44, 36}, {-44, -36}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.targets + (c.frameWidth > c.frameHeight ? " landscape" : " portrait"));
        setWindow(c.frameWidth, c.frameHeight);
        PlayLevel level;
        level.targets = c.targets;
        level.boards = {winnableBoard()};
        ASSERT_NE(open(level), nullptr);
        engine::Node* back = m_screen->hud()->getChildByName("imgGameInfo")->getChildByName("imgTargetBack");
        engine::Node* layoutSlot = engine::CSLoader::createNode(c.frameWidth > c.frameHeight ? "csbUIs/GameScene_Horz.csb"
                                                                                               : "csbUIs/GameScene_Vert.csb")
                                       ->getChildByName("imgGameInfo")
                                       ->getChildByName("imgTargetBack")
                                       ->getChildByName("target1");
        const engine::Vec2 reference = layoutSlot->getPosition();
        ASSERT_EQ(m_screen->targetSlots.size(), c.offsets.size());
        for (std::size_t t = 0; t < c.offsets.size(); ++t) {
            EXPECT_NEAR(m_screen->targetSlots[t]->getPositionX(), reference.x + c.offsets[t].x, 1e-3) << t;
            EXPECT_NEAR(m_screen->targetSlots[t]->getPositionY(), reference.y + c.offsets[t].y, 1e-3) << t;
        }
        EXPECT_FALSE(back->getChildByName("target5")->isVisible());
        TearDown();
        SetUp();
    }
}

// The HUD's controls are pulled clear of the banner, but the background must
// still fill the whole visible area, whatever the window's shape.
TEST_F(GameLayerTest, TheBackgroundCoversTheWholeScreen) {
    const std::pair<int, int> windows[] = {{1024, 576}, {576, 1024}, {1280, 720}, {800, 600},
                                           {1080, 1920}, {2400, 1000}, {720, 1800}};
    for (const auto& [w, h] : windows) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        setWindow(w, h);
        PlayLevel level;
        level.boards = {winnableBoard()};
        ASSERT_NE(open(level), nullptr);
        auto* back = dynamic_cast<engine::Sprite*>(m_screen->hud()->getChildByName("spriteBack"));
        ASSERT_NE(back, nullptr);
        ASSERT_NE(back->getTexture(), nullptr) << "the background picture did not load";
        const engine::Size size = back->getContentSize();
        float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
        for (const engine::Vec2 corner : {engine::Vec2(0, 0), engine::Vec2(size.width, size.height)}) {
            const engine::Vec2 world = back->convertToWorldSpace(corner);
            minX = std::min(minX, world.x), maxX = std::max(maxX, world.x);
            minY = std::min(minY, world.y), maxY = std::max(maxY, world.y);
        }
        const engine::Vec2 origin = engine::Director::getInstance()->getVisibleOrigin();
        const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
        EXPECT_LE(minX, origin.x);
        EXPECT_GE(maxX, origin.x + visible.width);
        EXPECT_LE(minY, origin.y);
        EXPECT_GE(maxY, origin.y + visible.height);
        TearDown();
        SetUp();
    }
}

// The box of `node` in world space.
engine::Rect worldBox(engine::Node* node) {
    const engine::Size size = node->getContentSize();
    const engine::Vec2 a = node->convertToWorldSpace(engine::Vec2(0, 0));
    const engine::Vec2 b = node->convertToWorldSpace(engine::Vec2(size.width, size.height));
    return engine::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

// A target's count stands inside its slot's frame, clear of the frame's line,
// with two and three digits, in both orientations.
TEST_F(GameLayerTest, TargetCountsStandInsideTheirSlots) {
    engine::SdlFontRasterizer fonts;  // counts take their real size
    engine::Director::getInstance()->setFontRasterizer(&fonts);
    const std::pair<int, int> windows[] = {{1024, 576}, {576, 1024}};
    const char* targets[] = {"N1:30", "N1:30,N2:999", "N1:30,N2:30,N3:100,N4:30"};
    for (const auto& [w, h] : windows) {
        for (const char* t : targets) {
            SCOPED_TRACE(std::string(t) + (w > h ? " landscape" : " portrait"));
            setWindow(w, h);
            engine::Director::getInstance()->setFontRasterizer(&fonts);
            PlayLevel level;
            level.targets = t;
            level.boards = {winnableBoard()};
            ASSERT_NE(open(level), nullptr);
            for (std::size_t i = 0; i < m_screen->targetSlots.size(); ++i) {
                SCOPED_TRACE(i);
                engine::Node* slot = m_screen->targetSlots[i];
                const engine::Rect frame = worldBox(slot->getChildByName("slotBack"));
                // The frame's line is drawn 2 to 4 of its 64 picture pixels in from the edge.
                const float inset = 4.f * frame.size.width / 64.f;
                const engine::Rect count = worldBox(m_screen->targetCountLabels[i]);
                ASSERT_GT(count.size.width, 0.f) << "the count has no size";
                EXPECT_GE(count.getMinX(), frame.getMinX() + inset);
                EXPECT_LE(count.getMaxX(), frame.getMaxX() - inset);
                EXPECT_GE(count.getMinY(), frame.getMinY() + inset);
                EXPECT_LE(count.getMaxY(), frame.getMaxY() - inset);
            }
            TearDown();
            SetUp();
        }
    }
    engine::Director::getInstance()->setFontRasterizer(nullptr);
}

// Turning the screen rebuilds the HUD once, from the other layout, and keeps the counts.
TEST_F(GameLayerTest, TurningTheScreenRebuildsTheHudAndKeepsTheCounts) {
    PlayLevel level;
    level.targets = "N1:9,N2:4";
    level.boards = {winnableBoard()};
    ASSERT_NE(open(level), nullptr);
    engine::Node* landscape = m_screen->hud();
    m_screen->targetCollected[0] = 5;
    m_screen->OnChangeScreenSize(0.f);
    EXPECT_EQ(m_screen->hud(), landscape) << "same orientation: nothing is rebuilt";

    setWindow(1280, 576);
    m_screen->OnChangeScreenSize(0.f);
    engine::Node* wider = m_screen->hud();
    EXPECT_NE(wider, landscape) << "a wider window fits the HUD again";
    // Wider than 16:9: the play area keeps its 1024 units, centred, and the
    // board stands where it does in it, pulled clear of the banner.
    EXPECT_NEAR(m_screen->boardContainer->getPositionX(), (128 + 0.6f * 1024) * (1280 - 70) / 1280, 1e-3);
    landscape = wider;

    setWindow(576, 1024);
    frames(31);  // the layout is checked every 0.5 s
    ASSERT_NE(m_screen->hud(), landscape);
    EXPECT_EQ(m_screen->hud()->getName(), "csbUIs/GameScene_Vert.csb");
    EXPECT_FALSE(landscape->isVisible());
    EXPECT_EQ(m_screen->targetCollected[0], 5);
    EXPECT_EQ(textOf(m_screen->targetCountLabels[0]), "4");
    EXPECT_EQ(textOf(m_screen->targetCountLabels[1]), "4");
}

// Without a level map, leaving a level reopens a play screen: the next level
// after a win when the catalogue has it, else the same one.
// Leaving goes through the loading screen to the map, which opens the next
// level after a win and the same one after a failure (the level start dialog
// stand-in opens it at once); a next level the catalogue lacks stays on the map.
TEST_F(GameLayerTest, LeavingALevelGoesThroughTheMapToTheNextOrTheSameOne) {
    struct Case {
        bool won;
        int levelCount;
        int opened;
        int finalScene;
    } cases[] = {{true, 2, 2, 10002}, {false, 2, 1, 10002}, {true, 1, 2, 10001}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.won) + " of " + std::to_string(c.levelCount));
        std::vector<PlayLevel> levels;
        for (int l = 1; l <= c.levelCount; ++l) {
            PlayLevel level;
            level.level = l;
            level.moves = 10 + l;
            level.boards = {winnableBoard()};
            levels.push_back(level);
        }
        g_nAvailableLevelIndex = 1;
        ASSERT_NE(open(levels, 1), nullptr);
        GameLayer::setLeaveHandler(nullptr);
        GameBoard* oldBoard = m_screen->currentBoard;
        const int next = c.won ? LAYER_LEVEL_NEXT : LAYER_LEVEL_REPLAY;
        GameLayer::leaveTo(next);
        GameLayer::leaveTo(next);  // a second press during the cover fade changes nothing more
        EXPECT_FALSE(oldBoard->m_active) << "the old board rests while the screen covers itself";
        std::vector<int> scenes;
        bool played = false;
        for (int f = 0; f < 60 * 8; ++f) {
            frames(1);
            const int tag = engine::Director::getInstance()->getRunningScene()->getTag();
            if (scenes.empty() || scenes.back() != tag) scenes.push_back(tag);
            // The map reopens the level's start dialog; its play button starts it.
            LevelLayer* map = LevelLayer::_instance;
            auto* start = map ? dynamic_cast<TargetLayer*>(map->getChildByTag(TargetLayer::TAG)) : nullptr;
            if (start && !played) played = start->press("btnPlay");
        }
        EXPECT_TRUE(played) << "the start dialog opens on the map";
        // A level the catalogue lacks comes back to the map.
        const std::vector<int> expected =
            c.finalScene == 10002 ? std::vector<int>{10002, 2, 10001, 2, 10002} : std::vector<int>{10002, 2, 10001, 2, 10001};
        EXPECT_EQ(scenes, expected) << "play, loading, map, then through its start dialog the level";
        EXPECT_EQ(g_nLevelIndex, c.opened);
        if (c.finalScene == 10002) {
            GameLayer* now = GameLayer::getInstance();
            ASSERT_NE(now, nullptr);
            EXPECT_EQ(now->movesLeft, 10 + c.opened);
        }
        m_screen = nullptr;
        TearDown();
        SetUp();
    }
}

}  // namespace

namespace {

// The play screen decodes the pictures its board shows; the pieces it may
// never show and the level end's large pictures are held as their files'
// bytes, decoded when first shown.
TEST_F(GameLayerTest, UnshownPicturesWaitAsFileBytesUntilShown) {
    PlayLevel level;
    level.boards = {winnableBoard()};
    ASSERT_NE(open(level), nullptr);
    engine::TextureCache* cache = engine::Director::getInstance()->getTextureCache();
    auto decoded = [cache](const char* path) { return cache->getTextureForKey(getResPath(path)) != nullptr; };
    EXPECT_TRUE(decoded("pic/jewels_common/N1.png"));  // on the board
    EXPECT_FALSE(decoded("pic/jewels_common/O5.png"));
    EXPECT_FALSE(decoded("img_res/effect/shine1.png"));
    EXPECT_FALSE(decoded("img_res/ui/texts/score_text_4.png"));
    const std::size_t held = cache->getPreloadedFileBytes();
    EXPECT_GT(held, 0u);

    m_screen->showMsg(MSG_SWEET_PARTY, engine::Vec2(0.f, 0.f));
    EXPECT_TRUE(decoded("img_res/effect/shine1.png"));
    EXPECT_TRUE(decoded("img_res/ui/texts/sweet_party.png"));
    EXPECT_LT(cache->getPreloadedFileBytes(), held);

    // A message shows its picture whole from its first showing on.
    m_screen->showMsg(MSG_SCORE_4, engine::Vec2(0.f, 0.f));
    EXPECT_TRUE(decoded("img_res/ui/texts/score_text_4.png"));
    const auto* praise = dynamic_cast<const engine::Sprite*>(m_screen->messageNode(MSG_SCORE_4));
    ASSERT_NE(praise, nullptr);
    EXPECT_EQ(praise->getContentSize(), praise->getTexture()->getContentSize());
    EXPECT_TRUE(praise->isVisible());
}

}  // namespace
