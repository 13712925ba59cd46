/*
 * Presents the result of a finished level while paying and recording it straight away.
 * initComplete starts the opening animation, the score count-up and one delayed action per star,
 * then calls payAndRecord, so the result is stored before the animations have played. The end of
 * the opening animation leads to revealNext, which from LATE_NEXT_LEVEL on grows the next button.
 * These steps share g_nStar, g_nScore and g_nLevelIndex, and the buttons leave through leaveTo.
 */
#include "game/screens/CompleteLayer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/actions/Actions.h"
#include "engine/layout/ActionTimeline.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/app/GameApp.h"
#include "game/app/ZuBridge.h"
#include "game/board/RefUtil.h"
#include "game/catalogue/GameGlobals.h"
#include "game/effects/UIUtils.h"
#include "game/play/Wallet.h"

using namespace engine;

namespace {
constexpr int kStarCoins[3] = {1, 2, 3};
constexpr float kStarGap = 0.5f;
constexpr float kNextGrowTime = 0.4f;

// Gives the total for a star count, not the coins of one star: 0, 1, 3 and 6 for 0 to 3 stars.
int coinsFor(int stars) {
    int sum = 0;
    for (int k = 0; k < std::clamp(stars, 0, 3); ++k) sum += kStarCoins[k];
    return sum;
}
}  // namespace

CompleteLayer* CompleteLayer::create() {
    CompleteLayer* layer = createAutoreleased<CompleteLayer>();
    if (layer && !layer->initComplete()) return nullptr;
    return layer;
}

// Pays the difference of two totals, so stars paid earlier are not paid again. From 1 to 3 stars
// gives 6 - 1 = 5; from 3 to 2 gives 3 - 6, raised to 0.
int CompleteLayer::starReward(int before, int now) { return std::max(0, coinsFor(now) - coinsFor(before)); }

bool CompleteLayer::initComplete() {
    if (!initDialog(LAYOUT, TAG, "backImage")) return false;
    Node* main = mainImage();
    root()->runAction(timeline());
    timeline()->setTimeSpeed(2.f);
    timeline()->setLastFrameCallFunc([this] {
        timeline()->clearLastFrameCallFunc();
        revealNext();
    });
    timeline()->play("create_anim", false);

    ui::Button* next = wire("btnNext", [this] {
        unschedule("scoreCountUp");
        leaveTo(LAYER_LEVEL_NEXT);
    }, true, main);
    wire("btnClose", [this] { leaveTo(LAYER_LEVEL_COMPLETE); }, true, main);
    wire("btnReplay", [this] { leaveTo(LAYER_GAME); }, true, main);
    if (next) {
        // The layout's scale is saved before it is set to 0, since revealNext grows the button
        // back to this value.
        m_nextScale = next->getScale();
        if (g_nLevelIndex >= LATE_NEXT_LEVEL) next->setScale(0.f);
    }
    char line[32];
    std::snprintf(line, sizeof line, "Level %d", g_nLevelIndex);
    setText("txtLevelNum", line);
    setText("txtScore", "0");

    schedule([this](float dt) { updateInfos(dt); }, SCORE_TICK, "scoreCountUp");
    const int stars = std::clamp(g_nStar, 0, 3);
    // Star k starts k * 0.5 seconds after this point: 0.5, 1.0 and 1.5 seconds.
    for (int k = 1; k <= stars; ++k)
        runAction(Sequence::create(DelayTime::create(kStarGap + float(k - 1) * kStarGap),
                                   CallFunc::create([this, k] { starProc(k); })));
    payAndRecord();
    return true;
}

void CompleteLayer::payAndRecord() {
    const int level = g_nLevelIndex;
    // Guards the tables indexed by level below; for a level outside them the earlier best counts
    // as 0 stars.
    const bool known = level >= 1 && level <= LEVEL_COUNT;
    if (known && g_nScore > g_nHighScore[level]) g_nHighScore[level] = g_nScore;
    // Must be read before passLevel records the new result, because the reward depends on the
    // earlier best.
    const int before = known ? std::clamp(g_nLevelStars[level], 0, 3) : 0;
    m_reward = starReward(before, g_nStar);
    if (m_reward >= 1) {
        char line[16];
        std::snprintf(line, sizeof line, "+%d", m_reward);
        setText("lb_reward", line);
        wallet::changeGold(m_reward);
    } else {
        if (Node* coin = child("coin_shop1_1")) coin->setVisible(false);
        if (Node* label = child("lb_reward")) label->setVisible(false);
        Node* score = child("txtScore");
        Node* bar = child("bar_1_5");
        // With no coins to show, the score moves to the bar's x position to fill the gap.
        if (score && bar) score->setPositionX(bar->getPositionX());
    }
    // Worked out before passLevel, against the highest open level as it stood during play. It is
    // false for the last level, which has none after it.
    g_bTopLevelSuccess = level == g_nAvailableLevelIndex && g_nAvailableLevelIndex < LEVEL_COUNT;
    if (g_App) {
        g_App->passLevel(level, g_nScore, std::clamp(g_nStar, 0, 3));
        g_App->playBGM(BGM_LEVEL_COMPLETE, false);
    }
}

void CompleteLayer::updateInfos(float) {
    // The step is a whole-number tenth: a score of 1234 grows by 123 a tick, reaches 1230 after
    // ten ticks and is capped at 1234 on the eleventh.
    m_shownScore = std::min(g_nScore, m_shownScore + g_nScore / 10);
    if (m_shownScore >= g_nScore) {
        m_shownScore = g_nScore;
        unschedule("scoreCountUp");
    }
    setText("txtScore", getCommaStr(m_shownScore));
}

void CompleteLayer::starProc(int star) {
    // Each star's animation runs on a timeline of its own, so the opening and
    // the other stars keep their frames.
    ActionTimeline* grow = timeline()->clone();
    root()->runAction(grow);
    grow->play("star" + std::to_string(star) + "_anim", false);
    if (g_App) g_App->playEff(EFF_STAR_AWARD, 0.f);
}

void CompleteLayer::revealNext() {
    if (g_nLevelIndex < LATE_NEXT_LEVEL) return;
    ui::Button* next = button("btnNext");
    if (!next) return;
    // Brings the random number into 0 to 1, so the delay passed to delayFullAds lies between 0.2
    // and 0.5.
    const float r = static_cast<float>(std::rand()) / (static_cast<float>(RAND_MAX) + 1.f);
    // Waits half a second per star, so 1.5 seconds for three, before the button grows; the
    // advertisement is requested once it has grown.
    next->runAction(Sequence::create(DelayTime::create(float(std::clamp(g_nStar, 0, 3)) * kStarGap),
                                     ScaleTo::create(kNextGrowTime, m_nextScale),
                                     CallFunc::create([r] { AdsControl::delayFullAds(0.2f + 0.3f * r, 0); })));
}
