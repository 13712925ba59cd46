#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/render/DrawList.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "../support/EngineFixture.h"
#include "../support/FakeBackends.h"

namespace engine {
namespace {

using test::EngineFixture;

class DrawListBuild : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        director()->setRenderer(&renderer);
        director()->setFrameSize(1024, 576);
        director()->setDesignResolutionSize(1024.f, 576.f, ResolutionPolicy::FIXED_HEIGHT);
        scene = runScene();
    }
    // The picture's tag is stored in the texture's key, read back per command.
    Sprite* sprite(const std::string& key, int w = 10, int h = 10) {
        textures.push_back(test::fakeTexture(w, h, key));
        return Sprite::createWithTexture(textures.back());
    }
    std::vector<std::string> paintedKeys() {
        step();
        std::vector<std::string> keys;
        for (const DrawCommand& c : director()->getDrawList().commands())
            for (uint32_t i = 0; i < c.indexCount / 6; ++i) keys.push_back(c.texture ? c.texture->getKey() : "solid");
        return keys;
    }

    test::RecordingRenderer renderer;
    std::vector<Ptr<Texture>> textures;
    Scene* scene = nullptr;
};

TEST_F(DrawListBuild, PaintsInLocalZThenGlobalZOrder) {
    Sprite* a = sprite("a");
    Sprite* b = sprite("b");
    Sprite* c = sprite("c");
    Sprite* under = sprite("under");
    scene->addChild(a, 2);
    scene->addChild(b, 1);
    b->addChild(c);
    b->addChild(under, -1);
    EXPECT_EQ(paintedKeys(), (std::vector<std::string>{"under", "b", "c", "a"}));
    c->setGlobalZOrder(1.f);  // above everything with global z 0
    under->setGlobalZOrder(-1.f);
    EXPECT_EQ(paintedKeys(), (std::vector<std::string>{"under", "b", "a", "c"}));
}

TEST_F(DrawListBuild, VerticesCarryTheFullTransformInFramePixels) {
    // Frame 512x288 with design 1024x576: half a pixel per design unit, y down.
    director()->setFrameSize(512, 288);
    Node* holder = Node::create();
    holder->setPosition(100.f, 100.f);
    holder->setScale(2.f);
    holder->setRotation(90.f);
    scene->addChild(holder);
    Sprite* s = sprite("s", 20, 10);
    s->setAnchorPoint(Vec2(0.f, 0.f));
    holder->addChild(s);
    step();
    const DrawList& list = director()->getDrawList();
    ASSERT_EQ(list.vertices().size(), 4u);
    struct Case {
        int corner;
        Vec2 pixels;
    };
    // Design: bottom-left (100,100); right edge 20*2 turned clockwise → -y;
    // top edge 10*2 turned → +x. Pixels: x/2, (576 - y)/2.
    const Case cases[] = {{0, {50.f, 238.f}}, {1, {50.f, 258.f}}, {2, {60.f, 258.f}}, {3, {60.f, 238.f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.corner);
        EXPECT_NEAR(list.vertices()[std::size_t(c.corner)].position.x, c.pixels.x, 1e-3f);
        EXPECT_NEAR(list.vertices()[std::size_t(c.corner)].position.y, c.pixels.y, 1e-3f);
    }
    EXPECT_EQ(list.vertices()[0].texCoord, Vec2(0.f, 1.f));  // bottom-left of the picture
}

TEST_F(DrawListBuild, OpacityAndTintFoldIntoVertexColours) {
    Node* parent = Node::create();
    parent->setOpacity(128);
    parent->setColor(Color3B{255, 128, 0});
    scene->addChild(parent);
    Sprite* s = sprite("s");
    s->setOpacity(128);
    s->setBlendFunc(BlendFunc::ADDITIVE);
    parent->addChild(s);
    step();
    const DrawList& list = director()->getDrawList();
    ASSERT_EQ(list.commands().size(), 1u);
    EXPECT_EQ(list.commands()[0].blend, BlendFunc::ADDITIVE);
    EXPECT_EQ(list.vertices()[0].color, (Color4B{255, 128, 0, 64}));
}

TEST_F(DrawListBuild, InvisibleSubtreesAreSkippedAndClipsNest) {
    Node* hidden = Node::create();
    hidden->setVisible(false);
    hidden->addChild(sprite("hidden"));
    scene->addChild(hidden);
    Node* clipper = Node::create();
    clipper->setContentSize(Size(100.f, 50.f));
    clipper->setClippingToBounds(true);
    clipper->addChild(sprite("inside"));
    scene->addChild(clipper);
    scene->addChild(sprite("after"));
    EXPECT_EQ(paintedKeys(), (std::vector<std::string>{"inside", "after"}));
    const DrawList& list = director()->getDrawList();
    ASSERT_EQ(list.clipCount(), 1u);
    EXPECT_EQ(list.clipRects(0)[0], Rect(0.f, 526.f, 100.f, 50.f));  // y down
    EXPECT_EQ(list.commands()[0].clip, 0);
    EXPECT_EQ(list.commands()[1].clip, -1);
}

TEST_F(DrawListBuild, SimulationOnlyRunsBuildNoDrawList) {
    scene->addChild(sprite("s"));
    director()->setRenderer(nullptr);
    step();
    EXPECT_TRUE(director()->getDrawList().commands().empty());
}

TEST_F(DrawListBuild, UnchangedFrameNeedsNoRedraw) {
    Sprite* s = sprite("s");
    scene->addChild(s);
    step();
    EXPECT_TRUE(director()->needsRedraw());
    step();
    EXPECT_FALSE(director()->needsRedraw());
    s->setPositionX(3.f);
    step();
    EXPECT_TRUE(director()->needsRedraw());
    // Writing the same values again (as a timeline does every frame) is no change.
    s->setPosition(3.f, 0.f);
    s->setTextureRect(s->getTextureRect());
    s->setTexture(s->getTexture());
    s->setOpacity(255);
    s->setCascadeOpacityEnabled(true);
    step();
    EXPECT_FALSE(director()->needsRedraw());
    EXPECT_EQ(director()->getDrawList().commands().size(), 1u);  // kept for the host
}

// A hidden node draws nothing, so a blink or a move on it (a highlight kept
// ready off screen) is no change; showing it redraws with what it holds then.
TEST_F(DrawListBuild, ChangesToAHiddenNodeNeedNoRedrawUntilShown) {
    Sprite* s = sprite("s");
    s->setVisible(false);
    scene->addChild(s);
    s->runAction(RepeatForever::create(Sequence::create(FadeOut::create(0.5f), FadeIn::create(0.5f))));
    step();
    int redrawn = 0;
    for (int frame = 0; frame < 40; ++frame) {
        step();
        if (director()->needsRedraw()) ++redrawn;
    }
    s->setPosition(5.f, 6.f);
    s->setScale(2.f);
    s->setColor(Color3B(1, 2, 3));
    s->setGlobalZOrder(4.f);
    step();
    if (director()->needsRedraw()) ++redrawn;
    EXPECT_EQ(redrawn, 0);
    EXPECT_TRUE(paintedKeys().empty());

    s->stopAllActions();
    s->setOpacity(77);
    s->setVisible(true);
    step();
    EXPECT_TRUE(director()->needsRedraw());
    const DrawList& list = director()->getDrawList();
    ASSERT_FALSE(list.vertices().empty());
    EXPECT_EQ(list.vertices()[0].color, Color4B(1, 2, 3, 77));
    s->setOpacity(80);
    step();
    EXPECT_TRUE(director()->needsRedraw()) << "a shown node's change redraws";
}

TEST_F(DrawListBuild, SolidShapesAndLayersDrawUntextured) {
    LayerColor* layer = LayerColor::create(Color4B(10, 20, 30, 255), 50.f, 50.f);
    scene->addChild(layer);
    DrawNode* lines = DrawNode::create();
    lines->drawSegment(Vec2(0.f, 0.f), Vec2(10.f, 0.f), 2.f, Color4F{1.f, 0.f, 0.f, 0.5f});
    scene->addChild(lines);
    step();
    const DrawList& list = director()->getDrawList();
    ASSERT_EQ(list.commands().size(), 1u);  // same state: batched
    EXPECT_EQ(list.commands()[0].texture, nullptr);
    EXPECT_EQ(list.commands()[0].indexCount, 12u);
    EXPECT_EQ(list.vertices()[4].color, (Color4B{255, 0, 0, 128}));
    EXPECT_NEAR(list.vertices()[4].position.y, 578.f, 1e-3f);  // band 2 units below the line
}

// Pieces of a board share the board's region: the region follows the parent
// (here scaled by 2 and moved), not the pieces, and siblings between them that
// are not clipped do not split it into several clips.
TEST_F(DrawListBuild, SiblingsSharingAClipRegionShareOneClipInTheParentsSpace) {
    Node* board = Node::create();
    board->setPosition(Vec2(100.f, 50.f));
    board->setScale(2.f);
    scene->addChild(board);
    Ptr<ClipRegion> cells = ClipRegion::create({Rect(0.f, 0.f, 20.f, 10.f), Rect(0.f, 10.f, 10.f, 10.f)});
    for (const char* key : {"piece1", "frame", "piece2"}) {
        Sprite* s = sprite(key);
        s->setPosition(Vec2(30.f, 30.f));  // wherever a piece moves, the clip stays
        if (key[0] == 'p') s->setClipRegion(cells);
        board->addChild(s);
    }
    EXPECT_EQ(paintedKeys(), (std::vector<std::string>{"piece1", "frame", "piece2"}));
    const DrawList& list = director()->getDrawList();
    ASSERT_EQ(list.clipCount(), 1u);
    ASSERT_EQ(list.clipRects(0).size(), 2u);
    EXPECT_EQ(list.clipRects(0)[0], Rect(100.f, 576.f - 50.f - 20.f, 40.f, 20.f));  // y down
    EXPECT_EQ(list.clipRects(0)[1], Rect(100.f, 576.f - 50.f - 40.f, 20.f, 20.f));
    ASSERT_EQ(list.commands().size(), 3u);
    EXPECT_EQ(list.commands()[0].clip, 0);
    EXPECT_EQ(list.commands()[1].clip, -1);
    EXPECT_EQ(list.commands()[2].clip, 0);
}

// The cells of a grid become rows' runs merged with the same run below; holes
// stay outside and no two rectangles overlap.
TEST(ClipRegionCells, RunsOfCellsMergeDownwards) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;  // row 0 first, '#' a cell
        std::vector<Rect> expected;     // in cells
    };
    const Case cases[] = {
        {"full", {"###", "###"}, {Rect(0, 0, 3, 2)}},
        {"hole in the middle", {"###", "#.#", "###"}, {Rect(0, 0, 3, 1), Rect(0, 1, 1, 1), Rect(2, 1, 1, 1), Rect(0, 2, 3, 1)}},
        {"columns", {"#.#", "#.#"}, {Rect(0, 0, 1, 2), Rect(2, 0, 1, 2)}},
        {"step", {"##.", "###"}, {Rect(0, 0, 2, 1), Rect(0, 1, 3, 1)}},
        {"nothing", {"...", "..."}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto rects = ClipRegion::cellRuns(3, int(c.rows.size()), 1.f, [&](int column, int row) {
            return c.rows[std::size_t(row)][std::size_t(column)] == '#';
        });
        EXPECT_EQ(rects, c.expected);
    }
}

}  // namespace
}  // namespace engine
