// The dialogs over the play screen: out of moves, failed, quit and level
// complete: their payments, their buttons' destinations and the mends that
// keep a paid continue, a closing dialog and a lost level sound.

#include <gtest/gtest.h>

#include <string>

#include "../play/PlayTestSupport.h"
#include "engine/input/EventKeyboard.h"
#include "engine/director/Director.h"
#include "engine/render/Texture.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/app/RecordingBridgeHost.h"
#include "game/app/ZuBridge.h"
#include "game/catalogue/GameGlobals.h"
#include "game/screens/BuyCoinLayer.h"
#include "game/screens/CompleteLayer.h"
#include "game/screens/DialogShowcase.h"
#include "game/screens/ContinueLayer.h"
#include "game/screens/LoseLife.h"
#include "game/screens/QuitLayer.h"

using namespace play_testing;

namespace {

// Shared steps for the tests below, on top of the play screen that PlayTest provides. Tests that
// loop over cases rebuild the fixture by hand after each one and empty m_leaves, the list of
// layers the screen was left for, so an exit in one case cannot satisfy the next.
class LevelEndDialogsTest : public PlayTest {
protected:
    static PlayLevel one() {
        PlayLevel level;
        level.boards = {winnableBoard()};
        return level;
    }
    // Fails the level with no delay and gives the screen two frames to put up the offer. The
    // result is null when no ContinueLayer came up, so callers assert on it before use.
    ContinueLayer* outOfMoves() {
        m_screen->failed(STATE_FAILED, 0.f);
        frames(2);
        return dynamic_cast<ContinueLayer*>(m_screen->getChildByTag(ContinueLayer::TAG));
    }
    std::string text(DialogLayer* d, const std::string& name) {
        auto* t = dynamic_cast<engine::ui::Text*>(d->root()->getChildByNameRecursive(name));
        return t ? t->getString() : "<none>";
    }
};

TEST_F(LevelEndDialogsTest, ContinuingForCoinsPaysOnceAndGivesTheMovesAtOnce) {
    struct Case {
        int coins;
        bool continues;
    } cases[] = {{19, true}, {25, true}, {18, false}, {0, false}};
    // The price is 19: the exact amount leaves 0 and 25 leaves 6, while 18 is one coin short and
    // must change neither coins nor moves.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coins);
        ASSERT_NE(openSettled(one()), nullptr);
        g_nCoin = c.coins;
        const int moves = m_screen->movesLeft;
        ContinueLayer* offer = outOfMoves();
        ASSERT_NE(offer, nullptr);
        EXPECT_EQ(text(offer, "txtCoin"), "19");
        // The press is accepted even without enough coins, because the button then opens the shop
        // instead of paying.
        EXPECT_TRUE(offer->press("btnContinue"));
        if (c.continues) {
            EXPECT_EQ(g_nCoin, c.coins - 19);
            EXPECT_EQ(m_screen->movesLeft, moves + 5) << "the moves come before the slide";
            EXPECT_EQ(m_screen->playState, STATE_PLAYING);
            EXPECT_FALSE(m_screen->ended());
            // The slide runs: a second press, the back key and a late video change nothing.
            EXPECT_FALSE(offer->press("btnContinue"));
            offer->closeDlg();
            ZuBridge::payReward(REWARD_FIVE_MOVES);
            EXPECT_EQ(g_nCoin, c.coins - 19);
            EXPECT_EQ(m_screen->movesLeft, moves + 5);
            // Closing an unpaid offer leads to the failed dialog, so closeDlg() after the payment
            // must not take that path.
            EXPECT_EQ(m_screen->getChildByTag(LoseLife::TAG), nullptr) << "the paid level goes on";
            // Long enough for the slide to end. The dialog must then be gone from the screen and
            // from the static _instance, which would otherwise point at a destroyed object.
            frames(30);
            EXPECT_EQ(m_screen->getChildByTag(ContinueLayer::TAG), nullptr);
            EXPECT_EQ(ContinueLayer::_instance, nullptr);
        } else {
            EXPECT_EQ(g_nCoin, c.coins);
            EXPECT_EQ(m_screen->movesLeft, moves);
            EXPECT_NE(offer->getChildByTag(BuyCoinLayer::TAG), nullptr) << "the coin shop opens on the offer";
        }
        TearDown();
        SetUp();
        m_leaves.clear();
    }
}

TEST_F(LevelEndDialogsTest, AVideoContinueWaitsForItsRewardAndPaysOnce) {
    RecordingBridgeHost host;
    ZuBridge::setHost(&host);
    ASSERT_NE(openSettled(one()), nullptr);
    ContinueLayer* offer = outOfMoves();
    ASSERT_NE(offer, nullptr);
    EXPECT_FALSE(offer->button("btnContinueVideo")->isVisible()) << "no video ready: no video button";
    EXPECT_FALSE(offer->press("btnContinueVideo"));
    // Both offers carry the same tag, so the first has to leave the screen before outOfMoves()
    // looks up the second. Making a new one also lets the dialog see that a video is now ready.
    offer->removeFromParent();

    host.rewardVideoReady = 1;
    offer = outOfMoves();
    ASSERT_NE(offer, nullptr);
    const int moves = m_screen->movesLeft, coins = g_nCoin;
    // Earlier calls are forgotten, so the search below finds only what the press itself caused.
    host.clear();
    EXPECT_TRUE(offer->press("btnContinueVideo"));
    EXPECT_EQ(m_screen->movesLeft, moves) << "nothing before the reward";
    bool asked = false;
    // The call may stand anywhere among the recorded ones, but its argument list must be exactly
    // the one value 8002.
    for (const BridgeCall& call : host.calls())
        asked = asked || (call.call == "showRewardVideoAds" && call.args == std::vector<double>{8002});
    EXPECT_TRUE(asked);
    ZuBridge::payReward(REWARD_FIVE_MOVES);
    // The second, identical reward must be ignored: the total is 5 extra moves, not 10.
    ZuBridge::payReward(REWARD_FIVE_MOVES);
    EXPECT_EQ(m_screen->movesLeft, moves + 5);
    EXPECT_EQ(g_nCoin, coins);
    // The bridge was given the address of a local object, so it has to let go before host leaves
    // scope.
    ZuBridge::setHost(nullptr);
}

TEST_F(LevelEndDialogsTest, RemainingTargetsSumEveryBoardAndHideTheFinishedOnes) {
    PlayLevel level;
    level.targets = "N1:3,N2:4";
    level.boards = {winnableBoard(), winnableBoard()};
    ASSERT_NE(openSettled(level), nullptr);
    // Moves on to the second board, so the offer has to add the finished board's targets to those
    // collected on the current one.
    m_screen->GoNextGameBoard();
    // The expected numbers come from the count the board really holds, not from the target string.
    // With a count of 3, finishing the first board and collecting 1 on the second reads "4 " and
    // "/ 6".
    const int perBoard = m_screen->boards[0]->m_level->targetCounts[0];
    m_screen->targetCollected[0] = 1;  // the first board's count and 1, of twice the count
    m_screen->targetCollected[1] = 99;  // more than the board asks: done
    ContinueLayer* offer = outOfMoves();
    ASSERT_NE(offer, nullptr);
    engine::Node* first = offer->root()->getChildByNameRecursive("target1");
    engine::Node* second = offer->root()->getChildByNameRecursive("target2");
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(second->isVisible()) << "a finished target is hidden";
    auto label = [](engine::Node* slot, const char* name) -> std::string {
        auto* t = dynamic_cast<engine::ui::Text*>(slot->getChildByName(name));
        return t ? t->getString() : "<none>";
    };
    // The space after the number and the slash before the total are part of the labels' text, so
    // the comparison includes them.
    EXPECT_EQ(label(first, "txtCurCount"), std::to_string(perBoard + 1) + " ");
    EXPECT_EQ(label(first, "txtTotalCount"), "/ " + std::to_string(2 * perBoard));
    EXPECT_FLOAT_EQ(first->getScale(), 0.8f);
    // The small icon, 60 units wide inside its slot.
    auto* icon = dynamic_cast<engine::Sprite*>(first->getChildByName("target_icon"));
    ASSERT_TRUE(icon && icon->getTexture());
    EXPECT_TRUE(icon->getTexture()->getKey().ends_with("pic/jewels_common/N1_s.png")) << icon->getTexture()->getKey();
    // Content width times the icon's own scale gives its width in the slot's units. The slot's
    // scale of 0.8 comes on top, which makes 48 units outside the slot.
    EXPECT_NEAR(icon->getContentSize().width * icon->getScale(), 60.f, 0.01f);
}

TEST_F(LevelEndDialogsTest, DecliningOpensTheFailedDialogWhoseButtonsLeave) {
    struct Case {
        const char* button;
        int layer;
    } cases[] = {{"btnRetry", LAYER_GAME}, {"btnClose", LAYER_LEVEL_COMPLETE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        ASSERT_NE(openSettled(one()), nullptr);
        ContinueLayer* offer = outOfMoves();
        ASSERT_NE(offer, nullptr);
        // Closing the offer declines it, and the failed dialog is looked up without running a
        // frame, so it has to be added during the press itself.
        EXPECT_TRUE(offer->press("btnClose"));
        auto* failed = dynamic_cast<LoseLife*>(m_screen->getChildByTag(LoseLife::TAG));
        ASSERT_NE(failed, nullptr);
        EXPECT_EQ(failed->getLocalZOrder(), LoseLife::Z);
        // Two thirds up would reach past the top of a wide window: lower, whole.
        EXPECT_LT(failed->root()->getPositionY(), SCREEN_HEIGHT * 2.f / 3.f);
        EXPECT_LE(failed->shownBox().getMaxY(), SCREEN_HEIGHT + 1.f);
        EXPECT_TRUE(failed->press(c.button));
        EXPECT_TRUE(failed->pressableButtons().empty()) << "a leaving dialog disables every button";
        // The whole list is compared, so a second exit or a different layer fails as well.
        EXPECT_EQ(m_leaves, std::vector<int>{c.layer});
        TearDown();
        SetUp();
        m_leaves.clear();
    }
}

// Back walks down an ended level: the offer gives way to the failed dialog,
// and the failed and complete dialogs leave for the map, once.
TEST_F(LevelEndDialogsTest, TheBackKeyWalksTheEndDialogsToTheMap) {
    // The key goes to the screen, not to a dialog, so these steps also check that the screen hands
    // it to the dialog now showing.
    const auto back = [this] { m_screen->onKeyReleased(static_cast<int>(engine::EventKeyboard::KeyCode::KEY_BACK)); };
    ASSERT_NE(openSettled(one()), nullptr);
    ASSERT_NE(outOfMoves(), nullptr);
    back();
    EXPECT_EQ(m_screen->getChildByTag(ContinueLayer::TAG), nullptr);
    auto* failed = dynamic_cast<LoseLife*>(m_screen->getChildByTag(LoseLife::TAG));
    ASSERT_NE(failed, nullptr);
    // The first back only swaps the dialogs; leaving takes another one.
    EXPECT_TRUE(m_leaves.empty());
    back();
    // One press too many on purpose: the list must still hold a single exit.
    back();
    EXPECT_EQ(m_leaves, std::vector<int>{LAYER_LEVEL_COMPLETE});
    EXPECT_TRUE(failed->pressableButtons().empty());
    TearDown();
    SetUp();
    m_leaves.clear();

    ASSERT_NE(openSettled(one()), nullptr);
    m_screen->ShowWin();
    // The complete dialog does not have to be there at once after ShowWin(), so the screen gets 60
    // frames before the lookup.
    frames(60);
    auto* done = dynamic_cast<CompleteLayer*>(m_screen->getChildByTag(CompleteLayer::TAG));
    ASSERT_NE(done, nullptr);
    back();
    back();
    EXPECT_EQ(m_leaves, std::vector<int>{LAYER_LEVEL_COMPLETE});
    EXPECT_TRUE(done->pressableButtons().empty());
}

TEST_F(LevelEndDialogsTest, ABoardWithoutAMoveFailsWithoutAnOffer) {
    ASSERT_NE(openSettled(one()), nullptr);
    m_screen->failNoMoveOnBoard();
    // The long wait gives an offer time to appear, so its absence afterwards means something, and
    // lets the failed dialog arrive.
    frames(120);
    EXPECT_EQ(m_screen->getChildByTag(ContinueLayer::TAG), nullptr) << "more moves would not help";
    EXPECT_NE(m_screen->getChildByTag(LoseLife::TAG), nullptr);
    EXPECT_TRUE(m_screen->ended());
}

// Quitting from the settings panel fails the level: the panel goes without
// resuming the board, so nothing plays on behind the failed dialog.
TEST_F(LevelEndDialogsTest, QuitDuringPauseEndsTheLevelWithoutResumingIt) {
    for (const char* choice : {"btnRetry", "btnQuit"}) {
        SCOPED_TRACE(choice);
        ASSERT_NE(openSettled(one()), nullptr);
        // The pause comes first, so that the quit question opens while the game is already halted
        // and the settings panel has something to leave behind.
        m_screen->OnPause();
        m_screen->openQuitLayer();
        auto* quit = dynamic_cast<QuitLayer*>(m_screen->getChildByTag(QuitLayer::TAG));
        ASSERT_NE(quit, nullptr);
        EXPECT_FLOAT_EQ(quit->root()->getChildByName("btnClose")->getPositionX(), QuitLayer::CLOSE_X_LANDSCAPE);
        EXPECT_TRUE(quit->press(choice));
        // No frame runs between the press and these checks: both dialogs must be gone, and the
        // failed one present, as soon as press() returns.
        EXPECT_EQ(m_screen->getChildByTag(QuitLayer::TAG), nullptr);
        EXPECT_EQ(m_screen->getChildByTag(PAUSE_DIALOG_TAG), nullptr);
        EXPECT_NE(m_screen->getChildByTag(LoseLife::TAG), nullptr);
        EXPECT_TRUE(g_GameOver);
        EXPECT_TRUE(g_GamePause) << "the board was not resumed";
        // Checked besides the pause flag because the board has its own active state, which could
        // be switched on separately.
        EXPECT_FALSE(board().m_active);
        TearDown();
        SetUp();
        m_leaves.clear();
    }
    // Close only slides the question away, by the design height.
    ASSERT_NE(openSettled(one()), nullptr);
    m_screen->openQuitLayer();
    auto* quit = dynamic_cast<QuitLayer*>(m_screen->getChildByTag(QuitLayer::TAG));
    ASSERT_NE(quit, nullptr);
    EXPECT_TRUE(quit->press("btnClose"));
    // Ten frames still fall within the slide, and the next ten carry it past its end.
    frames(10);
    EXPECT_NE(m_screen->getChildByTag(QuitLayer::TAG), nullptr) << "it slides for 0.3 s";
    frames(10);
    EXPECT_EQ(m_screen->getChildByTag(QuitLayer::TAG), nullptr);
    EXPECT_EQ(m_screen->getChildByTag(LoseLife::TAG), nullptr);
    EXPECT_TRUE(m_leaves.empty());
}

// The nth star pays n coins, and only stars above the saved count are paid: 0 to 3 gives 1 + 2 + 3
// = 6, and 1 to 3 gives 2 + 3 = 5. An equal or lower result pays nothing. Saved counts out of
// range do no harm: 7 pays 0, and -2 counts as 0, so reaching 2 stars pays 1 + 2 = 3.
TEST_F(LevelEndDialogsTest, TheStarRewardPaysOnlyNewStars) {
    struct Case {
        int before, now, reward;
    } cases[] = {{0, 3, 6}, {1, 3, 5}, {2, 2, 0}, {3, 1, 0}, {0, 1, 1}, {7, 3, 0}, {-2, 2, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.before) + " -> " + std::to_string(c.now));
        EXPECT_EQ(CompleteLayer::starReward(c.before, c.now), c.reward);
    }
}

TEST_F(LevelEndDialogsTest, TheCompleteDialogRecordsTheWinAndItsButtonsLeave) {
    struct Case {
        int level;
        int savedStars;
        const char* button;
        int layer;
    } cases[] = {{3, 0, "btnNext", LAYER_LEVEL_NEXT}, {5, 3, "btnClose", LAYER_LEVEL_COMPLETE}, {6, 9, "btnReplay", LAYER_GAME}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        PlayLevel level;
        level.level = c.level;
        level.boards = {winnableBoard()};
        ASSERT_NE(open(std::vector<PlayLevel>{level}, c.level), nullptr);
        settle();
        // The saved stars, score and coins must be in place before the dialog is created, since
        // the checks right after it expect the reward paid and the high score recorded.
        g_nLevelStars[c.level] = c.savedStars;  // 9: a damaged store
        g_nAvailableLevelIndex = c.level;
        g_nCoin = 10;
        g_nStar = 3;
        g_nScore = 5000;
        CompleteLayer* done = CompleteLayer::create();
        ASSERT_NE(done, nullptr);
        m_screen->addChild(done, 100000, CompleteLayer::TAG);
        // Three stars over none saved pay 1 + 2 + 3 = 6 coins, so 10 becomes 16. With 3 or the
        // damaged 9 saved, nothing is new: the coins stay at 10 and the reward label is hidden.
        const int reward = c.savedStars == 0 ? 6 : 0;
        EXPECT_EQ(done->reward(), reward);
        EXPECT_EQ(g_nCoin, 10 + reward);
        EXPECT_EQ(done->root()->getChildByNameRecursive("lb_reward")->isVisible(), reward > 0);
        EXPECT_TRUE(g_bTopLevelSuccess);
        EXPECT_EQ(g_nHighScore[c.level], 5000);
        // The next button: at once below level 5, after the stars from there on.
        engine::Node* next = done->button("btnNext");
        // A scale of 0 is how the button is kept back, so levels 5 and 6 start at 0 while level 3
        // shows it immediately.
        EXPECT_EQ(next->getScale() > 0.f, c.level < 5);
        frames(6);
        // Six frames make one step of the count: 5000 / 10 = 500. Ten steps reach the full score,
        // and the 200 frames that follow also leave time for the stars and the next button.
        EXPECT_EQ(done->shownScore(), 500) << "a tenth each 0.1 s";
        frames(200);
        EXPECT_EQ(done->shownScore(), 5000);
        EXPECT_GT(next->getScale(), 0.f);
        EXPECT_TRUE(done->press(c.button));
        // The second press must be refused, or the screen would be left twice.
        EXPECT_FALSE(done->press(c.button));
        EXPECT_EQ(m_leaves, std::vector<int>{c.layer});
        // Both records are globals indexed by level, so they are cleared by hand to keep this win
        // out of later tests.
        g_nLevelStars[c.level] = 0;
        g_nHighScore[c.level] = 0;
        TearDown();
        SetUp();
        m_leaves.clear();
    }
}

// A stale dialog destroyed after a newer one was made leaves the live one reachable.
TEST_F(LevelEndDialogsTest, AnOlderDialogDestroyedLateKeepsTheNewerInstance) {
    ASSERT_NE(openSettled(one()), nullptr);
    engine::Ptr<ContinueLayer> older(ContinueLayer::create());
    engine::Ptr<ContinueLayer> newer(ContinueLayer::create());
    // Creating a dialog makes it the current instance, so the newer one has replaced the older
    // although both are alive.
    ASSERT_EQ(ContinueLayer::_instance, newer.get());
    // The older dialog may clear _instance only if it still points at itself. Clearing it
    // unconditionally would leave null here while the newer dialog lives.
    older.reset();
    frames(1);  // the autorelease pool lets it go
    EXPECT_EQ(ContinueLayer::_instance, newer.get());
    newer.reset();
    frames(1);
    EXPECT_EQ(ContinueLayer::_instance, nullptr);
}

// Every dialog of the play screen shows whole (its buttons too) and clear of
// its own other buttons on every window shape, laid out again after a turn.
TEST_F(LevelEndDialogsTest, EveryPlayDialogFitsEveryWindowAndFollowsATurn) {
    // One dialog stays open through all the sizes, so the step from 2560x1080 to 576x1024 is the
    // turn from landscape to portrait, with no rebuilding to hide a stale layout.
    const struct {
        int width, height;
    } sizes[] = {{640, 480}, {1024, 576}, {1920, 1080}, {2560, 1080}, {576, 1024}, {720, 1600}, {768, 1024}};
    for (const std::string name : {"complete", "continue", "failed", "quit", "toolshop"}) {
        SCOPED_TRACE(name);
        ASSERT_NE(openSettled(one()), nullptr);
        ASSERT_TRUE(dialogs::openShowcase(name));
        frames(60);
        const std::vector<DialogLayer*> open = openDialogsOn(m_screen);
        ASSERT_FALSE(open.empty());
        // Several dialogs can be open on the screen; the last in the list is the one measured.
        DialogLayer* d = open.back();
        for (const auto& size : sizes) {
            SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
            setWindow(size.width, size.height);
            // The screen is told of the new size by hand, and the frames after it let the layout
            // settle before anything is measured.
            m_screen->OnChangeScreenSize(0.f);
            frames(30);
            const engine::Size win = engine::Director::getInstance()->getWinSize();
            const engine::Rect box = d->shownBox();
            // The portrait counterpart of the check on declining, which expects the failed dialog
            // below this height in a wide window. The height comes from getWinSize(), not from the
            // pixel size in the table.
            if (name == std::string("failed") && size.width == 576) {
                EXPECT_FLOAT_EQ(d->root()->getPositionY(), win.height * 2.f / 3.f) << "two thirds up where it fits";
            }
            // One unit of tolerance on each side absorbs rounding in the scaled boxes.
            EXPECT_GE(box.getMinX(), -1.f);
            EXPECT_GE(box.getMinY(), -1.f);
            EXPECT_LE(box.getMaxX(), win.width + 1.f);
            EXPECT_LE(box.getMaxY(), win.height + 1.f);
            // The names are read again for each window, so the pairs compared are the buttons that
            // can be pressed in that layout.
            const std::vector<std::string> names = d->pressableButtons();
            for (std::size_t i = 0; i < names.size(); ++i)
                for (std::size_t j = i + 1; j < names.size(); ++j)
                    EXPECT_FALSE(d->button(names[i])->getWorldBoundingBox().intersectsRect(d->button(names[j])->getWorldBoundingBox()))
                        << names[i] << " / " << names[j];
        }
        // The last size tried is a portrait one, so the landscape window is put back before the
        // fixture is rebuilt for the next dialog.
        setWindow(1024, 576);
        TearDown();
        SetUp();
        m_leaves.clear();
    }
}

}  // namespace
