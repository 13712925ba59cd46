// The board's pooled effects: which effect a removed piece plays, how the
// pools reuse their nodes, the beams of a line blast and the thrown pieces.

#include "game/effects/AnimationManager.h"

#include <cmath>

#include "EffectsTestSupport.h"
#include "tests/engine/support/Unwatched.h"
#include "engine/layout/ActionTimeline.h"
#include "game/catalogue/PieceTypes.h"
#include "game/effects/UIUtils.h"

using engine::Node;
using engine::Ptr;
using engine::Sprite;
using engine::Vec2;

namespace {

// Each test gets a fresh manager attached to the scene of EffectsTest, so pools start in their
// original order and with nothing taken.
class AnimationManagerTest : public EffectsTest {
protected:
    // The base SetUp() runs first because m_scene is used here. The manager has to be in the scene
    // for its effects to advance with the frames.
    void SetUp() override {
        EffectsTest::SetUp();
        m_manager = AnimationManager::create();
        ASSERT_NE(m_manager, nullptr);
        m_scene->addChild(m_manager);
    }
    // Sums over every pool, so a test can tell that an effect of an unexpected kind was shown too.
    int visibleNodes() const {
        int n = 0;
        for (int k = 0; k < ANIMATION_TYPE_COUNT; ++k)
            for (const auto& node : m_manager->pool(ANIMATION_TYPE(k))) n += node->isVisible();
        return n;
    }
    // Gives null when the node carries no user object or one of another type, so callers check it
    // before use.
    static engine::ActionTimeline* timelineOf(Node* node) {
        return dynamic_cast<engine::ActionTimeline*>(node->getUserObject());
    }
    // The tip of a beam (the middle of its picture's far edge) in the manager's space.
    Vec2 beamTip(Node* node) const {
        auto* beam = dynamic_cast<Sprite*>(node->getChildByName("imgEffect"));
        // NaN makes every later comparison of the tip fail, so a missing beam picture cannot pass
        // as a beam at some position.
        if (!beam) return Vec2(NAN, NAN);
        const engine::Size size = beam->getContentSize();
        // Going through world space takes in the rotation and scale of the beam and its parents,
        // so the result can be compared directly with the centre handed to runAnimRow().
        return m_manager->convertToNodeSpace(beam->convertToWorldSpace(Vec2(size.width / 2, size.height)));
    }

    Ptr<AnimationManager> m_manager;
};

// Walks one table row per piece code: note the head of the expected pool, play the effect, then
// check the node that went to the back. The rows share one manager, so each must leave every pool
// hidden for the next.
TEST_F(AnimationManagerTest, EachRemovedPieceTypePlaysItsFamilysEffect) {
    struct Case {
        const char* code;
        ANIMATION_TYPE kind;
        float nodeScale;    // 0: not checked
        float pieceScale;   // scale of piece 1 of a piece kind; 0: not checked
        float speed;        // timeline speed of a layout kind; 0: not checked
    };
    // Played with the scale argument 1.5, which only the layout kinds of the table use.
    const Case cases[] = {
        {"N1", ANIM_DESTROY_CANDY, 3.f, 0, 2.f},
        {"N6", ANIM_DESTROY_CANDY, 3.f, 0, 2.f},
        {"BG1", ANIM_DESTROY_CANDY, 3.f, 0, 2.f},
        {"N3B", ANIM_DESTROY_BOMB, 4.5f, 0, 2.f},
        {"O2.1", ANIM_SANDWICH, 0, 0, 0},
        {"O2.5", ANIM_SANDWICH, 0, 0, 0},
        {"O1", ANIM_DESTROY_MASK, 1.7f, 0, 2.f},
        {"B1", ANIM_ICE_PIECES, 0.7f, 0.5f, 0},
        {"B2", ANIM_ICE_PIECES, 0.7f, 0.5f, 0},
        {"YARN", ANIM_RIBBON_PIECES, 0.7f, 2.5f, 0},
        {"YARN.2", ANIM_RIBBON_PIECES, 0.7f, 2.5f, 0},
        {"YARN.1", ANIM_RIBBON_DAMAGE_PIECES, 0.7f, 2.5f, 0},
        {"O4", ANIM_CROW, 1.f, 0, 1.f},
        {"O7", ANIM_CROW, 1.f, 0, 1.f},
        {"O8.H1.B2", ANIM_PARTICLE_PIECES, 0.7f, 0.8f, 0},
        {"CH", ANIM_CHAIN_PIECES, 1.1f, 0.8f, 0},
        {"L3", ANIM_LOCK_PIECES, 1.5f, 1.3f, 0},
        {"FOAM", ANIM_FOAM_PIECES, 0.7f, 2.f, 0},
        {"BK4", ANIM_DESTROY_BOOK, 3.f, 0, 1.f},
    };
    const Vec2 at(320, 448);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const CANDY_TYPE type = getCandyTypeFromName(c.code);
        // An unknown code would come back as 0, which plays nothing. Stopping here points at the
        // table row instead of at the pool.
        ASSERT_NE(type, 0);
        // Must be read before the play, which moves this node to the back of its pool.
        Node* head = m_manager->pool(c.kind).front().get();
        m_manager->runCandyDestroyAnim(type, at, 1.5f);
        Node* played = m_manager->pool(c.kind).back().get();
        EXPECT_EQ(played, head) << "the head of the pool plays and goes to the back";
        EXPECT_TRUE(played->isVisible());
        EXPECT_EQ(played->getPosition(), at);
        EXPECT_EQ(visibleNodes(), 1) << "no other kind plays";
        if (c.nodeScale > 0) {
            EXPECT_FLOAT_EQ(played->getScale(), c.nodeScale);
        }
        if (c.pieceScale > 0) {
            // Pieces carry tags counted from 1, so tag 1 is the first thrown piece. Its scale is
            // separate from that of the node around it.
            EXPECT_FLOAT_EQ(played->getChildByTag(1)->getScale(), c.pieceScale);
        }
        if (c.speed > 0) {
            engine::ActionTimeline* timeline = timelineOf(played);
            ASSERT_NE(timeline, nullptr);
            if (timeline) {
                EXPECT_FLOAT_EQ(timeline->getTimeSpeed(), c.speed);
                EXPECT_TRUE(timeline->isPlaying());
            }
        }
        if (c.kind == ANIM_SANDWICH) {
            EXPECT_EQ(played->getChildrenCount(), 1u) << "its own crumbling layout";
        }
        // Ends the effect by hand instead of waiting out its time. Without it the next row would
        // count two visible nodes.
        m_manager->animationEnded(played);
    }
    // Striped candies, snow blocks, colour wipes, jelly and plain blockers play nothing.
    for (const char* code : {"N1H", "N4V", "N0L", "N0W", "J", "O5", "K1"}) {
        SCOPED_TRACE(code);
        m_manager->runCandyDestroyAnim(getCandyTypeFromName(code), at, 1.f);
        EXPECT_EQ(visibleNodes(), 0);
    }
    // Types outside the table, zero and a number as large as 500, must be ignored without showing
    // a node.
    m_manager->runCandyDestroyAnim(0, at, 1.f);
    m_manager->runCandyDestroyAnim(500, at, 1.f);
    EXPECT_EQ(visibleNodes(), 0);
}

TEST_F(AnimationManagerTest, BurstsTakeTheColourOfTheirCandy) {
    m_manager->runCandyDestroyAnim(pt::N5, Vec2::ZERO, 1.f);
    // The node just played is the last of its pool.
    Node* node = m_manager->pool(ANIM_DESTROY_CANDY).back().get();
    auto* circle = dynamic_cast<Sprite*>(node->getChildByName("circle"));
    auto* piece = dynamic_cast<Sprite*>(node->getChildByName("piece4"));
    ASSERT_TRUE(circle && piece);
    // Only the end of the texture key is compared, since the part before it depends on where the
    // resources are found.
    EXPECT_TRUE(circle->getTexture()->getKey().ends_with("img_res/effect/destroy_candy/blueCircle.png")) << circle->getTexture()->getKey();
    EXPECT_TRUE(piece->getTexture()->getKey().ends_with("img_res/effect/destroy_candy/bluePiece.png")) << piece->getTexture()->getKey();
}

// Plays far more effects than the pools have nodes, so nodes are taken again while their last
// effect still runs. Afterwards the node and child counts must be unchanged and everything hidden,
// which shows that nothing was added or left behind.
TEST_F(AnimationManagerTest, PoolsKeepTheirNodesAndHideEveryOneWhenItsEffectIsOver) {
    EXPECT_EQ(AnimationManager::totalPoolSize(), 140);
    EXPECT_EQ(m_manager->poolNodeCount(), 140);
    // Kept for the comparison after the loop: 140 pool nodes and one dimming layer.
    const std::size_t children = m_manager->getChildrenCount();
    EXPECT_EQ(children, 141u) << "the pools and the dimming layer";
    EXPECT_FALSE(m_manager->dimmingLayer()->isVisible());
    EXPECT_EQ(visibleNodes(), 0);

    // One type of each family, a thousand times, sixteen plays a frame.
    const char* codes[] = {"N2", "N2B", "O2.3", "O1", "B2", "YARN", "YARN.1", "O4", "O8.H1.B1", "CH", "L1", "FOAM", "BK2"};
    for (int round = 0; round < 1000; ++round) {
        for (const char* code : codes) m_manager->runCandyDestroyAnim(getCandyTypeFromName(code), Vec2(64, 64), 1.f);
        m_manager->runAnimRow(Vec2(64, 64), Vec2(64, 64), Vec2(1088, 64), pt::N2);
        frames(1);
    }
    // Four seconds without new plays let the effects started in the last round run out.
    frames(4 * 60);
    EXPECT_EQ(m_manager->poolNodeCount(), 140);
    EXPECT_EQ(m_manager->getChildrenCount(), children);
    EXPECT_EQ(visibleNodes(), 0) << "every node hidden once its effect is over";
    // Each sandwich play puts a layout under its node, so empty nodes show that a thousand of them
    // were removed again and did not pile up.
    for (const auto& node : m_manager->pool(ANIM_SANDWICH)) EXPECT_EQ(node->getChildrenCount(), 0u);
    // A line blast takes two nodes, one per beam, so 1000 rounds give 2000. The single sandwich
    // code gives 1000.
    EXPECT_EQ(m_manager->takenCount(ANIM_DESTROY_ROW_COL), 2000);
    EXPECT_EQ(m_manager->takenCount(ANIM_SANDWICH), 1000);
}

// Unseen, effects play no timelines and throw no pieces, but every node is
// taken, shown and hidden on the same frames, and the game's generator gives
// the same numbers afterwards.
TEST_F(AnimationManagerTest, UnseenEffectsKeepTheirTimesAndTheGamesDraws) {
    // The defaulted comparison covers all three members, so one differing frame or one differing
    // random number makes two traces unequal.
    struct Trace {
        std::vector<int> shown;  // visible pool nodes, frame by frame
        int pool = 0, nextDraw = 0;
        bool operator==(const Trace&) const = default;
    };
    const char* codes[] = {"N2", "N2B", "O2.3", "O1", "B2", "YARN", "YARN.1", "O4", "O8.H1.B1", "CH", "L1", "FOAM", "BK2"};
    auto play = [&] {
        // Seeded before the manager is created, so draws made while creating it would count as
        // well.
        std::srand(3);
        Ptr<AnimationManager> manager(AnimationManager::create());
        m_scene->addChild(manager.get());
        Trace trace;
        for (int round = 0; round < 3; ++round) {
            for (const char* code : codes) manager->runCandyDestroyAnim(getCandyTypeFromName(code), Vec2(64, 64), 1.f);
            manager->runAnimRow(Vec2(64, 64), Vec2(64, 64), Vec2(1088, 64), pt::N2);
            // Fifty frames are shorter than the 120 of a candy burst, so rounds overlap: the burst
            // of round one is still visible when round three starts at frame 100.
            for (int f = 0; f < 50; ++f) {
                frames(1);
                int shown = 0;
                for (int k = 0; k < ANIMATION_TYPE_COUNT; ++k)
                    for (const auto& node : manager->pool(ANIMATION_TYPE(k))) shown += node->isVisible();
                trace.shown.push_back(shown);
            }
        }
        trace.pool = manager->poolNodeCount();
        // One draw after all effects reveals how far the generator has moved. Had the unseen run
        // drawn one number more or fewer, this value would come from another place in the
        // sequence.
        trace.nextDraw = std::rand();
        // Takes this manager out of the scene so that the second run does not advance the first
        // one's nodes along with its own.
        manager->removeFromParent();
        return trace;
    };
    const Trace seen = play();
    // Stays in force until the end of the test, so the watched run has to come before it.
    const engine::testing::Unwatched unwatched;
    const Trace unseen = play();
    EXPECT_TRUE(seen == unseen);
    EXPECT_EQ(unseen.pool, 140);
}

// The pool holds 20 candy bursts. One N1 and nineteen N2 plays use each node once, and the next
// play gets the first node back while its first effect still has 0.1 s to go.
TEST_F(AnimationManagerTest, NodesAreReusedInTurnAndAReusedNodeKeepsItsFullTime) {
    Node* first = m_manager->pool(ANIM_DESTROY_CANDY).front().get();
    m_manager->runCandyDestroyAnim(pt::N1, Vec2(64, 64), 1.f);
    for (int i = 0; i < 19; ++i) m_manager->runCandyDestroyAnim(pt::N2, Vec2(192, 64), 1.f);
    frames(114);  // 1.9 s
    EXPECT_TRUE(first->isVisible());
    m_manager->runCandyDestroyAnim(pt::N3, Vec2(320, 64), 1.f);
    EXPECT_EQ(m_manager->pool(ANIM_DESTROY_CANDY).back().get(), first) << "the 21st burst reuses the first's node";
    EXPECT_EQ(first->getPosition(), Vec2(320, 64));
    // Frame 114 + 7 = 121 is just past the first use's end at frame 120. An end still pending from
    // that use would hide the node here.
    frames(7);  // 2.0 s after the first use
    EXPECT_TRUE(first->isVisible()) << "the first use's end must not hide the second";
    // 7 + 112 = 119 frames after the second use the node must still show, and the one frame that
    // follows completes the 120.
    frames(120 - 7 - 1);
    EXPECT_TRUE(first->isVisible());
    frames(1);
    EXPECT_FALSE(first->isVisible()) << "2 s after the second use";
}

TEST_F(AnimationManagerTest, TheSandwichLayoutGoesAwayAfterItsLastFrame) {
    m_manager->runCandyDestroyAnim(getCandyTypeFromName("O2.2"), Vec2(64, 64), 1.f);
    Node* node = m_manager->pool(ANIM_SANDWICH).back().get();
    ASSERT_EQ(node->getChildrenCount(), 1u);
    EXPECT_FLOAT_EQ(node->getChildren()[0]->getScale(), 2.1f);
    // A second copy of the timeline is loaded only for its length, so the test follows the layout
    // file instead of a fixed number of frames.
    Ptr<engine::ActionTimeline> timeline(engine::CSLoader::createTimeline("animations/sandwitch_del.csb"));
    ASSERT_TRUE(timeline);
    const int lastFrame = timeline->getDuration();
    ASSERT_GT(lastFrame, 0);
    // Checks two frames before the last one and, after four more, two frames beyond it, which
    // leaves a little room around the exact frame of removal.
    frames(lastFrame - 2);
    EXPECT_EQ(node->getChildrenCount(), 1u);
    frames(4);
    EXPECT_EQ(node->getChildrenCount(), 0u);
    EXPECT_FALSE(node->isVisible());
}

// In the edge cases one end equals the centre and gives no direction, so that beam must point at
// the mirror image of the other end. For the row at x = 64 this is 2 * 64 - 1088 = -960, and for
// the column at y = 1088 it is 2 * 1088 - 64 = 2112.
TEST_F(AnimationManagerTest, LineBlastBeamsLieAlongTheirLineAndAnEdgeBlastIsMirrored) {
    struct Case {
        const char* what;
        Vec2 centre, endA, endB;
        Vec2 expectedA, expectedB;  // where the beams point (the ends, mirrored)
    };
    const Case cases[] = {
        {"row", {576, 576}, {64, 576}, {1088, 576}, {64, 576}, {1088, 576}},
        {"column", {576, 576}, {576, 64}, {576, 1088}, {576, 64}, {576, 1088}},
        {"row at the left edge", {64, 320}, {64, 320}, {1088, 320}, {-960, 320}, {1088, 320}},
        {"column at the top edge", {448, 1088}, {448, 64}, {448, 1088}, {448, 64}, {448, 2112}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_manager->runAnimRow(c.centre, c.endA, c.endB, getCandyTypeFromName("N3H"));
        const auto& pool = m_manager->pool(ANIM_DESTROY_ROW_COL);
        // The blast takes its nodes in order, the beam towards endA first, so the last two of the
        // pool are A and B.
        Node* a = pool[pool.size() - 2].get();
        Node* b = pool.back().get();
        EXPECT_FLOAT_EQ(a->getRotation(), watchAngle(c.centre, c.expectedA) + 90.f);
        EXPECT_FLOAT_EQ(b->getRotation(), watchAngle(c.centre, c.expectedB) + 90.f);
        frames(10);  // the beams have grown to their full length
        // Both ends of a row share their y. The flag picks which coordinate runs along the line
        // and which across it.
        const bool row = c.endA.y == c.endB.y;
        std::vector<Vec2> tips = {beamTip(a), beamTip(b)};
        for (const Vec2& tip : tips) {
            const float across = row ? tip.y - c.centre.y : tip.x - c.centre.x;
            const float along = row ? tip.x - c.centre.x : tip.y - c.centre.y;
            EXPECT_NEAR(across, 0.f, 1.f) << "the beam stands across its line";
            // The ends of the row and column cases lie 1024 apart, so 1000 from any centre covers
            // the board nearly from edge to edge, even for a blast in a corner cell.
            EXPECT_GE(std::fabs(along), 1000.f) << "a beam reaches across the board";
        }
        // The product of the two signed distances is negative only if the tips lie on different
        // sides of the centre.
        EXPECT_LT((row ? tips[0].x - c.centre.x : tips[0].y - c.centre.y) *
                      (row ? tips[1].x - c.centre.x : tips[1].y - c.centre.y),
                  0.f)
            << "the two beams go opposite ways";
        auto* beam = dynamic_cast<Sprite*>(b->getChildByName("imgEffect"));
        ASSERT_NE(beam, nullptr);
        // The candy colour has channels from 0 to 1 and the sprite has bytes, hence the rounding
        // after multiplying by 255.
        const engine::Color4F yellow = getCandyColor(getCandyTypeFromName("N3H"));
        EXPECT_EQ(beam->getColor().r, std::lround(yellow.r * 255));
        EXPECT_EQ(beam->getColor().b, std::lround(yellow.b * 255));
        // With ONE for both factors the beam's colour is added to what lies behind it.
        EXPECT_EQ(beam->getBlendFunc(), (engine::BlendFunc{engine::BlendFunc::ONE, engine::BlendFunc::ONE}));
        auto* spark = dynamic_cast<Sprite*>(b->getChildByName("imgPiece10"));
        ASSERT_NE(spark, nullptr);
        EXPECT_TRUE(spark->getTexture()->getKey().ends_with("img_res/effect/create_candy/yellow_create_back1.png")) << spark->getTexture()->getKey();
        // With the ten frames above this makes 130, enough for both beams to be hidden before the
        // next case plays.
        frames(120);
        EXPECT_FALSE(a->isVisible() || b->isVisible());
    }
}

// Works out the expected curve by drawing from the same seed in the same order as the manager: the
// turn, the angle, then four stretch factors. A changed order or an extra draw in the manager
// breaks the expected numbers.
TEST_F(AnimationManagerTest, ThrownPiecesFollowTheirSeededCurveAndEndBelowFaded) {
    // The indexes cover both sides of the change in turning direction between 5 and 6, and the
    // wrap of index % 5, where 4 is the last sector and 5 is back in the first.
    for (int index : {0, 4, 5, 6, 11}) {
        SCOPED_TRACE(index);
        const unsigned seed = 40 + index;
        std::srand(seed);
        const int turn = std::rand() % 360;
        // Index 0 gives 185 to 214 degrees and index 4 gives 305 to 334. The sine is negative over
        // the whole span, so multiplying it by -480 puts the first control point above the start.
        const float theta = float(std::rand() % 30 + (index % 5) * 30 + 185) * 3.14159265f / 180.f;
        float k[4];
        // Each factor is 7 to 13, which after the division by 10 stretches a distance by 0.7 to
        // 1.3.
        for (float& f : k) f = float(std::rand() % 7 + 7);
        const Vec2 p1(std::cos(theta) * 225.f * k[0] / 10.f, std::sin(theta) * -480.f * k[1] / 10.f);
        const Vec2 p2(std::cos(theta) * 450.f * k[2] / 10.f, -1000.f);
        const Vec2 p3(std::cos(theta) * 450.f * k[3] / 10.f, -1000.f);

        auto* piece = dynamic_cast<Sprite*>(m_manager->pool(ANIM_ICE_PIECES).front()->getChildByTag(index + 1));
        ASSERT_NE(piece, nullptr);
        // Position and opacity are spoiled on purpose, so the checks after the throw prove that it
        // resets them.
        piece->setPosition(Vec2(30, 30));
        piece->setOpacity(20);
        // Seeded again right before the throw, because the draws above have moved the generator
        // on.
        std::srand(seed);
        m_manager->runAnimCommonExplode(piece, index);
        EXPECT_FLOAT_EQ(piece->getRotation(), float(turn));
        EXPECT_EQ(piece->getOpacity(), 255);
        EXPECT_EQ(piece->getPosition(), Vec2::ZERO);
        frames(12);
        // After 0.2 s the piece has turned 30 degrees, down for indexes 0, 4 and 5 and up for 6
        // and 11.
        EXPECT_NEAR(piece->getRotation(), float(turn) + (index <= 5 ? -30.f : 30.f), 0.01f);
        frames(48);  // halfway along the 2 s curve
        // A cubic Bezier curve at its middle weighs its points 1/8, 3/8, 3/8 and 1/8. The start is
        // the origin and drops out.
        const Vec2 half = p1 * 0.375f + p2 * 0.375f + p3 * 0.125f;
        EXPECT_NEAR(piece->getPositionX(), half.x, 0.5f);
        EXPECT_NEAR(piece->getPositionY(), half.y, 0.5f);
        EXPECT_EQ(piece->getOpacity(), 0) << "faded out from 0.6 s to 1.0 s";
        EXPECT_GT(p1.y, 0.f) << "the pieces burst upwards first";
        frames(60);
        EXPECT_NEAR(piece->getPositionX(), p3.x, 0.01f);
        EXPECT_FLOAT_EQ(piece->getPositionY(), -1000.f);
        // Five frames past the end show that the piece stays where it landed and is not moved on
        // or put back.
        frames(5);
        EXPECT_FLOAT_EQ(piece->getPositionY(), -1000.f) << "the flight is over";
    }
    // A sprite that is no piece of the manager's is not thrown.
    Ptr<Sprite> stranger(Sprite::create());
    // A position other than the origin is needed here, since a throw would begin by setting the
    // sprite to zero.
    stranger->setPosition(Vec2(5, 5));
    m_manager->runAnimCommonExplode(stranger.get(), 0);
    EXPECT_EQ(stranger->getPosition(), Vec2(5, 5));
}

}  // namespace
