#pragma once
// LevelLayer: the level map. Levels 1 to LEVEL_COUNT stand as numbered slots
// along a road on a vertically scrolling map, with their stars, a marker on
// the highest open level and a cloud above the block of 20 levels that holds
// it. The map is drawn from four background segments (BgSegment.h) that are
// moved up or down and renumbered as the player scrolls, so the whole map
// needs no more scene objects than four segments hold.
//
// Units: map positions are design units of the scroll view's content, with
// 0 at the bottom of the map's foot; the map's art is VIRT_HEIGHT units wide
// and scaled by SCREEN_WIDTH / VIRT_HEIGHT. Times are seconds of game time.
//
// One map is live at a time: _instance and g_levellayer point to the newest
// one; a map that leaves the stage (it then drops its children) or is
// destroyed clears them only while they point to it.
//
// Sections: creation; map geometry; choosing; overlay; automatic check and
// back action; dialogs; state for the lab and tests.

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/ui/ScrollView.h"
#include "game/screens/BgSegment.h"
#include "game/screens/EffectLayer.h"

namespace engine {
class Action;
class EventListenerKeyboard;
class Scene;
class Sprite;
namespace ui {
class Button;
class Text;
}  // namespace ui
}  // namespace engine

constexpr int LEVEL_LAYER_TAG = 10001;

// Dialogs of the map, found again by these tags.
constexpr int TAG_TARGET_LAYER = 10004;   // level start
constexpr int TAG_SETTING_LAYER = 10005;  // settings
constexpr int TAG_BUY_COIN_LAYER = 10012; // coin shop
constexpr int TAG_DAILY_BONUS = 10014;    // daily bonus
constexpr int TAG_RATE_LAYER = 10015;     // rating

// What the map asks of a dialog it holds: dialogs of the map derive from it.
// A child with a dialog tag that is not a MapDialog is simply removed by the
// back action.
class MapDialog {
public:
    virtual ~MapDialog() = default;
    // The back action closes the dialog as its own close or back button does
    // (without the button sound).
    virtual void closeByBack() = 0;
    // The window changed size: fit and centre again.
    virtual void OnChangeScreenSize() {}
};

class LevelLayer : public EffectLayer, public engine::ui::ScrollViewDelegate {
public:
    static constexpr const char* MAP_LAYOUT = "csbUIs/LevelSelectMap.csb";
    static constexpr const char* OVERLAY_LAYOUT = "csbUIs/LevelSelectScene.csb";
    static constexpr const char* MARKER_LAYOUT = "animations/nextlevel.csb";
    static constexpr const char* COMING_SOON_PICTURE = "img_res/levelSelect/img/cloud_comingsoon.png";
    // The map reaches to the end of the block of this many levels that holds
    // the highest open level.
    static constexpr int LEVELS_PER_BLOCK = 20;
    // The marker stands this far below the height of its slot.
    static constexpr float MARKER_DROP = 30.f;
    static constexpr float MARKER_MOVE_TIME = 1.f;
    static constexpr float AUTO_CHECK_DELAY = 1.f;
    static constexpr float REPLAY_DELAY = 0.5f;
    static constexpr float COIN_TICK = 0.05f;
    static constexpr int COIN_TICKS = 20;  // a change of coins runs over this many ticks
    static constexpr float LAYOUT_CHECK_INTERVAL = 0.5f;
    static constexpr int SECONDS_PER_DAY = 86400;

    // ================================================================ creation

    // A scene (tag 10001) holding a new map (its child, tag 10001).
    static engine::Scene* scene();
    static LevelLayer* create();
    ~LevelLayer() override;
    bool init() override;

    // The live map, or null; both point to the newest map.
    static LevelLayer* _instance;
    static LevelLayer* g_levellayer;

    // =========================================================== map geometry

    // The height on the map of `level`'s slot, measured from the foot's top
    // (callers add the base height); `position` gets the list position of
    // its segment and `x` its x. With no slots at all: 0 (logged once), the
    // position -1 and the map's middle.
    float getOffsetForLevel(int level, int* position = nullptr, float* x = nullptr) const;
    // Lays the map out for the progress: block end, content height, cloud,
    // the selected level in view, every segment's slots (all of them again
    // when `force`).
    void refresh(bool force);
    // Scrolls (without animation) so that `level` stands a third of the
    // screen above the view's bottom, as far as the map reaches.
    void gotoLevel(int level);
    // The scroll callback: moves segments from the bottom to the top or back
    // and renumbers them so that the view is always covered.
    void scrollViewDidScroll(engine::ui::ScrollView* view) override;

    // =============================================================== choosing

    // Ignored while a pending action is set; otherwise the button sound,
    // g_nLevelIndex = level and, for a level up to LEVEL_COUNT, the level
    // start dialog.
    void onSelectLevelByInt(int level);
    // The slots' click handler: the sender's tag is the level.
    void onSelectLevel(engine::Ref* sender);

    // ================================================================ overlay

    // Starts the coin counter's run toward g_nCoin over COIN_TICKS ticks.
    void startUpdate();
    // Rereads the daily-bonus clock, stops the pulse and restarts the countdown.
    void restartBonusTime();
    // Forwards a new screen size to the open dialogs; lays the map itself out again when the screen size in
    // force differs from the one it was laid out for.
    void OnChangeScreenSize(float elapsed);

    // ============================================ automatic check and back

    // Rating reminder, then the pending action (1 replay, 2 next level).
    void autoCheck();
    // After REPLAY_DELAY: the pending action is cleared and the level start
    // dialog of g_nLevelIndex opens (level 1 after LEVEL_COUNT).
    void replay();
    // The next level (1 after LEVEL_COUNT), opened if needed, then replay().
    void nextplay();
    // After a completed level nothing more happens.
    void completelevel() {}
    // Closes the topmost dialog (coin shop, settings, level start, daily
    // bonus, rating, in that order); with none open leaves for the start
    // menu. A sender (a button) plays the button sound.
    void onBack(engine::Ref* sender);
    // The device's back key: onBack, but only while no action runs on the
    // map layer itself (a replay waiting to open its dialog).
    void onBackKey();

    // ================================================================ dialogs
    // The dialogs come with their own screens; until then these stand-ins
    // open nothing (the level start goes straight to the play screen).

    void openTargetLayer();
    void openSettingLayer();
    void OnBuyCoin(engine::Node* parent, engine::Vec2 position);
    void openDailyBonus();
    void openRateLayer();
    void leaveForMenu();

    // ============================================= life cycle
    void onEnter() override;
    void onExit() override;

    // ======================================= state for the lab and tests

    int m_nPendingAction = 0;  // 0 nothing, 1 reopen the level, 2 open the next

    engine::ui::ScrollView* scrollView() const { return m_scrollView; }
    // Lowest on screen first.
    const std::vector<std::unique_ptr<BgSegment>>& segments() const { return m_segments; }
    engine::Node* marker() const { return m_marker; }
    engine::Sprite* cloud() const { return m_cloud; }
    bool cloudShowsComingSoon() const { return m_comingSoon; }
    int blockEnd() const { return m_blockEnd; }
    float mapScale() const { return m_mapScale; }
    float baseHeight() const { return m_baseHeight; }
    float cycleHeight() const { return m_cycleHeight; }
    float cycleShift() const { return m_cycleShift; }
    int levelsPerCycle() const { return m_levelsPerCycle; }
    float shownCoins() const { return m_shownCoins; }
    engine::ui::Text* coinLabel() const { return m_coinLabel; }
    engine::ui::Text* bonusTimeLabel() const { return m_bonusTime; }
    engine::Node* bonusButton() const { return m_bonusButton; }
    // Where the marker stands for `level` (content space).
    engine::Vec2 markerPositionFor(int level) const;
    // The open level whose slot stands nearest a third of the view's height.
    int levelInView() const;
    // Tags of the open dialogs, in drawing order (topmost last).
    std::vector<int> openDialogs() const;

    LevelLayer() = default;  // use create()

private:
    void buildMap();
    void buildSegments(engine::Node* layout);
    void buildCloudAndMarker(engine::Node* layout);
    void placeMap();
    void buildOverlay();
    void pinOverlay();
    void startOverlayTimers();
    void relayout();
    void recycle();
    void moveLowestToTop();
    void moveHighestToBottom();
    void refreshSegments();
    void snapToCycle(BgSegment& segment) const;
    void jumpDownWholeCycles(float& c);
    void tickCoins();
    void tickBonusCountdown();
    void stopBonusPulse();
    BgSegment* segmentWithIndex(int index) const;
    int listPositionOf(int index) const;
    float segmentHeight(const BgSegment& segment) const;
    engine::Node* takeFromLayout(engine::Node* layout, const std::string& name);

    engine::ui::ScrollView* m_scrollView = nullptr;  // child
    engine::Ptr<engine::Node> m_foot;
    engine::Sprite* m_cloud = nullptr;                // in the scroll view
    engine::Node* m_marker = nullptr;                 // in the scroll view
    engine::Ptr<engine::Action> m_markerMove;          // its move after a top-level win
    std::vector<std::unique_ptr<BgSegment>> m_segments;
    float m_mapScale = 1.f;
    float m_cycleShift = 0.f;
    float m_cycleHeight = 0.f;
    int m_levelsPerCycle = 0;
    float m_baseHeight = 0.f;
    int m_blockEnd = 0;
    bool m_comingSoon = false;
    bool m_zeroHeightLogged = false;
    mutable bool m_noSlotsLogged = false;
    std::string m_missingParts;  // names the map's layout lacks
    engine::Size m_laidOutFor;  // SCREEN_WIDTH, SCREEN_HEIGHT of the last layout

    // Overlay.
    struct Pinned {
        engine::Node* node;
        engine::Vec2 fromCorner;  // distance from its corner, design units
        bool right;               // pinned to the right edge, else the left
    };
    std::vector<Pinned> m_pinned;
    engine::ui::Text* m_coinLabel = nullptr;
    engine::ui::Text* m_bonusTime = nullptr;
    engine::Node* m_bonusButton = nullptr;
    engine::Vec2 m_bonusScale{1.f, 1.f};
    int m_lastBonusTime = 0;
    float m_shownCoins = 0.f;
    float m_coinStep = 0.f;
    bool m_timersStarted = false;
    engine::Ptr<engine::EventListenerKeyboard> m_keyListener;
};
