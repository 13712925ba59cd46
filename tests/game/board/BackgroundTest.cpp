// The board's background tiles, with pictures loaded (simulation-only host).

#include <gtest/gtest.h>

#include "engine/backends/headless/HeadlessHost.h"
#include "engine/base/Clock.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/board/GameBoard.h"
#include "game/level/JsonUtil.h"
#include "game/play/GameLayer.h"

namespace {

// Background tiles of the board drawn at z `z` whose texture rectangle starts at `origin`.
int tilesAt(GameBoard& board, int z, engine::Vec2 origin) {
    int n = 0;
    for (engine::Node* child : board.getChildren()) {
        auto* s = dynamic_cast<engine::Sprite*>(child);
        if (s && !dynamic_cast<CandyBlock*>(child) && s->getLocalZOrder() == z && s->getTextureRect().origin == origin) ++n;
    }
    return n;
}

}  // namespace

class BackgroundTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::HeadlessHost::Options options;
        options.mode = engine::HeadlessHost::Mode::Simulation;
        m_host = std::make_unique<engine::HeadlessHost>(options);
        m_paths = engine::FileUtils::getInstance().getSearchPaths();
        engine::FileUtils::getInstance().setSearchPaths({SUGARLANE_GENERATED_ASSETS});
        engine::WallClock::setSeedOverride(1);
    }
    void TearDown() override {
        m_scene.reset();
        m_host.reset();
        engine::FileUtils::getInstance().setSearchPaths(m_paths);
    }
    // One existing cell, (4, 0), holding a red candy; `road` the level's road text.
    GameBoard& loadSingleCell(const std::string& road) {
        std::string cells;
        for (int i = 0; i < 81; ++i) cells += std::string(i ? "," : "") + (i == 4 ? "N1" : "0");
        g_strLevelInfoString = R"([{"gid":1,"move_count":5,"game_mode":0,"map_count":1,"collect_data":"N1:9",)"
                               R"("star_point_1":1,"star_point_2":2,"star_point_3":3}])";
        g_strMapInfoString = R"([{"gid":1,"mid":1,"board_data":")" + cells + R"(","drop_block_prob":"10","road":")" + road +
                             R"(","moving":"","rotation":"","drop":""}])";
        m_scene = engine::Scene::create();
        GameLayer* screen = GameLayer::create(1);
        EXPECT_NE(screen, nullptr);
        m_scene->addChild(screen);
        return *screen->currentBoard;
    }

    std::unique_ptr<engine::HeadlessHost> m_host;
    std::vector<std::string> m_paths;
    engine::Ptr<engine::Scene> m_scene;
};

TEST_F(BackgroundTest, LoneCellHasFourOuterCornersAndNoBorderEdge) {
    GameBoard& board = loadSingleCell("");
    if (!engine::FileUtils::getInstance().isFileExist("pic/jewels_common/board_border.png"))
        GTEST_SKIP() << "needs the generated board pictures";
    const engine::Vec2 borderCorner(0, 0), borderEdge(68, 0), outerEven(0, 238);
    EXPECT_EQ(tilesAt(board, 4, borderCorner), 4);
    EXPECT_EQ(tilesAt(board, 4, borderEdge), 0);
    EXPECT_EQ(tilesAt(board, -1, outerEven), 4) << "(4, 0) is an even cell";
}

TEST_F(BackgroundTest, MilkMarkCellCountsAsANeighbour) {
    // The road starts at (4, 0); its mark sits on the cell below, off the board.
    GameBoard& board = loadSingleCell("40");
    if (!engine::FileUtils::getInstance().isFileExist("pic/jewels_common/board_border.png"))
        GTEST_SKIP() << "needs the generated board pictures";
    const engine::Vec2 borderCorner(0, 0), borderEdge(68, 0), innerEven(136, 68), outerEven(0, 238);
    EXPECT_EQ(tilesAt(board, 4, borderCorner), 2) << "the two upper corners stay outer corners";
    EXPECT_EQ(tilesAt(board, 4, borderEdge), 2) << "no border on the side of the mark, edges left and right";
    EXPECT_EQ(tilesAt(board, -1, innerEven), 2);
    EXPECT_EQ(tilesAt(board, -1, outerEven), 2);
}
