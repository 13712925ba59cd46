/*
 * Sells packs of one tool for coins and hands the purchase to the running game. create checks the
 * tool, builds the dialog through initShop and then fills in pictures and prices with setInitInfo.
 * onBuy either opens the coin shop on top of this dialog or pays, adds the tools, arms the tool
 * and closes. When the coin shop pays out, it calls startUpdate here, and the timed updateCoin
 * moves the shown amount toward g_nCoin.
 */
#include "game/screens/BuyToolLayer.h"

#include <cmath>
#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "game/board/RefUtil.h"
#include "game/catalogue/GameGlobals.h"
#include "game/effects/UIUtils.h"
#include "game/play/GameLayer.h"
#include "game/play/Wallet.h"
#include "game/screens/BuyCoinLayer.h"

using namespace engine;

namespace {
constexpr const char* kPackButtons[3] = {"btnBuy", "btnBuy_0", "btnBuy_1"};
constexpr const char* kToolPictures[TOOL_COUNT] = {
    "img_res/ui/boosters/snowbomb.png", "img_res/ui/boosters/replace.png", "img_res/ui/boosters/hammer.png",
    "img_res/ui/boosters/shuffle.png"};
constexpr float kCoinTick = 0.05f;
constexpr int kCoinTicks = 20;
}  // namespace

// An index outside the table falls back to the first picture.
const char* BuyToolLayer::toolPicture(int tool) { return kToolPictures[(tool >= 0 && tool < TOOL_COUNT) ? tool : 0]; }

BuyToolLayer* BuyToolLayer::create(int tool) {
    if (tool < 0 || tool >= TOOL_COUNT) return nullptr;
    BuyToolLayer* layer = createAutoreleased<BuyToolLayer>();
    if (layer && !layer->initShop()) return nullptr;
    if (layer) layer->setInitInfo(tool);
    return layer;
}

bool BuyToolLayer::initShop() {
    if (!initDialog(LAYOUT, TAG, "backImage")) return false;
    openTimeline(1.5f);
    Node* main = mainImage();
    wire("btnClose", [this] { onClose(true); }, false, main);
    // The lambda captures pack by value, so each button keeps its own pack number after the loop
    // ends.
    for (int pack = 0; pack < 3; ++pack) wire(kPackButtons[pack], [this, pack] { onBuy(pack); }, false, main);
    wire("btnAddCoin", [this] { OnBuyCoin(this, Vec2::ZERO); }, true, main);
    // Starts at the real balance, so the counter has nothing to run until startUpdate is called.
    m_shownCoins = static_cast<float>(g_nCoin);
    showCoins();
    return true;
}

int BuyToolLayer::packSize(int pack) { return pack == 0 ? 1 : pack == 1 ? 3 : 6; }

int BuyToolLayer::packPrice(int tool, int pack) {
    const float price = static_cast<float>(g_ToolInfos[tool].price);
    if (pack == 0) return g_ToolInfos[tool].price;
    // The cast drops the fraction. At a unit price of 10 the pack of 3 comes to 25.8 and costs 25,
    // and the pack of 6 comes to 43.8 and costs 43.
    if (pack == 1) return static_cast<int>(price * 3.f * 0.86f);
    return static_cast<int>(price * 6.f * 0.73f);
}

void BuyToolLayer::setInitInfo(int tool) {
    // The index is forced into range because packPrice uses it on g_ToolInfos without a check of
    // its own.
    m_tool = (tool >= 0 && tool < TOOL_COUNT) ? tool : 0;
    for (int pack = 0; pack < 3; ++pack) {
        if (ui::Button* b = button(kPackButtons[pack]))
            if (auto* price = dynamic_cast<ui::Text*>(b->getChildByNameRecursive("txtCoinNum")))
                price->setString(std::to_string(packPrice(m_tool, pack)));
    }
    if (Node* description = child("description")) {
        if (auto* t = dynamic_cast<ui::Text*>(description)) t->setString("");
        description->setScale(0.9f);
    }
    for (int i = 1; i <= 3; ++i)
        if (auto* icon = dynamic_cast<ui::ImageView*>(child("icon_" + std::to_string(i)))) icon->loadTexture(toolPicture(m_tool));
}

void BuyToolLayer::onBuy(int pack) {
    if (isClosing()) return;
    if (pack < 0 || pack > 2) {
        onClose(true);
        return;
    }
    playButtonSound();
    const int price = packPrice(m_tool, pack);
    // Leaves before anything is changed; this dialog stays open under the coin shop, so the player
    // can press the pack again with more coins.
    if (g_nCoin < price) {
        OnBuyCoin(this, Vec2::ZERO);
        return;
    }
    wallet::changeGold(-price);
    wallet::changeTool(m_tool, packSize(pack));
    g_curToolType = static_cast<TOOL_TYPE>(m_tool);
    // The shop can close normally without a running game; then just the refresh of the tool
    // display is skipped.
    if (GameLayer* play = GameLayer::getInstance()) play->updateToolInfo();
    // Passes false because the button sound was already played above.
    onClose(false);
}

void BuyToolLayer::showCoins() { setText("txtCoinCount", getCommaStr(static_cast<int>(std::lround(m_shownCoins)))); }

void BuyToolLayer::startUpdate() {
    // Starts from the amount on screen, so a call during a run continues from there. Going from 40
    // to 50 gives a step of 0.5 over 20 ticks, about one second.
    m_coinStep = (static_cast<float>(g_nCoin) - m_shownCoins) / kCoinTicks;
    m_coinTicks = kCoinTicks;
    schedule([this](float dt) { updateCoin(dt); }, kCoinTick, "coinCounter");
}

void BuyToolLayer::updateCoin(float) {
    m_shownCoins += m_coinStep;
    if (--m_coinTicks <= 0 || m_coinStep == 0.f) {
        // The last tick takes g_nCoin itself, which removes the rounding error of the added steps
        // and picks up a change made during the run. A step of 0 ends the run on its first tick.
        m_shownCoins = static_cast<float>(g_nCoin);
        unschedule("coinCounter");
    }
    showCoins();
}

void BuyToolLayer::onClose(bool byButton) {
    if (isClosing()) return;
    if (byButton) playButtonSound();
    slideOut(static_cast<float>(SCREEN_HEIGHT));
}
