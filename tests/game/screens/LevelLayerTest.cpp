// The map's geometry: block end, content height and cloud, level positions,
// slots, scrolling with recycled segments, the marker, the relayout.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "MapTestSupport.h"
#include "engine/director/Director.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "game/catalogue/GameGlobals.h"
#include "game/level/JsonUtil.h"

using namespace map_testing;

namespace {

// Checks the map's geometry by working the same figures out a second time, from segment sizes,
// slot positions and the map scale, and comparing them with what the map reports. A test sets the
// open levels, the level index or the window size before openMap(), then moves the view and reads
// the segments, slots and marker back. Where a second map is needed, TearDown() and then SetUp()
// are called by hand, in that order, so that the pair gtest runs around the test body stays
// balanced.
class LevelLayerTest : public MapTest {
protected:
    float contentHeight() const { return m_map->scrollView()->getContentSize().height; }
    // The content moves down as the view goes up, so the offset is negative: an offset of -400
    // puts the view's lower edge at 400 in content units.
    float viewBottom() const { return -m_map->scrollView()->getContentOffset().y; }

    // Moves the view up the map by `dy` units (down when negative), as a drag does.
    void scrollBy(float dy) {
        engine::ui::ScrollView* view = m_map->scrollView();
        // Subtracting raises the view: from an offset of -400, a dy of 200 gives -600, so
        // viewBottom() goes from 400 to 600.
        view->setContentOffset(view->getContentOffset() - engine::Vec2(0.f, dy), false);
    }

    // Segments in list order continue each other's numbers, lie edge to edge,
    // and with the foot cover the whole view.
    void expectMapCoversTheView() {
        // Needs at least one segment, since front() and back() are read without a test. An ASSERT
        // leaves this helper but not its caller, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop at the first bad step.
        const auto& segments = m_map->segments();
        for (size_t i = 0; i < segments.size(); ++i) {
            const BgSegment& s = *segments[i];
            for (int j = 0; j < s.slotCount(); ++j) {
                ASSERT_EQ(s.buttons[size_t(j)].shownLevel(), s.firstLevel + j) << "segment " << i << " slot " << j;
            }
            if (i + 1 < segments.size()) {
                const BgSegment& next = *segments[i + 1];
                ASSERT_EQ(next.firstLevel, s.firstLevel + s.slotCount()) << "numbers continue at " << i;
                ASSERT_NEAR(next.node->getBoundingBox().getMinY(), s.node->getBoundingBox().getMaxY(), 0.05f);
            }
        }
        const float bottom = viewBottom();
        const float top = std::min(bottom + float(SCREEN_HEIGHT), contentHeight());
        const float lowest = segments.front()->node->getBoundingBox().getMinY();
        const float highest = segments.back()->node->getBoundingBox().getMaxY();
        // Below baseHeight() the foot covers the view, so both sides are raised to it. With a foot
        // of 100, a view at 0 and a lowest segment at 100 pass (99.95 <= 100); a view at 300 with
        // a lowest segment at 350 leaves a gap and fails (349.95 > 300).
        ASSERT_LE(std::max(lowest, m_map->baseHeight()) - 0.05f, std::max(bottom, m_map->baseHeight()))
            << "the view's bottom band is covered";
        ASSERT_GE(highest + 0.05f, top) << "the view's top band is covered";
        if (segments.front()->firstLevel == 1) {
            ASSERT_NEAR(lowest, m_map->baseHeight(), 0.05f);
        }
    }
};

TEST_F(LevelLayerTest, MapReachesTheEndOfTheOpenBlockWithTheCloudAboveIt) {
    // Blocks hold 20 levels and an open level on a boundary stays in its own block: 20 ends at 20,
    // 21 at 40. The coming-soon cloud belongs to the block ending at 2100, so 2080 does not show
    // it and 2081 does.
    struct Case {
        int open;
        int blockEnd;
        bool comingSoon;
    } cases[] = {{1, 20, false},      {20, 20, false},    {21, 40, false},   {50, 60, false},
                 {2080, 2080, false}, {2081, 2100, true}, {2090, 2100, true}, {2100, 2100, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.open);
        openLevels(c.open);
        ASSERT_NE(openMap(), nullptr);
        EXPECT_EQ(m_map->blockEnd(), c.blockEnd);
        // getOffsetForLevel() measures from the top of the foot, so the foot's height is added;
        // the expected sum is rounded down to a whole unit.
        const float top = std::floor(m_map->getOffsetForLevel(c.blockEnd) + m_map->baseHeight());
        EXPECT_FLOAT_EQ(contentHeight(), SCREEN_HEIGHT * 0.5f + top);
        engine::Sprite* cloud = m_map->cloud();
        EXPECT_FLOAT_EQ(cloud->getPositionY(), cloud->getContentSize().height * m_map->mapScale() + top);
        EXPECT_EQ(m_map->cloudShowsComingSoon(), c.comingSoon);
        const engine::Texture* soon =
            engine::Director::getInstance()->getTextureCache()->getTextureForKey(LevelLayer::COMING_SOON_PICTURE);
        // A missing cache entry gives null, and a cloud without a texture would then compare
        // equal; the null test keeps that from counting as a match.
        EXPECT_EQ(soon != nullptr && cloud->getTexture() == soon, c.comingSoon);
        TearDown();
        SetUp();
    }
}

// Positions computed from the layout: a level's slot stands a whole number
// of cycles up, above the segments before it in the cycle.
TEST_F(LevelLayerTest, LevelOffsetFollowsTheLayoutInEveryCycle) {
    ASSERT_NE(openMap(), nullptr);
    const auto& segments = m_map->segments();
    // The sums below start at level 1 and walk the list once, so they need exactly one cycle of
    // segments, in order from the foot up.
    ASSERT_EQ(segments.size(), 4u);
    const float s = m_map->mapScale();
    const int n = m_map->levelsPerCycle();
    ASSERT_GT(n, 0);
    EXPECT_EQ(2100 % n, 0) << "the art makes the last level the last slot of a cycle";
    struct Expect {
        int level;
        float y, x;
        int position;
    };
    std::vector<Expect> cases;
    float below = 0.f;
    int first = 1;
    for (const auto& segment : segments) {
        const int count = segment->slotCount();
        for (int j : {0, count / 2, count - 1}) {
            const LevelButton& slot = segment->buttons[size_t(j)];
            const float y = below + slot.positionInSegment().y * s + slot.halfButtonHeight();
            for (int cycle : {0, 1, 17, 41}) {
                const int level = first + j + cycle * n;
                if (level % n == 0) continue;  // the multiple of the cycle is checked below
                cases.push_back({level, y + cycle * m_map->cycleHeight(), slot.positionInSegment().x * s,
                                 segment->index});
            }
        }
        below += segment->node->getContentSize().height * s;
        first += count;
    }
    const LevelButton& last = segments.back()->buttons.back();
    for (int cycle : {1, 2, 42}) {
        // Level cycle * n closes the cycle before it, so it stands cycle - 1 cycle heights up. By
        // now below holds a whole cycle, and taking off the last segment's height gives that
        // segment's lower edge. Level 2n thus stands one cycle height plus that edge plus the
        // slot's own height in the segment.
        cases.push_back({cycle * n, (cycle - 1) * m_map->cycleHeight() + below - segments.back()->node->getContentSize().height * s +
                                        last.positionInSegment().y * s + last.halfButtonHeight(),
                         last.positionInSegment().x * s, 3});
    }
    for (const Expect& e : cases) {
        SCOPED_TRACE(e.level);
        int position = -2;
        float x = 0.f;
        const float y = m_map->getOffsetForLevel(e.level, &position, &x);
        // The tolerance grows with the number of cycles, as a rounding error in the cycle height
        // is multiplied by it: 0.05 in the first cycle, 2.1 when e.level / n is 41.
        EXPECT_NEAR(y, e.y, 0.05f * (1 + e.level / n));
        EXPECT_FLOAT_EQ(x, e.x);
        EXPECT_EQ(position, e.position);
    }
}

TEST_F(LevelLayerTest, SlotShowsTheLevelItHolds) {
    openLevels(10);
    g_nLevelStars[5] = 2;
    g_nLevelStars[12] = 3;  // stored for a locked level: never shown
    ASSERT_NE(openMap(), nullptr);
    JsonUtil::m_mapLd[7]["game_mode"] = "3";
    JsonUtil::m_mapLd[14]["game_mode"] = "3";
    // One slot is renumbered through the rows in order, so what one level leaves behind has to be
    // cleared by the next: 7 and 14 show the witch icon, and 8 after them must drop it. 0 and 2101
    // lie just outside 1 to 2100 and hide the slot.
    LevelButton slot(m_map->segments().front()->buttons.front());
    struct Case {
        int level;
        bool shown, enabled, numberShown;
        int stars;
        bool witch;
    } cases[] = {
        {5, true, true, true, 2, false},    {12, true, false, false, 0, false}, {7, true, true, true, 0, true},
        {14, true, false, false, 0, true},  {8, true, true, true, 0, false},    {0, false, false, false, 0, false},
        {2101, false, false, false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        slot.setLevel(c.level);
        EXPECT_EQ(slot.slot()->isVisible(), c.shown);
        if (!c.shown) continue;
        EXPECT_EQ(slot.button()->isEnabled(), c.enabled);
        EXPECT_EQ(slot.number()->isVisible(), c.numberShown);
        EXPECT_EQ(slot.starsShown(), c.stars);
        EXPECT_EQ(slot.witchShown(), c.witch) << "a witch level shows the icon open or locked; renumbering drops it";
        if (c.enabled) {
            EXPECT_EQ(slot.getLevel(), c.level);
            EXPECT_EQ(slot.number()->getString(), std::to_string(c.level));
        }
    }
}

// A fling's worth of steps from level 1 to 2100 and back, then jumps: the
// numbers run on without gaps, the view is always covered, the lowest
// segment stops at level 1, and no scene object is made or dropped.
TEST_F(LevelLayerTest, ScrollingTheWholeMapRecyclesFourSegments) {
    for (auto [w, h] : {std::pair{1024, 576}, {576, 1024}, {1080, 2400}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        setWindow(w, h);
        openLevels(2100);
        g_nLevelIndex = 1;
        ASSERT_NE(openMap(), nullptr);
        frames(1);
        const int nodes = nodeCount();
        const float step = SCREEN_HEIGHT / 3.f;
        int steps = 0;
        // The step limit ends the climb if the offset stops growing; the check for level 2100 then
        // fails instead of the test hanging.
        while (viewBottom() + SCREEN_HEIGHT < contentHeight() - 0.5f && steps < 100000) {
            scrollBy(step);
            ++steps;
            ASSERT_NO_FATAL_FAILURE(expectMapCoversTheView()) << "up, step " << steps;
        }
        EXPECT_TRUE(slotShowing(2100)) << "the top of the map shows the last level";
        while (viewBottom() > 0.5f) {
            scrollBy(-step);
            ASSERT_NO_FATAL_FAILURE(expectMapCoversTheView()) << "down at " << viewBottom();
        }
        EXPECT_EQ(m_map->segments().front()->firstLevel, 1);
        for (int level : {2100, 1, 1000, 999, 50, 2050, 1}) {
            SCOPED_TRACE(level);
            m_map->gotoLevel(level);
            ASSERT_NO_FATAL_FAILURE(expectMapCoversTheView());
            const LevelButton* slot = slotShowing(level);
            ASSERT_NE(slot, nullptr);
            // The slot stands where the geometry says.
            EXPECT_NEAR(slotInContent(*slot).y + slot->halfButtonHeight(),
                        m_map->getOffsetForLevel(level) + m_map->baseHeight(), 0.5f);
        }
        frames(2);
        EXPECT_EQ(nodeCount(), nodes) << "scrolling makes no scene objects";
        TearDown();
        SetUp();
    }
}

TEST_F(LevelLayerTest, MarkerMovesUpAfterATopLevelWin) {
    openLevels(21);
    // The flag makes the map start the marker one level down, at 20. The map clears it on opening,
    // so the next map does not repeat the move.
    g_bTopLevelSuccess = true;
    ASSERT_NE(openMap(), nullptr);
    EXPECT_FALSE(g_bTopLevelSuccess);
    const engine::Vec2 from = m_map->markerPositionFor(20), to = m_map->markerPositionFor(21);
    EXPECT_EQ(m_map->marker()->getPosition(), from);
    seconds(0.5f);
    EXPECT_GT(m_map->marker()->getPositionY() - from.y, 0.f);
    seconds(0.55f);
    EXPECT_EQ(m_map->marker()->getPosition(), to);
    TearDown();
    SetUp();
    openLevels(21);
    ASSERT_NE(openMap(), nullptr);
    EXPECT_EQ(m_map->marker()->getPosition(), m_map->markerPositionFor(21)) << "without a win it stands at once";
}

TEST_F(LevelLayerTest, TurningTheWindowKeepsTheLevelInView) {
    openLevels(900);
    ASSERT_NE(openMap(), nullptr);
    m_map->gotoLevel(517);
    EXPECT_EQ(m_map->levelInView(), 517);
    setWindow(576, 1024);
    m_map->OnChangeScreenSize(0.f);
    EXPECT_FLOAT_EQ(m_map->mapScale(), 1.f);
    EXPECT_EQ(m_map->scrollView()->getViewSize().height, 1024.f);
    EXPECT_EQ(m_map->levelInView(), 517);
    const LevelButton* slot = slotShowing(517);
    ASSERT_NE(slot, nullptr);
    const float y = slotInContent(*slot).y - viewBottom();
    EXPECT_GT(y, 0.f);
    EXPECT_LT(y, SCREEN_HEIGHT);
    // The marker stands at the highest open level, 900, although the view is at 517.
    EXPECT_EQ(m_map->marker()->getPosition(), m_map->markerPositionFor(900));
    ASSERT_NO_FATAL_FAILURE(expectMapCoversTheView());
}

}  // namespace
