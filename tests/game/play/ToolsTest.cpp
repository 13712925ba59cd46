// Tools and boosters on the real play screen: each tool on a small board,
// the tool buttons pressed through the engine's touch dispatch, and the
// boosters chosen before the level.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "PlayTestSupport.h"
#include "engine/director/Director.h"
#include "engine/ui/Text.h"
#include "game/screens/SettingLayer.h"
#include "game/app/GameApp.h"
#include "game/board/BoardDriver.h"
#include "game/catalogue/PieceTypes.h"
#include "game/catalogue/GameGlobals.h"
#include "game/play/PlayDialog.h"
#include "game/screens/BuyCoinLayer.h"
#include "game/screens/BuyToolLayer.h"

using namespace play_testing;
using board::makePos;

namespace {

// Plain N1..N4 with no match and one move (the winnable board); no cell
// generates, so what goes leaves its column shorter. The targets are of a
// colour the board lacks: clearing it never wins the level.
PlayLevel quietLevel(const std::vector<std::pair<std::pair<int, int>, std::string>>& tokens = {}) {
    std::vector<std::string> cells = winnableBoard();
    for (const auto& [cell, token] : tokens) setToken(cells, cell.first, cell.second, token);
    PlayLevel level;
    level.targets = "N6:5";
    level.moves = 10;
    level.boards = {cells};
    return level;
}

std::map<int, int> countTypes(GameBoard& b) {
    std::map<int, int> counts;
    for (int i = 0; i < 81; ++i)
        if (CandyBlock* p = b.getObject(KIND_CANDY, board::posOfIndex(i)); p && p->m_pos == board::posOfIndex(i)) ++counts[p->m_type];
    return counts;
}

int candyCount(GameBoard& b) {
    int n = 0;
    for (const auto& [type, count] : countTypes(b)) n += count;
    return n;
}

int typeAt(GameBoard& b, int column, int row) {
    CandyBlock* p = b.getObject(KIND_CANDY, makePos(column, row));
    return p ? p->m_type : 0;
}

engine::Node* toolButton(GameLayer& screen, int tool) {
    return screen.hud()->getChildByName("btnBooster" + std::to_string(tool + 1));
}

std::string textOf(engine::Node* node) {
    auto* text = dynamic_cast<engine::ui::Text*>(node);
    return text ? text->getString() : "<no text>";
}

class ToolsTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        m_app = std::make_unique<GameApp>();
        m_app->loadSetting();  // a fresh install: 2 of each, 50 coins
        g_App = m_app.get();
        for (int& slot : g_curBoosterType) slot = BOOSTER_NONE;
        g_curToolType = TOOL_NONE;
        g_DebugAll = false;
    }
    void TearDown() override {
        g_App = nullptr;
        m_app.reset();
        g_curToolType = TOOL_NONE;
        g_DebugAll = false;
        PlayTest::TearDown();
    }
    void clickTool(int tool) { BoardDriver::tapNode(*toolButton(*m_screen, tool)); }

    std::unique_ptr<GameApp> m_app;
};

// ===================================================================== tools

struct ToolCase {
    const char* name;
    TOOL_TYPE tool;
    std::vector<std::pair<std::pair<int, int>, std::string>> tokens;
    int column, row;  // the tapped cell
    bool used;        // paid and disarmed; else still armed, nothing paid
    std::function<void(GameBoard&)> check;
    // Checked right after the tap (before candies slide into the gaps),
    // else once the board has settled.
    bool atOnce = false;
};

TEST_F(ToolsTest, EachToolOnTheBoard) {
    const ToolCase cases[] = {
        {"hammer on a plain candy", TOOL_HAMMER, {}, 4, 8, true,
         [](GameBoard& b) {
             EXPECT_EQ(typeAt(b, 4, 8), 0);
             EXPECT_EQ(candyCount(b), 80);
         }},
        {"hammer on a row stripe fires it", TOOL_HAMMER, {{{4, 8}, "N1H"}}, 4, 8, true,
         [](GameBoard& b) {
             for (int c = 0; c < 9; ++c) EXPECT_EQ(typeAt(b, c, 8), 0) << "column " << c;
             EXPECT_EQ(candyCount(b), 72);
         }},
        {"hammer on an empty cell", TOOL_HAMMER, {{{4, 8}, "EM"}}, 4, 8, false,
         [](GameBoard& b) { EXPECT_EQ(candyCount(b), 80); }},
        {"hammer on a colour wipe", TOOL_HAMMER, {{{4, 8}, "N0W"}}, 4, 8, false,
         [](GameBoard& b) { EXPECT_EQ(typeAt(b, 4, 8), pt::N0W); }},
        {"hammer on a snow block", TOOL_HAMMER, {{{4, 8}, "N0L"}}, 4, 8, false,
         [](GameBoard& b) { EXPECT_EQ(typeAt(b, 4, 8), pt::N0L); }},
        {"hammer on an item off its exit", TOOL_HAMMER, {{{4, 8}, "N0D.1"}}, 4, 8, false,
         [](GameBoard& b) { EXPECT_EQ(typeAt(b, 4, 8), pt::N0D_1); }},
        {"hammer on a chained candy", TOOL_HAMMER, {{{4, 8}, "CH0:N1"}}, 4, 8, false,
         [](GameBoard& b) { EXPECT_EQ(typeAt(b, 4, 8), pt::N1); }},
        {"hammer on a bare J floor", TOOL_HAMMER, {{{4, 8}, "J:EM"}}, 4, 8, false,
         [](GameBoard& b) { EXPECT_NE(b.getObject(KIND_FLOOR, makePos(4, 8)), nullptr); }},
        {"crane in the middle", TOOL_CRANE, {}, 4, 4, true,
         [](GameBoard& b) {
             EXPECT_EQ(candyCount(b), 64);
             for (int k = 0; k < 9; ++k) {
                 EXPECT_EQ(typeAt(b, 4, k), 0) << "row " << k;
                 EXPECT_EQ(typeAt(b, k, 4), 0) << "column " << k;
             }
         },
         true},
        {"crane at the top left", TOOL_CRANE, {}, 0, 8, true,
         [](GameBoard& b) {
             EXPECT_EQ(candyCount(b), 64);
             for (int k = 0; k < 9; ++k) {
                 EXPECT_EQ(typeAt(b, 0, k), 0) << "row " << k;
                 EXPECT_EQ(typeAt(b, k, 8), 0) << "column " << k;
             }
         },
         true},
        // The wipe in the crane's row takes the colour of the craned candy.
        {"crane's lines carry the candy's colour", TOOL_CRANE, {{{8, 4}, "N0W"}}, 4, 4, true,
         [](GameBoard& b) { EXPECT_EQ(countTypes(b).count(pt::N1 + (4 + 2 * 4) % 4), 0u); }},
        {"crane on a colour wipe", TOOL_CRANE, {{{4, 4}, "N0W"}}, 4, 4, false,
         [](GameBoard& b) { EXPECT_EQ(candyCount(b), 81); }},
        {"bomb keeps rooms, gingerbread men, umbrellas, items, wipes and snow blocks", TOOL_BOMB,
         {{{1, 1}, "N0W"}, {{6, 1}, "N0L"}, {{2, 6}, "N0D.1"}, {{4, 6}, "ROOM3"}, {{7, 7}, "O5"}, {{1, 4}, "UM"}}, 0, 0, true,
         [](GameBoard& b) {
             std::set<const CandyBlock*> pieces;
             for (int i = 0; i < 81; ++i)
                 for (int kind : {KIND_CANDY, KIND_BLOCKER})
                     if (CandyBlock* p = b.getObject(kind, board::posOfIndex(i))) pieces.insert(p);
             std::multiset<int> left;
             for (const CandyBlock* p : pieces) left.insert(pt::isRoom(p->m_type) ? pt::ROOM1 : p->m_type);
             EXPECT_EQ(left, (std::multiset<int>{pt::N0L, pt::N0W, pt::N0D_1, pt::ROOM1, pt::O5, pt::UM}));
         }},
        {"shuffle", TOOL_SHUFFLE, {}, 4, 4, true, [](GameBoard&) {}},
    };
    for (const ToolCase& c : cases) {
        SCOPED_TRACE(c.name);
        g_curToolType = TOOL_NONE;
        m_app->changeTool(c.tool, 2 - g_ToolInfos[c.tool].count);
        ASSERT_NE(openSettled(quietLevel(c.tokens)), nullptr);
        const std::map<int, int> before = countTypes(board());
        std::vector<int> layout;
        for (int i = 0; i < 81; ++i) layout.push_back(typeAt(board(), i % 9, i / 9));
        const int owned = g_ToolInfos[c.tool].count;
        const int moves = m_screen->movesLeft;
        g_curToolType = c.tool;
        const double waitBefore = board().m_waitTime;

        EXPECT_EQ(BoardDriver::tapCell(board(), c.column, c.row), 2);
        EXPECT_EQ(board().m_turnState, 2) << "the tap runs the after-move step";
        EXPECT_EQ(g_curToolType, c.used ? TOOL_NONE : c.tool);
        EXPECT_EQ(g_ToolInfos[c.tool].count, owned - (c.used ? 1 : 0));
        const double wait = !c.used ? waitBefore : c.tool == TOOL_BOMB ? 3.0 : c.tool == TOOL_SHUFFLE ? 1.4 : 0.0;
        EXPECT_GE(board().m_waitTime, wait - 1e-6);
        if (c.tool == TOOL_SHUFFLE) {
            // Matches the shuffle makes are removed later: look at once.
            EXPECT_EQ(countTypes(board()), before) << "the same candies";
            std::vector<int> after;
            for (int i = 0; i < 81; ++i) after.push_back(typeAt(board(), i % 9, i / 9));
            EXPECT_NE(after, layout) << "in new places";
        }
        if (c.atOnce) c.check(board());
        settle();
        EXPECT_EQ(m_screen->movesLeft, moves) << "tools use no move";
        if (!c.atOnce) c.check(board());
    }
}

TEST_F(ToolsTest, TheHammerHitsAfterAThirdOfASecond) {
    ASSERT_NE(openSettled(quietLevel()), nullptr);
    g_curToolType = TOOL_HAMMER;
    BoardDriver::tapCell(board(), 4, 8);
    frames(17);  // 0.28 s
    EXPECT_NE(typeAt(board(), 4, 8), 0);
    frames(2);
    EXPECT_EQ(typeAt(board(), 4, 8), 0);
}

// ============================================================== the buttons

TEST_F(ToolsTest, ButtonsArmAndDisarmWithoutFiring) {
    ASSERT_NE(openSettled(quietLevel()), nullptr);
    for (int tool : {TOOL_BOMB, TOOL_CRANE, TOOL_HAMMER, TOOL_SHUFFLE}) {
        SCOPED_TRACE(tool);
        engine::Node* check = toolButton(*m_screen, tool)->getChildByName("check");
        clickTool(tool);
        EXPECT_EQ(g_curToolType, tool);
        EXPECT_TRUE(check->isVisible());
        frames(2);
        clickTool(tool);
        EXPECT_EQ(g_curToolType, TOOL_NONE) << "a second click disarms";
        EXPECT_FALSE(check->isVisible());
        EXPECT_EQ(g_ToolInfos[tool].count, 2) << "and uses nothing";
        EXPECT_EQ(board().m_turnState, 0) << "the board never heard the click";
    }
    // Armed, the pause button pauses and the bomb does not go off, even with
    // the button standing over the board (as on a narrow window).
    engine::Node* pauseButton = m_screen->hud()->getChildByName("btnPause");
    pauseButton->setPosition(pauseButton->getParent()->convertToNodeSpace(BoardDriver::cellOnScreen(board(), 4, 4)));
    clickTool(TOOL_BOMB);
    BoardDriver::tapNode(*pauseButton);
    EXPECT_TRUE(m_screen->isPaused());
    EXPECT_EQ(g_curToolType, TOOL_BOMB);
    EXPECT_EQ(g_ToolInfos[TOOL_BOMB].count, 2);
    m_screen->OnResumeClicked();
    // A tap beside the board is no tap for the bomb.
    BoardDriver::tapScreen(engine::Vec2(5.f, 5.f));
    EXPECT_EQ(g_curToolType, TOOL_BOMB);
    EXPECT_EQ(g_ToolInfos[TOOL_BOMB].count, 2);
}

TEST_F(ToolsTest, AToolNotOwnedOpensTheToolShop) {
    ASSERT_NE(openSettled(quietLevel()), nullptr);
    m_app->changeTool(TOOL_CRANE, -2);
    m_app->changeGold(-50 + 41);
    m_screen->updateToolInfo();
    clickTool(TOOL_CRANE);
    auto* shop = dynamic_cast<BuyToolLayer*>(m_screen->getChildByTag(TOOL_SHOP_TAG));
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->getLocalZOrder(), TOOL_SHOP_TAG);
    EXPECT_EQ(shop->tool(), TOOL_CRANE);
    EXPECT_EQ(g_curToolType, TOOL_NONE);
    // Six cost more than 41 coins: the coin shop opens on the tool shop.
    shop->onBuy(2);
    EXPECT_NE(shop->getChildByTag(COIN_SHOP_TAG), nullptr);
    EXPECT_EQ(g_nCoin, 41);
    shop->onBuy(1);  // three for 41
    EXPECT_EQ(g_nCoin, 0);
    EXPECT_EQ(g_ToolInfos[TOOL_CRANE].count, 3);
    EXPECT_EQ(g_curToolType, TOOL_CRANE) << "a bought tool is armed";
    frames(30);
    EXPECT_EQ(m_screen->getChildByTag(TOOL_SHOP_TAG), nullptr) << "the shop slides out";
    EXPECT_TRUE(toolButton(*m_screen, TOOL_CRANE)->getChildByName("check")->isVisible());
}

TEST_F(ToolsTest, RedrawsKeepTwoGlowsAndRotationsKeepCountsAndPrices) {
    ASSERT_NE(openSettled(quietLevel()), nullptr);
    m_app->changeTool(TOOL_HAMMER, -2);
    m_app->changeTool(TOOL_SHUFFLE, 3);
    g_curToolType = TOOL_BOMB;
    for (int i = 0; i < 20; ++i) m_screen->updateToolInfo();
    engine::Node* check = toolButton(*m_screen, TOOL_BOMB)->getChildByName("check");
    ASSERT_EQ(check->getChildrenCount(), 2u);
    // They pulse in turn: the first shows at once, the second 1.35 s later.
    frames(36);
    EXPECT_GT(check->getChildren()[0]->getOpacity(), 200);
    EXPECT_EQ(check->getChildren()[1]->getOpacity(), 0);
    frames(81);
    EXPECT_GT(check->getChildren()[1]->getOpacity(), 200);

    for (auto [w, h] : {std::pair{576, 1024}, std::pair{1024, 576}}) {
        SCOPED_TRACE(w);
        setWindow(w, h);
        frames(31);  // the layout check runs every 0.5 s
        engine::Node* hammer = toolButton(*m_screen, TOOL_HAMMER);
        engine::Node* shuffle = toolButton(*m_screen, TOOL_SHUFFLE);
        EXPECT_TRUE(hammer->getChildByName("CoinBack")->isVisible());
        EXPECT_FALSE(hammer->getChildByName("CountBack")->isVisible());
        EXPECT_EQ(textOf(hammer->getChildByName("CoinBack")->getChildByName("CoinNum")), "8");
        EXPECT_TRUE(shuffle->getChildByName("CountBack")->isVisible());
        EXPECT_EQ(textOf(shuffle->getChildByName("CountBack")->getChildByName("CountNum")), "5");
        EXPECT_EQ(toolButton(*m_screen, TOOL_BOMB)->getChildByName("check")->getChildrenCount(), 2u);
    }
}

// ================================================================= boosters

struct BoosterCase {
    const char* name;
    std::array<int, 3> slots;
    int owned;         // of each booster before
    int coins;         // before
    int plainCandies;  // on the board, apart; items fill the other cells
    std::array<int, 3> ownedAfter;
    int coinsAfter;
    double wait;  // the board's wait at once
    int moves;    // after the flight
    std::map<int, int> made;  // specials made
};

TEST_F(ToolsTest, BoostersApplyOnceAtTheStart) {
    const BoosterCase cases[] = {
        {"three more moves from stock", {BOOSTER_ADD3, -1, -1}, 2, 50, 30, {1, 2, 2}, 50, 3.5, 13, {}},
        {"three more moves for 9 coins", {BOOSTER_ADD3, -1, -1}, 0, 9, 30, {0, 0, 0}, 0, 3.5, 13, {}},
        {"unpayable", {BOOSTER_ADD3, BOOSTER_DOUBLE_BOMB, -1}, 0, 8, 30, {0, 0, 0}, 8, 0.0, 10, {}},
        {"two snow blocks", {BOOSTER_DOUBLE_SNOW, -1, -1}, 2, 50, 30, {2, 1, 2}, 50, 4.0, 10, {{pt::N0L, 2}}},
        {"two red bombs", {-1, BOOSTER_DOUBLE_BOMB, -1}, 2, 50, 30, {2, 2, 1}, 50, 4.0, 10, {{pt::N1B, 2}}},
        {"both on four candies", {BOOSTER_DOUBLE_SNOW, BOOSTER_DOUBLE_BOMB, -1}, 2, 50, 4, {2, 1, 1}, 50, 4.0, 10,
         {{pt::N0L, 2}, {pt::N1B, 2}}},
        {"one candy is not enough", {BOOSTER_DOUBLE_BOMB, -1, -1}, 2, 50, 1, {2, 2, 1}, 50, 4.0, 10, {}},
    };
    for (const BoosterCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (int& slot : g_curBoosterType) slot = BOOSTER_NONE;
        for (int b = 0; b < BOOSTER_COUNT; ++b) m_app->changeBooster(b, c.owned - g_BoosterInfos[b].count);
        m_app->changeGold(c.coins - g_nCoin);
        std::copy(c.slots.begin(), c.slots.end(), g_curBoosterType);
        // Plain candies on every other cell, items between: nothing can
        // match, whatever the boosters make.
        std::vector<std::pair<std::pair<int, int>, std::string>> tokens;
        int plain = 0;
        for (int i = 0; i < 81; ++i)
            if (i % 2 == 1 || plain++ >= c.plainCandies) tokens.push_back({{i % 9, i / 9}, i % 4 < 2 ? "N0D.1" : "N0D.2"});
        ASSERT_NE(open(quietLevel(tokens)), nullptr);
        for (int slot : g_curBoosterType) EXPECT_EQ(slot, BOOSTER_NONE);
        EXPECT_EQ(g_nCoin, c.coinsAfter);
        for (int b = 0; b < BOOSTER_COUNT; ++b) EXPECT_EQ(g_BoosterInfos[b].count, c.ownedAfter[b]) << "booster " << b;
        EXPECT_GE(board().m_waitTime, c.wait - 1e-6);
        // No move is possible here: the board reshuffles its plain candies
        // now and then, which leaves the specials where they are.
        frames(5 * 60);
        EXPECT_EQ(m_screen->movesLeft, c.moves);
        std::map<int, int> specials;
        for (const auto& [type, count] : countTypes(board()))
            if (type == pt::N0L || type == pt::N1B) specials[type] = count;
        EXPECT_EQ(specials, c.made);
    }
}

// ================================================================= back key

TEST_F(ToolsTest, TheBackKeyClosesTheTopDialog) {
    const auto back = [this] { m_screen->onKeyReleased(static_cast<int>(engine::EventKeyboard::KeyCode::KEY_BACK)); };
    ASSERT_NE(openSettled(quietLevel()), nullptr);

    back();  // nothing open: pause
    ASSERT_NE(m_screen->getChildByTag(PAUSE_DIALOG_TAG), nullptr);
    EXPECT_TRUE(g_GamePause);
    auto* pause = dynamic_cast<SettingLayer*>(m_screen->getChildByTag(PAUSE_DIALOG_TAG));
    ASSERT_NE(pause, nullptr);
    ASSERT_TRUE(pause->press("btnHome"));  // during play: the quit question
    ASSERT_NE(m_screen->getChildByTag(QUIT_DIALOG_TAG), nullptr);
    back();  // the quit question slides out, the pause panel stays
    frames(30);
    EXPECT_EQ(m_screen->getChildByTag(QUIT_DIALOG_TAG), nullptr);
    EXPECT_NE(m_screen->getChildByTag(PAUSE_DIALOG_TAG), nullptr);
    back();  // the pause panel slides out: the game runs again
    EXPECT_TRUE(g_GamePause) << "still sliding";
    frames(30);
    EXPECT_EQ(m_screen->getChildByTag(PAUSE_DIALOG_TAG), nullptr);
    EXPECT_FALSE(g_GamePause);
    EXPECT_FALSE(m_screen->isPaused());

    // The tool shop closes before a pause would open beneath it; a coin shop
    // on it closes first.
    m_app->changeTool(TOOL_BOMB, -2);
    clickTool(TOOL_BOMB);
    auto* shop = dynamic_cast<BuyToolLayer*>(m_screen->getChildByTag(TOOL_SHOP_TAG));
    ASSERT_NE(shop, nullptr);
    m_app->changeGold(-g_nCoin);
    shop->onBuy(0);
    ASSERT_NE(shop->getChildByTag(COIN_SHOP_TAG), nullptr);
    back();
    frames(30);
    EXPECT_EQ(shop->getChildByTag(COIN_SHOP_TAG), nullptr);
    EXPECT_EQ(m_screen->getChildByTag(TOOL_SHOP_TAG), shop);
    back();
    frames(30);
    EXPECT_EQ(m_screen->getChildByTag(TOOL_SHOP_TAG), nullptr);
    EXPECT_EQ(m_screen->getChildByTag(PAUSE_DIALOG_TAG), nullptr);

    // Out of moves: the back key declines and does not pause.
    m_screen->failed(STATE_FAILED, 0.f);
    frames(2);
    ASSERT_NE(m_screen->getChildByTag(CONTINUE_DIALOG_TAG), nullptr);
    back();
    EXPECT_EQ(m_screen->getChildByTag(CONTINUE_DIALOG_TAG), nullptr);
    EXPECT_NE(m_screen->getChildByTag(LOSE_LIFE_TAG), nullptr) << "declining opens the failed dialog";
    EXPECT_TRUE(m_leaves.empty());
    EXPECT_EQ(m_screen->getChildByTag(PAUSE_DIALOG_TAG), nullptr);
    // With the level over and no dialog the key closes, nothing.
    back();
    EXPECT_EQ(m_screen->getChildByTag(PAUSE_DIALOG_TAG), nullptr);
}

// Open dialogs are laid out again when the window turns, the coin shop too
// where it stands on the tool shop.
TEST_F(ToolsTest, OpenDialogsFollowATurnOfTheWindow) {
    ASSERT_NE(openSettled(quietLevel()), nullptr);
    m_app->changeTool(TOOL_HAMMER, -2);
    m_app->changeGold(-g_nCoin);
    clickTool(TOOL_HAMMER);
    auto* shop = dynamic_cast<BuyToolLayer*>(m_screen->getChildByTag(TOOL_SHOP_TAG));
    ASSERT_NE(shop, nullptr);
    shop->onBuy(0);
    auto* coins = dynamic_cast<BuyCoinLayer*>(shop->getChildByTag(COIN_SHOP_TAG));
    ASSERT_NE(coins, nullptr);
    const engine::Vec2 shopAt = shop->root()->getPosition(), coinAt = coins->root()->getPosition();
    const float shopScale = shop->root()->getScale();
    setWindow(576, 1024);
    frames(31);
    EXPECT_NE(shop->root()->getPosition(), shopAt) << "the tool shop is centred on the new screen";
    EXPECT_NE(shop->root()->getScale(), shopScale) << "and fitted to it";
    EXPECT_NE(coins->root()->getPosition(), coinAt) << "and so is the coin shop on it";
    EXPECT_EQ(shop->getChildByTag(COIN_SHOP_TAG), coins) << "a new layout keeps the coin shop open";
}

// ==================================================================== pause

TEST_F(ToolsTest, PauseStopsTheBoardUntilResumed) {
    ASSERT_NE(openSettled(quietLevel()), nullptr);
    // A hammer blow in flight: paused, it never lands.
    g_curToolType = TOOL_HAMMER;
    BoardDriver::tapCell(board(), 4, 8);
    m_screen->OnPause();
    const float clock = board().m_clock;
    frames(60);
    EXPECT_EQ(board().m_clock, clock) << "no tick";
    EXPECT_NE(typeAt(board(), 4, 8), 0) << "no action step";
    // No touch reaches the board (the panel takes it, and the board is deaf).
    EXPECT_EQ(BoardDriver::tapCell(board(), 2, 2), -2);
    EXPECT_FALSE(board().touchBeganAt(engine::Vec2(2 * 128.f + 64.f, 2 * 128.f + 64.f)));
    // A turn while paused builds the other HUD.
    setWindow(576, 1024);
    frames(31);
    EXPECT_EQ(m_screen->hud()->getName(), "csbUIs/GameScene_Vert.csb");

    auto* pause = dynamic_cast<SettingLayer*>(m_screen->getChildByTag(PAUSE_DIALOG_TAG));
    ASSERT_NE(pause, nullptr);
    pause->press("btnClose");
    frames(20);  // the panel slides out, then the game resumes
    EXPECT_FALSE(m_screen->isPaused());
    m_screen->OnResumeClicked();  // a second resume is harmless
    frames(30);
    EXPECT_GT(board().m_clock, clock);
    EXPECT_EQ(typeAt(board(), 4, 8), 0) << "the blow lands after the resume";
    settle();
    g_curToolType = TOOL_HAMMER;
    EXPECT_EQ(BoardDriver::tapCell(board(), 3, 8), 2) << "touches again";
}

TEST_F(ToolsTest, NoPauseOnceTheLevelEnds) {
    PlayLevel level;
    level.boards = {winnableBoard()};
    ASSERT_NE(openSettled(level), nullptr);
    ASSERT_GE(swapToWin(), 1);
    for (int f = 0; f < 30 * 60 && !m_screen->endDialogOpen; ++f) {
        if (m_screen->isWinPending() || g_GameOver) {
            m_screen->OnPause();
            EXPECT_EQ(m_screen->getChildByTag(PAUSE_DIALOG_TAG), nullptr) << "frame " << f;
        }
        frames(1);
    }
    EXPECT_TRUE(m_screen->endDialogOpen);
}

// ============================================================ debug key N

TEST_F(ToolsTest, TheDebugKeyOpensTheNextLevelOnlyInDebugBuilds) {
    struct Case {
        bool debug;
        int from, expected;
    } cases[] = {{false, 1, 1}, {true, 1, 2}, {true, 2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.debug << " " << c.from);
        g_DebugAll = c.debug;
        PlayLevel one = quietLevel(), two = quietLevel();
        two.level = 2;
        ASSERT_NE(open({one, two}, c.from), nullptr);
        GameLayer* first = m_screen;
        m_screen->onKeyReleased(static_cast<int>(engine::EventKeyboard::KeyCode::KEY_N));
        EXPECT_EQ(g_nLevelIndex, c.expected);
        frames(3 * 60);  // the cover fades in, the loading screen shows, the next screen opens
        EXPECT_EQ(GameLayer::getInstance() != first, c.expected != c.from) << "a new play screen";
        ASSERT_NE(GameLayer::getInstance(), nullptr);
        EXPECT_EQ(GameLayer::getInstance()->currentBoard->m_level->level, c.expected);
    }
}

}  // namespace
