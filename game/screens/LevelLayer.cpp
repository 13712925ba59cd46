// The level map: building it, its geometry, scrolling and recycling, and
// choosing a level. The overlay, the automatic check, the back action and
// the dialogs live in LevelOverlay.cpp.

#include "game/screens/LevelLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/layout/CSLoader.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "game/app/GameApp.h"
#include "game/catalogue/GameGlobals.h"
#include "game/effects/UIUtils.h"
#include "game/level/JsonUtil.h"

using namespace engine;

LevelLayer* LevelLayer::_instance = nullptr;
LevelLayer* LevelLayer::g_levellayer = nullptr;

namespace {

constexpr float kMarkerTimeSpeed = 0.8f;
constexpr int kSegmentCount = 4;

}  // namespace

// ================================================================== creation

Scene* LevelLayer::scene() {
    // A map that fails to build leaves an empty scene, not a null one.
    Scene* scene = Scene::create();
    scene->setTag(LEVEL_LAYER_TAG);
    if (LevelLayer* map = create()) scene->addChild(map, 0, LEVEL_LAYER_TAG);
    return scene;
}

LevelLayer* LevelLayer::create() {
    auto map = makeRef<LevelLayer>();
    if (!map->init()) return nullptr;
    // The local Ptr lets go on return. The extra retain, balanced by the autorelease pool, keeps
    // the map alive until the caller has attached it.
    map->retain();
    map->autorelease();
    return map.get();
}

LevelLayer::~LevelLayer() {
    // A new map can be created while the old one is still fading out, so the old one clears the
    // pointers only if they still name it.
    if (_instance == this) _instance = nullptr;
    if (g_levellayer == this) g_levellayer = nullptr;
}

bool LevelLayer::init() {
    if (!EffectLayer::init()) return false;
    _instance = this;
    g_levellayer = this;
    setTag(LEVEL_LAYER_TAG);
    JsonUtil::LoadLevelInfo();
    buildMap();
    buildOverlay();
    return true;
}

// Takes a named child out of the layout (its actions keep running); null
// when the layout lacks it.
Node* LevelLayer::takeFromLayout(Node* layout, const std::string& name) {
    Node* child = layout->getChildByName(name);
    if (!child) return nullptr;
    // The layout may hold the last reference, so the child is kept across the removal, then handed
    // to the autorelease pool to live until the caller adds it elsewhere.
    Ptr<Node> keep(child);
    child->removeFromParentAndCleanup(false);
    child->retain();
    child->autorelease();
    return child;
}

void LevelLayer::buildMap() {
    m_mapScale = static_cast<float>(SCREEN_WIDTH) / VIRT_HEIGHT;
    m_cycleShift = 0.f;
    m_scrollView = ui::ScrollView::create(Size(float(SCREEN_WIDTH), float(SCREEN_HEIGHT)));
    m_scrollView->setDirection(ui::ScrollView::Direction::VERTICAL);
    m_scrollView->setClippingToBounds(true);
    m_scrollView->setDelegate(this);
    addChild(m_scrollView, zorder::MAP_VIEW);

    // The layout is just a source of parts: the foot, segments and cloud are moved into the scroll
    // view and the rest goes with this Ptr. They and the marker must be in place before
    // placeMap(), which uses the cloud and marker without a null check.
    Ptr<Node> layout(CSLoader::createNode(MAP_LAYOUT));
    m_foot = takeFromLayout(layout.get(), "bg_map_ep0");
    if (m_foot) m_scrollView->addChild(m_foot.get());
    else m_missingParts += " bg_map_ep0";
    buildSegments(layout.get());
    buildCloudAndMarker(layout.get());
    m_noSlotsLogged = true;  // the line below says so
    placeMap();
    if (!m_missingParts.empty() || m_levelsPerCycle == 0) {
        // One line for whatever the art lacks; the map shows the rest.
        log::error("map: %s lacks%s%s; the map shows what it has", MAP_LAYOUT,
                   m_missingParts.empty() ? " nothing but" : m_missingParts.c_str(),
                   m_levelsPerCycle == 0 ? " (no level slots: every level stands at the foot)" : "");
    }
    refresh(false);

    if (g_bTopLevelSuccess) {
        // After a newly won top level the marker starts at the level before and travels to the new
        // one. Clearing the flag makes this happen once. The move is kept in m_markerMove so that
        // placeMap() can stop it.
        m_marker->setPosition(markerPositionFor(g_nAvailableLevelIndex - 1));
        m_markerMove = m_marker->runAction(MoveTo::create(MARKER_MOVE_TIME, markerPositionFor(g_nAvailableLevelIndex)));
        g_bTopLevelSuccess = false;
    }
}

void LevelLayer::buildSegments(Node* layout) {
    auto onClick = [this](Ref* sender) { onSelectLevel(sender); };
    for (int i = 1; i <= kSegmentCount; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "bg_map_ep%d", i);
        Node* node = takeFromLayout(layout, name);
        if (!node) {
            m_missingParts += std::string(" ") + name;
            continue;
        }
        m_scrollView->addChild(node);
        // The index counts the segments found, not the number in the name. Without bg_map_ep2,
        // bg_map_ep3 gets index 1, so indices stay free of gaps, as the search for the highest
        // segment in getOffsetForLevel() needs.
        m_segments.push_back(std::make_unique<BgSegment>(static_cast<int>(m_segments.size()), node, onClick));
    }
}

void LevelLayer::buildCloudAndMarker(Node* layout) {
    m_cloud = dynamic_cast<Sprite*>(takeFromLayout(layout, "maplock"));
    if (!m_cloud) {
        m_missingParts += " maplock";
        // An empty sprite stands in, so the code that scales and places the cloud needs no null
        // check.
        m_cloud = Sprite::create();
    }
    m_scrollView->addChild(m_cloud);

    m_marker = m_scrollView->getChildByName("nextlevel");
    if (!m_marker) {
        m_marker = CSLoader::createNode(MARKER_LAYOUT);
        m_marker->setName("nextlevel");
        ActionTimeline* timeline = CSLoader::createTimeline(MARKER_LAYOUT);
        m_marker->runAction(timeline);
        timeline->gotoFrameAndPlay(0, true);
        timeline->setTimeSpeed(kMarkerTimeSpeed);
        m_scrollView->addChild(m_marker, zorder::MAP_MARKER);
    }
}

// Scale, foot, segments in cycle order from the foot up, cycle height and
// shift, cloud and marker, for the SCREEN_WIDTH in force. The segments take
// their first numbers again; refresh and gotoLevel move them on.
void LevelLayer::placeMap() {
    m_mapScale = static_cast<float>(SCREEN_WIDTH) / VIRT_HEIGHT;
    const float s = m_mapScale;
    const float middle = SCREEN_WIDTH * 0.5f;
    m_baseHeight = 0.f;
    if (m_foot) {
        const float h = m_foot->getContentSize().height;
        m_foot->setPosition(middle, h * 0.5f * s);
        m_foot->setScale(s);
        m_baseHeight = h * s;
    }
    // Recycling rotates the list, so the cycle order is restored before the segments are stacked.
    std::sort(m_segments.begin(), m_segments.end(),
              [](const auto& a, const auto& b) { return a->index < b->index; });
    float top = m_baseHeight;
    m_levelsPerCycle = 0;
    for (auto& segment : m_segments) {
        const float h = segment->node->getContentSize().height;
        segment->node->setPosition(middle, top + h * 0.5f * s);
        segment->setScale(s);
        // Segments of 20, 15, 10 and 15 slots start at levels 1, 21, 36 and 46 and make a cycle of
        // 60. cycleFirstLevel and cycleBottom keep this first placing, from which snapToCycle()
        // works out later positions.
        segment->firstLevel = m_levelsPerCycle + 1;
        segment->cycleFirstLevel = segment->firstLevel;
        segment->cycleBottom = top - m_baseHeight;
        top += h * s;
        m_levelsPerCycle += segment->slotCount();
    }
    m_cycleHeight = top - m_baseHeight;
    // The shift starts a third of a cycle below zero, which delays the first move of a segment;
    // recycle() then changes it by the height of what it moves.
    m_cycleShift = m_cycleHeight / -3.f;
    m_cloud->setScale(s);
    m_marker->setScale(s);
    // A running move aims at a position worked out for the old scale and would carry the marker
    // away from the one set below.
    if (m_markerMove) m_marker->stopAction(m_markerMove.get());
    m_markerMove = nullptr;
    m_marker->setPosition(markerPositionFor(g_nAvailableLevelIndex));
    m_scrollView->setViewSize(Size(float(SCREEN_WIDTH), float(SCREEN_HEIGHT)));
    m_laidOutFor = Size(float(SCREEN_WIDTH), float(SCREEN_HEIGHT));
}

// A new screen size: the map is laid out again around the level in view.
void LevelLayer::relayout() {
    // Has to be read first, while the segments still stand as the player sees them. refresh()
    // scrolls to g_nLevelIndex, so gotoLevel() comes last to bring this level back.
    const int inView = levelInView();
    placeMap();
    pinOverlay();
    refresh(false);
    gotoLevel(inView);
}

// ============================================================== map geometry

float LevelLayer::segmentHeight(const BgSegment& segment) const {
    // The bounding box includes the node's scale; the content size used in placeMap() does not.
    return segment.node->getBoundingBox().size.height;
}

BgSegment* LevelLayer::segmentWithIndex(int index) const {
    for (const auto& segment : m_segments) {
        if (segment->index == index) return segment.get();
    }
    return nullptr;
}

// A segment's index is fixed, while its place in m_segments changes as the list is rotated. Gives
// -1 for an unknown index.
int LevelLayer::listPositionOf(int index) const {
    for (size_t p = 0; p < m_segments.size(); ++p) {
        if (m_segments[p]->index == index) return static_cast<int>(p);
    }
    return -1;
}

Vec2 LevelLayer::markerPositionFor(int level) const {
    float x = 0.f;
    const float y = getOffsetForLevel(level, nullptr, &x);
    return {x, y + m_baseHeight - MARKER_DROP};
}

// Gives the height of a level above the top of the foot, worked out from the cycle and not from
// where the segments stand now, so it holds for levels far out of view. The optional outputs are
// the segment's place in the list and the slot's x.
float LevelLayer::getOffsetForLevel(int level, int* position, float* x) const {
    const int n = m_levelsPerCycle;
    if (n <= 0 || m_segments.empty()) {
        if (!m_noSlotsLogged) log::error("map: no level slots; every level stands at the foot");
        m_noSlotsLogged = true;
        if (position) *position = -1;
        if (x) *x = SCREEN_WIDTH * 0.5f;
        return 0.f;
    }
    const float s = m_mapScale;
    // In a cycle of 60 levels, level 75 gives q = 1 and r = 15, the 15th slot one cycle up. Level
    // 60 gives q = 1 and r = 0 and is handled after this block.
    const int q = level / n;
    int r = level - q * n;
    float y = m_cycleHeight * static_cast<float>(q);
    if (r > 0) {
        int p = std::max(0, listPositionOf(0));
        const int count = static_cast<int>(m_segments.size());
        // Segments are walked in cycle order from index 0, wrapping at the list's end. With 20
        // slots in the first, r = 25 adds its height and leaves slot 5 of the next. r is below the
        // sum of the slot counts, so the walk ends within one round.
        while (r > m_segments[static_cast<size_t>(p)]->slotCount()) {
            const BgSegment& segment = *m_segments[static_cast<size_t>(p)];
            y += segmentHeight(segment);
            r -= segment.slotCount();
            p = (p + 1) % count;
        }
        const LevelButton& slot = m_segments[static_cast<size_t>(p)]->buttons[static_cast<size_t>(r - 1)];
        y += slot.positionInSegment().y * s + slot.halfButtonHeight();
        if (x) *x = slot.positionInSegment().x * s;
        if (position) *position = p;
        return y;
    }
    // The last level of a cycle: the last slot of the highest segment, a cycle down.
    const BgSegment* last = segmentWithIndex(static_cast<int>(m_segments.size()) - 1);
    while (last && last->slotCount() == 0) last = segmentWithIndex(last->index - 1);
    if (!last) return y;
    const LevelButton& slot = last->buttons.back();
    if (x) *x = slot.positionInSegment().x * s;
    if (position) *position = listPositionOf(last->index);
    // y is the top of the cycle here, so the distance from the slot up to the segment's top is
    // taken off.
    return y - (segmentHeight(*last) - (slot.positionInSegment().y * s + slot.halfButtonHeight()));
}

void LevelLayer::refresh(bool force) {
    // Rounds the highest open level up to the end of its block. If LEVELS_PER_BLOCK were 20, level
    // 20 would give 20 and level 21 would give 40, capped at LEVEL_COUNT.
    m_blockEnd = std::min(((g_nAvailableLevelIndex - 1) / LEVELS_PER_BLOCK) * LEVELS_PER_BLOCK + LEVELS_PER_BLOCK,
                          LEVEL_COUNT);
    if (m_blockEnd > LEVEL_COUNT - LEVELS_PER_BLOCK && !m_comingSoon) {
        m_cloud->setTexture(getResPath(COMING_SOON_PICTURE));
        m_comingSoon = true;
    }
    const float top = static_cast<float>(static_cast<int>(getOffsetForLevel(m_blockEnd) + m_baseHeight));
    // The scroll range ends half a screen above the block's last level. It must be set before
    // gotoLevel(), which limits its target by the content height.
    m_scrollView->setContentSize(Size(float(SCREEN_WIDTH), SCREEN_HEIGHT * 0.5f + top));
    m_cloud->setPosition(SCREEN_WIDTH * 0.5f, m_cloud->getContentSize().height * m_mapScale + top);
    gotoLevel(g_nLevelIndex);
    for (auto& segment : m_segments) segment->refresh(force);
}

void LevelLayer::gotoLevel(int level) {
    const float viewHeight = static_cast<float>(SCREEN_HEIGHT);
    // Puts the level a third of the screen above the lower edge: at height 2000 on a screen 800
    // high, d = 2000 - 266 = 1734. d is then held between 0 and the highest scroll position.
    float d = getOffsetForLevel(level) + m_baseHeight - static_cast<float>(SCREEN_HEIGHT / 3);
    const float contentHeight = m_scrollView->getContentSize().height;
    if (d < 0.f) d = 0.f;
    else if (d > contentHeight - viewHeight) d = std::max(0.f, contentHeight - viewHeight);
    if (m_cycleHeight > 0.f && d + m_cycleShift > m_cycleHeight) {
        // Moves the segments by whole cycles for a long jump up. With a cycle of 3000, a shift of
        // -1000 and d = 10500, k = 9500 / 3000 = 3: segments rise by 9000, their numbers by three
        // cycles, and the shift becomes -10000. The way down is left to jumpDownWholeCycles().
        const int k = static_cast<int>((d + m_cycleShift) / m_cycleHeight);
        for (auto& segment : m_segments) {
            segment->node->setPositionY(segment->node->getPositionY() + k * m_cycleHeight);
            segment->firstLevel += k * m_levelsPerCycle;
            snapToCycle(*segment);
        }
        m_cycleShift -= k * m_cycleHeight;
    }
    // Set after the segments have moved, so that recycling at this offset starts with less than a
    // cycle to make up.
    m_scrollView->setContentOffset(Vec2(0.f, -d), false);
    refreshSegments();
}

void LevelLayer::scrollViewDidScroll(ui::ScrollView* view) {
    if (view != m_scrollView || m_segments.empty()) return;
    // A container above zero means the view was pulled below the foot; it is put back and no
    // segment is moved.
    if (m_scrollView->getContainer()->getPositionY() > 0.f) {
        m_scrollView->setContentOffset(Vec2::ZERO, false);
        return;
    }
    recycle();
}

// Moves segments from the bottom to the top while the view has moved up by
// a third of a cycle less the foot, and back while it has moved down (never
// below level 1). The moved segments are renumbered once at the end.
void LevelLayer::recycle() {
    // With a cycle of 3000 and a foot of 200, t is 800. The shift starts at -1000, so the lowest
    // segment moves up once the view is at 1800. If it is 750 high, the shift becomes -1750 and it
    // moves back at 950. The gap between 950 and 1800 stops a segment from flipping to and fro on
    // small scrolls.
    const float t = m_cycleHeight / 3.f - m_baseHeight;
    float c = m_cycleShift - m_scrollView->getContentOffset().y;
    const auto zeroHeight = [this](const BgSegment& segment) {
        if (segmentHeight(segment) > 0.f) return false;
        if (!m_zeroHeightLogged) log::error("map: segment %d has no height; the map stops recycling", segment.index + 1);
        m_zeroHeightLogged = true;
        return true;
    };
    while (c >= t) {
        // Moving a segment without height would leave c unchanged, and the loop would not end.
        if (zeroHeight(*m_segments.front())) break;
        const float h = segmentHeight(*m_segments.front());
        moveLowestToTop();
        c -= h;
        m_cycleShift -= h;
    }
    jumpDownWholeCycles(c);
    // Stops once the lowest segment starts at level 1, since there is nothing to show below it.
    while (-c >= t && m_segments.front()->firstLevel != 1) {
        if (zeroHeight(*m_segments.back())) break;
        const float h = segmentHeight(*m_segments.back());
        moveHighestToBottom();
        c += h;
        m_cycleShift += h;
    }
    refreshSegments();
}

// A long way down (a jump to a low level) moves all segments by whole
// cycles at once: the same places and numbers the segment-by-segment loop
// reaches, without renumbering on the way.
void LevelLayer::jumpDownWholeCycles(float& c) {
    const float t = m_cycleHeight / 3.f - m_baseHeight;
    if (m_cycleHeight <= 0.f || m_levelsPerCycle <= 0 || -c - t < m_cycleHeight) return;
    // With a cycle of 3000, t = 800 and c = -10000, byHeight is 9200 / 3000 = 3. If the lowest
    // segment starts at level 121 in a cycle of 60, byLevels is 2, so k = 2 and that segment lands
    // on level 1. The smaller count keeps level numbers from falling below 1.
    const int byHeight = static_cast<int>((-c - t) / m_cycleHeight);
    const int byLevels = (m_segments.front()->firstLevel - 1) / m_levelsPerCycle;
    const int k = std::min(byHeight, byLevels);
    if (k < 1) return;
    for (auto& segment : m_segments) {
        segment->node->setPositionY(segment->node->getPositionY() - k * m_cycleHeight);
        segment->firstLevel -= k * m_levelsPerCycle;
        snapToCycle(*segment);
    }
    // c and m_cycleShift change by the same amount, because the caller's loop goes on with c.
    c += k * m_cycleHeight;
    m_cycleShift += k * m_cycleHeight;
}

// The lowest segment goes above the highest (with one segment, above itself).
void LevelLayer::moveLowestToTop() {
    BgSegment& moved = *m_segments.front();
    const BgSegment& top = *m_segments.back();
    // Node positions are centres, so half of both heights separates the two segments.
    const float y = top.node->getPositionY() + segmentHeight(top) / 2 + segmentHeight(moved) / 2;
    // Numbers go on from the highest segment: one starting at 46 with 15 slots puts the moved one
    // at 61. This is read before the list is rotated.
    moved.firstLevel = top.firstLevel > 0 ? top.firstLevel + top.slotCount() : 1;
    moved.node->setPositionY(y);
    snapToCycle(moved);
    std::rotate(m_segments.begin(), m_segments.begin() + 1, m_segments.end());
}

void LevelLayer::moveHighestToBottom() {
    BgSegment& moved = *m_segments.back();
    const BgSegment& low = *m_segments.front();
    const float y = low.node->getPositionY() - segmentHeight(low) / 2 - segmentHeight(moved) / 2;
    // The reverse of moveLowestToTop(): below a segment starting at 61, a moved one with 15 slots
    // starts at 46.
    moved.firstLevel = low.firstLevel - moved.slotCount();
    moved.node->setPositionY(y);
    snapToCycle(moved);
    std::rotate(m_segments.rbegin(), m_segments.rbegin() + 1, m_segments.rend());
}

// A segment moved by whole cycles stands exactly where its numbers put it,
// so that long scrolls do not add up rounding.
void LevelLayer::snapToCycle(BgSegment& segment) const {
    if (m_levelsPerCycle <= 0) return;
    // A segment first placed at level 21 and now starting at 141 in a cycle of 60 has shift 120,
    // two cycles. Its centre is then the foot, two cycle heights, its own cycleBottom and half its
    // height. A shift that is not a whole number of cycles leaves the position alone.
    const int shift = segment.firstLevel - segment.cycleFirstLevel;
    if (shift % m_levelsPerCycle != 0) return;
    const double cycles = shift / m_levelsPerCycle;
    const double y = double(m_baseHeight) + cycles * double(m_cycleHeight) + double(segment.cycleBottom) +
                     double(segmentHeight(segment)) / 2;
    segment.node->setPositionY(static_cast<float>(y));
}

void LevelLayer::refreshSegments() {
    for (auto& segment : m_segments) segment->refresh(false);
}

int LevelLayer::levelInView() const {
    // Used when no slot qualifies, for instance when the map has none.
    int best = std::clamp(g_nLevelIndex, 1, LEVEL_COUNT);
    float bestDistance = -1.f;
    // The view as it stands (a new screen size is not applied to it yet).
    const float line = static_cast<float>(static_cast<int>(m_scrollView->getViewSize().height) / 3);
    const float viewBottom = m_scrollView->convertToWorldSpace(Vec2::ZERO).y;
    for (const auto& segment : m_segments) {
        for (const LevelButton& slot : segment->buttons) {
            const int level = slot.shownLevel();
            // Slots numbered below 1 or past the open block are passed over, since the map cannot
            // be scrolled to them.
            if (level < 1 || level > m_blockEnd) continue;
            // The same height gotoLevel puts on the line.
            const float y = slot.slot()->convertToWorldSpace(Vec2::ZERO).y - viewBottom + slot.halfButtonHeight();
            const float distance = std::abs(y - line);
            // A negative bestDistance means nothing has been found yet. On a tie the earlier slot
            // stays.
            if (bestDistance < 0.f || distance < bestDistance) {
                bestDistance = distance;
                best = level;
            }
        }
    }
    return best;
}

// ================================================================== choosing

void LevelLayer::onSelectLevelByInt(int level) {
    // A choice is dropped while another action is pending, before the sound and before
    // g_nLevelIndex changes.
    if (m_nPendingAction != 0) return;
    if (g_App) g_App->playEff(EFF_BN_PRESSED, 0.f);
    // openTargetLayer() takes no argument, so the chosen level has to be stored first.
    g_nLevelIndex = level;
    if (level <= LEVEL_COUNT) openTargetLayer();
}

void LevelLayer::onSelectLevel(Ref* sender) {
    // The clicked node carries its level number as its tag; a sender that is not a node is
    // ignored.
    if (auto* node = dynamic_cast<Node*>(sender)) onSelectLevelByInt(node->getTag());
}
