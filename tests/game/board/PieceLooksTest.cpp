// What a piece type shows: the layout its family adds, where it stands in the
// piece, and what it does to the picture and the piece's special form.

#include "BoardTestSupport.h"
#include "engine/layout/ActionTimeline.h"
#include "game/board/BoardMedia.h"
#include "game/catalogue/ZLayers.h"
#include "tests/engine/support/Unwatched.h"

// Both tests build boards from token grids and read the piece's child nodes directly, so they
// depend on child names, layers and scales as well as on the piece's own fields.
class PieceLooksTest : public BoardTest {};

TEST_F(PieceLooksTest, EachFamilyAddsItsLayoutAtItsLayerAndScale) {
    struct Case {
        const char* token;
        const char* node;  // the child the rules find by name; "" for any child but the picture
        int z;
        float scale;
        bool pictureShown;
        CandyAction action;
    };
    const Case cases[] = {
        {"N0W", "animSp", zorder::PIECE_ANIMATION, 2.f, false, ACTION_WIPE},
        {"N0L", "", zorder::PIECE_ANIMATION_TOP, 1.7f, true, ACTION_SNOW},
        {"BK3", "", zorder::PIECE_ANIMATION, 1.f, false, ACTION_NONE},
        {"O4", "anim", zorder::PIECE_ANIMATION, 1.f, true, ACTION_NONE},
        {"O7", "anim", zorder::PIECE_ANIMATION, 1.f, true, ACTION_NONE},
        {"SAFE0", "safe_anim", zorder::PIECE_ANIMATION, 1.f, false, ACTION_NONE},
        {"O3.2", "anim", zorder::PIECE_ANIMATION, 2.1f, false, ACTION_NONE},
        {"O6", "choco_effect", zorder::PIECE_IMAGE, 2.f, true, ACTION_NONE},
    };
    // The grid is rebuilt for each case, so a token never carries over into the next. A failed
    // ASSERT leaves the whole test and skips the remaining cases, while a failed EXPECT lets them
    // run.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.token);
        std::vector<std::string> rows = quietGrid();
        setCell(rows, 4, 4, c.token);
        start({rows});
        // A token may land in the candy layer or the blocker layer, so both are tried.
        CandyBlock* piece = candy(4, 4) ? candy(4, 4) : board().getObject(KIND_BLOCKER, 4, 4);
        ASSERT_NE(piece, nullptr);
        engine::Node* image = piece->getChildByName("image");
        ASSERT_NE(image, nullptr);
        const engine::Node* look = nullptr;
        for (engine::Node* child : piece->getChildren()) {
            // Name, layer and scale must all match on one child. For "N0L" the empty name accepts
            // any child except the picture, which then needs the top animation layer and scale
            // 1.7.
            const bool named = *c.node ? child->getName() == c.node : child != image;
            if (named && child->getLocalZOrder() == c.z && child->getScale() == c.scale) look = child;
        }
        EXPECT_NE(look, nullptr) << "no child " << c.node << " at z " << c.z << ", scale " << c.scale;
        // A picture counts as hidden when it is either invisible or fully transparent.
        EXPECT_EQ(image->isVisible() && image->getOpacity() > 0, c.pictureShown);
        EXPECT_EQ(piece->m_action, c.action);
        freshBoard();
    }
}

// Unseen, a look that loops with nobody waiting on it stands on its first
// frame in the pose it starts in; a loop whose passes are awaited still plays.
TEST_F(PieceLooksTest, UnseenIdleLoopsStandOnTheirFirstFrame) {
    // Compares exactly and in child order, so a differing number of parts also makes two poses
    // unequal.
    struct Pose {
        std::vector<std::pair<engine::Vec2, bool>> parts;  // position, shown
        bool operator==(const Pose&) const = default;
    };
    auto crowLook = [this](bool& playing) {
        std::vector<std::string> rows = quietGrid();
        setCell(rows, 4, 4, "O4");
        start({rows});
        CandyBlock* crow = board().getObject(KIND_BLOCKER, 4, 4);
        engine::Node* anim = crow ? crow->getChildByName("anim") : nullptr;
        auto* timeline = anim ? dynamic_cast<engine::ActionTimeline*>(anim->getUserObject()) : nullptr;
        Pose pose;
        // Returning here leaves `playing` untouched and the pose empty.
        if (!timeline) return pose;
        playing = timeline->isPlaying();
        EXPECT_EQ(timeline->getCurrentFrame(), timeline->getAnimationInfo("crow_idle").startIndex);
        // Positions and flags are copied, so the pose stays usable after the board is replaced.
        for (engine::Node* part : anim->getChildren()) pose.parts.emplace_back(part->getPosition(), part->isVisible());
        freshBoard();
        return pose;
    };
    // Each flag starts opposite to what is expected, so a look without a timeline cannot pass.
    bool seenPlays = false, unseenPlays = true;
    const Pose seen = crowLook(seenPlays);
    // Lives until the test ends, covering the second look and the awaited loop; the first look
    // must be taken before it.
    const engine::testing::Unwatched unwatched;
    const Pose unseen = crowLook(unseenPlays);
    // Two empty poses would compare equal.
    ASSERT_FALSE(seen.parts.empty());
    EXPECT_TRUE(seen == unseen) << "the pose it stands in is the one it starts in";
    EXPECT_TRUE(seenPlays);
    EXPECT_FALSE(unseenPlays);

    start({quietGrid()});
    engine::Ptr<engine::Node> node(BoardMedia::loadLayout("animations/crow.csb"));
    board().addChild(node.get());
    int passes = 0;
    BoardMedia::playLayout(node.get(), "animations/crow.csb", "crow_idle", true, 4.f, [&passes] { ++passes; });
    frames(120);
    EXPECT_GT(passes, 0) << "an awaited loop plays unseen";
    // The callback refers to the local counter, so the node must not stay on the board after the
    // test body returns.
    node->removeFromParent();
}
