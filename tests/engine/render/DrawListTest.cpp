/*
 * Feeds quads and triangles straight into a DrawList and checks the commands, indices, clips and
 * texture references that come out. Each test builds its own list, so no state passes between
 * them.
 */
#include <gtest/gtest.h>

#include "engine/render/DrawList.h"
#include "../support/FakeBackends.h"

namespace engine {
namespace {

Vertex at(float x, float y) { return Vertex{{x, y}, Color4B(255, 255, 255, 255), {0.f, 0.f}}; }

TEST(DrawList, QuadsOfOneStateShareACommandAndIndexTheirOwnVertices) {
    DrawList list;
    Ptr<Texture> a = test::fakeTexture(4, 4, "a");
    Ptr<Texture> b = test::fakeTexture(4, 4, "b");
    const Vertex q[4] = {at(0, 0), at(1, 0), at(1, 1), at(0, 1)};
    list.addQuad(a.get(), q, BlendFunc::ALPHA_NON_PREMULTIPLIED);
    list.addQuad(a.get(), q, BlendFunc::ALPHA_NON_PREMULTIPLIED);
    list.addQuad(a.get(), q, BlendFunc::ADDITIVE);
    list.addQuad(b.get(), q, BlendFunc::ADDITIVE);
    // Four quads give three commands: the first two match in texture and blend, the third changes
    // the blend and the fourth the texture.
    ASSERT_EQ(list.commands().size(), 3u);
    EXPECT_EQ(list.commands()[0].indexCount, 12u);
    EXPECT_EQ(list.commands()[1].firstIndex, 12u);
    // A quad adds 4 vertices and 6 indices, so indices 6 to 11 are the second quad's and must
    // point at vertices 4 to 7.
    EXPECT_EQ(list.indices()[6], 4u);  // second quad's first vertex
    EXPECT_EQ(list.indices()[11], 7u);
}

TEST(DrawList, NestedClipsIntersectAndPopBack) {
    DrawList list;
    const Vertex q[4] = {at(0, 0), at(1, 0), at(1, 1), at(0, 1)};
    list.pushClip(Rect(0, 0, 100, 100));
    list.pushClip(Rect(50, 80, 100, 100));
    list.addQuad(nullptr, q, BlendFunc::ALPHA_NON_PREMULTIPLIED);
    list.popClip();
    list.addQuad(nullptr, q, BlendFunc::ALPHA_NON_PREMULTIPLIED);
    list.popClip();
    list.addQuad(nullptr, q, BlendFunc::ALPHA_NON_PREMULTIPLIED);
    list.popClip();  // one pop too many is ignored
    ASSERT_EQ(list.clipCount(), 2u);
    // x runs 50 to 100 and y 80 to 100 where both rectangles overlap, hence 50 by 20.
    EXPECT_EQ(list.clipRects(1)[0], Rect(50, 80, 50, 20));
    ASSERT_EQ(list.commands().size(), 3u);
    // A command keeps the index of the clip in force when its quad was added, -1 for none; popping
    // returns to clip 0 without storing a third.
    EXPECT_EQ(list.commands()[0].clip, 1);
    EXPECT_EQ(list.commands()[1].clip, 0);
    EXPECT_EQ(list.commands()[2].clip, -1);
}

TEST(DrawList, TrianglesNeverIndexPastTheirOwnVertices) {
    DrawList list;
    const Vertex tri[3] = {at(0, 0), at(1, 0), at(0, 1)};
    const Vertex quad[4] = {tri[0], tri[1], tri[2], tri[0]};
    list.addQuad(nullptr, quad, BlendFunc::ALPHA_NON_PREMULTIPLIED);
    const uint32_t indices[] = {0, 1, 2, 0, 2, 99, 1};  // one bad index, one stray
    list.addTriangles(nullptr, tri, 3, indices, 7, BlendFunc::ALPHA_NON_PREMULTIPLIED);
    ASSERT_EQ(list.indices().size(), 12u);  // 6 of the quad + 6 (the stray dropped)
    for (std::size_t i = 6; i < 12; ++i) {
        // The quad took vertices 0 to 3, so the triangles own 4 to 6, and even the bad index 99
        // must land there.
        EXPECT_GE(list.indices()[i], 4u);
        EXPECT_LT(list.indices()[i], 7u);
    }
}

TEST(DrawList, KeepsDrawnTexturesAliveUntilCleared) {
    DrawList list;
    Ptr<Texture> t = test::fakeTexture(2, 2);
    const Vertex q[4] = {at(0, 0), at(1, 0), at(1, 1), at(0, 1)};
    list.addQuad(t.get(), q, BlendFunc::ALPHA_NON_PREMULTIPLIED);
    // One reference is held by t and the other by the list until clear().
    EXPECT_EQ(t->getReferenceCount(), 2u);
    list.clear();
    EXPECT_EQ(t->getReferenceCount(), 1u);
}

}  // namespace
}  // namespace engine
