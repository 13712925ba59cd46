// Tools and boosters in play: the boosters chosen before the level, the
// four tool buttons of the HUD and what each tool does to the board.
//
// Every payment goes through the wallet (the application object's saving
// operations).

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "game/app/GameApp.h"
#include "game/board/BoardMedia.h"
#include "game/board/GameBoard.h"
#include "game/catalogue/PieceTypes.h"
#include "game/catalogue/GameGlobals.h"
#include "game/effects/UIUtils.h"
#include "game/play/PlayDialog.h"
#include "game/screens/BuyToolLayer.h"
#include "game/play/GameLayer.h"
#include "game/play/Wallet.h"

using namespace engine;

namespace {

// Effects stand over the pieces and the board's own effects.
constexpr int kToolEffectZ = 20000;
constexpr int kBombZ = 10000;
constexpr int kBoosterFlightZ = 20000;

// Board waits, seconds: each covers its effect's animation.
constexpr float kBoosterAdd3Wait = 3.5f;
constexpr float kBoosterRebuildWait = 4.f;
constexpr float kBombWait = 3.f;
constexpr float kShuffleWait = 1.4f;
constexpr float kHammerHitDelay = 0.3f;


// The glows of an armed button, as parts of the button's size, and the
// second one's lag behind the first.
constexpr float kGlowSmall = 0.57f;
constexpr float kGlowLarge = 1.46f;
constexpr float kGlowLag = 1.35f;
constexpr const char* kGlowName = "toolGlow";

void setLabel(Node* node, int value) {
    auto* label = dynamic_cast<ui::Text*>(node);
    if (!label) return;
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    if (label->getString() != text) label->setString(text);
}

Node* childOf(Node* parent, const char* name) { return parent ? parent->getChildByName(name) : nullptr; }

// A layout animation placed on `parent` and played from its first frame.
Node* playAnimationLayout(Node* parent, const char* path, Vec2 at, int z) {
    Node* node = BoardMedia::loadLayout(path);
    node->setPosition(at);
    parent->addChild(node, z);
    BoardMedia::playLayout(node, path, "", false);
    return node;
}

}  // namespace

// ================================================================== boosters

bool GameLayer::payForBooster(int booster) {
    BoosterInfo& row = g_BoosterInfos[booster];
    if (row.count >= 1) {
        wallet::changeBooster(booster, -1);
        return true;
    }
    if (g_nCoin >= row.price) {
        wallet::changeGold(-row.price);
        return true;
    }
    log::error("booster %s: none owned and %d coins for a price of %d; the slot is cleared without its effect", row.name, g_nCoin,
               row.price);
    return false;
}

void GameLayer::processBooster() {
    // Both double boosters pick from one list: four specials land on four cells.
    std::vector<Ptr<CandyBlock>> plain;
    const PieceLayer& candies = currentBoard->m_objects[KIND_CANDY];
    for (int i = 0; i < currentBoard->cellCount(); ++i)
        if (CandyBlock* p = candies.atIndex(i); p && p->m_pos == board::posOfIndex(i) && pt::isPlain(p->m_type)) plain.emplace_back(p);

    for (int& slot : g_curBoosterType) {
        const int booster = slot;
        slot = BOOSTER_NONE;
        if (booster < 0 || booster >= BOOSTER_COUNT) continue;
        if (!payForBooster(booster)) continue;
        if (booster == BOOSTER_ADD3) flyAdd3();
        else rebuildTwoCandies(plain, booster == BOOSTER_DOUBLE_SNOW ? pt::N0L : pt::N1B);
    }
}

void GameLayer::flyAdd3() {
    const Vec2 start = boardContainer->getPosition();
    Sprite* picture = Sprite::create(getResPath("img_res/ui/boosters/add3.png"));
    if (!picture) picture = Sprite::create();
    picture->setPosition(start);
    picture->setScale(0.f);
    addChild(picture, kBoosterFlightZ);
    const Vec2 end = movesLabel ? convertToNodeSpace(movesLabel->convertToWorldSpaceAR(Vec2::ZERO)) : start;
    ccBezierConfig path;
    path.controlPoint_1 = start + Vec2(-200.f, -200.f);
    path.controlPoint_2 = start + Vec2(-400.f, 0.f);
    path.endPosition = end;
    Ptr<GameLayer> self(this);
    picture->runAction(Sequence::create(DelayTime::create(1.5f), ScaleTo::create(0.3f, 1.f), DelayTime::create(0.4f),
                                        BezierTo::create(1.f, path), CallFunc::create([self] { self->addMoves(3); }),
                                        RemoveSelf::create()));
    picture->runAction(Sequence::create(DelayTime::create(2.2f), ScaleTo::create(1.f, 0.4f)));
    currentBoard->delay(kBoosterAdd3Wait);
}

void GameLayer::rebuildTwoCandies(std::vector<Ptr<CandyBlock>>& plain, int type) {
    GameBoard* board = currentBoard;
    board->delay(kBoosterRebuildWait);
    if (plain.size() < 2) return;
    Ptr<GameBoard> keepBoard(board);
    for (int j = 0; j < 2; ++j) {
        const std::size_t k = static_cast<std::size_t>(std::rand()) % plain.size();
        Ptr<CandyBlock> pick = plain[k];
        plain.erase(plain.begin() + static_cast<std::ptrdiff_t>(k));
        const int pos = pick->m_pos;
        board->runAction(Sequence::create(DelayTime::create(float(j) + 1.5f), CallFunc::create([keepBoard, pick, pos, type] {
            // A candy that left its cell meanwhile is not rebuilt elsewhere.
            if (keepBoard->getObject(KIND_CANDY, pos) != pick.get()) return;
            pick->initWithIndex(keepBoard.get(), type, pos, 0.f);
            keepBoard->noteStateChange();
        })));
    }
}

// ===================================================================== tools

void GameLayer::OnToolClick(Node* button) {
    if (!button) return;
    const std::string& name = button->getName();
    const int tool = name.empty() ? -1 : name.back() - '1';
    if (tool < 0 || tool >= TOOL_COUNT) return;
    if (g_ToolInfos[tool].count < 1) {
        openToolShop(tool);
        return;
    }
    g_curToolType = g_curToolType == tool ? TOOL_NONE : static_cast<TOOL_TYPE>(tool);
    updateToolInfo();
}

void GameLayer::openToolShop(int tool) {
    if (getChildByTag(TOOL_SHOP_TAG)) return;
    if (BuyToolLayer* shop = BuyToolLayer::create(tool)) addChild(shop, TOOL_SHOP_TAG, TOOL_SHOP_TAG);
}

void GameLayer::updateToolInfo() {
    for (int tool = 0; tool < TOOL_COUNT; ++tool) {
        char name[16];
        std::snprintf(name, sizeof name, "btnBooster%d", tool + 1);
        Node* button = childOf(m_hud.get(), name);
        if (!button) continue;
        Node* coinBack = button->getChildByName("CoinBack");
        Node* countBack = button->getChildByName("CountBack");
        Node* check = button->getChildByName("check");
        // The glows of the last redraw go first: a redraw never adds to them.
        if (check)
            while (Node* old = check->getChildByName(kGlowName)) old->removeFromParent();
        if (tool == g_curToolType) {
            if (coinBack) coinBack->setVisible(false);
            if (countBack) countBack->setVisible(false);
            if (check) {
                check->setVisible(true);
                addToolGlows(button, check);
            }
            continue;
        }
        if (check) check->setVisible(false);
        const bool owned = g_ToolInfos[tool].count >= 1;
        if (countBack) {
            countBack->setVisible(owned);
            if (owned) setLabel(countBack->getChildByName("CountNum"), g_ToolInfos[tool].count);
        }
        if (coinBack) {
            coinBack->setVisible(!owned);
            if (!owned) setLabel(coinBack->getChildByName("CoinNum"), g_ToolInfos[tool].price);
        }
    }
}

// Two glows on the tick, centred on the button, pulsing one after the other.
void GameLayer::addToolGlows(Node* button, Node* check) {
    const Size buttonSize = button->getContentSize();
    const Vec2 centre = check->convertToNodeSpace(button->convertToWorldSpace(Vec2(buttonSize.width / 2, buttonSize.height / 2)));
    for (int g = 0; g < 2; ++g) {
        Sprite* glow = Sprite::create(getResPath("img_res/effect/ll.png"));
        if (!glow) return;
        const Size picture = glow->getContentSize();
        const float part = g == 0 ? kGlowSmall : kGlowLarge;
        if (picture.width > 0.f) glow->setScale(part * buttonSize.width / picture.width);
        glow->setName(kGlowName);
        glow->setBlendFunc(BlendFunc::ADDITIVE);
        glow->setPosition(centre);
        glow->setOpacity(0);
        check->addChild(glow);
        // A repeat cannot stand inside a sequence: the second glow starts its
        // own repeat once its lag is over.
        auto pulse = [] {
            return RepeatForever::create(Sequence::create(FadeIn::create(0.6f), FadeOut::create(0.75f), DelayTime::create(1.35f)));
        };
        if (g == 0) glow->runAction(pulse());
        else glow->runAction(Sequence::create(DelayTime::create(kGlowLag), CallFuncN::create([pulse](Node* n) { n->runAction(pulse()); })));
    }
}

bool GameLayer::isToolTarget(const CandyBlock* piece) const {
    if (!piece || !piece->isAvailableBrokenByTool()) return false;
    const GameBoard& board = *currentBoard;
    // What the board's removal leaves where it stands is no target either:
    // the tool would be paid for nothing.
    if (piece->m_armed) return false;
    if (piece->kind() == KIND_FLOOR && piece->m_type == pt::J) return false;
    if (piece->m_type < pt::CH && board.hasKind(KIND_CHAIN, piece->m_pos)) return false;
    return true;
}

int GameLayer::processTool(int tool, CandyBlock* piece) {
    lastToolResult = actOnTool(tool, piece);
    return lastToolResult;
}

int GameLayer::actOnTool(int tool, CandyBlock* piece) {
    if (tool < 0 || tool >= TOOL_COUNT || !currentBoard) return 0;
    if (g_ToolInfos[tool].count < 1) {
        // Armed without one owned (sold out elsewhere): the touch is a plain touch.
        g_curToolType = TOOL_NONE;
        updateToolInfo();
        return 0;
    }
    switch (tool) {
        case TOOL_HAMMER:
        case TOOL_CRANE:
            if (!isToolTarget(piece)) {
                updateToolInfo();
                return 2;  // still armed; the touch was the tool's
            }
            if (tool == TOOL_HAMMER) useHammer(piece);
            else useCrane(piece);
            break;
        case TOOL_BOMB:
            useBomb();
            break;
        case TOOL_SHUFFLE:
            useShuffle();
            break;
        default:
            return 0;
    }
    g_curToolType = TOOL_NONE;
    updateToolInfo();
    return 2;
}

void GameLayer::useHammer(CandyBlock* piece) {
    GameBoard* board = currentBoard;
    Node* hammer = playAnimationLayout(board, "animations/hammar_1.csb", piece->getRealPosition(), kToolEffectZ);
    hammer->runAction(Sequence::create(DelayTime::create(0.5f), FadeOut::create(1.f), RemoveSelf::create()));
    board->deleteCandy(piece, kHammerHitDelay, true);
    wallet::changeTool(TOOL_HAMMER, -1);
    if (g_App) g_App->playEff(EFF_HAMMER, 0.f);
}

void GameLayer::useCrane(CandyBlock* piece) {
    GameBoard* board = currentBoard;
    // The removal below takes the piece off its cell and back to its base
    // look: the lines fire from what it was.
    const int pos = piece->m_pos;
    const int type = piece->m_type;
    const float y = piece->getRealPosition().y;
    Node* crane = playAnimationLayout(board, "animations/rotate.csb", Vec2(-150.f, y), kToolEffectZ);
    crane->runAction(Sequence::create(MoveTo::create(0.6f, Vec2(900.f, y)), RemoveSelf::create()));
    board->deleteCandy(piece, 0.f, false);
    board->processColCandy(pos, type, 0.f);
    board->processRowCandy(pos, type, 0.f);
    wallet::changeTool(TOOL_CRANE, -1);
    if (g_App) g_App->playEff(EFF_BLAST_COL, 0.f);
}

void GameLayer::useBomb() {
    const Vec2 at = boardContainer->getPosition();
    Sprite* bomb = Sprite::create(getResPath("img_res/effect/animation/SR_item_SnowBomb.png"));
    if (!bomb) bomb = Sprite::create();
    bomb->setPosition(at + Vec2(0.f, 1000.f));
    bomb->setScale(0.5f);
    addChild(bomb, kBombZ);
    for (int w = 0; w < 5; ++w) {
        Sprite* ring = Sprite::create(getResPath("pic/effect/ring_colorwipe.png"));
        if (!ring) break;
        ring->setPosition(at);
        ring->setScale(0.f);
        ring->setBlendFunc(BlendFunc{BlendFunc::SRC_COLOR, BlendFunc::SRC_ALPHA});
        addChild(ring, kBombZ);
        ring->runAction(Sequence::create(DelayTime::create(1.3f + 0.2f * float(w)), ScaleTo::create(0.5f, 3.f), RemoveSelf::create()));
    }
    Ptr<GameBoard> board(currentBoard);
    bomb->runAction(Sequence::create(EaseBackIn::create(MoveBy::create(0.5f, Vec2(0.f, -1000.f))), DelayTime::create(0.2f),
                                     ScaleTo::create(2.f, 1.f), CallFunc::create([board] { clearBoardByBomb(*board); }),
                                     RemoveSelf::create()));
    board->delay(kBombWait);
    wallet::changeTool(TOOL_BOMB, -1);
}

// Every main-layer piece goes, fired as in any removal, except what the
// level wants brought down or kept (rooms, gingerbread men, umbrellas,
// items) and the wipes and snow blocks, which only a swap sets off.
void GameLayer::clearBoardByBomb(GameBoard& board) {
    for (int i = 0; i < board.cellCount(); ++i) {
        const int pos = board::posOfIndex(i);
        CandyBlock* piece = board.getObject(KIND_CANDY, pos);
        if (!piece) piece = board.getObject(KIND_BLOCKER, pos);
        if (!piece) continue;
        const int type = piece->m_type;
        if (pt::isRoom(type) || type == pt::O5 || type == pt::UM || pt::isItem(type) || type == pt::N0L || type == pt::N0W) continue;
        board.deleteCandy(piece, 0.f, true);
    }
}

void GameLayer::useShuffle() {
    Node* shuffle = playAnimationLayout(this, "animations/hammar.csb", boardContainer->getPosition(), kToolEffectZ);
    shuffle->setScale(0.7f);
    shuffle->runAction(Sequence::create(DelayTime::create(1.2f), RemoveSelf::create()));
    currentBoard->replaceCandiesInNoMatch();
    currentBoard->delay(kShuffleWait);
    wallet::changeTool(TOOL_SHUFFLE, -1);
}
