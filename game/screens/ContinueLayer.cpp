/*
 * Offers extra moves after a failed try, for coins or a rewarded video, and lists the targets
 * still open. initContinue fills the dialog from the running GameLayer and g_nCoin. Paying leads
 * through add5MovesAndClose, which gives the moves and slides the dialog out, while onClose
 * removes it at once and opens the lose dialog on the play screen. Both ways out mark the dialog
 * as closing first, so only one of them takes effect. The coin shop opened from here reports back
 * through startUpdate.
 */
#include "game/screens/ContinueLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/actions/Actions.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/app/GameApp.h"
#include "game/app/ZuBridge.h"
#include "game/board/GameBoard.h"
#include "game/board/RefUtil.h"
#include "game/catalogue/GameGlobals.h"
#include "game/catalogue/PieceTypes.h"
#include "game/effects/UIUtils.h"
#include "game/play/GameLayer.h"
#include "game/play/Wallet.h"
#include "game/screens/BuyCoinLayer.h"
#include "game/screens/LoseLife.h"

using namespace engine;

namespace {
constexpr float kCoinTick = 0.05f;
constexpr int kCoinTicks = 20;
constexpr float kOpenSpeed = 2.f;
}  // namespace

ContinueLayer* ContinueLayer::_instance = nullptr;

ContinueLayer* ContinueLayer::create() {
    ContinueLayer* layer = createAutoreleased<ContinueLayer>();
    if (layer && !layer->initContinue()) return nullptr;
    if (layer) _instance = layer;
    return layer;
}

ContinueLayer::~ContinueLayer() {
    // An older dialog may be destroyed after a newer one was created; the test leaves the newer
    // one's pointer alone.
    if (_instance == this) _instance = nullptr;
}

bool ContinueLayer::initContinue() {
    if (!initDialog(LAYOUT, TAG, "mainImg")) return false;
    openTimeline(kOpenSpeed);
    Node* main = mainImage();
    wire("btnClose", [this] { onClose(); }, true, main);
    wire("btnContinue", [this] { onContinueForCoins(); }, true, main);
    setText("txtCoin", std::to_string(PRICE));
    // The button is shown or hidden once, by whether a video is ready when the dialog is built.
    if (ui::Button* video = wire("btnContinueVideo", [this] { onContinueForVideo(); }, true, main))
        video->setVisible(ZuBridge::hasRewardVideoAds());
    wire("btnAddCoin", [this] { OnBuyCoin(this, Vec2::ZERO); });
    m_shownCoins = static_cast<float>(g_nCoin);
    showCoins();
    showRemainingTargets();
    return true;
}

void ContinueLayer::showCoins() { setText("txtCoinCount", getCommaStr(static_cast<int>(std::lround(m_shownCoins)))); }

void ContinueLayer::startUpdate() {
    // Twenty equal steps from the amount on screen to g_nCoin: from 100 to 110 the counter moves
    // 0.5 a tick, and showCoins rounds it to whole coins.
    m_coinStep = (static_cast<float>(g_nCoin) - m_shownCoins) / kCoinTicks;
    m_coinTicks = kCoinTicks;
    schedule([this](float dt) { updateCoin(dt); }, kCoinTick, "coinCounter");
}

void ContinueLayer::updateCoin(float) {
    m_shownCoins += m_coinStep;
    // Ends after the last tick, or at once when the step is 0, and lands exactly on g_nCoin.
    if (--m_coinTicks <= 0 || m_coinStep == 0.f) {
        m_shownCoins = static_cast<float>(g_nCoin);
        unschedule("coinCounter");
    }
    showCoins();
}

// Required: the target's count summed over every board; collected: the
// boards already done in full plus what this board has collected.
void ContinueLayer::showRemainingTargets() {
    GameLayer* play = GameLayer::getInstance();
    Node* first = child("target1");
    // Read before the slots are moved below. A second call would take the place given by the
    // first, so the list is built once per dialog.
    const Vec2 centre = first ? first->getPosition() : Vec2::ZERO;
    std::vector<Node*> open;
    for (int k = 1; k <= TARGET_SLOT_COUNT; ++k) {
        Node* slot = child("target" + std::to_string(k));
        if (!slot) continue;
        // Slots start hidden, and only those with an open target are shown again at the end.
        // Without a running game they stay hidden.
        slot->setVisible(false);
        const int t = k - 1;
        if (!play || t >= play->targetCount) continue;
        int required = 0, collected = 0;
        for (int b = 0; b < static_cast<int>(play->boards.size()); ++b) {
            const std::vector<int>& counts = play->boards[b]->m_level->targetCounts;
            // A board whose list is shorter than the target's index needs none of that target.
            const int count = t < static_cast<int>(counts.size()) ? counts[t] : 0;
            required += count;
            if (b < play->currentBoardIndex) collected += count;
        }
        // With boards needing 10 and 15, play on the second and 6 collected there, this gives 10 +
        // 6 = 16 of 25. The cap keeps a surplus from showing more than required.
        collected = std::min(required, collected + play->targetCollected[t]);
        if (collected >= required) continue;
        const std::string name = candyInfo(play->targetTypes[t]).name;
        std::string picture = "pic/jewels_common/" + name + "_s.png";
        // The "_s" picture is preferred, with the plain one used when that file does not exist.
        if (!FileUtils::getInstance().isFileExist(picture)) picture = "pic/jewels_common/" + name + ".png";
        if (auto* icon = dynamic_cast<Sprite*>(slot->getChildByName("target_icon"))) {
            icon->setTexture(picture);
            const float width = icon->getContentSize().width;
            // Brings pictures of different sizes to the same width; a width of 0 keeps scale 1 and
            // avoids a division by zero.
            float scale = width > 0.f ? TARGET_ICON_WIDTH / width : 1.f;
            if (name == std::string("RB")) {
                scale *= 0.8f;
                // The shift is relative to the current position, so it would add up if this ran
                // twice on the same slot.
                icon->setPositionY(icon->getPositionY() - 20.f);
            }
            icon->setScale(scale);
        }
        char line[32];
        std::snprintf(line, sizeof line, "/ %d", required);
        if (auto* total = dynamic_cast<ui::Text*>(slot->getChildByName("txtTotalCount"))) total->setString(line);
        std::snprintf(line, sizeof line, "%d ", collected);
        if (auto* cur = dynamic_cast<ui::Text*>(slot->getChildByName("txtCurCount"))) cur->setString(line);
        open.push_back(slot);
    }
    // Right to left, centred on the first slot's place.
    const float span = TARGET_SPACING * static_cast<float>(open.size() > 0 ? open.size() - 1 : 0);
    for (std::size_t i = 0; i < open.size(); ++i) {
        open[i]->setVisible(true);
        open[i]->setScale(0.8f);
        // Three open targets span two spacings, so they stand one spacing right of the centre, on
        // it and one spacing left. A single one stands on the centre.
        open[i]->setPosition(Vec2(centre.x + span / 2 - TARGET_SPACING * static_cast<float>(i), centre.y));
    }
}

void ContinueLayer::onContinueForCoins() {
    if (g_nCoin < PRICE) {
        OnBuyCoin(this, Vec2::ZERO);
        return;
    }
    wallet::changeGold(-PRICE);
    m_shownCoins = static_cast<float>(g_nCoin);
    // If the counter is still running, a step of 0 makes its next tick stop it, so it cannot move
    // the amount away from the new balance.
    m_coinStep = 0.f;
    showCoins();
    add5MovesAndClose();
}

void ContinueLayer::onContinueForVideo() {
    // Only starts the video; no moves are given in this call.
    if (ZuBridge::hasRewardVideoAds()) ZuBridge::showRewardVideoAds(REWARD_FIVE_MOVES);
}

void ContinueLayer::add5MovesAndClose() {
    if (isClosing()) return;
    // Set before the moves are given, so a second call during the slide returns above and gives
    // none.
    markClosing();
    GameLayer* play = GameLayer::getInstance();
    if (play) play->continueWithMoves(MOVES_GIFT);
    // The moves are given; now only the picture leaves.
    Ptr<ContinueLayer> self(this);
    Node* main = mainImage();
    const float distance = static_cast<float>(SCREEN_HEIGHT);
    // Moves the picture down by one screen height. The callback holds self, which keeps the dialog
    // alive until it has been removed.
    main->runAction(Sequence::create(EaseElasticIn::create(MoveBy::create(SLIDE_TIME, Vec2(0.f, -distance)), SLIDE_PERIOD),
                                     CallFunc::create([self] { self->removeFromParent(); })));
}

void ContinueLayer::onClose() {
    if (isClosing()) return;
    markClosing();
    // Removal may drop the last other reference to the dialog; this one keeps it alive until the
    // function returns.
    Ptr<ContinueLayer> keep(this);
    // Fetched before removeFromParent, since the dialog has no parent afterwards.
    Node* parent = getParent();
    removeFromParent();
    // The lose dialog opens only when the parent is the play screen.
    if (GameLayer* play = dynamic_cast<GameLayer*>(parent)) play->openLoseLife();
    ZuBridge::sendUMEvent(g_nLevelIndex, 2);
}
