// The board's background tiles, with pictures loaded (simulation-only host).

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/backends/headless/HeadlessHost.h"
#include "engine/base/Clock.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/board/GameBoard.h"
#include "game/board/SubBoard.h"
#include "game/catalogue/ZLayers.h"
#include "game/level/JsonUtil.h"
#include "game/play/GameLayer.h"

namespace {

// Background tiles of the board drawn at z `z` whose texture rectangle starts at `origin`.
int tilesAt(GameBoard& board, int z, engine::Vec2 origin) {
    // Only direct children are counted. Candies are sprites and children of the board too, so the
    // cast to CandyBlock keeps them out of the count. The texture origin tells which piece of a
    // tile picture a sprite shows.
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
        // The old search paths are saved before they are replaced, so that TearDown() can put them
        // back for tests that run later in the same process.
        m_paths = engine::FileUtils::getInstance().getSearchPaths();
        engine::FileUtils::getInstance().setSearchPaths({SUGARLANE_GENERATED_ASSETS});
        // A fixed seed keeps whatever is seeded from the wall clock the same from run to run.
        engine::WallClock::setSeedOverride(1);
    }
    void TearDown() override {
        // The scene goes before the host, so its nodes are released while the engine they were
        // made with still exists.
        m_scene.reset();
        m_host.reset();
        engine::FileUtils::getInstance().setSearchPaths(m_paths);
    }
    // One existing cell, (4, 0), holding a red candy; `road` the level's road text.
    GameBoard& loadSingleCell(const std::string& road) {
        std::string cells;
        // Entries run row by row from the bottom, index = row * 9 + column, so index 4 is column 4
        // of row 0. Each entry but the first brings its own comma.
        for (int i = 0; i < 81; ++i) cells += std::string(i ? "," : "") + (i == 4 ? "N1" : "0");
        // Both global strings have to be filled before GameLayer::create(1), which builds the
        // level with gid 1 from them.
        g_strLevelInfoString = R"([{"gid":1,"move_count":5,"game_mode":0,"map_count":1,"collect_data":"N1:9",)"
                               R"("star_point_1":1,"star_point_2":2,"star_point_3":3}])";
        g_strMapInfoString = R"([{"gid":1,"mid":1,"board_data":")" + cells + R"(","drop_block_prob":"10","road":")" + road +
                             R"(","moving":"","rotation":"","drop":""}])";
        m_scene = engine::Scene::create();
        GameLayer* screen = GameLayer::create(1);
        // EXPECT and not ASSERT, because a gtest ASSERT needs a function that returns void.
        EXPECT_NE(screen, nullptr);
        m_scene->addChild(screen);
        // The board belongs to the screen, and the screen to m_scene, so the reference holds only
        // until m_scene is reset or replaced.
        return *screen->currentBoard;
    }

    // A board of every cell but the holes listed, with the level's `moving` text.
    GameBoard& loadWithHoles(std::initializer_list<int> holes, const std::string& moving) {
        std::string cells;
        for (int i = 0; i < 81; ++i) {
            const bool hole = std::find(holes.begin(), holes.end(), i) != holes.end();
            // The colour steps by one along a row and by two up a column, modulo 3, so no two
            // adjacent cells match. Index 12 is column 3, row 1: (3 + 2) % 3 + 1 gives N3. Holes
            // use the same index: 36 is (0, 4).
            cells += std::string(i ? "," : "") + (hole ? "0" : "N" + std::to_string((i % 9 + 2 * (i / 9)) % 3 + 1));
        }
        g_strLevelInfoString = R"([{"gid":1,"move_count":5,"game_mode":0,"map_count":1,"collect_data":"N1:9",)"
                               R"("star_point_1":1,"star_point_2":2,"star_point_3":3}])";
        g_strMapInfoString = R"([{"gid":1,"mid":1,"board_data":")" + cells + R"(","drop_block_prob":"10","road":"",)"
                             R"("moving":")" + moving + R"(","rotation":"","drop":""}])";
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
    // A tile is recognised by the origin of its texture rectangle alone, so these values must
    // follow the layout of the tile pictures.
    const engine::Vec2 borderCorner(0, 0), borderEdge(68, 0), outerEven(0, 238);
    EXPECT_EQ(tilesAt(board, 4, borderCorner), 4);
    // A straight edge needs a neighbour beside the corner, and this cell has none on any side.
    EXPECT_EQ(tilesAt(board, 4, borderEdge), 0);
    EXPECT_EQ(tilesAt(board, -1, outerEven), 4) << "(4, 0) is an even cell";
}

TEST_F(BackgroundTest, MilkMarkCellCountsAsANeighbour) {
    // The road starts at (4, 0); its mark sits on the cell below, off the board.
    GameBoard& board = loadSingleCell("40");
    if (!engine::FileUtils::getInstance().isFileExist("pic/jewels_common/board_border.png"))
        GTEST_SKIP() << "needs the generated board pictures";
    // The mark cell is (4, -1), directly below the only cell. The two lower corners therefore have
    // a neighbour and take edge and inner pieces, while the two upper ones stay as in the lone
    // cell.
    const engine::Vec2 borderCorner(0, 0), borderEdge(68, 0), innerEven(136, 68), outerEven(0, 238);
    EXPECT_EQ(tilesAt(board, 4, borderCorner), 2) << "the two upper corners stay outer corners";
    EXPECT_EQ(tilesAt(board, 4, borderEdge), 2) << "no border on the side of the mark, edges left and right";
    EXPECT_EQ(tilesAt(board, -1, innerEven), 2);
    EXPECT_EQ(tilesAt(board, -1, outerEven), 2);
}

TEST_F(BackgroundTest, SubBoardTilesStandUnderTheirOwnCells) {
    // A 3 by 2 part over columns 0..2, rows 3..4 with a hole in its upper-left
    // cell (0, 4); it slides to rows 1..2, holes too.
    GameBoard& board = loadWithHoles({36, 9, 10, 11, 18, 19, 20}, "0402:32");
    if (!engine::FileUtils::getInstance().isFileExist("pic/jewels_common/board_back.png"))
        GTEST_SKIP() << "needs the generated board pictures";
    // Fatal on a mismatch, since the next line takes the first element.
    ASSERT_EQ(board.m_subBoards.size(), 1u);
    const SubBoard& part = *board.m_subBoards[0];
    // Tile positions are relative to the centre of the part, not to the board. The set makes the
    // comparison independent of the order of the children.
    std::set<std::pair<int, int>> tiles;
    for (engine::Node* child : part.getChildren())
        if (child->getLocalZOrder() == zorder::BOARD_BACK) tiles.emplace(int(child->getPositionX()), int(child->getPositionY()));
    // Centre at the corner between rows 3 and 4 of column 1; the upper row is at +64.
    EXPECT_EQ(part.getPosition(), engine::Vec2(192, 512));
    // With cells of 128 and three columns, the tile centres lie at x = -128, 0 and 128. The
    // missing sixth pair, (-128, 64), is the hole in the upper-left cell.
    const std::set<std::pair<int, int>> expected = {{0, 64}, {128, 64}, {-128, -64}, {0, -64}, {128, -64}};
    EXPECT_EQ(tiles, expected);
    // The board draws no back of its own under the part.
    for (engine::Node* child : board.getChildren()) {
        if (child->getLocalZOrder() != zorder::BOARD_BACK || dynamic_cast<CandyBlock*>(child)) continue;
        // Dividing by the cell size turns a tile centre into its cell: x = 192 gives column 1.
        const int column = int(child->getPositionX()) / 128, row = int(child->getPositionY()) / 128;
        EXPECT_FALSE(part.contains(column, row)) << column << "," << row;
    }
}
