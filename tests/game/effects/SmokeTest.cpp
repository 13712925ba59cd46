// Trails: their own picture, how often they drop pieces and which, how long
// the pieces live, and what happens without a parent or after the end.

#include "game/effects/Smoke.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "EffectsTestSupport.h"
#include "tests/engine/support/Unwatched.h"

using engine::Node;
using engine::Ptr;
using engine::Sprite;
using engine::Vec2;

namespace {

class SmokeTest : public EffectsTest {
protected:
    // A trail of `type` at (400, 300) in a plain parent node of the scene.
    Smoke* startTrail(int type) {
        m_parent = Node::create();
        m_scene->addChild(m_parent);
        Smoke* trail = Smoke::create();
        trail->setSmokeType(type);
        trail->setPosition(Vec2(400, 300));
        m_parent->addChild(trail, 114);
        trail->smokeStart();
        return trail;
    }
    // The parent's children other than the trail, in the order they came.
    std::vector<Sprite*> pieces(const Smoke* trail) const {
        std::vector<Sprite*> out;
        for (Node* child : m_parent->getChildren())
            if (child != trail) out.push_back(dynamic_cast<Sprite*>(child));
        std::sort(out.begin(), out.end(), [](const Sprite* a, const Sprite* b) {
            return a->getOrderOfArrival() < b->getOrderOfArrival();
        });
        return out;
    }
    static bool showsPicture(const Sprite* s, const std::string& suffix) {
        return s && s->getTexture() && s->getTexture()->getKey().ends_with(suffix);
    }

    Ptr<Node> m_parent;
};

TEST_F(SmokeTest, EachTypeDropsItsPiecesAtItsInterval) {
    struct Case {
        int type;
        const char* ownPicture;  // "" = the trail draws nothing
        int piecesIn100ms;       // 0.1 s = six frames
        std::vector<int> zOrders;
        const char* piecePicture;  // of the first piece
        float maxOffset;
        float lifetime;  // seconds of the longest-living piece
    };
    const Case cases[] = {
        {0, "", 10, {10001, 10000}, "row_col_effect_piece.png", 7, 1.0f},
        {3, "", 10, {10001, 10000}, "row_col_effect_piece.png", 7, 1.0f},
        {6, "pic/effect/chocolate_drop.png", 50, {10000}, "chocolate_drop.png", 20, 0.9f},
        {9, "pic/effect/bubble_yellow.png", 2, {99}, "bubble_yellow.png", 10, 0.6f},
        {12, "pic/effect/bubble_purple.png", 2, {99}, "bubble_purple.png", 10, 0.6f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Smoke* trail = startTrail(c.type);
        if (c.ownPicture[0]) {
            EXPECT_TRUE(showsPicture(trail, c.ownPicture));
        } else {
            EXPECT_FALSE(trail->hasContent()) << "a colour trail is itself invisible";
        }
        EXPECT_EQ(trail->getChildByName("bubble") != nullptr, c.type >= 7) << "the bubble's shine";
        frames(6);
        const std::vector<Sprite*> dropped = pieces(trail);
        EXPECT_EQ(int(dropped.size()), c.piecesIn100ms);
        ASSERT_FALSE(dropped.empty());
        EXPECT_TRUE(showsPicture(dropped[0], c.piecePicture));
        for (std::size_t i = 0; i < dropped.size(); ++i) {
            ASSERT_NE(dropped[i], nullptr);
            EXPECT_EQ(dropped[i]->getLocalZOrder(), c.zOrders[i % c.zOrders.size()]);
            EXPECT_LE(std::fabs(dropped[i]->getPositionX() - 400.f), c.maxOffset);
            EXPECT_LE(std::fabs(dropped[i]->getPositionY() - 300.f), c.maxOffset);
        }
        // Ending removes the trail from its parent, which held its only
        // reference: hold it here for the check that follows.
        const Ptr<Smoke> kept(trail);
        trail->smokeEnd();
        EXPECT_EQ(kept->getParent(), nullptr);
        const std::size_t left = pieces(nullptr).size();
        EXPECT_EQ(left, dropped.size()) << "dropped pieces stay after the trail ends";
        frames(int(std::lround(c.lifetime * 60.f)) - 1);
        EXPECT_FALSE(pieces(nullptr).empty()) << "the last piece is still shrinking";
        frames(2);
        EXPECT_TRUE(pieces(nullptr).empty()) << "every piece removed itself";
        m_parent->removeFromParent();
    }
}

TEST_F(SmokeTest, ColourGlowsTakeTheirColourScaleAndBlend) {
    const float scales[6] = {2.0f, 2.0f, 0.8f, 1.5f, 2.0f, 1.5f};
    const char* names[6] = {"red", "orange", "yellow", "green", "blue", "purple"};
    for (int type = 0; type < 6; ++type) {
        SCOPED_TRACE(type);
        Smoke* trail = startTrail(type);
        frames(2);  // one tick
        const std::vector<Sprite*> dropped = pieces(trail);
        ASSERT_EQ(dropped.size(), 2u);
        Sprite* glow = dropped[1];
        EXPECT_TRUE(showsPicture(glow, std::string("colorwipe_") + names[type] + ".png"));
        EXPECT_FLOAT_EQ(glow->getScale(), scales[type]);
        EXPECT_EQ(glow->getBlendFunc(), (engine::BlendFunc{engine::BlendFunc::SRC_COLOR, engine::BlendFunc::SRC_ALPHA}));
        EXPECT_FLOAT_EQ(dropped[0]->getScale(), 1.f);
        trail->smokeEnd();
        m_parent->removeFromParent();
    }
}

TEST_F(SmokeTest, AfterTheEndOrWithoutAParentNoPieceIsDropped) {
    Smoke* trail = startTrail(6);
    frames(1);
    const std::size_t before = pieces(trail).size();
    ASSERT_GT(before, 0u);
    Ptr<Smoke> kept(trail);
    trail->smokeEnd();
    frames(3);
    EXPECT_EQ(pieces(nullptr).size(), before) << "no new pieces after the end";

    // A trail that ticks while it hangs nowhere drops nothing and does not fail.
    Ptr<Smoke> loose(Smoke::create());
    loose->setSmokeType(0);
    loose->smokeStart();
    frames(5);
    EXPECT_EQ(loose->getChildrenCount(), 0u);
    loose->smokeEnd();
}

// Unseen, a trail drops no pieces but takes from the game's generator what
// dropping them takes, so every later draw of the game is the same.
TEST_F(SmokeTest, UnseenTrailsDrawFromTheGameGeneratorAsSeenOnes) {
    for (int type : {0, 5, 6, 7, 12}) {
        SCOPED_TRACE(type);
        auto nextDrawAfterTicks = [this, type] {
            std::srand(23);
            Smoke* trail = startTrail(type);
            frames(7);
            const std::size_t dropped = pieces(trail).size();
            trail->smokeEnd();
            m_parent->removeFromParent();
            return std::make_pair(std::rand(), dropped);
        };
        const auto [seenDraw, seenPieces] = nextDrawAfterTicks();
        const engine::testing::Unwatched unwatched;
        const auto [unseenDraw, unseenPieces] = nextDrawAfterTicks();
        EXPECT_EQ(unseenDraw, seenDraw);
        EXPECT_GT(seenPieces, 0u);
        EXPECT_EQ(unseenPieces, 0u);
    }
}

TEST_F(SmokeTest, StartedTrailsCountByFamily) {
    const int colour = Smoke::startedCount(Smoke::FAMILY_COLOUR);
    const int chocolate = Smoke::startedCount(Smoke::FAMILY_CHOCOLATE);
    const int bubble = Smoke::startedCount(Smoke::FAMILY_BUBBLE);
    for (int type : {0, 5, 6, 7, 12}) startTrail(type)->smokeEnd();
    EXPECT_EQ(Smoke::startedCount(Smoke::FAMILY_COLOUR) - colour, 2);
    EXPECT_EQ(Smoke::startedCount(Smoke::FAMILY_CHOCOLATE) - chocolate, 1);
    EXPECT_EQ(Smoke::startedCount(Smoke::FAMILY_BUBBLE) - bubble, 2);
}

}  // namespace
