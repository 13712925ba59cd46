// The map's overlay and behaviour after entering: coin counter, bonus
// countdown, the automatic check with its pending actions, the back action.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MapTestSupport.h"
#include "engine/director/Director.h"
#include "engine/input/Event.h"
#include "engine/input/EventDispatcher.h"
#include "engine/platform/SettingsStore.h"
#include "engine/scene/Layer.h"
#include "engine/ui/Text.h"
#include "game/catalogue/GameGlobals.h"
#include "game/effects/UIUtils.h"
#include "game/screens/LoadScene.h"

using namespace map_testing;

namespace {

// Runs the map through time after it opens and reads its labels, dialogs and globals. seconds()
// and frames() drive timers and actions, while s_clock is the separate wall clock that the daily
// bonus and the rating go by, so a test can move the two apart. enterMap() swaps in a fresh map
// within one test without clearing globals or stored settings, so later rows of a table can build
// on earlier ones. A pending action is set after enterMap() and before the first second is over,
// when the map's automatic check reads it.
class LevelOverlayTest : public MapTest {
protected:
    // The map opened the level start dialog (its play button starts the level).
    bool startsTheLevel() const { return m_map->getChildByTag(TAG_TARGET_LAYER) != nullptr; }
    static void pressBack() {
        engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();
        events->dispatchKey(engine::EventKeyboard::KeyCode::KEY_BACK, true);
        events->dispatchKey(engine::EventKeyboard::KeyCode::KEY_BACK, false);
    }
    // A new map replacing the running scene, entered (its timers start).
    void enterMap() {
        m_scene = LevelLayer::scene();
        // The first scene has to be run, a later one replaces it; the extra frame lets the swap
        // happen before the map is used.
        if (engine::Director::getInstance()->getRunningScene()) {
            engine::Director::getInstance()->replaceScene(m_scene.get());
            frames(1);
        } else {
            engine::Director::getInstance()->runWithScene(m_scene.get());
        }
        m_map = dynamic_cast<LevelLayer*>(m_scene->getChildByTag(LEVEL_LAYER_TAG));
        ASSERT_NE(m_map, nullptr);
    }
    // A child of the map with a dialog's tag.
    engine::Layer* addDialog(int tag) {
        // A plain Layer is enough: the map finds its dialogs by tag, and the back key also removes
        // one that has no closeByBack().
        engine::Layer* dialog = engine::Layer::create();
        m_map->addChild(dialog, 100, tag);
        return dialog;
    }
};

TEST_F(LevelOverlayTest, CoinCounterRunsToTheNewCountInTwentyTicks) {
    g_nCoin = 50;
    ASSERT_NE(openMap(), nullptr);
    frames(1);
    ASSERT_NE(m_map->coinLabel(), nullptr);
    EXPECT_EQ(m_map->coinLabel()->getString(), "50");
    // The second row starts from the first one's end. 50 to 2050 is 100 a tick, so 1,050 after
    // ten; 2050 to 10 is 102 a tick downwards, so 1,030 after ten.
    struct Case {
        int coins;
        std::string half;
    } cases[] = {{2050, "1,050"}, {10, "1,030"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coins);
        g_nCoin = c.coins;
        m_map->startUpdate();
        seconds(10 * LevelLayer::COIN_TICK);
        EXPECT_EQ(m_map->coinLabel()->getString(), c.half);
        seconds(10 * LevelLayer::COIN_TICK);
        EXPECT_EQ(m_map->coinLabel()->getString(), getCommaStr(c.coins));
        seconds(0.5f);
        EXPECT_EQ(m_map->shownCoins(), float(c.coins)) << "the counter stops at the count";
    }
}

TEST_F(LevelOverlayTest, BonusCountsDownToMidnightThenPulses) {
    const int last = int(kNow) - 86400 + 3661;  // due in 3,661 s
    engine::SettingsStore::getInstance().setIntegerForKey("LastDailyRewardTime", last);
    ASSERT_NE(openMap(), nullptr);
    EXPECT_FALSE(m_map->bonusTimeLabel()->isVisible());
    seconds(1.f);
    EXPECT_TRUE(m_map->bonusTimeLabel()->isVisible());
    // seconds() leaves s_clock alone, so the first tick still reads the full 3,661 s: 1 hour, 1
    // minute, 1 second.
    EXPECT_EQ(m_map->bonusTimeLabel()->getString(), "01:01:01");
    s_clock += 3661;
    seconds(1.f);
    EXPECT_EQ(m_map->bonusTimeLabel()->getString(), "00:00:00") << "the due second itself still counts";
    const float scale = m_map->bonusButton()->getScaleX();
    // The bonus falls due one second after 00:00:00 was shown: the label goes and the button
    // swells to about 1.2 times its size within a second.
    s_clock += 1;
    seconds(1.f);
    EXPECT_FALSE(m_map->bonusTimeLabel()->isVisible());
    seconds(0.5f);
    EXPECT_GT(m_map->bonusButton()->getScaleX(), scale * 1.05f) << "the bonus button pulses";
    seconds(0.5f);
    EXPECT_NEAR(m_map->bonusButton()->getScaleX(), scale * 1.2f, 0.02f);
    // A collection: the next bonus is a day away again.
    engine::SettingsStore::getInstance().setIntegerForKey("LastDailyRewardTime", int(s_clock) - 10);
    m_map->restartBonusTime();
    EXPECT_EQ(m_map->bonusButton()->getScaleX(), scale);
    seconds(1.f);
    EXPECT_EQ(m_map->bonusButton()->getScaleX(), scale);
    EXPECT_TRUE(m_map->bonusTimeLabel()->isVisible());
    EXPECT_EQ(m_map->bonusTimeLabel()->getString(), "23:59:50");
}

// The rating reminder comes a second after entering with more than 20 open
// levels, and not again within 7 days.
TEST_F(LevelOverlayTest, RatingReminderWaitsSevenDays) {
    // The rows share one store and build on each other: the second reminds on day 0, the third is
    // 6 days later and stays quiet, the fourth is 7 days later and reminds again. 20 open levels
    // are not yet enough.
    struct Case {
        int open;
        int64_t daysOn;  // since the test began
        int daysShownBefore;
        bool reminds;
    } cases[] = {{20, 0, 7, false}, {21, 0, 7, true}, {21, 6, 6, false}, {30, 7, 7, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.open) + " open, day " + std::to_string(c.daysOn));
        s_clock = kNow + c.daysOn * 86400;
        openLevels(c.open);
        enterMap();
        m_map->m_nPendingAction = 1;
        seconds(0.9f);
        EXPECT_EQ(g_App->getLastRateAbsDays(), c.daysShownBefore) << "not yet";
        seconds(0.2f);
        // A reminder stores the current day, so the count of days since the last one drops to 0.
        EXPECT_EQ(g_App->getLastRateAbsDays() == 0, c.reminds);
        EXPECT_EQ(m_map->m_nPendingAction == 0, c.reminds) << "the reminder drops the pending replay";
    }
}

TEST_F(LevelOverlayTest, PendingActionReopensTheLevelOrOpensTheNext) {
    // Action 1 reopens the level just played, 2 takes the next one and 0 does nothing. The next
    // level is opened if it was still locked (9 of 9 gives 10 of 10), and after 2100 the choice
    // wraps to 1 with 2100 still open.
    struct Case {
        int action;
        int level, open;
        int chosen, openAfter;
    } cases[] = {{1, 7, 9, 7, 9}, {2, 7, 9, 8, 9}, {2, 9, 9, 10, 10}, {2, 2100, 2100, 1, 2100}, {0, 7, 9, 7, 9}};
    g_App->clickRateOk();  // no rating reminder in between
    for (const Case& c : cases) {
        SCOPED_TRACE("action " + std::to_string(c.action) + " after level " + std::to_string(c.level));
        openLevels(c.open);
        g_nLevelIndex = c.level;
        enterMap();
        m_map->m_nPendingAction = c.action;
        seconds(1.05f);
        EXPECT_EQ(g_nLevelIndex, c.chosen);
        EXPECT_EQ(g_nAvailableLevelIndex, c.openAfter);
        EXPECT_FALSE(m_map->isLeaving());
        seconds(0.5f);
        EXPECT_EQ(startsTheLevel(), c.action != 0) << "the level start opens half a second later";
        EXPECT_EQ(m_map->m_nPendingAction, 0);
    }
}

// During the half second of a pending replay a choice is ignored and the back
// key does nothing; the marker's own move does not hold the back key.
TEST_F(LevelOverlayTest, ChoicesWaitForAPendingReplay) {
    openLevels(9);
    g_nLevelIndex = 4;
    enterMap();
    m_map->m_nPendingAction = 1;
    // Gives the back key something to close, so an ignored press can be told from one that worked.
    addDialog(TAG_SETTING_LAYER);
    // 1.1 s lies between the automatic check at 1 s and the level start at 1.5 s.
    seconds(1.1f);
    m_map->onSelectLevelByInt(6);
    EXPECT_EQ(g_nLevelIndex, 4) << "a choice during the replay is ignored";
    pressBack();
    EXPECT_NE(m_map->getChildByTag(TAG_SETTING_LAYER), nullptr) << "the back key waits for the replay";
    seconds(0.5f);
    EXPECT_TRUE(startsTheLevel());
    EXPECT_EQ(g_nLevelIndex, 4);

    openLevels(21);
    g_bTopLevelSuccess = true;
    enterMap();
    addDialog(TAG_DAILY_BONUS);
    seconds(0.2f);
    ASSERT_GT(m_map->marker()->getNumberOfRunningActions(), 0u);
    pressBack();
    EXPECT_EQ(m_map->getChildByTag(TAG_DAILY_BONUS), nullptr) << "the marker's move does not hold the back key";
}

// Stands in for a map dialog and logs its tag when the back action closes it. The list belongs to
// the test and has to outlive the dialog.
class RecordingDialog : public engine::Layer, public MapDialog {
public:
    static RecordingDialog* create(std::vector<int>* closed) {
        auto* dialog = new RecordingDialog();
        dialog->init();
        dialog->autorelease();
        dialog->m_closed = closed;
        return dialog;
    }
    void closeByBack() override {
        // The tag is recorded first: leaving the parent may drop the last reference, and no member
        // may be touched after that.
        m_closed->push_back(getTag());
        removeFromParent();
    }

private:
    std::vector<int>* m_closed = nullptr;
};

TEST_F(LevelOverlayTest, BackClosesTheTopmostDialogInOrder) {
    ASSERT_NE(openMap(), nullptr);
    frames(1);
    std::vector<int> closed;
    // These five share z-order 100, so the one added last is topmost and the closing order is the
    // reverse of this list.
    for (int tag : {TAG_RATE_LAYER, TAG_DAILY_BONUS, TAG_TARGET_LAYER, TAG_SETTING_LAYER, TAG_BUY_COIN_LAYER}) {
        m_map->addChild(RecordingDialog::create(&closed), 100, tag);
    }
    m_map->addChild(engine::Layer::create(), 100, 4242);  // not a dialog of the map
    EXPECT_EQ(m_map->openDialogs().size(), 5u);
    for (int i = 0; i < 5; ++i) m_map->onBack(nullptr);
    EXPECT_EQ(closed, (std::vector<int>{TAG_BUY_COIN_LAYER, TAG_SETTING_LAYER, TAG_TARGET_LAYER, TAG_DAILY_BONUS,
                                        TAG_RATE_LAYER}));
    EXPECT_TRUE(m_map->openDialogs().empty());
    m_map->onBack(nullptr);  // no dialog: the map leaves for the start menu
    EXPECT_NE(m_map->getChildByTag(4242), nullptr);
    ASSERT_TRUE(m_map->isLeaving());
    EXPECT_EQ(m_map->nextScene()->getTag(), 1);
}

}  // namespace
