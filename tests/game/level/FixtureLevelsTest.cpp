// The fixture catalogue (tests/game/fixtures/levels) read the way the game
// reads it: initialize() on the asset path, then loadLevel per board.

#include <gtest/gtest.h>

#include "tests/game/level/LevelTestSupport.h"

using level_testing::LogCapture;

namespace {

// Builds the key that the maps of GameData use for a cell, column first.
constexpr int P(int column, int row) {
    return makeCellPos(column, row);
}

class FixtureLevelsTest : public ::testing::Test {
protected:
    // The order matters: initialize() reads the catalogue files through the search path, so the
    // path has to point at the fixtures before it runs.
    void SetUp() override {
        level_testing::resetWorld();
        level_testing::useFixtureAssets();
        initialize();
    }
    // The kept texts are globals and would otherwise reach the next test.
    void TearDown() override {
        g_strLevelInfoString.clear();
        g_strMapInfoString.clear();
    }

    // Constructed with the fixture object, before SetUp changes the search path, so it saves the
    // earlier path and puts it back on destruction.
    level_testing::SearchPathGuard m_searchPaths;
    static std::unique_ptr<GameData> load(int level, int board = 1) {
        return LevelsData::getInstance()->loadLevel(level, board);
    }
};

TEST_F(FixtureLevelsTest, EveryTokenBoard) {
    LogCapture log;
    const auto data = load(2);
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    EXPECT_TRUE(engine::MessageBox::records().empty());
    EXPECT_EQ(data->cellCount, 81);
    EXPECT_EQ(data->cells.size(), 79u);  // two holes
    EXPECT_EQ(data->gameMode, 1);
    EXPECT_EQ(data->cells.at(P(2, 0)).exitMarker, true);
    EXPECT_EQ(data->cells.at(P(0, 7)).entryMarker, true);
    // Indexed by column - 3: column 5 reads directions[2], which is 3.
    const int directions[] = {1, 3, 3, 4, 5, 6};
    for (int column = 3; column <= 8; ++column) {
        EXPECT_EQ(data->cells.at(P(column, 0)).fallDirection, directions[column - 3]) << column;
    }
    EXPECT_EQ(data->cells.at(P(0, 1)).fallDirection, 7);
    EXPECT_EQ(data->cells.at(P(2, 1)).fallDirection, 9);
    EXPECT_EQ(data->mainPieces.at(P(3, 1)).type, 0);  // EM
    EXPECT_EQ(data->floorPieces.count(P(8, 1)), 0u);  // O5 stands on no floor
    EXPECT_EQ(data->covers.at(P(0, 2)).type, 61);
    EXPECT_EQ(data->fishPieces.at(P(0, 4)).width, 2);
    EXPECT_EQ(data->routes.at(P(3, 4)).routeRow, 6);
    EXPECT_EQ(data->mainPieces.at(P(1, 6)).type, 0);  // part of ROOM3
    EXPECT_EQ(data->mainPieces.at(P(3, 5)).type, 0);  // part of UM
    EXPECT_EQ(data->chains.at(P(6, 2)).linkRight, false);
    EXPECT_EQ(data->chains.at(P(6, 2)).linkUp, true);
    EXPECT_EQ(data->chains.at(P(8, 2)).linkRight, true);
    EXPECT_EQ(data->dropRules.size(), 2u);
    EXPECT_EQ(data->targetTypes.size(), 4u);
    EXPECT_EQ(data->targetTypes[1], 28);
}

TEST_F(FixtureLevelsTest, TwoBoardLevel) {
    EXPECT_EQ(LevelsData::getInstance()->getMapCount(3), 2);
    const auto first = load(3, 1);
    const auto second = load(3, 2);
    // On a level with several boards the first target is recounted from the board's own cells,
    // hence 3 and 2, while the second keeps the 10 of the level's text.
    EXPECT_EQ(first->targetCounts, (std::vector<int>{3, 10}));
    EXPECT_EQ(second->targetCounts, (std::vector<int>{2, 10}));
    EXPECT_EQ(first->roadEndColumn, 8);
    // The last of several boards drops its road end, and -1 stands for no cell.
    EXPECT_EQ(second->roadEndColumn, -1);
    EXPECT_EQ(second->roadStartSide, 2);
    // Starts after the two good loads, so it holds only what the missing board logs.
    LogCapture log;
    const auto missing = load(3, 3);
    EXPECT_TRUE(missing->cells.empty());
    // The move count belongs to the level group, which exists, so it is filled although the board
    // is not found.
    EXPECT_EQ(missing->moveCount, 20);
    EXPECT_EQ(log.count({"level 3 board 3", "\"mid\""}), 1);
}

TEST_F(FixtureLevelsTest, MovingPartsAndBelt) {
    const auto data = load(4);
    EXPECT_EQ(data->moving, "0402:32");
    EXPECT_EQ(data->rotation, "44:3C");
    // Each rail number is kept whole as an integer under the cell that carries it.
    EXPECT_EQ(data->rails,
              (std::map<int, int>{{P(3, 3), 4301}, {P(4, 3), 4404}, {P(4, 4), 3402}, {P(3, 4), 3303}}));
}

TEST_F(FixtureLevelsTest, MissingKeysAndWrongTypesFallBack) {
    {
        LogCapture log;
        const auto data = load(5);
        // Absent keys take their defaults silently; only a value of the wrong type is logged.
        EXPECT_TRUE(log.lines().empty());
        EXPECT_EQ(data->moveCount, 0);
        EXPECT_EQ(data->mapCount, 0);
        EXPECT_TRUE(data->targetTypes.empty());
        EXPECT_EQ(data->cells.size(), 81u);
        EXPECT_EQ(data->candyWeights, (std::array<int, CANDY_WEIGHT_COUNT>{}));
        EXPECT_EQ(data->mainPieces.at(P(0, 0)).type, 1);  // no weights: N1
    }
    // The block above ended the first capture, so its destructor has reset the sink before this
    // one installs its own, and the lines counted below come from level 7 alone.
    LogCapture log;
    const auto data = load(7);
    EXPECT_EQ(data->moveCount, 0);
    EXPECT_TRUE(data->targetTypes.empty());
    // Each star value falls back by itself: the first has a wrong type, the second is null, and
    // the third is still read as 300.
    EXPECT_EQ(data->starPoints, (std::array<int, 3>{0, 0, 300}));
    EXPECT_EQ(data->cellCount, 0);
    EXPECT_EQ(data->roadStartColumn, -1);
    for (const char* key :
         {"move_count", "collect_data", "star_point_1", "board_data", "drop_block_prob", "road", "drop"}) {
        EXPECT_EQ(log.count({"level 7 board 1", std::string("\"") + key + "\""}), 1) << key;
    }
    EXPECT_EQ(log.count({"\"star_point_2\""}), 0);  // null is absent, not wrong
    EXPECT_EQ(log.count({"\"moving\""}), 0);
}

TEST_F(FixtureLevelsTest, FishChainsAndDropRules) {
    const auto data = load(8);
    EXPECT_EQ(data->fishPieces.at(P(0, 6)).width, 3);
    EXPECT_EQ(data->fishPieces.at(P(0, 6)).height, 2);
    EXPECT_TRUE(data->chains.at(P(7, 6)).linkUp);
    // The upward link of (7,6) calls for a chain entry in the cell one row higher.
    EXPECT_TRUE(data->chains.count(P(7, 7)));
    EXPECT_TRUE(data->chains.count(P(6, 8)));
    // Types are stored in reverse of the written order, so 3, 2, 1 comes from a list that names 1,
    // 2, 3.
    EXPECT_EQ(data->dropRules.at(P(4, 0)).types, (std::vector<CANDY_TYPE>{3, 2, 1}));
    EXPECT_EQ(data->dropRules.at(P(8, 0)).weights, (std::vector<int>{1, 2}));
    EXPECT_EQ(data->dropRules.at(P(0, 8)).types, (std::vector<CANDY_TYPE>{6}));
}

TEST_F(FixtureLevelsTest, RoadOnABoardWithHoles) {
    const auto data = load(6);
    // The start lies in column 0 and gets side 2; the end lies in row 8, the top row, and gets
    // side 1.
    EXPECT_EQ(data->roadStartColumn, 0);
    EXPECT_EQ(data->roadStartRow, 4);
    EXPECT_EQ(data->roadStartSide, 2);
    EXPECT_EQ(data->roadEndColumn, 4);
    EXPECT_EQ(data->roadEndRow, 8);
    EXPECT_EQ(data->roadEndSide, 1);
    EXPECT_EQ(data->cells.count(P(0, 0)), 0u);
    EXPECT_EQ(data->floorPieces.count(P(4, 1)), 0u);
}

}  // namespace
