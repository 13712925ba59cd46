/*
 * Shows the 16 gift days and pays the one that is due, comparing the clock with m_last plus one
 * day. initBonus() reads the stored state, clears a run that was left too long and builds the day
 * nodes; a one-second timer then calls updateTime() until the gift is due. Both ways to collect
 * end in onCollect(), which stores the new time, advances the run, pays through the wallet and
 * starts the timer again. m_last must follow the stored time, since isGiftDue() guards the payout
 * with it.
 */
#include "game/screens/DlgDailyBonus.h"

#include <cstdio>
#include <string>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/layout/CSLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "game/app/GameApp.h"
#include "game/app/ZuBridge.h"
#include "game/board/RefUtil.h"
#include "game/catalogue/GameGlobals.h"
#include "game/play/Wallet.h"
#include "game/screens/BuyToolLayer.h"
#include "game/screens/LevelLayer.h"

using namespace engine;

namespace {
constexpr int kDay = 86400;
constexpr const char* kCoinPicture = "img_res/ui/icons/coin_shop1.png";
const Vec2 kRowPos[4] = {Vec2(47, 38), Vec2(130, 38), Vec2(213, 38), Vec2(297, 38)};
int nowSeconds() { return static_cast<int>(WallClock::now()); }
}  // namespace

// Indexed by run position, one less than the day number: day 10 is row 9, two of TOOL_SHUFFLE. The
// second column is read for tools alone.
const int DlgDailyBonus::m_BonusInfo[DAYS][3] = {
    {0, 0, 2},  {1, TOOL_SHUFFLE, 1}, {0, 0, 3},  {1, TOOL_HAMMER, 1}, {0, 0, 5},  {1, TOOL_CRANE, 1},
    {0, 0, 7},  {1, TOOL_BOMB, 1},    {0, 0, 9},  {1, TOOL_SHUFFLE, 2}, {0, 0, 14}, {1, TOOL_HAMMER, 2},
    {0, 0, 15}, {1, TOOL_CRANE, 2},   {0, 0, 20}, {1, TOOL_BOMB, 2},
};

DlgDailyBonus* DlgDailyBonus::_instance = nullptr;

DlgDailyBonus* DlgDailyBonus::create() {
    DlgDailyBonus* layer = createAutoreleased<DlgDailyBonus>();
    if (layer && !layer->initBonus()) return nullptr;
    // Set after initBonus() has succeeded, so a dialog that failed to build does not displace a
    // live one.
    if (layer) _instance = layer;
    return layer;
}

DlgDailyBonus::~DlgDailyBonus() {
    if (_instance == this) _instance = nullptr;
}

// A stored run position outside the 16 days (never written by the game) is
// read as the first day and stored so, before any collection counts on.
int DlgDailyBonus::sequenceDay() const {
    if (!g_App) return 0;
    const int s = g_App->getSequenceDay();
    if (s >= 0 && s < DAYS) return s;
    log::error("daily bonus: stored run day %d is outside 0..15; the run starts again", s);
    g_App->clearSequenceDay();
    return 0;
}

bool DlgDailyBonus::initBonus() {
    if (!initDialog(LAYOUT, TAG, "backImage")) return false;
    Node* main = mainImage();
    wire("btnClose", [this] { onBack(true); }, false, main);
    m_collect = wire("btncollect", [this] { onCollect(false); }, true, main);
    // The button just asks for the video. Payment comes through onRewardedVideo(), which tests
    // again that a gift is due.
    m_video = wire("btncollect_video", [] {
        if (ZuBridge::hasRewardVideoAds()) ZuBridge::showRewardVideoAds(REWARD_DAILY_DOUBLE);
    }, true, main);
    m_videoReady = ZuBridge::hasRewardVideoAds();
    if (m_video) m_video->setVisible(m_videoReady);
    if (!m_videoReady && m_collect) m_collect->setPositionX(COLLECT_X_WITHOUT_VIDEO);
    setText("lb_time", "");
    enableCollect(false);
    m_last = g_App ? g_App->getLastDailyRewardTime() : nowSeconds();
    // d counts the seconds since the gift fell due. With m_last at Monday 00:00, Tuesday 10:00
    // gives 36000 and the run goes on, while Wednesday 10:00 gives 122400, more than a day, and
    // the run is cleared. In that case the buttons are enabled by the updateTime() call below.
    const int d = nowSeconds() - kDay - m_last;
    if (d > kDay && g_App) g_App->clearSequenceDay();
    else if (d > 0) enableCollect(true);
    // Must follow the clearing above, or the nodes would show the old run.
    buildDays(sequenceDay());
    openTimeline(2.f);
    schedule([this](float dt) { updateTime(dt); }, 1.f, "bonusTime");
    updateTime(0.f);  // the countdown (or the due gift) shows from the first frame
    return true;
}

void DlgDailyBonus::enableCollect(bool enable) {
    if (m_collect) m_collect->setEnabled(enable);
    // Stays disabled if no video was ready when the dialog opened, even if one becomes ready
    // later.
    if (m_video) m_video->setEnabled(enable && m_videoReady);
}

bool DlgDailyBonus::isGiftDue() const { return nowSeconds() - m_last - kDay > 0; }

void DlgDailyBonus::buildDays(int s) {
    m_days.assign(DAYS, nullptr);
    for (int p = 1; p <= 4; ++p) {
        Node* panel = child("Panel_" + std::to_string(p));
        for (int j = 0; j < 4; ++j) {
            // Panel 2 with j = 1 gives day 6 and i = 5; a run position of 5 marks it as today and
            // days 1 to 5 as collected.
            const int day = (p - 1) * 4 + j + 1;
            const int i = day - 1;
            Node* node = CSLoader::createNode(NODE_LAYOUT);
            node->setTag(day);
            node->setPosition(kRowPos[j]);
            if (panel) panel->addChild(node);
            m_days[i] = node;
            Node* bg = node->getChildByName("bgBonus");
            if (!bg) continue;
            if (Node* n = bg->getChildByName("bg_clicked")) n->setVisible(i < s);
            if (Node* n = bg->getChildByName("bg_today")) n->setVisible(i == s);
            if (Node* n = bg->getChildByName("ig_success")) n->setVisible(i < s);
            const int* gift = m_BonusInfo[i];
            if (auto* picture = dynamic_cast<ui::ImageView*>(bg->getChildByName("bonus"))) {
                picture->loadTexture(gift[0] == 0 ? kCoinPicture : BuyToolLayer::toolPicture(gift[1]));
                picture->setScale(gift[0] == 0 ? 1.f : 0.76f);
            }
            char line[16];
            std::snprintf(line, sizeof line, "x%d", gift[2]);
            if (auto* t = dynamic_cast<ui::Text*>(bg->getChildByName("lbl_num"))) t->setString(line);
            std::snprintf(line, sizeof line, "Day %d", day);
            if (auto* t = dynamic_cast<ui::Text*>(bg->getChildByName("lbl_day"))) t->setString(line);
        }
    }
}

Node* DlgDailyBonus::dayNode(int i) const { return (i >= 0 && i < static_cast<int>(m_days.size())) ? m_days[i] : nullptr; }

void DlgDailyBonus::updateTime(float) {
    // b is zero or negative while waiting: -3725 shows 01:02:05. At exactly 0 the gift is still
    // not due, which matches the strict test in isGiftDue().
    const int b = nowSeconds() - m_last - kDay;
    if (b <= 0) {
        const int left = -b;
        char line[64];
        std::snprintf(line, sizeof line, "Collect next in  %02d:%02d:%02d", left / 3600, left / 60 % 60, left % 60);
        setText("lb_time", line);
        return;
    }
    enableCollect(!isClosing());
    setText("lb_time", "Click to collect today bonus.");
    unschedule("bonusTime");
}

void DlgDailyBonus::onCollect(bool byVideo) {
    if (!isGiftDue() || !g_App || isClosing()) return;
    enableCollect(false);
    // Read before increaseSequenceDay() moves the run on, because it selects the gift and the day
    // node below.
    const int s = sequenceDay();
    g_App->setLastDailyRewardTime();
    // With the new time in m_last, isGiftDue() turns false, so a second press or a late video pays
    // nothing.
    m_last = g_App->getLastDailyRewardTime();
    unschedule("bonusTime");
    schedule([this](float dt) { updateTime(dt); }, 1.f, "bonusTime");
    g_App->increaseSequenceDay();
    // Run position 8 pays 9 coins, or 18 by video.
    const int times = byVideo ? 2 : 1;
    const int* gift = m_BonusInfo[s];
    if (gift[0] == 1) wallet::changeTool(gift[1], times * gift[2]);
    else wallet::changeGold(times * gift[2]);
    if (Node* bg = dayNode(s) ? dayNode(s)->getChildByName("bgBonus") : nullptr) {
        if (Node* n = bg->getChildByName("ig_success")) n->setVisible(true);
        if (Node* n = bg->getChildByName("bg_clicked")) n->setVisible(true);
        if (Node* n = bg->getChildByName("bg_today")) n->setVisible(false);
    }
    if (auto* map = dynamic_cast<LevelLayer*>(getParent())) {
        map->startUpdate();
        map->restartBonusTime();
    }
}

void DlgDailyBonus::onRewardedVideo() {
    if (!isGiftDue() || isClosing()) return;
    m_doubleGiftPaid = true;
    onCollect(true);
}

void DlgDailyBonus::onBack(bool byButton) {
    if (isClosing()) return;
    if (byButton) playButtonSound();
    slideOut(static_cast<float>(SCREEN_HEIGHT));
}
