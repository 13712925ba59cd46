/*
 * Draws a radial progress arc into a bare draw list and checks the resulting vertices, then drives
 * its percentage with actions. The fixture makes a timer over a 100x50 texture without pixels, and
 * drawn() returns its geometry in node space, so the geometry tests need no scene. The action
 * tests add their timer to m_scene and step whole frames, since actions advance with the director.
 * The timer keeps percentage, midpoint and direction between draws, so a test that changes one
 * must put it back before relying on the default.
 */
#include "engine/ui/ProgressTimer.h"

#include "engine/actions/Actions.h"
#include "engine/render/DrawList.h"
#include "tests/engine/layout/LayoutTestSupport.h"

namespace engine {
namespace {

class ProgressTimerTest : public testing::LayoutTest {
protected:
    void SetUp() override {
        LayoutTest::SetUp();
        m_texture = makeRef<Texture>(100, 50, nullptr, "arc");
        m_timer = ProgressTimer::create(Sprite::createWithTexture(m_texture.get()));
        // A fatal failure in set-up keeps the test body from running, so the tests may use m_timer
        // unchecked.
        ASSERT_NE(m_timer.get(), nullptr);
        m_timer->setType(ProgressTimer::Type::RADIAL);
    }

    // Draws the timer in its own node space (pixels = node units, no flip).
    DrawList drawn() {
        DrawList list;
        DrawContext context;
        context.color = Color4B(255, 255, 255, 255);
        m_timer->draw(list, context);
        return list;
    }

    Ptr<Texture> m_texture;
    Ptr<ProgressTimer> m_timer;
};

// The fan starts at the centre (50, 25), goes straight up to (50, 50), then clockwise. At 25% it
// adds the corner (100, 50) and ends at (100, 25), which makes 4 vertices. Texture v runs down, so
// node y 0 becomes v 1.
TEST_F(ProgressTimerTest, FanGeometryAtKeyPercentages) {
    EXPECT_EQ(m_timer->getContentSize(), Size(100, 50));
    const struct {
        float percent;
        size_t vertices;  // centre + boundary points
        Vec2 last;        // node space
        Vec2 lastTex;     // texture space, v down
    } cases[] = {
        {0.f, 0, {}, {}},
        {25.f, 4, {100, 25}, {1, 0.5f}},
        {50.f, 5, {50, 0}, {0.5f, 1}},
        {100.f, 7, {50, 50}, {0.5f, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.percent);
        m_timer->setPercentage(c.percent);
        const DrawList list = drawn();
        ASSERT_EQ(list.vertices().size(), c.vertices);
        if (c.vertices == 0) {
            EXPECT_TRUE(list.commands().empty());
            continue;
        }
        ASSERT_EQ(list.commands().size(), 1u);
        EXPECT_EQ(list.commands()[0].texture, m_texture.get());
        // Triangles share the centre, so n vertices give n - 2 of them: 7 vertices make 5
        // triangles and 15 indices.
        EXPECT_EQ(list.commands()[0].indexCount, (c.vertices - 2) * 3);
        EXPECT_EQ(list.vertices()[0].position, Vec2(50, 25));  // the centre
        EXPECT_NEAR(list.vertices().back().position.x, c.last.x, 1e-3f);
        EXPECT_NEAR(list.vertices().back().position.y, c.last.y, 1e-3f);
        EXPECT_NEAR(list.vertices().back().texCoord.x, c.lastTex.x, 1e-4f);
        EXPECT_NEAR(list.vertices().back().texCoord.y, c.lastTex.y, 1e-4f);
    }
}

TEST_F(ProgressTimerTest, MidpointAndReverseMoveTheSweep) {
    m_timer->setMidpoint(Vec2(0.25f, 0.5f));
    m_timer->setPercentage(50.f);
    DrawList list = drawn();
    EXPECT_EQ(list.vertices()[0].position, Vec2(25, 25));
    EXPECT_NEAR(list.vertices().back().position.x, 25.f, 1e-3f);
    EXPECT_NEAR(list.vertices().back().position.y, 0.f, 1e-3f);

    // Back to the middle first, or the reversed quarter would still start above x = 25.
    m_timer->setMidpoint(Vec2(0.5f, 0.5f));
    m_timer->setReverseDirection(true);
    m_timer->setPercentage(25.f);
    list = drawn();
    EXPECT_NEAR(list.vertices().back().position.x, 0.f, 1e-3f);  // 9 o'clock
    EXPECT_NEAR(list.vertices().back().position.y, 25.f, 1e-3f);
}

TEST_F(ProgressTimerTest, PercentageIsClamped) {
    m_timer->setPercentage(140.f);
    EXPECT_EQ(m_timer->getPercentage(), 100.f);
    m_timer->setPercentage(-3.f);
    EXPECT_EQ(m_timer->getPercentage(), 0.f);
}

// At 1/60 s a frame, 0.1 s takes 6 frames: after 3 the value is still under way, after 6 it must
// equal the target without rounding error. The second action lasts 30 frames, and its first takes
// off about 3.3, hence the window of 90 to 100.
TEST_F(ProgressTimerTest, ProgressActionsEndOnTheirExactValue) {
    m_scene->addChild(m_timer.get());
    m_timer->setPercentage(10.f);
    m_timer->runAction(ProgressTo::create(0.1f, 40.f));
    frames(3);
    EXPECT_GT(m_timer->getPercentage(), 10.f);
    EXPECT_LT(m_timer->getPercentage(), 40.f);
    frames(3);
    EXPECT_EQ(m_timer->getPercentage(), 40.f);

    m_timer->runAction(ProgressFromTo::create(0.5f, 100.f, 0.f));
    frames(1);
    EXPECT_LT(m_timer->getPercentage(), 100.f);
    EXPECT_GT(m_timer->getPercentage(), 90.f);
    frames(30);
    EXPECT_EQ(m_timer->getPercentage(), 0.f);
    EXPECT_EQ(m_timer->getNumberOfRunningActions(), 0u);
}

TEST_F(ProgressTimerTest, AMissingPictureGivesATimerThatDrawsNothing) {
    // Sprite::create of a missing file is null; the arc must still be usable.
    Ptr<ProgressTimer> timer = ProgressTimer::create(Sprite::create("no/such/arc.png"));
    ASSERT_NE(timer.get(), nullptr);
    timer->setPercentage(60.f);
    timer->runAction(ProgressTo::create(0.1f, 80.f));
    m_scene->addChild(timer.get());
    frames(10);
    EXPECT_EQ(timer->getPercentage(), 80.f);
    DrawList list;
    // At 80% a timer with a picture would have a fan to draw, so the empty list comes from the
    // missing picture.
    timer->draw(list, DrawContext{});
    EXPECT_TRUE(list.commands().empty());
}

}  // namespace
}  // namespace engine
