/*
 * Builds the dialog shown before a level starts, with the level's icon and stars and three
 * boosters to mark. The marks live in the global g_curBoosterType: building the dialog clears it,
 * a booster click changes it, and updateBooster reads it back to redraw the slots. No coins or
 * boosters are spent here, and the marks stay in the global when Play leaves for the game.
 */
#include "game/screens/TargetLayer.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "game/board/RefUtil.h"
#include "game/catalogue/GameGlobals.h"
#include "game/level/LevelsData.h"
#include "game/screens/BuyCoinLayer.h"

using namespace engine;

namespace {
constexpr const char* kModeIcons[10] = {"story_icon11", "story_icon14", "story_icon16", "story_icon13", "story_icon11",
                                        "story_icon17", "story_icon11", "story_icon11", "story_icon10", "story_icon15"};
}  // namespace

const char* TargetLayer::modeIcon(int gameMode) { return kModeIcons[(gameMode >= 0 && gameMode <= 9) ? gameMode : 0]; }

TargetLayer* TargetLayer::create() {
    TargetLayer* layer = createAutoreleased<TargetLayer>();
    if (layer && !layer->initTarget()) return nullptr;
    return layer;
}

bool TargetLayer::initTarget() {
    if (!initDialog(LAYOUT, TAG, "backImage")) return false;
    Node* main = mainImage();
    wire("btnPlay", [this] { onPlay(); }, true, main);
    wire("btnClose", [this] { onBack(true); }, false, main);
    for (int i = 1; i <= 3; ++i) {
        if (ui::Button* b = wire("btnBooster" + std::to_string(i), [this, i] { onBoosterClick(i); }, true, main)) {
            if (auto* price = dynamic_cast<ui::Text*>(b->getChildByNameRecursive("CoinNum")))
                price->setString(std::to_string(g_BoosterInfos[i - 1].price));
        }
    }
    // Clears marks left by an earlier dialog. This has to come before updateBooster, which would
    // draw them as chosen.
    for (int& slot : g_curBoosterType) slot = BOOSTER_NONE;
    updateBooster();
    showLevel();
    openTimeline(2.f);
    return true;
}

void TargetLayer::showLevel() {
    char line[32];
    std::snprintf(line, sizeof line, "Level %d", g_nLevelIndex);
    setText("txtLevelNum", line);
    int mode = 0;
    if (LevelsData::getInstance()->getMapCount(g_nLevelIndex) > 0)
        mode = LevelsData::getInstance()->loadLevel(g_nLevelIndex, 1)->gameMode;
    if (auto* icon = dynamic_cast<ui::ImageView*>(child("story_icon"))) {
        icon->ignoreContentAdaptWithSize(true);
        icon->loadTexture(std::string("img_res/ui/icons/") + modeIcon(mode) + ".png");
    }
    setText("txtLevelDesc", "");
    // The range is checked before the level number indexes the array; a level outside it shows no
    // stars. A stored 2 lights star1 and star2.
    const bool known = g_nLevelIndex >= 1 && g_nLevelIndex <= LEVEL_COUNT;
    const int stars = known ? std::clamp(g_nLevelStars[g_nLevelIndex], 0, 3) : 0;
    for (int k = 1; k <= stars; ++k) {
        Node* star = mainImage()->getChildByName("star" + std::to_string(k));
        if (Node* full = star ? star->getChildByName("target_star") : nullptr) full->setVisible(true);
    }
}

void TargetLayer::updateBooster() {
    for (int i = 0; i < 3; ++i) {
        ui::Button* b = button("btnBooster" + std::to_string(i + 1));
        if (!b) continue;
        const BoosterInfo& row = g_BoosterInfos[i];
        // Chosen wins over owned, and the price shows only when neither holds, so a slot never
        // shows two of the three marks.
        const bool chosen = g_curBoosterType[i] == row.id;
        const bool owned = !chosen && row.count > 0;
        Node* price = b->getChildByName("CoinBack");
        Node* count = b->getChildByName("CountBack");
        Node* check = b->getChildByName("check");
        if (price) price->setVisible(!chosen && !owned);
        if (count) count->setVisible(owned);
        if (check) check->setVisible(chosen);
        if (owned && count)
            if (auto* n = dynamic_cast<ui::Text*>(count->getChildByNameRecursive("CountNum"))) n->setString(std::to_string(row.count));
    }
}

void TargetLayer::onBoosterClick(int slot) {
    if (slot < 1 || slot > 3) return;
    const int i = slot - 1;
    int chosenPrice = 0;
    for (int k = 0; k < 3; ++k)
        if (g_curBoosterType[k] != BOOSTER_NONE) chosenPrice += g_BoosterInfos[k].price;
    const BoosterInfo& row = g_BoosterInfos[i];
    const bool chosen = g_curBoosterType[i] != BOOSTER_NONE;
    // Coins promised to chosen slots are set aside: with 50 coins and a chosen booster priced 30,
    // 20 remain, so an unowned one at 25 opens the shop. Taking a choice back skips this test.
    if (row.count < 1 && !chosen && g_nCoin - chosenPrice < row.price) {
        OnBuyCoin(LevelLayer::g_levellayer, Vec2::ZERO);
        return;
    }
    // Stores the slot's index, while updateBooster compares with row.id, so the check mark relies
    // on the first three rows having ids 0, 1 and 2.
    g_curBoosterType[i] = chosen ? BOOSTER_NONE : i;
    updateBooster();
}

void TargetLayer::onPlay() { leaveTo(LAYER_GAME); }

void TargetLayer::onBack(bool byButton) {
    // Tested before the sound, so a second press during the slide neither clicks nor starts
    // another slide.
    if (isClosing()) return;
    if (byButton) playButtonSound();
    slideOut(static_cast<float>(SCREEN_HEIGHT));
}
