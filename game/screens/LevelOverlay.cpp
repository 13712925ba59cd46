// The level map's overlay (coin counter, settings, coin and bonus buttons,
// the bonus countdown), its timers, the automatic check after entering, the
// back action and the dialogs the map opens.

#include <cstdio>
#include <string>

#include "engine/actions/Actions.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/layout/CSLoader.h"
#include "engine/render/TextureCache.h"
#include "engine/scheduler/Scheduler.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/app/GameApp.h"
#include "game/app/ZuBridge.h"
#include "game/catalogue/GameGlobals.h"
#include "game/effects/UIUtils.h"
#include "game/screens/MenuLayer.h"
#include "game/screens/SettingLayer.h"
#include "game/screens/LevelLayer.h"
#include "game/screens/BuyCoinLayer.h"
#include "game/screens/DlgDailyBonus.h"
#include "game/screens/LoadScene.h"
#include "game/screens/RateLayer.h"
#include "game/screens/TargetLayer.h"

using namespace engine;

namespace {

// The tag lets stopBonusPulse end the pulse alone and leave other actions on the button running.
constexpr int kPulseTag = 7301;
constexpr float kPulseScale = 1.2f;
constexpr float kPulseHalf = 1.f;  // seconds up, then as many down
// The overlay's layout is laid out on a portrait screen of this size.
constexpr float kOverlayWidth = VIRT_HEIGHT;
constexpr float kOverlayHeight = VIRT_WIDTH;
constexpr int kRateLevels = 20;      // the rating reminder waits for more open levels than this
constexpr int kRateWaitDays = 6;     // ... and more days than this since the last one

void playButtonSound() {
    if (g_App) g_App->playEff(EFF_BN_PRESSED, 0.f);
}

// Hours are not wrapped at a day: 3725 seconds gives 01:02:05 and a full day of 86400 gives
// 24:00:00.
std::string clockText(int seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return text;
}

}  // namespace

// =================================================================== overlay

void LevelLayer::buildOverlay() {
    Ptr<Node> layout(CSLoader::createNode(OVERLAY_LAYOUT));
    // Takes a named node out of the loaded layout, makes it a child of the map and records its
    // pin. The result is null when the layout lacks the name, so callers must check it before use.
    const auto moveOnto = [&](const char* name, std::function<void()> onClick) -> Node* {
        Node* node = takeFromLayout(layout.get(), name);
        if (!node) return nullptr;
        addChild(node, zorder::MAP_OVERLAY);
        const Vec2 p = node->getPosition();
        // The half of the design screen the node stands in decides its side. A node 100 units from
        // the right edge stores 100 and right = true, so its distance to that edge survives a
        // wider screen; y is stored as the distance from the top.
        const bool right = p.x > kOverlayWidth / 2;
        m_pinned.push_back({node, Vec2(right ? kOverlayWidth - p.x : p.x, kOverlayHeight - p.y), right});
        // A node that is not a Button is still placed and pinned, but gets no click handler.
        if (auto* button = dynamic_cast<ui::Button*>(node)) {
            button->addClickEventListener([onClick = std::move(onClick)](Ref*) {
                playButtonSound();
                onClick();
            });
        }
        return node;
    };
    Node* coins = moveOnto("btnAddCoin", [this] { OnBuyCoin(this, Vec2::ZERO); });
    moveOnto("btnAddCoinClick", [this] { OnBuyCoin(this, Vec2::ZERO); });
    moveOnto("btnSetting", [this] { openSettingLayer(); });
    m_bonusButton = moveOnto("btnbonus", [this] { openDailyBonus(); });
    if (!coins || !m_bonusButton) log::error("map: %s lacks the coin or the bonus button", OVERLAY_LAYOUT);
    m_coinLabel = coins ? dynamic_cast<ui::Text*>(coins->getChildByName("txtCoinCount")) : nullptr;
    if (m_bonusButton) {
        // The layout's own scale is the pulse's resting size; it is kept so that the pulse and its
        // stop can return to it exactly.
        m_bonusScale = Vec2(m_bonusButton->getScaleX(), m_bonusButton->getScaleY());
        m_bonusTime = dynamic_cast<ui::Text*>(m_bonusButton->getChildByName("lb_time"));
    }
    if (m_bonusTime) m_bonusTime->setVisible(false);
    // Without an app the last claim counts as time 0, so the first countdown tick finds the bonus
    // long due.
    m_lastBonusTime = g_App ? g_App->getLastDailyRewardTime() : 0;
    // A pending action must be set after this point and before autoCheck fires, or it is lost.
    m_nPendingAction = 0;
    if (g_App) g_App->playBGM(BGM_MENU, true);
    // The counter starts at the current balance with no step, so the tickCoins call below only
    // writes the label and no run is seen.
    m_shownCoins = static_cast<float>(g_nCoin);
    m_coinStep = 0.f;
    tickCoins();
    pinOverlay();
}

// Each overlay button keeps its distance from the top edge and from its
// side, clear of the banner allowance.
void LevelLayer::pinOverlay() {
    for (const Pinned& pin : m_pinned) {
        const float x = pin.right ? SCREEN_WIDTH - pin.fromCorner.x : pin.fromCorner.x;
        pin.node->setPosition(getPostionWithAdmobWidth(this, Vec2(x, SCREEN_HEIGHT - pin.fromCorner.y)));
    }
}

// The timers start when the map is first shown: the automatic check comes a
// second after the player sees the map.
void LevelLayer::startOverlayTimers() {
    // onExit does not reset this flag, so a map that was emptied and enters again starts no
    // timers.
    if (m_timersStarted) return;
    m_timersStarted = true;
    schedule([this](float) { tickCoins(); }, COIN_TICK, "coinTick");
    // The first check runs at once, so a size change between building and showing the map does not
    // wait for the first interval.
    OnChangeScreenSize(0.f);
    schedule([this](float elapsed) { OnChangeScreenSize(elapsed); }, LAYOUT_CHECK_INTERVAL, "layoutCheck");
    scheduleOnce([this](float) { autoCheck(); }, AUTO_CHECK_DELAY, "autoCheck");
    schedule([this](float) { tickBonusCountdown(); }, 1.f, "bonusCountdown");
}

// From 100 shown coins to a balance of 300 the step is 10 per tick, and 20 ticks of 0.05 s take
// one second. The run starts from the shown value, so a change during a run continues without a
// jump and takes a full second again.
void LevelLayer::startUpdate() { m_coinStep = (static_cast<float>(g_nCoin) - m_shownCoins) / COIN_TICKS; }

void LevelLayer::tickCoins() {
    m_shownCoins += m_coinStep;
    const float target = static_cast<float>(g_nCoin);
    // The comparisons are strict, so the step ends one tick after the target is met: at 300 with
    // step 10 the next tick reaches 310, is set back to 300 and clears the step. This also catches
    // a run that rounding leaves slightly short. With a zero step the counter stays where it is
    // until startUpdate is called.
    if ((m_coinStep > 0.f && m_shownCoins > target) || (m_coinStep < 0.f && m_shownCoins < target)) {
        m_shownCoins = target;
        m_coinStep = 0.f;
    }
    if (!m_coinLabel) return;
    const std::string text = getCommaStr(static_cast<int>(m_shownCoins));
    if (m_coinLabel->getString() != text) m_coinLabel->setString(text);
}

void LevelLayer::tickBonusCountdown() {
    // The sum is made in 64 bits because adding a day to a late int time could overflow.
    const int64_t due = static_cast<int64_t>(m_lastBonusTime) + SECONDS_PER_DAY;
    // Seconds past the due time, negative while waiting. With a last claim at 1000 the bonus is
    // due at 87400: at 87399 the label shows 00:00:01, at 87400 it shows 00:00:00, and from 87401
    // the button pulses.
    const int64_t a = engine::WallClock::now() - due;
    if (a < 1) {
        if (m_bonusTime) {
            m_bonusTime->setVisible(true);
            const std::string text = clockText(static_cast<int>(-a));
            if (m_bonusTime->getString() != text) m_bonusTime->setString(text);
        }
        return;
    }
    if (m_bonusTime) m_bonusTime->setVisible(false);
    // The countdown ends itself here, so the pulse is started once and not every second;
    // restartBonusTime schedules it again.
    unschedule("bonusCountdown");
    if (!m_bonusButton) return;
    m_bonusButton->stopAllActions();
    // ScaleTo works toward absolute sizes, so repeating the two-second cycle cannot let the button
    // drift away from its resting scale.
    auto* pulse = RepeatForever::create(Sequence::create(
        ScaleTo::create(kPulseHalf, m_bonusScale.x * kPulseScale, m_bonusScale.y * kPulseScale),
        ScaleTo::create(kPulseHalf, m_bonusScale.x, m_bonusScale.y)));
    pulse->setTag(kPulseTag);
    m_bonusButton->runAction(pulse);
}

void LevelLayer::stopBonusPulse() {
    if (!m_bonusButton) return;
    m_bonusButton->stopAllActionsByTag(kPulseTag);
    // The pulse may be stopped halfway, which would leave the button enlarged without this reset.
    m_bonusButton->setScale(m_bonusScale.x, m_bonusScale.y);
}

void LevelLayer::restartBonusTime() {
    // Without an app the time already held is kept.
    m_lastBonusTime = g_App ? g_App->getLastDailyRewardTime() : m_lastBonusTime;
    stopBonusPulse();
    schedule([this](float) { tickBonusCountdown(); }, 1.f, "bonusCountdown");
}

// Open dialogs are told on every call, even when the size is unchanged, so their handler must
// tolerate repeated calls. Only the map compares sizes before laying itself out again.
void LevelLayer::OnChangeScreenSize(float elapsed) {
    (void)elapsed;
    // The daily bonus and the rating question turn with the window too.
    for (int tag : {TAG_BUY_COIN_LAYER, TAG_SETTING_LAYER, TAG_TARGET_LAYER, TAG_DAILY_BONUS, TAG_RATE_LAYER}) {
        if (auto* dialog = dynamic_cast<MapDialog*>(getChildByTag(tag))) dialog->OnChangeScreenSize();
    }
    if (m_laidOutFor != Size(float(SCREEN_WIDTH), float(SCREEN_HEIGHT))) relayout();
}

// ================================================== automatic check and back

void LevelLayer::autoCheck() {
    // Both limits are strict: the reminder needs at least 21 open levels and at least 7 days.
    if (g_App && g_nAvailableLevelIndex > kRateLevels && g_App->getLastRateAbsDays() > kRateWaitDays &&
        !g_App->isRateClickOk()) {
        openRateLayer();
        g_App->setRateAbsDays();
        // The reminder takes the place of a waiting replay or next level. The action has to be
        // cleared, because onSelectLevelByInt ignores every choice while one is set.
        m_nPendingAction = 0;
        return;
    }
    if (m_nPendingAction == 2) nextplay();
    else if (m_nPendingAction == 1) replay();
}

void LevelLayer::replay() {
    if (g_nLevelIndex > LEVEL_COUNT) g_nLevelIndex = 1;
    // The delay runs as an action on the map layer itself, which is what onBackKey looks for and
    // what onExit stops.
    runAction(Sequence::create(DelayTime::create(REPLAY_DELAY), CallFunc::create(this, [this] {
                                   // This must come before the selection, which would otherwise be
                                   // ignored as long as the action is pending.
                                   m_nPendingAction = 0;
                                   onSelectLevelByInt(g_nLevelIndex);
                               })));
}

void LevelLayer::nextplay() {
    g_nLevelIndex = g_nLevelIndex >= LEVEL_COUNT ? 1 : g_nLevelIndex + 1;
    // Progress is only ever raised here: after level 7 with 7 open, level 8 is opened, while
    // replaying level 3 with 7 open changes nothing.
    if (g_nAvailableLevelIndex < g_nLevelIndex) storeAvailableLevelIndex(g_nLevelIndex);  // a host thread may read it
    replay();
}

void LevelLayer::onBack(Ref* sender) {
    if (sender) playButtonSound();
    // The order of this list decides which dialog counts as topmost. One back action closes one
    // dialog and returns, so the menu is reached only when none of these tags is found.
    for (int tag : {TAG_BUY_COIN_LAYER, TAG_SETTING_LAYER, TAG_TARGET_LAYER, TAG_DAILY_BONUS, TAG_RATE_LAYER}) {
        Node* child = getChildByTag(tag);
        if (!child) continue;
        if (auto* dialog = dynamic_cast<MapDialog*>(child)) dialog->closeByBack();
        else child->removeFromParent();
        return;
    }
    leaveForMenu();
}

void LevelLayer::onBackKey() {
    // Actions on children, such as the bonus button's pulse, do not count here and so do not block
    // the key.
    if (getNumberOfRunningActions() > 0) return;
    onBack(nullptr);
}

std::vector<int> LevelLayer::openDialogs() const {
    std::vector<int> tags;
    for (Node* child : getChildren()) {
        const int tag = child->getTag();
        if (tag == TAG_TARGET_LAYER || tag == TAG_SETTING_LAYER || tag == TAG_BUY_COIN_LAYER ||
            tag == TAG_DAILY_BONUS || tag == TAG_RATE_LAYER) {
            tags.push_back(tag);
        }
    }
    return tags;
}

// =================================================================== dialogs

void LevelLayer::openTargetLayer() {
    // One dialog per tag: a second one would be hidden from the tag lookups behind the first.
    if (getChildByTag(TAG_TARGET_LAYER)) return;
    if (TargetLayer* dialog = TargetLayer::create()) addChild(dialog, TargetLayer::Z, TAG_TARGET_LAYER);
}

void LevelLayer::openSettingLayer() {
    if (getChildByTag(TAG_SETTING_LAYER) || isLeaving()) return;
    SettingLayer* panel = SettingLayer::create();
    if (!panel) return;
    // The tag value also serves as the drawing order.
    addChild(panel, TAG_SETTING_LAYER, TAG_SETTING_LAYER);
    panel->initInfo(WORK_LEVEL);
}

// The leading :: selects the free function; without it the method would call itself without end.
void LevelLayer::OnBuyCoin(Node* parent, Vec2 position) { ::OnBuyCoin(parent, position); }

void LevelLayer::openDailyBonus() {
    if (getChildByTag(TAG_DAILY_BONUS)) return;
    if (DlgDailyBonus* dialog = DlgDailyBonus::create()) addChild(dialog, TAG_DAILY_BONUS, TAG_DAILY_BONUS);
}

void LevelLayer::openRateLayer() {
    if (getChildByTag(TAG_RATE_LAYER)) return;
    if (RateLayer* dialog = RateLayer::create()) addChild(dialog, RateLayer::Z, TAG_RATE_LAYER);
}

void LevelLayer::leaveForMenu() { processEffectWhenEndScene(this, MenuLayer::scene()); }

// ================================================================ life cycle

void LevelLayer::onEnter() {
    EffectLayer::onEnter();
    // onExit drops the listener, so each stay on the stage registers exactly one.
    if (!m_keyListener) {
        m_keyListener = EventListenerKeyboard::create();
        m_keyListener->onKeyReleased = [this](EventKeyboard::KeyCode key, Event*) {
            if (key == EventKeyboard::KeyCode::KEY_BACK) onBackKey();
        };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(m_keyListener.get(),
                                                                                            this);
    }
    startOverlayTimers();
}

void LevelLayer::onExit() {
    EffectLayer::onExit();
    // The scheduled callbacks and the replay action capture this map, so both are stopped before
    // its children go.
    unscheduleAllCallbacks();
    stopAllActions();
    if (m_keyListener) {
        Director::getInstance()->getEventDispatcher()->removeEventListener(m_keyListener.get());
        m_keyListener = nullptr;
    }
    removeAllChildren();
    // Nothing of the map is left to call back into: the dialogs' and the
    // bridge's calls find no live map from here on.
    if (_instance == this) _instance = nullptr;
    if (g_levellayer == this) g_levellayer = nullptr;
    // These are plain pointers to nodes under the map that may be gone after removeAllChildren.
    // Cleared, they make the null checks in the tick and pulse methods hold; the pins are emptied
    // for the same reason, since pinOverlay uses their nodes unchecked.
    m_scrollView = nullptr;
    m_cloud = nullptr;
    m_marker = nullptr;
    m_coinLabel = nullptr;
    m_bonusTime = nullptr;
    m_bonusButton = nullptr;
    m_pinned.clear();
    // The children still hold their textures here; drop the unused ones next frame.
    Director::getInstance()->getScheduler()->runOnMainThread(
        [] { Director::getInstance()->getTextureCache()->removeUnusedTextures(); });
}
