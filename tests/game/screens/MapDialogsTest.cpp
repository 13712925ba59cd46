// The dialogs of the map: the level start dialog's boosters, the coin
// shop's stored cool-downs, the daily bonus over days, and every dialog's
// fit on the window shapes the game supports.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "MapTestSupport.h"
#include "engine/director/Director.h"
#include "engine/platform/SettingsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/app/RecordingBridgeHost.h"
#include "game/app/ZuBridge.h"
#include "game/catalogue/GameGlobals.h"
#include "game/screens/BuyCoinLayer.h"
#include "game/screens/DialogShowcase.h"
#include "game/screens/DlgDailyBonus.h"
#include "game/screens/RateLayer.h"
#include "game/screens/TargetLayer.h"

using namespace map_testing;

namespace {

// Opens the map's dialogs on a live map, presses their buttons by name and reads the result from
// the dialog's nodes, the game globals and the settings store. A recording bridge host stands in
// for the platform: it says whether adverts are ready and logs what is asked of it, while the
// tests report a watched video themselves through ZuBridge::payReward(). In the tables a dialog is
// removed at the end of its row, so the next row opens a new one. Globals and stored settings
// carry over between rows, so a row sets what it needs before opening.
class MapDialogsTest : public MapTest {
protected:
    void SetUp() override {
        MapTest::SetUp();
        // The host goes in before the map opens, so a call made while opening reaches it. The
        // bridge is given the address of a member, which TearDown() takes back before the fixture
        // goes.
        ZuBridge::setHost(&m_host);
        // A fatal failure in SetUp() makes gtest skip the test body, so tests can use m_map
        // without checking it.
        ASSERT_NE(openMap(), nullptr);
        frames(2);
    }
    void TearDown() override {
        ZuBridge::setHost(nullptr);
        MapTest::TearDown();
    }
    template <class T>
    T* dialog(int tag) const { return dynamic_cast<T*>(m_map->getChildByTag(tag)); }
    static std::string text(DialogLayer* d, const std::string& name) {
        auto* t = dynamic_cast<engine::ui::Text*>(d->root()->getChildByNameRecursive(name));
        return t ? t->getString() : "<none>";
    }
    static bool shown(engine::Node* n, const char* child) {
        engine::Node* c = n ? n->getChildByNameRecursive(child) : nullptr;
        return c && c->isVisible();
    }
    bool askedForVideo(int code) const {
        for (const BridgeCall& call : m_host.calls())
            if (call.call == "showRewardVideoAds" && call.args == std::vector<double>{double(code)}) return true;
        return false;
    }
    RecordingBridgeHost m_host;
};

// ============================================================ level start

TEST_F(MapDialogsTest, BoostersAreChosenAgainstTheCoinsLeftBesideTheOthers) {
    // The figures fit a price of 9 each: two chosen cost 18, within 20 but not 17, and three cost
    // 27. An owned booster can be chosen with no coins, yet its 9 counts when another has to be
    // paid for: with 9 coins the second would bring the sum to 18 and opens the shop instead.
    struct Case {
        const char* what;
        int coins;
        int owned[3];
        std::vector<int> clicks;  // slots 1..3 in order
        bool chosen[3];
        bool shopOpens;
    } cases[] = {
        {"20 coins: two fit, the third opens the shop", 20, {0, 0, 0}, {1, 2, 3}, {true, true, false}, true},
        {"17 coins: the second opens the shop", 17, {0, 0, 0}, {1, 2}, {true, false, false}, true},
        {"a chosen one is always deselected", 0, {1, 0, 0}, {1, 1}, {false, false, false}, false},
        {"owned ones need no coins", 0, {2, 1, 0}, {1, 2}, {true, true, false}, false},
        {"an owned one counts its price among the chosen", 9, {1, 0, 0}, {1, 2}, {true, false, false}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_nCoin = c.coins;
        for (int i = 0; i < 3; ++i) g_BoosterInfos[i].count = c.owned[i];
        g_nLevelIndex = 1;
        m_map->openTargetLayer();
        auto* start = dialog<TargetLayer>(TargetLayer::TAG);
        ASSERT_NE(start, nullptr);
        EXPECT_EQ(start->getLocalZOrder(), TargetLayer::Z);
        for (int slot : c.clicks) EXPECT_TRUE(start->press("btnBooster" + std::to_string(slot)));
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            // A chosen slot holds its own booster number, equal to its index; the others hold
            // BOOSTER_NONE.
            EXPECT_EQ(g_curBoosterType[i], c.chosen[i] ? i : BOOSTER_NONE);
            engine::Node* b = start->button("btnBooster" + std::to_string(i + 1));
            // One of three marks shows: the check when chosen, else the count of those owned, else
            // the price.
            EXPECT_EQ(shown(b, "check"), c.chosen[i]);
            EXPECT_EQ(shown(b, "CountBack"), !c.chosen[i] && c.owned[i] > 0);
            EXPECT_EQ(shown(b, "CoinBack"), !c.chosen[i] && c.owned[i] == 0);
        }
        EXPECT_EQ(m_map->getChildByTag(BuyCoinLayer::TAG) != nullptr, c.shopOpens);
        EXPECT_EQ(g_nCoin, c.coins) << "choosing costs nothing yet";
        // A shop left open would make the next row see one it did not open.
        if (engine::Node* shop = m_map->getChildByTag(BuyCoinLayer::TAG)) shop->removeFromParent();
        start->removeFromParent();
    }
    for (BoosterInfo& row : g_BoosterInfos) row.count = 0;
}

TEST_F(MapDialogsTest, TheStartDialogShowsTheLevelAndItsBestStarsAndPlayLeaves) {
    g_nLevelIndex = 1;
    g_nLevelStars[1] = 7;  // a damaged store: three stars at most
    m_map->openTargetLayer();
    auto* start = dialog<TargetLayer>(TargetLayer::TAG);
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(text(start, "txtLevelNum"), "Level 1");
    EXPECT_EQ(text(start, "CoinNum"), "9");
    for (int k = 1; k <= 3; ++k) EXPECT_TRUE(shown(start->mainImage()->getChildByName("star" + std::to_string(k)), "target_star"));
    EXPECT_STREQ(TargetLayer::modeIcon(3), "story_icon13");
    EXPECT_STREQ(TargetLayer::modeIcon(12), "story_icon11") << "a mode outside the table takes mode 0's icon";
    EXPECT_STREQ(TargetLayer::modeIcon(-1), "story_icon11");
    EXPECT_TRUE(start->press("btnPlay"));
    EXPECT_TRUE(m_map->isLeaving());
    EXPECT_FALSE(start->press("btnClose")) << "a leaving dialog ignores its other buttons";
}

// ============================================================== coin shop

TEST_F(MapDialogsTest, CoinShopSlotsFollowTheStoredCoolDownsAndTheAdverts) {
    // The cool-down is 120 s and ends on the second: 60 s ago leaves 01:00, exactly 120 s ago
    // leaves none. A time 500 s ahead is treated as now and gives 02:00; taken as it stands it
    // would block the slot for 620 s.
    struct Case {
        const char* what;
        std::optional<int> lastUse;  // seconds before now; negative = after now
        bool ready;
        const char* label;
        bool enabled;
    } cases[] = {
        {"never used, no advert", std::nullopt, false, "No Ads", false},
        {"never used, advert ready", std::nullopt, true, "Get", true},
        {"used a minute ago", 60, true, "01:00", false},
        {"used 120 s ago", 120, true, "Get", true},
        {"stored later than now: counts as now", -500, true, "02:00", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_host.interstitialReady = c.ready ? 1 : 0;
        m_host.rewardVideoReady = c.ready ? 1 : 0;
        for (int slot : {0, 1}) {
            // Stored keys count from 0 and buttons from 1: Ad0 belongs to btnBuy1. A negative
            // lastUse is subtracted too, which puts the time after now; never used means no key at
            // all, not a stored 0.
            if (c.lastUse) engine::SettingsStore::getInstance().setIntegerForKey("Ad" + std::to_string(slot), int(s_clock) - *c.lastUse);
            else engine::SettingsStore::getInstance().deleteValueForKey("Ad" + std::to_string(slot));
        }
        m_map->OnBuyCoin(m_map, engine::Vec2::ZERO);
        auto* shop = dialog<BuyCoinLayer>(BuyCoinLayer::TAG);
        ASSERT_NE(shop, nullptr);
        for (int slot : {1, 2}) {
            engine::ui::Button* b = shop->button("btnBuy" + std::to_string(slot));
            ASSERT_NE(b, nullptr);
            auto* label = dynamic_cast<engine::ui::Text*>(b->getChildByName("Text_2"));
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->getString(), c.label);
            EXPECT_EQ(b->isEnabled(), c.enabled);
            EXPECT_EQ(b->getShownRenderer() != b->getRendererNormal(), !c.enabled) << "a dead button looks it";
        }
        shop->removeFromParent();
    }
}

TEST_F(MapDialogsTest, CoinShopPaysEachAdvertOnceAndKeepsItsCoolDownAcrossARestart) {
    m_host.interstitialReady = 1;
    m_host.rewardVideoReady = 1;
    g_nCoin = 5;
    m_map->OnBuyCoin(m_map, engine::Vec2::ZERO);
    auto* shop = dialog<BuyCoinLayer>(BuyCoinLayer::TAG);
    ASSERT_NE(shop, nullptr);
    // The two slots pay at different moments: the interstitial in slot 1 adds 3 on the press (5 to
    // 8), the video in slot 2 adds 10 when payReward() reports it (8 to 18).
    EXPECT_TRUE(shop->press("btnBuy1"));
    EXPECT_EQ(g_nCoin, 8) << "an interstitial pays 3 at once";
    EXPECT_FALSE(shop->press("btnBuy1")) << "then it cools down";
    EXPECT_TRUE(shop->press("btnBuy2"));
    EXPECT_TRUE(askedForVideo(8001));
    EXPECT_EQ(g_nCoin, 8) << "a video pays when the host reports it watched";
    ZuBridge::payReward(REWARD_COINS);
    EXPECT_EQ(g_nCoin, 18);
    EXPECT_EQ(engine::SettingsStore::getInstance().getIntegerForKey("Ad1", 0), int(s_clock));

    // A new shop (as after a restart) reads the stored times.
    shop->removeFromParent();
    frames(1);
    ZuBridge::payReward(REWARD_COINS);
    EXPECT_EQ(g_nCoin, 18) << "a reward after its shop closed is dropped";
    // 119 of the 120 s have passed since the stored times, so the new shop has to show one second
    // left though it did not see the presses.
    s_clock += 119;
    m_map->OnBuyCoin(m_map, engine::Vec2::ZERO);
    shop = dialog<BuyCoinLayer>(BuyCoinLayer::TAG);
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(text(shop, "Text_2"), "00:01");
    s_clock += 1;
    frames(61);
    EXPECT_TRUE(shop->button("btnBuy1")->isEnabled()) << "the countdown ends after 120 s";
    ZuBridge::payReward(7777);
    EXPECT_EQ(g_nCoin, 18) << "an unknown code pays nothing";
}

// ============================================================ daily bonus

int giftCoins(int day) { return DlgDailyBonus::m_BonusInfo[day][0] == 0 ? DlgDailyBonus::m_BonusInfo[day][2] : 0; }

TEST_F(MapDialogsTest, TheDailyBonusPaysTodaysGiftOncePerCalendarDay) {
    // storedDay is the run position of the next gift, counted from 0. A collection today leaves it
    // on the node after today's gift, which is then shown as today's but not due. A last
    // collection two days ago, or a stored 40 outside 0 to 15, brings it back to 0.
    struct Case {
        const char* what;
        int collectedDaysAgo;  // -1: never
        int storedDay;
        bool due;
        int dayShown;  // run position of today's node
    } cases[] = {
        {"first opening", -1, 0, true, 0},
        {"collected yesterday", 1, 4, true, 4},
        {"collected today", 0, 5, false, 5},
        {"a day skipped: the run starts again", 2, 6, true, 0},
        {"after day 16 comes day 1", 1, 15, true, 15},
        {"a stored day outside the run reads as day 1", 1, 40, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::SettingsStore& store = engine::SettingsStore::getInstance();
        store.deleteValueForKey("LastDailyRewardTime");
        if (c.collectedDaysAgo >= 0) {
            // The app stamps the collection with the current clock, so the clock is turned back
            // for that call and restored before the dialog reads it.
            const int64_t now = s_clock;
            s_clock -= int64_t(c.collectedDaysAgo) * 86400;
            m_app->setLastDailyRewardTime();
            s_clock = now;
        }
        store.setIntegerForKey("sequenceDayCount", c.storedDay);
        g_nCoin = 0;
        for (ToolInfo& t : g_ToolInfos) t.count = 0;
        m_map->openDailyBonus();
        auto* bonus = dialog<DlgDailyBonus>(DlgDailyBonus::TAG);
        ASSERT_NE(bonus, nullptr);
        EXPECT_EQ(bonus->isGiftDue(), c.due);
        EXPECT_EQ(m_app->getSequenceDay(), c.dayShown) << "a reset or a bad day is stored";
        for (int i = 0; i < DlgDailyBonus::DAYS; ++i) {
            engine::Node* node = bonus->dayNode(i);
            ASSERT_NE(node, nullptr);
            EXPECT_EQ(node->getTag(), i + 1);
            EXPECT_EQ(shown(node, "bg_today"), i == c.dayShown) << i;
            EXPECT_EQ(shown(node, "ig_success"), i < c.dayShown) << i;
        }
        EXPECT_EQ(bonus->button("btncollect")->isEnabled(), c.due);
        EXPECT_FALSE(bonus->button("btncollect_video")->isVisible()) << "no video ready";
        bonus->press("btncollect");
        // A row of the table is kind, tool number, amount: kind 0 pays the amount in coins, kind 1
        // adds it to that tool's count.
        const int* gift = DlgDailyBonus::m_BonusInfo[c.dayShown];
        if (c.due) {
            EXPECT_EQ(g_nCoin, giftCoins(c.dayShown));
            if (gift[0] == 1) {
                EXPECT_EQ(g_ToolInfos[gift[1]].count, gift[2]);
            }
            // The run wraps after 16 gifts: position 15 gives (15 + 1) % 16 = 0.
            EXPECT_EQ(m_app->getSequenceDay(), (c.dayShown + 1) % 16);
            EXPECT_TRUE(shown(bonus->dayNode(c.dayShown), "ig_success")) << "today's node is marked";
        } else {
            EXPECT_EQ(g_nCoin, 0);
        }
        // Once collected, neither a press nor a late video pays again today.
        const int coins = g_nCoin;
        EXPECT_FALSE(bonus->press("btncollect"));
        // Called directly, past the disabled button, so the dialog's own check that a gift is due
        // is tested as well.
        bonus->onCollect(false);
        ZuBridge::payReward(REWARD_DAILY_DOUBLE);
        EXPECT_EQ(g_nCoin, coins);
        EXPECT_FALSE(bonus->isDoubleGiftPaid());
        bonus->removeFromParent();
        frames(1);
    }
}

// A day node shows its day clear of its gift, and the amount and the
// collected mark in corners of their own, for coin and tool gifts alike.
TEST_F(MapDialogsTest, ADayNodeShowsItsPartsApart) {
    const int64_t now = s_clock;
    s_clock -= 86400;
    m_app->setLastDailyRewardTime();
    s_clock = now;
    // With a collection yesterday and position 5, nodes 0 to 4 are collected and carry the mark,
    // so they have four visible parts and the rest three.
    engine::SettingsStore::getInstance().setIntegerForKey("sequenceDayCount", 5);
    m_map->openDailyBonus();
    auto* bonus = dialog<DlgDailyBonus>(DlgDailyBonus::TAG);
    ASSERT_NE(bonus, nullptr);
    for (int i = 0; i < DlgDailyBonus::DAYS; ++i) {
        SCOPED_TRACE(i);
        std::vector<std::pair<std::string, engine::Rect>> parts;
        for (const char* name : {"lbl_day", "bonus", "lbl_num", "ig_success"}) {
            engine::Node* part = bonus->dayNode(i)->getChildByNameRecursive(name);
            ASSERT_NE(part, nullptr) << name;
            if (part->isVisible()) parts.emplace_back(name, part->getWorldBoundingBox());
        }
        EXPECT_EQ(parts.size(), i < 5 ? 4u : 3u) << "the collected days carry their mark";
        for (std::size_t a = 0; a < parts.size(); ++a)
            for (std::size_t b = a + 1; b < parts.size(); ++b) {
                // The names are listed with lbl_day first, so lbl_day against bonus comes up with
                // bonus as the second part and is compared. What is skipped is bonus with lbl_num
                // and bonus with ig_success: of the six pairs of a collected node, four are
                // checked.
                if (parts[a].first == "bonus" && parts[b].first != "lbl_day") continue;  // the corners lie on the gift's box
                EXPECT_FALSE(parts[a].second.intersectsRect(parts[b].second)) << parts[a].first << " / " << parts[b].first;
            }
    }
}

TEST_F(MapDialogsTest, AVideoDoublesTheGiftOnlyWhenOneIsDue) {
    m_host.rewardVideoReady = 1;
    g_nCoin = 0;
    m_map->openDailyBonus();
    auto* bonus = dialog<DlgDailyBonus>(DlgDailyBonus::TAG);
    ASSERT_NE(bonus, nullptr);
    engine::ui::Button* video = bonus->button("btncollect_video");
    EXPECT_TRUE(video->isVisible() && video->isEnabled());
    EXPECT_TRUE(bonus->press("btncollect_video"));
    EXPECT_TRUE(askedForVideo(8003));
    // Asking pays nothing; the doubled gift comes with the host's report, and a second report
    // finds no gift due.
    EXPECT_EQ(g_nCoin, 0);
    ZuBridge::payReward(REWARD_DAILY_DOUBLE);
    EXPECT_EQ(g_nCoin, 4) << "day 1: 2 coins, twice";
    ZuBridge::payReward(REWARD_DAILY_DOUBLE);
    EXPECT_EQ(g_nCoin, 4);
    EXPECT_FALSE(video->isEnabled()) << "nothing is due until midnight";

    // The countdown runs to the next local midnight, then collecting opens.
    bonus->updateTime(0.f);
    // rfind() from position 0 tests for a prefix, as the time left depends on the clock's time of
    // day.
    EXPECT_EQ(text(bonus, "lb_time").rfind("Collect next in  ", 0), 0u) << text(bonus, "lb_time");
    // Two days on is past the next local midnight whatever the hour of the collection.
    s_clock = m_app->getLastDailyRewardTime() + 2 * 86400 + 1;
    bonus->updateTime(0.f);
    EXPECT_EQ(text(bonus, "lb_time"), "Click to collect today bonus.");
    EXPECT_TRUE(bonus->button("btncollect")->isEnabled());
}

// ================================================================= layout

// Every dialog stands inside the window, clear of its own other buttons, on
// every window shape, and fits again when the window turns.
TEST_F(MapDialogsTest, EveryMapDialogFitsEveryWindowAndFollowsATurn) {
    const struct {
        int width, height;
    } sizes[] = {{640, 480}, {1024, 576}, {1920, 1080}, {2560, 1080}, {576, 1024}, {720, 1600}, {768, 1024}};
    for (const std::string name : {"target", "coinshop", "daily", "rate"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(dialogs::openShowcase(name));
        DialogLayer* d = nullptr;
        // The showcase reports success but does not hand the dialog over, so it is looked up among
        // the map's children; the last DialogLayer found is taken.
        for (engine::Node* child : m_map->getChildren())
            if (auto* found = dynamic_cast<DialogLayer*>(child)) d = found;
        ASSERT_NE(d, nullptr);
        for (const auto& size : sizes) {
            SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
            const float scale = d->root()->getScale();
            setWindow(size.width, size.height);
            m_map->OnChangeScreenSize(0.f);
            frames(30);
            // A changed scale is required for 720x1600 and 768x1024, the portrait rows not 576
            // wide; for the other rows the same scale as before is accepted.
            if (size.width < size.height && size.width != 576) {
                EXPECT_NE(d->root()->getScale(), scale) << "fitted again";
            }
            const engine::Size win = engine::Director::getInstance()->getWinSize();
            const engine::Rect box = d->mainImage()->getWorldBoundingBox();
            EXPECT_GE(box.getMinX(), -1.f);
            EXPECT_GE(box.getMinY(), -1.f);
            EXPECT_LE(box.getMaxX(), win.width + 1.f);
            EXPECT_LE(box.getMaxY(), win.height + 1.f);
            std::vector<engine::Rect> buttons;
            for (const std::string& b : d->pressableButtons()) buttons.push_back(d->button(b)->getWorldBoundingBox());
            for (std::size_t i = 0; i < buttons.size(); ++i)
                for (std::size_t j = i + 1; j < buttons.size(); ++j)
                    EXPECT_FALSE(buttons[i].intersectsRect(buttons[j])) << d->pressableButtons()[i] << " / " << d->pressableButtons()[j];
        }
        // Returns to a landscape window before the next name, so the later dialogs open on one and
        // the same shape.
        setWindow(1024, 576);
        m_map->OnChangeScreenSize(0.f);
        d->removeFromParent();
        frames(1);
    }
}

}  // namespace
