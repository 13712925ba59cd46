// The shipped levels: each loads without an unknown piece code, has a legal
// move once set up, and names only targets its boards can yield; the guided
// moves of the first levels match on the first turn of their step; the
// curriculum regenerates the committed files byte for byte.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include <rapidjson/document.h>

#include "ShippedLevels.h"
#include "engine/base/Log.h"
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
    const std::string tools = std::string(SUGARLANE_SOURCE_DIR) + "/tools/levelgen/";
    const std::string command = std::string(SUGARLANE_BINARY_DIR) + "/tools/levelgen/sugarlane-levelgen " + tools + "curriculum.json " + out +
                                " --tuning " + tools + "tuning.json";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
    for (const char* name : {"ld.json", "md.json", "plan.jsonl"}) {
        SCOPED_TRACE(name);
        const std::string committed = readAll(std::string(SUGARLANE_SOURCE_DIR) + "/content/levels/" + name);
        ASSERT_FALSE(committed.empty());
        EXPECT_TRUE(committed == readAll(out + "/" + name))
            << "content/levels differs from the curriculum: cmake --build build --target sugarlane_levels";
    }
}

// The catalogue's cache keeps the later group of a repeated gid while the
// lookup returns the first: a repeat would open another level than the map
// shows. Two levels on one board would be the same level to a player.
TEST_F(ShippedLevelsTest, EveryLevelAndBoardIsListedOnceAndNoTwoLevelsShareABoard) {
    rapidjson::Document ld, md;
    ld.Parse(readAll(std::string(SUGARLANE_SOURCE_DIR) + "/content/levels/ld.json").c_str());
    md.Parse(readAll(std::string(SUGARLANE_SOURCE_DIR) + "/content/levels/md.json").c_str());
    ASSERT_TRUE(ld.IsArray() && md.IsArray());
    std::map<int, int> boardsOf;
    for (const auto& level : ld.GetArray()) {
        const int gid = level["gid"].GetInt();
        EXPECT_TRUE(boardsOf.emplace(gid, level["map_count"].GetInt()).second) << "ld.json lists level " << gid << " twice";
    }
    EXPECT_EQ(boardsOf.size(), std::size_t(kShippedLevels));
    EXPECT_EQ(boardsOf.rbegin()->first, kShippedLevels);
    std::map<std::string, std::string> boardAt;
    std::set<std::pair<int, int>> listed;
    for (const auto& board : md.GetArray()) {
        const int gid = board["gid"].GetInt(), mid = board["mid"].GetInt();
        const std::string where = std::to_string(gid) + "/" + std::to_string(mid);
        EXPECT_TRUE(listed.insert({gid, mid}).second) << "md.json lists board " << where << " twice";
        EXPECT_TRUE(boardsOf.count(gid) && mid >= 1 && mid <= boardsOf[gid]) << "md.json board " << where << " has no level";
        const std::string key = std::string(board["board_data"].GetString()) + "|" + board["road"].GetString() + "|" +
                                board["moving"].GetString() + "|" + board["rotation"].GetString();
        auto [it, fresh] = boardAt.emplace(key, where);
        EXPECT_TRUE(fresh) << "boards " << it->second << " and " << where << " are the same";
    }
    for (const auto& [gid, count] : boardsOf)
        for (int mid = 1; mid <= count; ++mid) EXPECT_TRUE(listed.count({gid, mid})) << "level " << gid << " lacks board " << mid;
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
    // Chocolate makers and the witch lay covers as the level goes on.
    if (code == "O1")
        return board.gameMode == 3 || anyOf(board.covers, [](const std::string& c) { return c == "O1"; }) ||
               anyOf(board.mainPieces, [](const std::string& c) { return c == "O6"; });
    if (code == "O2.1") return anyOf(board.mainPieces, sameFamily("O2."));
    if (code == "BK1") return anyOf(board.mainPieces, sameFamily("BK"));
    if (code.rfind("N0D.", 0) == 0) {
        const bool exit = std::any_of(board.cells.begin(), board.cells.end(), [](const auto& c) { return c.second.exitMarker; });
        return exit && anyOf(board.mainPieces, [&](const std::string& c) { return c == code; });
    }
    if (code.size() == 2 && code[0] == 'L') {
        // A padlock breaks only by a match of its colour: that colour must fall.
        return board.candyWeights[code[1] - '0'] > 0 && anyOf(board.locks, [&](const std::string& c) { return c == code; });
    }
    if (code == "ROOM1") {
        int locks = 0, keys = 0;
        for (const auto& [pos, piece] : board.mainPieces) {
            const std::string c = candyInfo(piece.type).name;
            if (c.rfind("ROOM", 0) == 0) locks += c[4] - '0';
            if (c.size() == 2 && c[0] == 'K' && board.candyWeights[c[1] - '1'] > 0) ++keys;
        }
        return locks > 0 && keys >= locks;
    }
    if (code == "UM") return anyOf(board.mainPieces, [](const std::string& c) { return c == "UM"; });
    if (code == "CANDLE1") return anyOf(board.mainPieces, sameFamily("CANDLE"));
    if (code == "SAFE0") return anyOf(board.mainPieces, sameFamily("SAFE"));
    if (code == "YARN.1") return anyOf(board.mainPieces, sameFamily("YARN."));
    if (code == "FOAM") return anyOf(board.mainPieces, [](const std::string& c) { return c == "FOAM"; });
    if (code == "O8.H1.C1") return anyOf(board.mainPieces, [](const std::string& c) { return c.rfind("O8.H", 0) == 0 && c.ends_with(".C1"); });
    if (code == "O5") return board.roadStartColumn >= 0 && anyOf(board.mainPieces, [](const std::string& c) { return c == "O5"; });
    if (code == "RB") return !board.fishPieces.empty();
    return false;  // a target kind these levels do not use yet
}

// Tiles a board can break: a chocolate maker never leaves its cell, so the
// tile under it stays.
int breakableTiles(const GameData& board) {
    int n = 0;
    for (const auto& [pos, piece] : board.floorPieces) {
        const std::string code = candyInfo(piece.type).name;
        const auto above = board.mainPieces.find(pos);
        const bool maker = above != board.mainPieces.end() && std::string(candyInfo(above->second.type).name) == "O6";
        n += (code == "B1" || code == "B2") && !maker;
    }
    return n;
}

TEST_F(ShippedLevelsTest, EveryLevelLoadsWithoutUnknownCodesAndNamesCollectableTargets) {
    engine::MessageBox::clearRecords();
    // The loader logs what it drops (a belt leading nowhere, a road off the board).
    std::vector<std::string> faults;
    engine::log::setSink([&](const std::string& line) { faults.push_back(line); });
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
                if (boards == 1 && std::string(candyInfo(targets[t]).name) == "B1") {
                    EXPECT_LE(data->targetCounts[t], breakableTiles(*data)) << "more tiles asked than the board can break";
                }
            }
        }
        for (CANDY_TYPE t : targets) EXPECT_TRUE(yielded.count(t)) << "target " << candyInfo(t).name << " cannot be collected";
    }
    engine::log::setSink(nullptr);
    EXPECT_TRUE(engine::MessageBox::records().empty()) << engine::MessageBox::records().front().message;
    EXPECT_TRUE(faults.empty()) << faults.size() << " loader faults, the first: " << faults.front();
}

// In slices, so that the test runner spreads the catalogue over its jobs.
// The first hundred levels on three seeds, the rest on one of the three.
class ShippedLevelSlice : public ShippedLevelsTest, public ::testing::WithParamInterface<int> {};
constexpr int kSliceLevels = 300;

TEST_P(ShippedLevelSlice, EveryLevelHasALegalMoveAfterSetUp) {
    engine::MessageBox::clearRecords();
    const int first = GetParam() * kSliceLevels + 1, last = std::min(kShippedLevels, first + kSliceLevels - 1);
    for (int level = first; level <= last; ++level) {
        for (long long seed : {11, 12, 13}) {
            if (level > 100 && seed != 11 + level % 3) continue;
            SCOPED_TRACE("level " + std::to_string(level) + " seed " + std::to_string(seed));
            LevelRun run(level, seed);
            ASSERT_TRUE(run.screen());
            ASSERT_TRUE(run.settled());
            EXPECT_FALSE(run.legalMoves().empty());
        }
    }
    EXPECT_TRUE(engine::MessageBox::records().empty());
}

INSTANTIATE_TEST_SUITE_P(Catalogue, ShippedLevelSlice, ::testing::Range(0, (kShippedLevels + kSliceLevels - 1) / kSliceLevels));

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
    constexpr int kReported = 100;  // the lab's bots rate the whole catalogue
    int winnable = 0;
    std::string lost;
    for (int level = 1; level <= kReported; ++level) {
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
    std::printf("[greedy] %d of the first %d shipped levels won within their moves for one of 3 seeds; not won:%s\n", winnable, kReported,
                lost.c_str());
    EXPECT_GT(winnable, 0);
}

}  // namespace
