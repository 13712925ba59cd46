// Blockers that act on their own after a move: choco makers, foam, the
// witch, crows; pinatas, which shoot once the board is quiet.

#include <cstdlib>

#include "BoardTestSupport.h"
#include "engine/backends/sdl/SdlImageDecoder.h"
#include "engine/layout/ActionTimeline.h"
#include "game/board/BoardDriver.h"
#include "engine/director/Director.h"
#include "game/catalogue/GameGlobals.h"
#include "game/level/JsonUtil.h"
#include "game/effects/Character.h"
#include "game/play/GameLayer.h"

using board::makePos;

namespace {

class ActiveBlockersTest : public BoardTest {
protected:
    CandyBlock* blocker(int column, int row) { return board().getObject(KIND_BLOCKER, column, row); }
    // The animation the piece's "anim" timeline plays now ("" when none).
    static std::string animPlaying(CandyBlock* piece) {
        engine::Node* anim = piece ? piece->getChildByName("anim") : nullptr;
        auto* timeline = anim ? dynamic_cast<engine::ActionTimeline*>(anim->getUserObject()) : nullptr;
        if (!timeline || timeline->getTarget() != anim) return "";
        for (const char* name : {"walk_left", "cap_walk", "cap", "crow_idle", "crow_cap_idle", "low_medium", "medium_high",
                                 "high_nothing", "candy_shoot"})
            if (timeline->IsAnimationInfoExists(name) && timeline->getAnimationInfo(name).startIndex == timeline->getStartFrame())
                return name;
        return "";
    }
    // Where the piece's child shows, in board pixels.
    static engine::Vec2 childOnBoard(CandyBlock* piece, const char* child) {
        return piece->getNodeToParentTransform().apply(piece->getChildByName(child)->getPosition());
    }
    int countOnBoard(const char* token) {
        int n = 0;
        for (int column = 0; column < 9; ++column)
            for (int row = 0; row < 9; ++row) n += code(KIND_CANDY, column, row) == token;
        return n;
    }
    int covers() {
        int n = 0;
        for (int column = 0; column < 9; ++column)
            for (int row = 0; row < 9; ++row) n += code(KIND_COVER, column, row) == "O1";
        return n;
    }
};

// Only free plain candies are covered, each by one maker: with one such
// candy left only the first maker in cell order sends chocolate.
TEST_F(ActiveBlockersTest, MakersCoverOnlyFreePlainCandiesEachOnce) {
    TestLevel level{emptyGrid()};
    setCell(level.rows, 0, 0, "O6");
    setCell(level.rows, 2, 0, "O6");
    setCell(level.rows, 1, 0, "N1");     // the one candidate
    setCell(level.rows, 1, 1, "N2:CH");  // chained
    setCell(level.rows, 1, 2, "N3:O1");  // covered already
    setCell(level.rows, 1, 3, "N1H");    // special
    start(level);
    frames(60);
    board().processChocoMaker();
    frames(60);
    EXPECT_EQ(code(KIND_COVER, 1, 0), "O1");
    EXPECT_EQ(code(KIND_CANDY, 1, 0), "N1") << "the candy stays under its chocolate";
    EXPECT_EQ(code(KIND_COVER, 1, 1), "");
    EXPECT_EQ(code(KIND_COVER, 1, 3), "");
    EXPECT_EQ(covers(), 2) << "one new cover, the old one untouched";
}

// The after-move step waits until the chocolate is down, so that nothing
// that moves after it (belts, sub-boards, crows) carries the candy away first.
TEST_F(ActiveBlockersTest, ChocolateLandsInsideTheStepsWait) {
    std::vector<std::string> rows = gridWithMove();
    setCell(rows, 4, 4, "O6");
    start({rows});
    settle();
    const int before = covers();
    board().processAfterOneMove();
    const double wait = board().m_waitTime;
    EXPECT_GE(wait, 1.15 - 1e-6);
    frames(int(wait * 60) - 1);
    EXPECT_GT(board().m_waitTime, 0.0) << "still inside the wait";
    EXPECT_EQ(covers(), before + 1) << "the chocolate is down";
}

// A foam at (4,4) with one plain candy beside it: what stands between them
// or on either cell decides whether it spreads.
TEST_F(ActiveBlockersTest, FoamSpreadsIntoAFreeNeighbourBeyondNoWall) {
    struct Case {
        const char* what;
        int column, row;         // the candy
        const char* candyToken;
        const char* foamToken;   // the foam's own cell
        bool spreads;
    };
    const Case cases[] = {
        {"left, open", 3, 4, "N1", "FOAM", true},
        {"left, wall on the candy's right", 3, 4, "N1:WR", "FOAM", false},
        {"right, wall on the foam's right", 5, 4, "N1", "FOAM:WR", false},
        {"up, wall on the foam's top", 4, 5, "N1", "FOAM:WT", false},
        {"down, wall on the candy's top", 4, 3, "N1:WT", "FOAM", false},
        {"down, open", 4, 3, "N1", "FOAM", true},
        {"padlocked candy", 3, 4, "N1:CH:L0", "FOAM", false},
        {"covered candy", 3, 4, "N1:O1", "FOAM", false},
        {"chained foam", 3, 4, "N1", "FOAM:CH", false},
        {"special candy", 3, 4, "N1H", "FOAM", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshBoard();
        TestLevel level{emptyGrid()};
        setCell(level.rows, 4, 4, c.foamToken);
        setCell(level.rows, c.column, c.row, c.candyToken);
        start(level);
        frames(60);
        board().createCandyBySpreadableFoam();
        frames(45);
        EXPECT_EQ(code(KIND_BLOCKER, c.column, c.row) == "FOAM", c.spreads);
    }
}

// One spread per call, from the first foam that can.
TEST_F(ActiveBlockersTest, OnlyOneFoamSpreadsPerMove) {
    TestLevel level{emptyGrid()};
    for (int column : {1, 4}) {
        setCell(level.rows, column, 4, "FOAM");
        setCell(level.rows, column - 1, 4, "N2");
    }
    start(level);
    frames(60);
    board().createCandyBySpreadableFoam();
    frames(45);
    EXPECT_EQ(code(KIND_BLOCKER, 0, 4), "FOAM");
    EXPECT_EQ(code(KIND_CANDY, 3, 4), "N2");
}

// The witch's chocolate is down before the after-move wait ends (the end
// tests and the next touch wait for it); a hurt witch does not attack; a
// bullet shocks the witch shown when it arrives.
TEST_F(ActiveBlockersTest, WitchAttacksInsideTheWaitUnlessHurt) {
    struct Case {
        const char* what;
        bool hurt;
    };
    for (const Case& c : {Case{"idle witch", false}, Case{"hurt witch", true}}) {
        SCOPED_TRACE(c.what);
        freshBoard();
        TestLevel level{gridWithMove()};
        level.mode = 3;
        start(level);
        settle();
        Character* witch = m_screen->character.get();
        ASSERT_NE(witch, nullptr);
        if (c.hurt) witch->shock();
        const int before = covers();
        board().processAfterOneMove();
        const double wait = board().m_waitTime;
        EXPECT_GE(wait, 1.5 - 1e-6);
        frames(int(wait * 60) - 1);
        EXPECT_EQ(covers(), before + (c.hurt ? 0 : 1));
        EXPECT_EQ(witch->enteredCount(Character::STATE_ATTACKING), c.hurt ? 0 : 1);
    }
    freshBoard();
    TestLevel level{gridWithMove()};
    level.mode = 3;
    start(level);
    settle();
    board().processAttackToWitch(board::cellCentre(makePos(4, 4)));
    frames(14);
    EXPECT_EQ(m_screen->character->m_state, Character::STATE_HURT);
}

// A crow at (4,4) with candies on some of its four sides: which one it
// takes, or that it stays. Each case runs with several seeds, so a rule that
// only happens to pick the right candy fails.
TEST_F(ActiveBlockersTest, CrowTakesAFreeNeighbourSpecialFirst) {
    struct Case {
        const char* what;
        const char* crow;  // token at (4,4)
        std::vector<std::pair<std::pair<int, int>, const char*>> candies;
        int toColumn, toRow;  // where the crow ends; (4,4) = stays
    };
    const Case cases[] = {
        {"striped beside plain ones", "O4", {{{3, 4}, "N1"}, {{5, 4}, "N2"}, {{4, 3}, "N3"}, {{4, 5}, "N2H"}}, 4, 5},
        {"a bomb beside a plain one", "O7", {{{3, 4}, "N1B"}, {{5, 4}, "N2"}}, 4, 4},  // eaten in place
        {"covered candy", "O4", {{{3, 4}, "N1:O1"}}, 4, 4},
        {"candy in a tunnel", "O4", {{{3, 4}, "N1:TN1"}}, 4, 4},
        {"chained candy", "O4", {{{3, 4}, "N1:CH"}}, 4, 4},
        {"chained crow", "O4:CH", {{{3, 4}, "N1"}}, 4, 4},
        {"covered crow", "O4:O1", {{{3, 4}, "N1"}}, 4, 4},
        {"only a free candy below", "O4", {{{3, 4}, "N1:O1"}, {{4, 3}, "N2"}}, 4, 3},
    };
    for (const Case& c : cases)
        for (unsigned seed : {1u, 2u, 3u, 4u}) {
            SCOPED_TRACE(testing::Message() << c.what << ", seed " << seed);
            freshBoard();
            TestLevel level{emptyGrid()};
            setCell(level.rows, 4, 4, c.crow);
            for (const auto& [cell, token] : c.candies) setCell(level.rows, cell.first, cell.second, token);
            start(level);
            frames(60);
            std::srand(seed);
            board().processCrows();
            frames(40);
            EXPECT_EQ(code(KIND_BLOCKER, c.toColumn, c.toRow), std::string(c.crow).substr(0, 2));
            if (c.toColumn != 4 || c.toRow != 4) {
                EXPECT_NE(code(KIND_CANDY, 4, 4), "") << "the candy took the crow's cell";
            }
        }
}

// A capped crow eats a special next to it: the special goes 0.5 s later
// without its blast (the plain candy in its row stays); a plain crow swaps
// with it. Both return to their idle loop after their animation.
TEST_F(ActiveBlockersTest, CappedCrowEatsASpecialWhileACrowSwapsWithIt) {
    for (const char* crowType : {"O7", "O4"}) {
        SCOPED_TRACE(crowType);
        const bool eats = std::string(crowType) == "O7";
        freshBoard();
        TestLevel level{emptyGrid()};
        setCell(level.rows, 4, 4, crowType);
        setCell(level.rows, 5, 4, "N2H");
        setCell(level.rows, 7, 4, "N1");
        start(level);
        frames(60);
        CandyBlock* crow = blocker(4, 4);
        board().processCrows();
        EXPECT_GE(board().m_waitTime, (eats ? 0.6 : 0.35) - 1e-6);
        EXPECT_EQ(animPlaying(crow), eats ? "cap" : "walk_left");
        frames(27);  // 0.45 s
        EXPECT_EQ(code(KIND_CANDY, 5, 4), eats ? "N2H" : "") << "not eaten yet";
        frames(12);
        EXPECT_EQ(code(KIND_BLOCKER, 4, 4), eats ? "O7" : "");
        EXPECT_EQ(code(KIND_BLOCKER, 5, 4), eats ? "" : "O4");
        EXPECT_EQ(code(KIND_CANDY, 4, 4), eats ? "" : "N2H");
        EXPECT_EQ(code(KIND_CANDY, 5, 4), "");
        EXPECT_EQ(code(KIND_CANDY, 7, 4), "N1") << "the eaten stripe did not blast";
        frames(60);
        EXPECT_EQ(animPlaying(crow), eats ? "crow_cap_idle" : "crow_idle");
    }
}

// Two crows beside one candy: only the first in cell order takes it.
TEST_F(ActiveBlockersTest, TwoCrowsOneCandyOnlyTheFirstMoves) {
    TestLevel level{emptyGrid()};
    setCell(level.rows, 3, 4, "O4");
    setCell(level.rows, 5, 4, "O4");
    setCell(level.rows, 4, 4, "N1");
    start(level);
    frames(60);
    board().processCrows();
    frames(40);
    EXPECT_EQ(code(KIND_BLOCKER, 4, 4), "O4");
    EXPECT_EQ(code(KIND_CANDY, 3, 4), "N1");
    EXPECT_EQ(code(KIND_BLOCKER, 5, 4), "O4") << "the second crow stays";
}

// A crow walking right faces right, mirrored about its own cell's centre:
// its picture and "anim" stay on its cell. Moving up keeps the facing;
// moving left turns it back.
TEST_F(ActiveBlockersTest, CrowFacesItsWayOnItsOwnCell) {
    TestLevel level{emptyGrid()};
    setCell(level.rows, 4, 4, "O4");
    setCell(level.rows, 5, 4, "N1");
    setCell(level.rows, 5, 5, "N2");
    start(level);
    frames(60);
    engine::Ptr<CandyBlock> crow(blocker(4, 4));
    auto expectOnCell = [&](int column, int row, bool right) {
        EXPECT_EQ(crow->m_pos, makePos(column, row));
        EXPECT_EQ(crow->getScaleX(), right ? -1.f : 1.f);
        EXPECT_EQ(crow->getChildByName("anim")->getPositionX(), right ? -64.f : 64.f);
        for (const char* child : {"image", "anim"})
            EXPECT_FLOAT_EQ(childOnBoard(crow.get(), child).x, column * 128 + 64.f) << child << " left its cell";
        EXPECT_FLOAT_EQ(childOnBoard(crow.get(), "anim").y, row * 128 + 64.f);
    };
    board().processCrows();  // right: (5,4) is its only free neighbour
    frames(40);
    expectOnCell(5, 4, true);
    board().createObject(KIND_COVER, pt::O1, makePos(4, 4));  // the candy it left behind
    board().processCrows();  // up to (5,5)
    frames(40);
    expectOnCell(5, 5, true);
    board().processCrows();  // down again, to (5,4)
    frames(40);
    expectOnCell(5, 4, true);
    board().createObject(KIND_COVER, pt::O1, makePos(5, 5));
    board().m_objects[KIND_COVER].erase(makePos(4, 4));
    board().processCrows();  // left, to (4,4)
    frames(40);
    expectOnCell(4, 4, false);
}

// The after-move step runs the crows: a swap on a board with a crow moves it.
TEST_F(ActiveBlockersTest, CrowsActAfterAMove) {
    std::vector<std::string> rows = gridWithMove();
    plantN4Move(rows);
    setCell(rows, 6, 6, "O4");
    start({rows});
    settle();
    ASSERT_NE(board().getObject(KIND_BLOCKER, 6, 6), nullptr);
    ASSERT_EQ(BoardDriver::swap(board(), 2, 1, 2), 1);
    settle();
    EXPECT_EQ(board().getObject(KIND_BLOCKER, 6, 6), nullptr) << "the crow moved after the move";
}

// A pinata's three hits: each advances its stage on the same piece and its
// one "anim" layout (a rebuild must not add another); the third arms it and
// further hits are ignored. At the next quiet step it turns three candies
// of other colours into its own and starts again at its first stage.
TEST_F(ActiveBlockersTest, PinataArmsOnItsThirdHitAndShootsWhenQuiet) {
    TestLevel level{emptyGrid()};
    setCell(level.rows, 4, 4, "O3.2");
    const char* others[] = {"N1", "N3", "N4", "N5"};
    for (int k = 0; k < 4; ++k) setCell(level.rows, 2 * k, 0, others[k]);
    setCell(level.rows, 8, 0, "N2");
    // A move stays on the board, so the level goes on while the pinata acts.
    setCell(level.rows, 8, 8, "N0W");
    setCell(level.rows, 8, 7, "N2");
    start(level);
    frames(60);
    engine::Ptr<CandyBlock> pinata(blocker(4, 4));
    const char* stages[] = {"O3.2.1", "O3.2.2", "O3.2.2", "O3.2.2"};
    const char* playing[] = {"low_medium", "medium_high", "high_nothing", "high_nothing"};
    for (int hit = 0; hit < 4; ++hit) {
        SCOPED_TRACE(hit);
        board().deleteCandy(pinata, 0.f, false);
        EXPECT_EQ(blocker(4, 4), pinata.get()) << "never removed";
        EXPECT_EQ(code(KIND_BLOCKER, 4, 4), stages[hit]);
        EXPECT_EQ(pinata->m_armed, hit >= 2);
        EXPECT_EQ(animPlaying(pinata.get()), playing[hit]);
        int anims = 0;
        for (engine::Node* child : pinata->getChildren()) anims += child->getName() == "anim";
        EXPECT_EQ(anims, 1);
    }
    frames(30);  // the quiet board's shots set off 0.25 s on and land 0.5 s later
    EXPECT_GT(board().m_waitTime, 0.5) << "the board waits for them";
    EXPECT_EQ(animPlaying(pinata.get()), "candy_shoot");
    frames(60);
    EXPECT_EQ(code(KIND_BLOCKER, 4, 4), "O3.2");
    EXPECT_FALSE(pinata->m_armed);
    EXPECT_EQ(countOnBoard("N2"), 5) << "three shots, the orange candies not among them";
    EXPECT_EQ(code(KIND_CANDY, 8, 0), "N2");
}

// A box shows the stage its type names, at set-up and after a hit (each
// stage's animation leads on to the next stage's picture).
TEST_F(ActiveBlockersTest, PinataShowsItsStage) {
    engine::SdlImageDecoder decoder;  // the box's pictures load as in the game
    auto freshBoardWithPictures = [&] {
        freshBoard();
        engine::Director::getInstance()->setImageDecoder(&decoder);
    };
    auto picture = [](CandyBlock* pinata) -> std::string {
        auto* box = dynamic_cast<engine::Sprite*>(pinata->getChildByName("anim")->getChildByName("box"));
        if (!box || !box->getTexture()) return "";
        const std::string key = box->getTexture()->getKey();
        return key.substr(key.rfind('/') + 1);
    };
    for (const char* type : {"O3.2", "O3.2.1", "O3.2.2"}) {
        SCOPED_TRACE(type);
        freshBoardWithPictures();
        TestLevel level{emptyGrid()};
        setCell(level.rows, 4, 4, type);
        start(level);
        frames(90);
        EXPECT_EQ(picture(blocker(4, 4)), std::string(type) + ".png");
    }
    freshBoardWithPictures();
    TestLevel level{emptyGrid()};
    setCell(level.rows, 4, 4, "O3.2");
    start(level);
    frames(10);
    board().deleteCandy(blocker(4, 4), 0.f, false);
    frames(90);
    EXPECT_EQ(picture(blocker(4, 4)), "O3.2.1.png");
}

// Where the shots land: with fewer other-coloured candies than shots the
// empty cells take the rest (a candy of the pinata's colour appears); with
// none the pinata is disarmed and nothing changes.
TEST_F(ActiveBlockersTest, PinataShotsFillEmptyCellsOrNoneAreFired) {
    struct Case {
        const char* what;
        const char* candy;  // at (0,0); empty cells at (2,0), (4,0), (6,0)
        int orangeAfter;
        bool armedAfter;
    };
    const Case cases[] = {
        {"one other colour", "N1", 3, false},
        {"only its own colour", "N2", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshBoard();
        TestLevel level{emptyGrid()};
        setCell(level.rows, 4, 4, "O3.2.2");
        setCell(level.rows, 0, 0, c.candy);
        for (int column : {2, 4, 6}) setCell(level.rows, column, 0, "EM");
        start(level);
        frames(60);
        blocker(4, 4)->m_armed = true;
        board().processWhenDestroyPinatas();
        frames(60);
        EXPECT_EQ(countOnBoard("N2"), c.orangeAfter);
        EXPECT_EQ(blocker(4, 4)->m_armed, c.armedAfter);
        EXPECT_EQ(code(KIND_BLOCKER, 4, 4), c.orangeAfter > 1 ? "O3.2" : "O3.2.2");
    }
}

// A shot's landing: a plain candy takes the colour, an empty cell gets a
// candy of it, a special and a blocker stay as they are.
TEST_F(ActiveBlockersTest, PinataShotArrival) {
    struct Case {
        const char* token;
        int kind;
        const char* after;
    };
    const Case cases[] = {
        {"N1", KIND_CANDY, "N5"},
        {"EM", KIND_CANDY, "N5"},
        {"N1H", KIND_CANDY, "N1H"},
        {"O4", KIND_BLOCKER, "O4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.token);
        freshBoard();
        TestLevel level{emptyGrid()};
        setCell(level.rows, 3, 3, c.token);
        start(level);
        frames(60);
        board().createReplaceCandyWithPinata(nullptr, makePos(3, 3), 5);
        EXPECT_EQ(code(c.kind, 3, 3), c.after);
    }
}

// Every level of the active fixture catalogue, played with random legal
// swaps (seeded), comes to rest within 20 s of game time after each: the
// blockers act once per move and every step lands inside its wait.
TEST_F(ActiveBlockersTest, EveryActiveFixtureComesToRestAfterEachRandomMove) { playCatalogueWithRandomMoves("active", 7, 200); }

}  // namespace
