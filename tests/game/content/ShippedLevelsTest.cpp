// The shipped levels: each loads without an unknown piece code, has a legal
// move once set up, and names only targets its boards can yield; the guided
// moves of the first levels match on the first turn of their step; the
// curriculum regenerates the committed files byte for byte.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "ShippedLevels.h"
#include "engine/platform/MessageBox.h"
#include "game/board/BoardDriver.h"
#include "game/board/GameBoard.h"
#include "game/catalogue/PieceTypes.h"
#include "game/level/LevelsData.h"
#include "game/screens/TutorialLayer.h"

namespace {

using content_testing::kShippedLevels;
using content_testing::LevelRun;

class ShippedLevelsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { content_testing::loadShippedCatalogue(); }
};

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST_F(ShippedLevelsTest, RegeneratingTheCurriculumGivesTheCommittedFiles) {
    const std::string out = ::testing::TempDir() + "sugarlane_levelgen_check_" + std::to_string(::getpid());
    const std::string command = std::string(SUGARLANE_BINARY_DIR) + "/tools/levelgen/sugarlane-levelgen " + SUGARLANE_SOURCE_DIR +
                                "/tools/levelgen/curriculum.json " + out;
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
    for (const char* name : {"ld.json", "md.json"}) {
        SCOPED_TRACE(name);
        const std::string committed = readAll(std::string(SUGARLANE_SOURCE_DIR) + "/content/levels/" + name);
        ASSERT_FALSE(committed.empty());
        EXPECT_TRUE(committed == readAll(out + "/" + name))
            << "content/levels differs from the curriculum: cmake --build build --target sugarlane_levels";
    }
}

// The family of pieces a target counts, by the type a removed piece has
// when it flies to the target.
bool boardYields(const GameData& board, CANDY_TYPE target) {
    const std::string code = candyInfo(target).name;
    auto anyOf = [&](const std::map<int, BlockData>& layer, auto&& match) {
        for (const auto& [pos, piece] : layer)
            if (match(std::string(candyInfo(piece.type).name))) return true;
        return false;
    };
    auto sameFamily = [&](const std::string& prefix) {
        return [prefix](const std::string& c) { return c.rfind(prefix, 0) == 0; };
    };
    if (target >= 1 && target <= 6) {
        return board.candyWeights[target - 1] > 0 || anyOf(board.mainPieces, [&](const std::string& c) { return c == code; });
    }
    if (code == "B1") return anyOf(board.floorPieces, [](const std::string& c) { return c == "B1" || c == "B2"; });
    if (code == "J") return board.gameMode == 8 && anyOf(board.floorPieces, [](const std::string& c) { return c == "J"; });
    if (code == "O1") return anyOf(board.covers, [](const std::string& c) { return c == "O1"; });
    if (code == "O2.1") return anyOf(board.mainPieces, sameFamily("O2."));
    if (code == "BK1") return anyOf(board.mainPieces, sameFamily("BK"));
    if (code.rfind("N0D.", 0) == 0) {
        const bool exit = std::any_of(board.cells.begin(), board.cells.end(), [](const auto& c) { return c.second.exitMarker; });
        return exit && anyOf(board.mainPieces, [&](const std::string& c) { return c == code; });
    }
    return false;  // a target kind these levels do not use yet
}

TEST_F(ShippedLevelsTest, EveryLevelLoadsWithoutUnknownCodesAndNamesCollectableTargets) {
    engine::MessageBox::clearRecords();
    for (int level = 1; level <= kShippedLevels; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        const int boards = LevelsData::getInstance()->getMapCount(level);
        ASSERT_GE(boards, 1);
        std::set<CANDY_TYPE> yielded;
        std::vector<CANDY_TYPE> targets;
        for (int b = 1; b <= boards; ++b) {
            auto data = LevelsData::getInstance()->loadLevel(level, b);
            ASSERT_TRUE(data);
            EXPECT_GT(data->moveCount, 0);
            EXPECT_FALSE(data->cells.empty());
            EXPECT_TRUE(data->starPoints[0] > 0 && data->starPoints[0] < data->starPoints[1] && data->starPoints[1] < data->starPoints[2]);
            targets = data->targetTypes;
            ASSERT_FALSE(targets.empty());
            for (std::size_t t = 0; t < targets.size(); ++t) {
                EXPECT_GT(data->targetCounts[t], 0);
                if (boardYields(*data, targets[t])) yielded.insert(targets[t]);
            }
        }
        for (CANDY_TYPE t : targets) EXPECT_TRUE(yielded.count(t)) << "target " << candyInfo(t).name << " cannot be collected";
    }
    EXPECT_TRUE(engine::MessageBox::records().empty()) << engine::MessageBox::records().front().message;
}

TEST_F(ShippedLevelsTest, EveryLevelHasALegalMoveAfterSetUp) {
    engine::MessageBox::clearRecords();
    for (int level = 1; level <= kShippedLevels; ++level) {
        for (long long seed : {11, 12, 13}) {
            SCOPED_TRACE("level " + std::to_string(level) + " seed " + std::to_string(seed));
            LevelRun run(level, seed);
            ASSERT_TRUE(run.screen());
            ASSERT_TRUE(run.settled());
            EXPECT_FALSE(run.legalMoves().empty());
        }
    }
    EXPECT_TRUE(engine::MessageBox::records().empty());
}

// Every guided move matches on the first turn of its step, as the overlay
// checks it, whatever the refill brought.
TEST_F(ShippedLevelsTest, GuidedMovesMatchOnTheFirstTurnOfTheirStep) {
    int covered = 0;
    for (int level = 1; level <= kShippedLevels; ++level) {
        bool guided = false;
        for (const TUTORIAL_DATA& step : g_tutData) guided = guided || step.level == level;
        if (!guided) continue;
        for (long long seed : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}) {
            LevelRun run(level, seed);
            ASSERT_TRUE(run.settled());
            for (const TUTORIAL_DATA& step : g_tutData) {
                if (step.level != level) continue;
                SCOPED_TRACE("level " + std::to_string(level) + " step " + std::to_string(step.step) + " seed " + std::to_string(seed));
                const int c1 = step.swap[0] - '0', r1 = step.swap[1] - '0', c2 = step.swap[2] - '0', r2 = step.swap[3] - '0';
                const int direction = TutorialLayer::moveDirection(c1, r1, c2, r2);
                GameBoard* board = run.board();
                ASSERT_TRUE(board->getObject(KIND_CANDY, c1, r1));
                EXPECT_GE(board->canSwapCandy(board::makePos(c1, r1), direction), 1);
                board->m_matchGroup.clear();
                EXPECT_GE(run.play(c1, r1, direction), 1);
                covered += seed == 1;
            }
        }
    }
    // Every row whose level the shipped catalogue holds was played.
    int held = 0;
    for (const TUTORIAL_DATA& step : g_tutData) held += step.level <= kShippedLevels;
    EXPECT_EQ(covered, held);
}

// Not a pass/fail check (the refill is random): how many levels a simple
// greedy player wins within their moves for at least one of a few seeds.
TEST_F(ShippedLevelsTest, GreedyPlayerReport) {
    int winnable = 0;
    std::string lost;
    for (int level = 1; level <= kShippedLevels; ++level) {
        bool won = false;
        for (long long seed : {21, 22, 23}) {
            const auto r = content_testing::playGreedy(level, seed);
            if (std::getenv("SUGARLANE_GREEDY_VERBOSE"))
                std::printf("[greedy] level %d seed %lld: %s, %d moves left, score %d, %d stars; %s\n", level, seed, r.won ? "won" : "lost",
                            r.movesLeft, r.score, r.stars, r.targets.c_str());
            if (r.won) {
                won = true;
                break;
            }
        }
        winnable += won;
        if (!won) lost += " " + std::to_string(level);
    }
    std::printf("[greedy] %d of %d shipped levels won within their moves for one of 3 seeds; not won:%s\n", winnable, kShippedLevels,
                lost.c_str());
    EXPECT_GT(winnable, 0);
}

}  // namespace
