// The bridge to the host side: defaults, answers, forwarded calls, and the
// reward payout that waits for the main thread's next frame.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <thread>

#include "../play/PlayTestSupport.h"
#include "engine/director/Director.h"
#include "engine/scheduler/Scheduler.h"
#include "game/app/GameApp.h"
#include "game/app/RecordingBridgeHost.h"
#include "game/app/ZuBridge.h"
#include "game/catalogue/GameGlobals.h"
#include "game/screens/BuyCoinLayer.h"
#include "game/screens/ContinueLayer.h"
#include "game/screens/DlgDailyBonus.h"

using namespace play_testing;

namespace {

// The questions are checked for their defaults, while the bare calls below them carry no
// expectation: they pass by returning normally with no host to forward to.
TEST(ZuBridgeDefaults, WithoutAHostNothingIsReadyAndCallsDoNothing) {
    ZuBridge::setHost(nullptr);
    EXPECT_FALSE(ZuBridge::hasInterstitialAd());
    EXPECT_FALSE(ZuBridge::hasRewardVideoAds());
    EXPECT_EQ(ZuBridge::getBannerInScreenRate(), 0.f);
    ZuBridge::showRewardVideoAds(8001);
    ZuBridge::delayShowInterstitialAd(0.f, 1);
    AdsControl::delayFullAds(0.f, 1);
    ZuBridge::sendUMEvent(1, 0);
    ZuBridge::rateApp();
    ZuBridge::exitCP();
    ZuBridge::showPopWindow();
}

// Same answers as without a host, but by the other path: a host is installed and its base-class
// members give no answer.
TEST(ZuBridgeDefaults, AHostThatCannotAnswerGivesTheDefaults) {
    BridgeHost silent;  // every member its do-nothing default
    ZuBridge::setHost(&silent);
    EXPECT_FALSE(ZuBridge::hasInterstitialAd());
    EXPECT_FALSE(ZuBridge::hasRewardVideoAds());
    EXPECT_EQ(ZuBridge::getBannerInScreenRate(), 0.f);
    // The host is a local, so it is unset before it goes out of scope; the other tests that
    // install one do the same.
    ZuBridge::setHost(nullptr);
}

// The host answers with an optional int and only 1 means yes. 2, -1 and 255 would be true in a
// plain non-zero test, yet must read as false here, as must no answer at all.
TEST(ZuBridgeAnswers, AHostBooleanCountsOnlyWhenExactlyOne) {
    const struct {
        std::optional<int> answer;
        bool ready;
    } cases[] = {{1, true}, {0, false}, {2, false}, {-1, false}, {255, false}, {std::nullopt, false}};
    RecordingBridgeHost host;
    ZuBridge::setHost(&host);
    for (const auto& c : cases) {
        // -999 marks the case without an answer in failure messages; it is no case of its own.
        SCOPED_TRACE(c.answer ? *c.answer : -999);
        host.interstitialReady = c.answer;
        host.rewardVideoReady = c.answer;
        EXPECT_EQ(ZuBridge::hasInterstitialAd(), c.ready);
        EXPECT_EQ(ZuBridge::hasRewardVideoAds(), c.ready);
    }
    ZuBridge::setHost(nullptr);
}

// The play screen stands its buttons at this share of 640 units.
TEST(ZuBridgeAnswers, TheBannerShareKeepsTheButtonsOnTheScreen) {
    const float inf = std::numeric_limits<float>::infinity();
    // Finite answers are clamped to 0 to 0.5, so 0.9 gives 0.5 and -0.2 gives 0. Non-finite ones
    // are not clamped but replaced: positive infinity gives 0, not 0.5, and so does NaN.
    const struct {
        std::optional<float> answer;
        float share;
    } cases[] = {{0.1f, 0.1f},  {0.f, 0.f},      {0.5f, 0.5f},  {0.9f, 0.5f},     {1.f, 0.5f},
                 {-0.2f, 0.f},  {std::nanf(""), 0.f}, {inf, 0.f}, {-inf, 0.f}, {std::nullopt, 0.f}};
    RecordingBridgeHost host;
    ZuBridge::setHost(&host);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer ? *c.answer : -999.f);
        host.bannerShare = c.answer;
        EXPECT_EQ(ZuBridge::getBannerInScreenRate(), c.share);
    }
    ZuBridge::setHost(nullptr);
}

// The recorded list is compared as a whole, so a missing, extra or reordered call fails as surely
// as a wrong argument.
TEST(ZuBridgeCalls, EachFunctionReachesItsHostMethodWithItsArguments) {
    RecordingBridgeHost host;
    ZuBridge::setHost(&host);
    ZuBridge::showRewardVideoAds(8002);
    // This one reaches the host under another name: it is recorded as delayShowInterstitialAd with
    // {1.5, 0}.
    AdsControl::delayFullAds(1.5f, 0);
    ZuBridge::sendUMEvent(12, 1);
    ZuBridge::rateApp();
    ZuBridge::exitCP();
    ZuBridge::showPopWindow();
    ZuBridge::setHost(nullptr);
    EXPECT_EQ(host.calls(), (std::vector<BridgeCall>{{"showRewardVideoAds", {8002}},
                                                     {"delayShowInterstitialAd", {1.5, 0}},
                                                     {"sendUMEvent", {12, 1}},
                                                     {"rateApp", {}},
                                                     {"exitCP", {}},
                                                     {"showPopWindow", {}}}));
}

TEST(ZuBridgeTopLevel, TheHostReadsTheHighestOpenLevel) {
    // The level index is global state, so the value found here is put back at the end. The checks
    // between are EXPECTs, which let the test run on to that line even when they fail.
    const int saved = g_nAvailableLevelIndex;
    storeAvailableLevelIndex(37);
    EXPECT_EQ(ZuBridge::getTopLevel(), 37);
    int seen = 0;
    std::thread host([&seen] { seen = ZuBridge::getTopLevel(); });
    // Joining before the read makes the plain int `seen` safe to share with the thread.
    host.join();
    EXPECT_EQ(seen, 37);
    storeAvailableLevelIndex(saved);
}

// Receivers live as the dialogs do: the newest one of each kind, cleared
// only by its own destruction.
TEST(RewardReceivers, TheInstanceIsTheNewestDialogUntilItGoes) {
    engine::Director::resetForTests();
    {
        engine::Ptr<BuyCoinLayer> older(BuyCoinLayer::create());
        engine::Ptr<BuyCoinLayer> newer(BuyCoinLayer::create());
        // Drops the pool's references so that the two Ptrs are the last owners; otherwise the
        // reset below would not yet destroy the older shop.
        engine::AutoreleasePool::current().clear();
        EXPECT_EQ(BuyCoinLayer::_instance, newer.get());
        older.reset();
        EXPECT_EQ(BuyCoinLayer::_instance, newer.get()) << "an older shop going does not clear the newer one";
        EXPECT_EQ(newer->getTag(), 10012);
    }
    // The newer shop was destroyed at the end of the block above, and its going is what clears the
    // pointer.
    EXPECT_EQ(BuyCoinLayer::_instance, nullptr);
    {
        // Two kinds of dialog are alive together, each tracked by its own pointer.
        engine::Ptr<ContinueLayer> dialog(ContinueLayer::create());
        engine::Ptr<DlgDailyBonus> bonus(DlgDailyBonus::create());
        engine::AutoreleasePool::current().clear();
        EXPECT_EQ(ContinueLayer::_instance, dialog.get());
        EXPECT_EQ(DlgDailyBonus::_instance, bonus.get());
        EXPECT_EQ(dialog->getTag(), 10007);
        EXPECT_EQ(bonus->getTag(), 10014);
    }
    EXPECT_EQ(ContinueLayer::_instance, nullptr);
    EXPECT_EQ(DlgDailyBonus::_instance, nullptr);
}

// Rewards on a running play screen, with the application object for coins.
class RewardPayout : public PlayTest {
protected:
    // The base set-up runs first, and the application object is in place before the level opens.
    void SetUp() override {
        PlayTest::SetUp();
        m_app = std::make_unique<GameApp>();
        g_App = m_app.get();
        PlayLevel level;
        level.boards = {winnableBoard()};
        ASSERT_NE(openSettled(level), nullptr);
    }
    void TearDown() override {
        // Cleared before the object is destroyed, so the global never points at a dead
        // application.
        g_App = nullptr;
        m_app.reset();  // writes its keys while the test's store is open
        PlayTest::TearDown();
    }
    // Owns the application; g_App only borrows it for the length of one test.
    std::unique_ptr<GameApp> m_app;
};

// All three receivers exist at once, and the three codes are queued in one turn. A single frame
// must then pay them all: 10 coins through the shop, 4 through the daily bonus and 5 moves through
// the continue dialog.
TEST_F(RewardPayout, EachCodeReachesItsDialogOnTheNextFrame) {
    const int coins = g_nCoin;
    const int moves = m_screen->movesLeft;
    engine::Ptr<BuyCoinLayer> shop(BuyCoinLayer::create());
    // A raw pointer is enough because the screen keeps the dialog as its child. No Ptr is held
    // here, so that removal from the screen can also destroy it and clear its _instance.
    ContinueLayer* dialog = ContinueLayer::create();
    m_screen->addChild(dialog, 10007, ContinueLayer::TAG);
    engine::Ptr<DlgDailyBonus> bonus(DlgDailyBonus::create());

    for (int code : {8001, 8002, 8003}) ZuBridge::rewardedVideoOnRedward(code);
    EXPECT_EQ(g_nCoin, coins) << "nothing is paid on the caller's turn";
    EXPECT_EQ(m_screen->movesLeft, moves);
    EXPECT_FALSE(bonus->isDoubleGiftPaid());

    frames(1);
    EXPECT_EQ(g_nCoin, coins + 10 + 2 * 2) << "the coin video and the first day's gift doubled";
    EXPECT_EQ(m_screen->movesLeft, moves + 5) << "the moves come before the slide-out";
    frames(30);
    EXPECT_EQ(m_screen->getChildByTag(ContinueLayer::TAG), nullptr) << "the dialog slides out";
    EXPECT_EQ(ContinueLayer::_instance, nullptr);
    EXPECT_TRUE(bonus->isDoubleGiftPaid());
}

TEST_F(RewardPayout, ARewardWithoutItsDialogOrWithAnUnknownCodeIsDropped) {
    const int coins = g_nCoin;
    const int moves = m_screen->movesLeft;
    // A dialog left over from an earlier test would receive a reward and spoil the result, so the
    // test stops here if one exists.
    ASSERT_EQ(BuyCoinLayer::_instance, nullptr);
    ASSERT_EQ(ContinueLayer::_instance, nullptr);
    ASSERT_EQ(DlgDailyBonus::_instance, nullptr);
    engine::Ptr<BuyCoinLayer> shop(BuyCoinLayer::create());
    // Only the shop is open: 8002 and 8003 are known codes without their dialog, and the rest are
    // unknown. None may fall through to the shop's coins.
    for (int code : {8002, 8003, 8000, 8004, 0, -8001}) ZuBridge::rewardedVideoOnRedward(code);
    frames(2);
    EXPECT_EQ(g_nCoin, coins);
    EXPECT_EQ(m_screen->movesLeft, moves);

    shop.reset();  // the shop closed before its video paid out
    // Without this the pool could keep the shop alive, and the code sent next would still find its
    // receiver.
    engine::AutoreleasePool::current().clear();
    ZuBridge::rewardedVideoOnRedward(8001);
    frames(1);
    EXPECT_EQ(g_nCoin, coins);
}

// A reward from a host thread, or from inside a frame, is paid at the start
// of the main thread's next frame and never before.
TEST_F(RewardPayout, ARewardWhileTheEngineIsBusyWaitsForTheNextFrame) {
    engine::Ptr<BuyCoinLayer> shop(BuyCoinLayer::create());
    const int coins = g_nCoin;
    // The thread has finished before the coins are checked, so the reward is already queued and
    // only the missing frame holds it back.
    std::thread host([] { ZuBridge::rewardedVideoOnRedward(8001); });
    host.join();
    EXPECT_EQ(g_nCoin, coins);
    frames(1);
    EXPECT_EQ(g_nCoin, coins + 10);

    int frame = 0;
    // -1 means the second payment has not been seen yet; afterwards it holds the number of the
    // update that first saw it.
    int paidDuring = -1;
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    // With interval 0 the callback runs on each frame. In update 1 it queues a reward and then
    // looks at the coins, so an immediate payment would record 1. Payment at the start of the next
    // frame shows coins + 20 when update 2 runs, which records 2.
    scheduler->schedule(
        [&](float) {
            ++frame;
            if (frame == 1) ZuBridge::rewardedVideoOnRedward(8001);
            if (paidDuring < 0 && g_nCoin == coins + 20) paidDuring = frame;
        },
        shop.get(), 0.f, false, "busy");
    frames(1);
    EXPECT_EQ(g_nCoin, coins + 10) << "queued during a frame: not paid in that frame";
    frames(1);
    EXPECT_EQ(g_nCoin, coins + 20);
    EXPECT_EQ(paidDuring, 2) << "paid before the second frame's updates";
    // The callback holds references to this test's locals, so it must be gone before they are.
    scheduler->unscheduleAllForTarget(shop.get());
}

}  // namespace
