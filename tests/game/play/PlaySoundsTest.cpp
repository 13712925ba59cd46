// What the board and the play screen make heard: their effects, in order,
// with the board's clock thinning out the ones a reaction repeats, and the
// music of the screen and of the win.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "PlayTestSupport.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "game/app/GameApp.h"
#include "game/board/BoardDriver.h"
#include "game/catalogue/GameGlobals.h"

using namespace play_testing;

namespace {

using Op = engine::AudioCall::Op;

class PlaySoundsTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        engine::SimpleAudioEngine::end();
        auto backend = std::make_unique<engine::NullAudioBackend>();
        m_record = backend.get();
        engine::SimpleAudioEngine::getInstance()->setBackend(std::move(backend));
        m_app = std::make_unique<GameApp>();
        m_app->soundInit();
        g_App = m_app.get();
        m_record->clear();
    }
    void TearDown() override {
        PlayTest::TearDown();
        g_App = nullptr;
        m_app.reset();
        engine::SimpleAudioEngine::end();
    }
    // Effect stems played since the last clear, in order ("blast", "add_target").
    std::vector<std::string> effects() const {
        std::vector<std::string> out;
        for (const engine::AudioCall& call : m_record->calls()) {
            if (call.op != Op::PlayEffect) continue;
            const std::string& p = call.path;
            out.push_back(p.substr(7, p.size() - 7 - 4));  // "sounds/" ... ".mp3"
        }
        return out;
    }
    int plays(const std::string& stem) const { return m_record->count(Op::PlayEffect, "sounds/" + stem + ".mp3"); }

    engine::NullAudioBackend* m_record = nullptr;
    std::unique_ptr<GameApp> m_app;
};

TEST_F(PlaySoundsTest, ThePlayScreenLoopsItsMusicFromTheStart) {
    PlayLevel level;
    level.boards = {winnableBoard()};
    ASSERT_NE(open(level), nullptr);
    EXPECT_EQ(m_record->currentMusic(), "music/bg_mode_penguin.ogg");
    EXPECT_EQ(m_record->count(Op::PlayMusic), 1);
    EXPECT_TRUE(m_record->calls().back().loop);
    EXPECT_EQ(m_app->getCurrentBGM(), BGM_PENGUIN);
}

TEST_F(PlaySoundsTest, APlainMatchSelectsThenBlasts) {
    PlayLevel level;
    level.moves = 9;
    level.boards = {winnableBoard()};
    ASSERT_NE(openSettled(level), nullptr);
    m_record->clear();
    ASSERT_GT(swapToWin(), 0);
    settle();
    const std::vector<std::string> heard = effects();
    ASSERT_GE(heard.size(), 2u);
    EXPECT_EQ(heard[0], "block_select") << "the touch picks the candy";
    EXPECT_EQ(heard[1], "blast") << "three in a row go";
}

// A stripe whose row holds a bomb: both blasts belong to one reaction and
// start within a fifth of a second, so the line sound is heard once.
TEST_F(PlaySoundsTest, AStripeAndTheBombItFiresSoundOnce) {
    std::vector<std::string> rows = winnableBoard();
    setToken(rows, 2, 4, "N3H");  // each in its cell's own colour: no match at the start
    setToken(rows, 6, 4, "N3B");
    PlayLevel level;
    level.targets = "N1:99";
    level.stars = {100000, 200000, 300000};
    level.boards = {rows};
    ASSERT_NE(openSettled(level), nullptr);
    m_record->clear();
    CandyBlock* stripe = board().getObject(KIND_CANDY, 2, 4);
    ASSERT_NE(stripe, nullptr);
    const int firedBefore = board().m_specialsFired;
    board().deleteCandy(stripe, 0.f, true);

    settle();
    EXPECT_EQ(board().m_specialsFired, firedBefore + 2) << "the stripe fired the bomb";
    EXPECT_EQ(plays("blast_col"), 1);
}

TEST_F(PlaySoundsTest, AWipeSwappedWithACandyPlaysTheWipeSound) {
    std::vector<std::string> rows = winnableBoard();
    setToken(rows, 4, 4, "N0W");
    PlayLevel level;
    level.targets = "N1:99";  // the wiped candies neither end the level
    level.stars = {100000, 200000, 300000};  // nor earn a star
    level.boards = {rows};
    ASSERT_NE(openSettled(level), nullptr);
    m_record->clear();
    ASSERT_GT(BoardDriver::swap(board(), 4, 4, 4), 0);
    settle();
    const std::vector<std::string> heard = effects();
    ASSERT_GE(heard.size(), 2u);
    EXPECT_EQ(heard[0], "block_select");
    EXPECT_EQ(heard[1], "color_wipe");
    EXPECT_EQ(plays("color_wipe"), 1);
}

TEST_F(PlaySoundsTest, EachNewStarAndEachMovesGiftChimes) {
    PlayLevel level;
    level.boards = {winnableBoard()};
    level.stars = {100, 200, 300};
    ASSERT_NE(openSettled(level), nullptr);
    m_record->clear();
    g_nScore = 250;
    m_screen->updateGameInfos();
    EXPECT_EQ(plays("star_achived"), 2) << "two thresholds passed at once: two stars, two chimes";
    m_screen->updateGameInfos();
    EXPECT_EQ(plays("star_achived"), 2) << "a star reached before does not chime again";
    m_screen->addMoves(5);
    EXPECT_EQ(plays("star_achived"), 3);
}

// The arrival sound runs on the board's clock: two types arriving at one
// moment both score but are heard once; a later arrival is heard again.
TEST_F(PlaySoundsTest, ArrivalsSoundOnTheBoardsClock) {
    PlayLevel level;
    level.boards = {winnableBoard()};
    ASSERT_NE(openSettled(level), nullptr);
    CandyBlock* red = board().getObject(KIND_CANDY, 0, 0);
    CandyBlock* other = board().getObject(KIND_CANDY, 1, 0);
    ASSERT_TRUE(red && other && red->m_type != other->m_type);
    ASSERT_FALSE(m_screen->targetSlots.empty()) << "the HUD's layout did not load";
    engine::Node* icon = m_screen->targetSlots.at(0)->getChildByName("target_icon");
    m_record->clear();
    const int before = g_nScore;
    board().m_clock = 5.f;
    m_screen->targetCandyReached(red, icon, engine::Vec2::ZERO);
    m_screen->targetCandyReached(other, icon, engine::Vec2::ZERO);
    EXPECT_EQ(g_nScore - before, 8000);
    EXPECT_EQ(plays("add_target"), 1);
    board().m_clock = 5.5f;
    m_screen->targetCandyReached(red, icon, engine::Vec2::ZERO);
    EXPECT_EQ(plays("add_target"), 2);
}

// The second board's clock starts again from 0: without the reset, its first
// blasts would count as too soon after the first board's last one.
TEST_F(PlaySoundsTest, TheNextBoardStartsAFreshThrottle) {
    PlayLevel level;
    level.moves = 5;
    level.targets = "N5:9,N1:3";
    level.boards = {winnableBoard(), winnableBoard()};
    ASSERT_NE(openSettled(level), nullptr);
    board().m_clock = 100.f;  // a long first board
    EXPECT_GT(swapToWin(), 0);
    ASSERT_GE(runUntil([&] { return m_screen->currentBoardIndex == 1; }, 60 * 20), 0);
    settle();
    m_record->clear();
    ASSERT_GT(board().m_clock, 0.2f);
    ASSERT_LT(board().m_clock, 100.f);
    EXPECT_GT(swapToWin(), 0);
    settle();
    EXPECT_GE(plays("blast"), 1);
}

TEST_F(PlaySoundsTest, TheWinPlaysTheCompleteTuneOnce) {
    PlayLevel level;
    level.moves = 1;
    level.boards = {winnableBoard()};
    ASSERT_NE(openSettled(level), nullptr);
    EXPECT_GT(swapToWin(), 0);
    ASSERT_GE(runUntil([&] { return m_screen->endDialogOpen; }, 60 * 40), 0);
    EXPECT_TRUE(m_screen->levelWon);
    EXPECT_EQ(m_record->currentMusic(), "music/snd_9.ogg");
    EXPECT_FALSE(m_record->calls().empty());
    EXPECT_EQ(m_app->getCurrentBGM(), BGM_LEVEL_COMPLETE);
    int completeStarts = 0;
    for (const engine::AudioCall& call : m_record->calls()) {
        if (call.op == Op::PlayMusic && call.path == "music/snd_9.ogg") {
            ++completeStarts;
            EXPECT_FALSE(call.loop);
        }
    }
    EXPECT_EQ(completeStarts, 1);
}

TEST_F(PlaySoundsTest, WithoutTheApplicationTheBoardIsSilent) {
    g_App = nullptr;
    PlayLevel level;
    level.boards = {winnableBoard()};
    ASSERT_NE(openSettled(level), nullptr);
    EXPECT_GT(swapToWin(), 0);
    settle();
    EXPECT_TRUE(m_record->calls().empty());
}

}  // namespace
