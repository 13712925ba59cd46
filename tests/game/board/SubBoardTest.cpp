// Sub-boards: what a slide and a turn do to the cells and pieces they carry,
// on the real board, run straight or through the after-move step.

#include <map>
#include <set>

#include "BoardTestSupport.h"
#include "engine/base/Log.h"
#include "game/board/BlockerPieces.h"
#include "game/board/SubBoard.h"
#include "game/level/LevelsData.h"

using board::makePos;
using board::posColumn;
using board::posRow;
using engine::Ptr;

namespace {

class SubBoardTest : public BoardTest {
protected:
    void TearDown() override {
        engine::log::setSink(nullptr);
        BoardTest::TearDown();
    }
    SubBoard& part(std::size_t i = 0) { return *board().m_subBoards.at(i); }
    // Runs every armed part once and waits until each one has put its cells back.
    void runParts() {
        board().processSubBoards();
        for (int i = 0; i < 120 && anyRunning(); ++i) frames(1);
        ASSERT_FALSE(anyRunning());
    }
    bool anyRunning() {
        for (const Ptr<SubBoard>& s : board().m_subBoards)
            if (s->isRunning()) return true;
        return false;
    }
    // The candy standing on every cell of the grid, by cell.
    std::map<int, Ptr<CandyBlock>> candies() {
        std::map<int, Ptr<CandyBlock>> out;
        for (int i = 0; i < board::CELL_COUNT; ++i)
            if (CandyBlock* c = board().getObject(KIND_CANDY, board::posOfIndex(i))) out[board::posOfIndex(i)] = c;
        return out;
    }
    // A 2 by 2 part at columns 3..4, rows 3..4 with A B over C D, colours no
    // neighbour shares, so that no turn makes a match.
    std::vector<std::string> twoByTwo() {
        std::vector<std::string> rows = gridWithMove();
        setCell(rows, 3, 4, "N4");  // A
        setCell(rows, 4, 4, "N5");  // B
        setCell(rows, 3, 3, "N6");  // C
        setCell(rows, 4, 3, "N4");  // D
        return rows;
    }
};

TEST_F(SubBoardTest, TwoByTwoClockwiseTurnsAboutTheCornerBetweenItsCells) {
    TestLevel level{twoByTwo()};
    level.rotation = "44:2C";
    startSettled(level);
    std::map<int, Ptr<CandyBlock>> before = candies();
    runParts();
    // A B / C D turns to C A / D B.
    EXPECT_EQ(candy(3, 4), before[makePos(3, 3)].get());
    EXPECT_EQ(candy(4, 4), before[makePos(3, 4)].get());
    EXPECT_EQ(candy(3, 3), before[makePos(4, 3)].get());
    EXPECT_EQ(candy(4, 3), before[makePos(4, 4)].get());
    for (int pos : {makePos(3, 4), makePos(4, 4), makePos(3, 3), makePos(4, 3)}) {
        const CandyBlock* c = board().getObject(KIND_CANDY, pos);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->m_pos, pos);
        EXPECT_EQ(c->getParent(), &board()) << "back on the board, not on the part";
        EXPECT_EQ(c->getPosition(), c->cellOrigin(pos));
        EXPECT_EQ(c->getRotation(), 0.f);
    }
    EXPECT_EQ(candy(2, 4), before[makePos(2, 4)].get()) << "cells outside stay";
    EXPECT_FALSE(part().armed);
    EXPECT_EQ(part().turns(), 1);
}

TEST_F(SubBoardTest, EveryCellOfATurnGoesAQuarterTurnAboutItsCentre) {
    struct Case {
        const char* rotation;
        bool clockwise;
        float cx, cy;  // centre of the turn
        int n;
    };
    const Case cases[] = {
        {"44:3C", true, 4.f, 4.f, 3},
        {"44:3A", false, 4.f, 4.f, 3},
        {"44:2A", false, 3.5f, 3.5f, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotation);
        freshBoard();
        TestLevel level{gridWithMove()};
        level.rotation = c.rotation;
        startSettled(level);
        std::map<int, Ptr<CandyBlock>> before = candies();
        runParts();  // the part's wait holds the matches a turn may make until the check
        const int left = int(c.cx - (c.n - 1) / 2.f), top = int(c.cy + (c.n - 1) / 2.f);
        for (int col = left; col < left + c.n; ++col) {
            for (int row = top; row > top - c.n; --row) {
                const float dc = col - c.cx, dr = row - c.cy;
                const int to = c.clockwise ? makePos(int(c.cx + dr), int(c.cy - dc)) : makePos(int(c.cx - dr), int(c.cy + dc));
                SCOPED_TRACE(testing::Message() << "from " << col << "," << row);
                EXPECT_EQ(board().getObject(KIND_CANDY, to), before[makePos(col, row)].get());
            }
        }
    }
}

TEST_F(SubBoardTest, FourTurnsGiveTheStartAndGeneratorsStayOnTheBoard) {
    std::vector<std::string> rows = gridWithMove();
    setCell(rows, 3, 8, "N4:G");
    setCell(rows, 4, 8, "N5:G");
    setCell(rows, 3, 7, "N6");
    setCell(rows, 4, 7, "N4");
    TestLevel level{rows};
    level.rotation = "48:2C";  // columns 3..4, rows 7..8
    startSettled(level);
    std::map<int, Ptr<CandyBlock>> before = candies();
    const int cells[4] = {makePos(3, 8), makePos(4, 8), makePos(3, 7), makePos(4, 7)};
    for (int turn = 1; turn <= 4; ++turn) {
        SCOPED_TRACE(testing::Message() << "turn " << turn);
        part().armed = true;
        runParts();
        for (int pos : cells) {
            ASSERT_NE(board().cellInfo(pos), nullptr);
            EXPECT_EQ(board().cellInfo(pos)->generator, posRow(pos) == 8);
        }
        settle();
    }
    for (int pos : cells) EXPECT_EQ(board().getObject(KIND_CANDY, pos), before[pos].get());
    EXPECT_EQ(part().turns(), 4);
}

TEST_F(SubBoardTest, SlideGoesAndComesBackWithItsCellsAndFillsItsMovedCells) {
    std::vector<std::string> rows = gridWithMove();
    // The part, columns 0..1 of rows 7..8, with generators of its own; it
    // slides two columns right into the holes at columns 2..3.
    setCell(rows, 0, 8, "N4:G");
    setCell(rows, 1, 8, "N5:G");
    setCell(rows, 0, 7, "N5");
    setCell(rows, 1, 7, "N4");
    for (int c : {2, 3})
        for (int r : {7, 8}) setCell(rows, c, r, "0");
    TestLevel level{rows};
    level.moving = "0828:22";
    startSettled(level);
    std::map<int, Ptr<CandyBlock>> before = candies();

    // Through the after-move step: it schedules the run and holds the board.
    board().processAfterOneMove();
    frames(7);  // the run starts 0.1 s after the step
    ASSERT_TRUE(part().isRunning());
    EXPECT_FALSE(board().isQuiet());
    EXPECT_NE(board().pendingWork().find("sub-board run"), std::string::npos);
    EXPECT_FALSE(board().isBoardCell(makePos(0, 8))) << "lifted while it moves";
    for (int i = 0; i < 60 && part().isRunning(); ++i) frames(1);
    ASSERT_FALSE(part().isRunning());

    for (int c : {0, 1})
        for (int r : {7, 8}) {
            SCOPED_TRACE(testing::Message() << c << "," << r);
            EXPECT_FALSE(board().isBoardCell(makePos(c, r)));
            EXPECT_TRUE(board().isBoardCell(makePos(c + 2, r)));
            EXPECT_EQ(board().getObject(KIND_CANDY, makePos(c + 2, r)), before[makePos(c, r)].get());
            EXPECT_EQ(board().cellInfo(makePos(c + 2, r))->generator, r == 8) << "a slide carries its generators";
        }
    EXPECT_EQ(part().rect.origin, engine::Vec2(2, 8));
    EXPECT_FALSE(part().atFirstPlace);
    settle();

    // A hit on the place it has left does not arm it.
    board().m_itemLineHits.emplace_back(0, 7);
    board().processAfterOneMove();
    EXPECT_FALSE(part().armed);
    settle();

    // The fill and match scans see the moved cells: a candy removed there is replaced.
    board().deleteCandy(candy(2, 7), 0.f, false);
    frames(2);  // a removal by hand raises no wait: let the board see it
    settle();
    EXPECT_NE(candy(2, 7), nullptr);
    EXPECT_NE(candy(2, 8), nullptr);
    EXPECT_TRUE(part().armed) << "a removal inside arms it";

    Ptr<CandyBlock> stays = candy(3, 7);
    runParts();
    EXPECT_EQ(part().rect.origin, engine::Vec2(0, 8));
    EXPECT_TRUE(part().atFirstPlace);
    EXPECT_EQ(candy(1, 7), stays.get());
    EXPECT_FALSE(board().isBoardCell(makePos(3, 7)));
}

TEST_F(SubBoardTest, RoomIsCarriedOnceAndAnchoredAtItsTurnedSquare) {
    std::vector<std::string> rows = gridWithMove();
    setCell(rows, 3, 5, "ROOM1");  // over (3..4, 4..5)
    setCell(rows, 5, 3, "O4");     // a crow
    setCell(rows, 5, 4, "N4:O1");  // a covered candy
    TestLevel level{rows};
    level.rotation = "44:3C";  // columns 3..5, rows 3..5
    startSettled(level);
    Ptr<CandyBlock> room = board().getObject(KIND_BLOCKER, makePos(3, 5));
    Ptr<CandyBlock> crow = board().getObject(KIND_BLOCKER, makePos(5, 3));
    Ptr<CandyBlock> cover = board().getObject(KIND_COVER, makePos(5, 4));
    Ptr<CandyBlock> covered = candy(5, 4);
    ASSERT_TRUE(room && crow && cover && covered);
    auto* roomPiece = dynamic_cast<CandyRoom*>(room.get());
    ASSERT_NE(roomPiece, nullptr);
    Ptr<engine::Node> layout = roomPiece->m_layout;
    crow->faceRight(true);  // mirrored about its cell centre

    board().processSubBoards();
    frames(3);
    ASSERT_TRUE(part().isRunning());
    EXPECT_EQ(part().carriedPieces[KIND_BLOCKER].size(), 2u) << "the room once, the crow";
    for (int i = 0; i < board::CELL_COUNT; ++i)
        EXPECT_NE(board().m_objects[KIND_BLOCKER].atIndex(i), room.get()) << "in no layer cell while it rides";
    ASSERT_NE(crow->getChildByName("anim"), nullptr);
    EXPECT_EQ(crow->getChildByName("anim")->getPositionX(), 64.f);
    EXPECT_EQ(crow->getScaleX(), 1.f);
    ASSERT_NE(crow->getChildByName("image"), nullptr);
    EXPECT_EQ(crow->getChildByName("image")->getPositionX(), 64.f);
    for (int i = 0; i < 60 && part().isRunning(); ++i) frames(1);
    ASSERT_FALSE(part().isRunning());

    // Clockwise about (4,4): (3..4, 4..5) becomes (4..5, 4..5), anchored at (4,5).
    EXPECT_EQ(room->m_pos, makePos(4, 5));
    std::set<int> under;
    for (int i = 0; i < board::CELL_COUNT; ++i)
        if (board().m_objects[KIND_BLOCKER].atIndex(i) == room.get()) under.insert(board::posOfIndex(i));
    EXPECT_EQ(under, (std::set<int>{makePos(4, 5), makePos(5, 5), makePos(4, 4), makePos(5, 4)}));
    EXPECT_EQ(room->getPosition(), room->cellOrigin(makePos(4, 5)));
    EXPECT_EQ(layout->getParent(), room.get()) << "its picture is not rebuilt away";
    EXPECT_EQ(board().getObject(KIND_BLOCKER, makePos(3, 3)), crow.get());
    EXPECT_EQ(board().getObject(KIND_COVER, makePos(4, 3)), cover.get());
    EXPECT_EQ(candy(4, 3), covered.get());
}

TEST_F(SubBoardTest, PartsWhoseWayIsTakenDoNotRunAndLoseNothing) {
    struct Case {
        const char* what;
        const char* moving;
        bool firstRuns, secondRuns;
    };
    const Case cases[] = {
        // (1,8) stays a board cell: the slide there would stack its pieces on another's.
        {"into board cells", "0818:11", false, false},
        // Both head for the hole (1,7): the second gives way.
        {"two to one hole", "0717:11,2717:11", true, false},
        // The first moves into the hole the second leaves in the same run.
        {"into a cell lifted in the same run", "0717:11,1727:11", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshBoard();
        std::vector<std::string> log;
        engine::log::resetOnce();
        engine::log::setSink([&log](const std::string& line) { log.push_back(line); });
        std::vector<std::string> rows = gridWithMove();
        setCell(rows, 1, 7, "0");
        if (std::string(c.what) == "into a cell lifted in the same run") {
            setCell(rows, 1, 7, "N4");
            setCell(rows, 2, 7, "0");
        }
        TestLevel level{rows};
        level.moving = c.moving;
        startSettled(level);
        const std::size_t pieces = candies().size();
        std::vector<engine::Vec2> origins;
        for (const Ptr<SubBoard>& s : board().m_subBoards) origins.push_back(s->rect.origin);
        runParts();
        const bool runs[2] = {c.firstRuns, c.secondRuns};
        for (std::size_t i = 0; i < board().m_subBoards.size(); ++i) {
            EXPECT_EQ(part(i).rect.origin != origins[i], runs[i]) << "part " << i;
            EXPECT_FALSE(part(i).armed);
        }
        EXPECT_EQ(candies().size(), pieces) << "every piece is in its layer";
        for (const auto& [pos, piece] : candies()) EXPECT_TRUE(board().isBoardCell(pos));
        const bool anyHeld = !c.firstRuns || !c.secondRuns;
        EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& l) { return l.find("does not run") != std::string::npos; }),
                  anyHeld ? 1 : 0);
        settle();
    }
}

TEST_F(SubBoardTest, GingerbreadManInSettledMilkDissolvesWhenThePartStops) {
    std::vector<std::string> rows = twoByTwo();
    setCell(rows, 4, 4, "O5");
    TestLevel level{rows};
    level.rotation = "44:2C";
    startSettled(level);
    Ptr<CandyBlock> milk = board().createObject(KIND_MILK, pt::CANDY_MILK, makePos(4, 4));
    ASSERT_NE(board().getObject(KIND_BLOCKER, makePos(4, 4)), nullptr);
    runParts();
    EXPECT_EQ(board().getObject(KIND_MILK, makePos(4, 3)), milk.get()) << "the milk rides with its cell";
    EXPECT_EQ(board().getObject(KIND_BLOCKER, makePos(4, 3)), nullptr);
}

TEST_F(SubBoardTest, PinataRidesWithItsOneBoxAndItsStage) {
    std::vector<std::string> rows = twoByTwo();
    setCell(rows, 3, 4, "O3.2.2");
    TestLevel level{rows};
    level.rotation = "44:2C";
    startSettled(level);
    Ptr<CandyBlock> pinata = board().getObject(KIND_BLOCKER, makePos(3, 4));
    ASSERT_NE(pinata, nullptr);
    const int stage = pinata->m_type;
    runParts();
    EXPECT_EQ(board().getObject(KIND_BLOCKER, makePos(4, 4)), pinata.get());
    EXPECT_EQ(pinata->m_type, stage);
    int boxes = 0;
    for (engine::Node* child : pinata->getChildren()) boxes += child->getName() == "anim";
    EXPECT_EQ(boxes, 1);
}

TEST_F(SubBoardTest, MilkFlowsIntoTheCellATurnBringsBesideIt) {
    // Floor tiles hold the milk at (2,3) off the part's left column; the turn
    // brings the gingerbread man's free cell there.
    std::vector<std::string> rows = twoByTwo();
    setCell(rows, 3, 3, "N6:B1");
    setCell(rows, 3, 4, "N4:B1");
    setCell(rows, 4, 3, "O5");
    TestLevel level{rows};
    level.rotation = "44:2C";
    startSettled(level);
    board().createObject(KIND_MILK, pt::CANDY_MILK, makePos(2, 3));
    Ptr<CandyBlock> figure = board().getObject(KIND_BLOCKER, makePos(4, 3));
    ASSERT_NE(figure, nullptr);
    runParts();
    EXPECT_EQ(board().getObject(KIND_BLOCKER, makePos(3, 3)), figure.get());
    ASSERT_NE(board().getObject(KIND_MILK, makePos(3, 3)), nullptr) << "the milk flows in";
    frames(30);  // the flow takes 0.3 s, then the figure dissolves
    EXPECT_EQ(board().getObject(KIND_BLOCKER, makePos(3, 3)), nullptr);
}

// Every level of the moving fixture catalogue comes to rest after each of
// 200 random moves: the parts run once per move inside their wait, and no
// piece is left out of its layer (a lost one would leave a cell unfilled for
// ever or stop the fill).
TEST_F(SubBoardTest, EveryMovingFixtureComesToRestAfterEachRandomMove) {
    engine::log::setStderrEnabled(false);  // the malformed level's lines
    playCatalogueWithRandomMoves("moving", 6, 200);
    engine::log::setStderrEnabled(true);
}

}  // namespace
