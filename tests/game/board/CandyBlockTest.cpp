// The candy piece: hits, stages, covers, targets, flights.

#include "BoardTestSupport.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "game/catalogue/GameGlobals.h"

using board::makePos;

// Most tests here hit one piece through deleteCandy and then check two moments: what changes at
// once on the board, and what changes only after enough frames for a flight or a growth step to
// finish.
class CandyBlockTest : public BoardTest {};

TEST_F(CandyBlockTest, StripedCandyCountsAsItsBaseColourForTargets) {
    std::vector<std::string> rows = quietGrid();
    // The target list names plain N3 while the piece is a stripe, so the hit counts only if the
    // type is reduced to its base colour before it is compared.
    setCell(rows, 4, 4, "N3V");
    TestLevel level{rows};
    level.targets = "N3:5";
    start(level);
    board().deleteCandy(candy(4, 4), 0.f, false);
    EXPECT_EQ(candy(4, 4), nullptr);
    EXPECT_EQ(g_nScore, 100);
    auto* number = dynamic_cast<engine::LabelAtlas*>(board().getChildByName("score_number"));
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->getString(), "100");
    EXPECT_EQ(m_screen->targetCollected[0], 0) << "counted when it reaches its icon";
    // 61 frames are just over one second, enough for the candy to reach its icon. Until then the
    // target count must stay at 0.
    frames(61);
    EXPECT_EQ(m_screen->targetCollected[0], 1);
    // The removal gave 100 and the arrival at the icon adds 4000. The exact sum leaves no room for
    // points from a column blast, so the stripe went without firing.
    EXPECT_EQ(g_nScore, 100 + 4000);
}

TEST_F(CandyBlockTest, ACoverTakesTheHitAndTheCandySurvives) {
    std::vector<std::string> rows = quietGrid();
    setCell(rows, 2, 2, "O1:N1");
    start({rows});
    CandyBlock* under = candy(2, 2);
    // Cleared first, so that a true flag afterwards can only come from this hit.
    board().m_coverBrokenThisMove = false;
    board().deleteCandy(under, 0.f, true);
    // The pointers are compared, which shows that the same candy stayed in place and was not
    // replaced by a new one.
    EXPECT_EQ(candy(2, 2), under);
    EXPECT_EQ(board().getObject(KIND_COVER, 2, 2), nullptr);
    EXPECT_TRUE(board().m_coverBrokenThisMove);
}

TEST_F(CandyBlockTest, MultiStageBlockerTurnsIntoItsNextStage) {
    std::vector<std::string> rows = quietGrid();
    setCell(rows, 5, 5, "BK6");
    start({rows});
    CandyBlock* book = board().getObject(KIND_BLOCKER, 5, 5);
    ASSERT_NE(book, nullptr);
    // Taken after the level is built and before the hit, so the later comparison shows that a
    // stage change leaves no extra node on the board.
    const int childrenOfBoard = int(board().getChildrenCount());
    board().deleteCandy(book, 0.f, false);
    EXPECT_EQ(board().getObject(KIND_BLOCKER, 5, 5), book) << "same object";
    // The stages of a blocker are neighbouring type codes that count down, here from BK6 to the
    // code just below it. Renumbering the catalogue must keep them adjacent.
    EXPECT_EQ(book->m_type, pt::BK6 - 1);
    EXPECT_EQ(board().getChildByName("score_number"), nullptr) << "a stage change shows no score number";
    EXPECT_EQ(int(board().getChildrenCount()), childrenOfBoard);
}

TEST_F(CandyBlockTest, ItemFliesToAnyItemIconAndIsCountedOnArrival) {
    std::vector<std::string> rows = quietGrid();
    setCell(rows, 3, 0, "N0D.1:BDE");
    TestLevel level{rows};
    level.targets = "N0D.2:1";
    start(level);
    // The icon is set up by hand: the target type, then a slot node tagged with that type, with a
    // child named target_icon for the item to fly to. The item on the board is N0D.1 and the icon
    // is N0D.2, so the two differ on purpose.
    m_screen->targetTypes[0] = pt::N0D_2;
    engine::Node* slot = engine::Node::create();
    slot->setTag(pt::N0D_2);
    slot->addChild(engine::Sprite::create(), 0, "target_icon");
    m_screen->addChild(slot);
    m_screen->targetSlots.push_back(slot);

    // The reference keeps the item alive after the board has let go of it, because its type and
    // its flight are still read below.
    engine::Ptr<CandyBlock> item = candy(3, 0);
    board().deleteCandy(item, 0.f, true);
    EXPECT_EQ(item->m_type, pt::N0D_2) << "the item takes the icon's type";
    EXPECT_TRUE(board().isFlyingCandyToTarget(item));
    frames(60);  // 1.0 s: still flying
    EXPECT_EQ(m_screen->targetCollected[0], 0);
    frames(40);  // past 1.6 s
    EXPECT_FALSE(board().isFlyingCandyToTarget(item));
    EXPECT_EQ(m_screen->targetCollected[0], 1);
    EXPECT_EQ(g_nScore, 200 + 4000);
}

TEST_F(CandyBlockTest, SpreadJellyCountsForAJellyTarget) {
    TestLevel level{quietGrid()};
    level.mode = 8;
    level.targets = "J:3";
    start(level);
    CandyBlock* c = candy(1, 1);
    // Set by hand, so no jelly has to spread from a neighbour first. Removing the candy then lays
    // the jelly floor and counts it in the same call, with no flight to wait for.
    c->m_spreadJelly = true;
    board().deleteCandy(c, 0.f, false);
    EXPECT_EQ(code(KIND_FLOOR, 1, 1), "J");
    EXPECT_EQ(m_screen->targetCollected[0], 1);
}

TEST(CandyBlockRules, BreakableByToolAndByLineBlast) {
    struct Case {
        int type;
        bool byTool, byRowCol;
    };
    // Wipe and snow yield to a line blast but not to a tool, the candle and the chain are the
    // other way round, and the N0D items resist both.
    const Case cases[] = {
        {pt::N0W, false, true}, {pt::N0L, false, true}, {pt::BK1, true, true},      {pt::N0D_1, false, false},
        {pt::N1, true, true},   {pt::O4, true, true},   {pt::L0, true, true},       {pt::CANDLE1, true, false},
        {pt::CH, true, false},  {pt::O7, true, true},   {pt::N0D_3, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(candyInfo(c.type).name);
        // The piece belongs to no board and only its type is set, so both answers have to follow
        // from the type.
        engine::Ptr<CandyBlock> piece = CandyBlock::create();
        piece->m_type = c.type;
        EXPECT_EQ(piece->isAvailableBrokenByTool(), c.byTool);
        EXPECT_EQ(piece->isAvailableBrokenByRowCol(), c.byRowCol);
    }
}

TEST_F(CandyBlockTest, CandyActionsRebuildOnlyCandies) {
    struct Case {
        const char* token;
        CandyAction action;
        int type;
        CandyAction expectedAction;
    };
    // Snow and wipe change a candy's type, whatever stripe it carried. The row stripe action
    // leaves N4 as N4 and is only recorded, and a blocker keeps its type too although the action
    // is still stored on it.
    const Case cases[] = {
        {"N2", ACTION_SNOW, pt::N0L, ACTION_SNOW},
        {"N1H", ACTION_WIPE, pt::N0W, ACTION_WIPE},
        {"N4", ACTION_ROW_STRIPE, pt::N4, ACTION_ROW_STRIPE},
        {"BK1", ACTION_SNOW, pt::BK1, ACTION_SNOW},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.token);
        std::vector<std::string> rows = quietGrid();
        setCell(rows, 4, 4, c.token);
        start({rows});
        // BK1 lives on the blocker layer, so the candy layer is empty at that cell and the second
        // lookup finds it.
        CandyBlock* p = candy(4, 4) ? candy(4, 4) : board().getObject(KIND_BLOCKER, 4, 4);
        ASSERT_NE(p, nullptr);
        p->runCandyAction(c.action);
        EXPECT_EQ(p->m_type, c.type);
        EXPECT_EQ(p->m_action, c.expectedAction);
        freshBoard();
    }
}

TEST_F(CandyBlockTest, SettledPieceDrawsByLayerAndRow) {
    start({quietGrid()});
    // Lower rows draw in front: row 3 gives an offset of 7, row 0 gives 10 and row 8 gives 2. The
    // offsets stay within a band of ten, so pieces of different kinds never mix.
    EXPECT_EQ(candy(2, 3)->getLocalZOrder(), KIND_CANDY * 10 + 10 - 3);
    EXPECT_EQ(candy(2, 3)->getPosition(), engine::Vec2(256, 384));
}

TEST_F(CandyBlockTest, MovesBonusFliesToTheMovesCounterAndAddsFive) {
    std::vector<std::string> rows = quietGrid();
    setCell(rows, 6, 6, "O8.H1.B2");
    start({rows});
    CandyBlock* dirt = board().getObject(KIND_BLOCKER, 6, 6);
    ASSERT_NE(dirt, nullptr);
    board().deleteCandy(dirt, 0.f, false);
    // The level starts with the default 20 moves, and the bonus is not added until it has reached
    // the counter.
    EXPECT_EQ(m_screen->movesLeft, 20);
    frames(61);
    EXPECT_EQ(m_screen->movesLeft, 25);
}

TEST_F(CandyBlockTest, MilkFloodsOneCellPerStepAroundFloorsAndDissolvesGingerMen) {
    std::vector<std::string> rows = quietGrid();
    setCell(rows, 1, 4, "B1:N1");  // a floor keeps the milk out
    setCell(rows, 0, 6, "O5");     // a gingerbread man on the milk's way
    TestLevel level{rows};
    // Column first, then row: the milk starts at (0, 4). Its first ring is (0, 3) and (0, 5),
    // since (1, 4) is kept out by its floor.
    level.road = "04";
    start(level);
    EXPECT_EQ(code(KIND_MILK, 0, 4), "candy_milk") << "the road's first cell has milk at once";
    EXPECT_EQ(code(KIND_MILK, 0, 5), "candy_milk") << "its neighbours start growing at once";
    EXPECT_EQ(code(KIND_MILK, 0, 3), "candy_milk");
    EXPECT_EQ(code(KIND_MILK, 1, 4), "") << "no milk on a floor";
    EXPECT_EQ(code(KIND_MILK, 0, 6), "") << "the next ring waits for the first one to grow";
    frames(19);  // 0.32 s: the first ring has grown
    EXPECT_EQ(code(KIND_MILK, 0, 6), "candy_milk");
    EXPECT_EQ(code(KIND_MILK, 0, 2), "candy_milk");
    // Reached from (0, 5), so the milk goes round the floor at (1, 4) and is not stopped by it.
    EXPECT_EQ(code(KIND_MILK, 1, 5), "candy_milk");
    // The milk entered the gingerbread man's cell with the second ring. This second wait lets it
    // grow there before the man is checked.
    frames(19);
    EXPECT_EQ(board().getObject(KIND_BLOCKER, 0, 6), nullptr) << "the milk dissolved the gingerbread man";
}
