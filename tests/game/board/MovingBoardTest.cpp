// Conveyors: what a belt carries in one step, and the rails the loader keeps.

#include <unistd.h>

#include <cstdio>
#include <memory>

#include "BoardTestSupport.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/base/Log.h"
#include "engine/platform/SettingsStore.h"
#include "game/app/GameApp.h"
#include "game/board/SubBoard.h"

using board::makePos;

namespace {

class MovingBoardTest : public BoardTest {
protected:
    // A closed belt along row 0: (0,0) to (1,0) to (2,0) to (3,0), whose
    // end feeds its start (0,0) through the belt's exit and entry.
    static std::vector<std::string> closedBelt() {
        std::vector<std::string> rows = gridWithMove();
        const struct {
            int column, row;
            const char* rail;
        } belt[] = {{0, 0, "RAIL1001"}, {1, 0, "RAIL2001"}, {2, 0, "RAIL3001"}, {3, 0, "RAIL1"}};
        for (const auto& cell : belt) setCell(rows, cell.column, cell.row, "N" + std::to_string(cell.column % 3 + 1) + ":" + cell.rail);
        return rows;
    }
};

TEST_F(MovingBoardTest, ClosedBeltCarriesEveryPieceOneCellAtOnce) {
    std::vector<std::string> rows = closedBelt();
    setCell(rows, 1, 0, "N2:RAIL2001:O1");  // a cover rides with the candy under it
    start({rows});
    settle();
    const int cells[4] = {makePos(0, 0), makePos(1, 0), makePos(2, 0), makePos(3, 0)};
    engine::Ptr<CandyBlock> before[4];
    for (int k = 0; k < 4; ++k) before[k] = board().getObject(KIND_CANDY, cells[k]);
    engine::Ptr<CandyBlock> cover = board().getObject(KIND_COVER, cells[1]);
    ASSERT_NE(cover, nullptr);

    board().processConveyor();
    EXPECT_TRUE(board().m_busy);
    EXPECT_GE(board().m_waitTime, 0.3 - 1e-6);
    frames(17);  // the step's 0.25 s, before the turn loop looks for matches
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(testing::Message() << "piece from cell " << k);
        const int to = cells[(k + 1) % 4];
        EXPECT_EQ(board().getObject(KIND_CANDY, to), before[k].get());
        EXPECT_EQ(before[k]->m_pos, to) << "entered at its destination, the wrapped one too";
        EXPECT_FALSE(before[k]->m_moving);
        EXPECT_EQ(before[k]->getPosition(), before[k]->cellOrigin(to));
        EXPECT_TRUE(before[k]->isVisible());
    }
    EXPECT_EQ(board().getObject(KIND_COVER, cells[2]), cover.get());
    EXPECT_EQ(board().getObject(KIND_COVER, cells[1]), nullptr);
}

TEST_F(MovingBoardTest, LoaderDropsRailsThatWouldLoseOrStackPieces) {
    struct Case {
        const char* what;
        const char* extraRail;  // a fifth rail at (4,4)
        int extraColumn, extraRow;
        bool beltKept;          // the four rails of the closed belt stay
    };
    const Case cases[] = {
        {"off the grid", "RAIL9401", 4, 4, true},
        {"to a hole", "RAIL4501", 4, 4, true},
        {"to a cell that is no rail", "RAIL3401", 4, 4, true},
        {"to a cell another rail feeds", "RAIL1001", 4, 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshBoard();
        std::vector<std::string> rows = closedBelt();
        setCell(rows, 4, 5, "0");
        setCell(rows, c.extraColumn, c.extraRow, std::string("N1:") + c.extraRail);
        start({rows});
        const auto& rails = board().m_level->rails;
        EXPECT_EQ(rails.count(makePos(4, 4)), 0u) << "the bad rail is dropped";
        EXPECT_EQ(rails.size(), c.beltKept ? 4u : 0u);
    }
    // Dropping a rail that another fed leaves that one leading nowhere: it goes too.
    freshBoard();
    std::vector<std::string> rows = gridWithMove();
    setCell(rows, 3, 3, "N1:RAIL4301");  // to (4,3)
    setCell(rows, 4, 3, "N2:RAIL9301");  // off the grid
    start({rows});
    EXPECT_TRUE(board().m_level->rails.empty());
}

// The belt's sound plays once per after-move step, however many pieces ride.
TEST_F(MovingBoardTest, BeltSoundPlaysOncePerStep) {
    auto backend = std::make_unique<engine::NullAudioBackend>();
    engine::NullAudioBackend* record = backend.get();
    engine::SimpleAudioEngine::getInstance()->setBackend(std::move(backend));
    const std::string storeFile = testing::TempDir() + "sugarlane_belt_" + std::to_string(::getpid()) + ".db";
    engine::SettingsStore::getInstance().open(storeFile);
    {
        GameApp app;  // the board plays its sounds through the application
        app.soundInit();
        g_App = &app;
        start({closedBelt()});
        settle();
        auto beltSounds = [record] {
            int n = 0;
            for (const engine::AudioCall& call : record->calls())
                n += call.op == engine::AudioCall::Op::PlayEffect && call.path.ends_with(gstrEffectSound[EFF_SNAIL_MOVE]);
            return n;
        };
        EXPECT_EQ(beltSounds(), 0);
        for (int step = 1; step <= 2; ++step) {
            board().processAfterOneMove();
            frames(30);
            EXPECT_EQ(beltSounds(), step) << "four pieces rode, one sound";
        }
        g_App = nullptr;
    }
    engine::SettingsStore::getInstance().close();
    std::remove(storeFile.c_str());
    engine::SimpleAudioEngine::end();
}

TEST_F(MovingBoardTest, SubBoardTextsKeepWellFormedItemsAndLogTheRest) {
    struct Case {
        const char* moving;
        const char* rotation;
        std::vector<engine::Rect> kept;  // rectangles (left, top, width, height) in creation order
        int logged;
    };
    using R = engine::Rect;
    const Case cases[] = {
        {"0402:32", "", {R(0, 4, 3, 2)}, 0},
        {"0402:32,", "", {R(0, 4, 3, 2)}, 0},
        {"04:32", "", {}, 1},
        {"0402:3", "", {}, 1},
        {"0402", "", {}, 1},
        {"0a02:32", "", {}, 1},
        {"7402:32", "", {}, 1},   // columns 7..9 at the first place
        {"0472:32", "", {}, 1},   // and at the second
        {"0400:32", "", {}, 1},   // rows 0..-1 at the second place
        {"0402:30", "", {}, 1},
        {"", "44:3C", {R(3, 5, 3, 3)}, 0},
        {"", "44:2x", {R(3, 4, 2, 2)}, 0},
        {"", "4:3C", {}, 1},
        {"", "44:3", {}, 1},
        {"", "88:3C", {}, 1},
        {"", "00:2C", {}, 1},     // rows 0..-1
        {"", "44:0C", {}, 1},
        {"", "44:3C,45:2C", {R(3, 5, 3, 3)}, 1},  // the second overlaps the first
        {"0818:11", "44:3C", {R(0, 8, 1, 1), R(3, 5, 3, 3)}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "moving \"" << c.moving << "\" rotation \"" << c.rotation << "\"");
        freshBoard();
        std::vector<std::string> lines;
        engine::log::setSink([&lines](const std::string& line) {
            if (line.find("\"moving\"") != std::string::npos || line.find("\"rotation\"") != std::string::npos) lines.push_back(line);
        });
        TestLevel level{gridWithMove()};
        level.moving = c.moving;
        level.rotation = c.rotation;
        start(level);
        engine::log::setSink(nullptr);
        const auto& parts = board().m_subBoards;
        ASSERT_EQ(parts.size(), c.kept.size());
        for (std::size_t i = 0; i < parts.size(); ++i) EXPECT_EQ(parts[i]->rect, c.kept[i]) << "part " << i;
        EXPECT_EQ(int(lines.size()), c.logged);
        if (!parts.empty() && parts.back()->rotating) {
            EXPECT_EQ(parts.back()->clockwise, c.rotation[4] == 'C');
        }
        settle();
    }
}

}  // namespace
