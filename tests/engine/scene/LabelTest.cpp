/*
 * Checks how text labels are measured, laid out, rasterised and drawn, with a fake fixed-width
 * font in place of a real one. A test builds a label, adds it to the running scene, steps the
 * director and reads the vertices from its draw list. Measuring happens at once in the label,
 * while rasterising waits for a frame drawn with a renderer, so the tests that look at vertices
 * set the recording renderer before they step. Nodes count y upwards and the vertices count it
 * downwards, hence the expected 576 minus y.
 */
#include <gtest/gtest.h>

#include "engine/scene/Label.h"
#include "../support/EngineFixture.h"
#include "../support/FakeBackends.h"

namespace engine {
namespace {

using test::EngineFixture;

class LabelTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Labels are measured as soon as they are created, so the fake font has to be in place
        // before a test body makes one.
        director()->setFontRasterizer(&fonts);
    }
    test::FixedWidthFonts fonts;
    test::RecordingRenderer renderer;
};

TEST_F(LabelTest, SimulationRunsMeasureButNeverRasterise) {
    Label* label = Label::createWithSystemFont("12345", "", 20.f);
    EXPECT_EQ(label->getContentSize(), Size(50.f, 20.f));
    runScene()->addChild(label);
    step(3);
    EXPECT_EQ(fonts.rendered, 0);
    // The new size is read with no step in between: setString measures again at once.
    label->setString("1");
    EXPECT_EQ(label->getContentSize(), Size(10.f, 20.f));
}

TEST_F(LabelTest, TextSitsInItsBoxByAlignmentAndTakesItsColour) {
    director()->setRenderer(&renderer);
    Label* label = Label::createWithSystemFont("ab", "", 20.f, Size(100.f, 40.f), TextHAlignment::RIGHT,
                                               TextVAlignment::CENTER);
    label->setAnchorPoint(Vec2::ZERO);
    label->setTextColor(Color4B(255, 0, 0, 128));
    runScene()->addChild(label);
    struct Case {
        TextHAlignment h;
        TextVAlignment v;
        Vec2 bottomLeft;  // design units
    };
    // The text is 20 by 20 in a box of 100 by 40. Right puts its left edge at 100 - 20 = 80 and
    // centre at 80 / 2 = 40; vertically, centre gives (40 - 20) / 2 = 10 and top 40 - 20 = 20.
    const Case cases[] = {{TextHAlignment::RIGHT, TextVAlignment::CENTER, {80.f, 10.f}},
                          {TextHAlignment::LEFT, TextVAlignment::TOP, {0.f, 20.f}},
                          {TextHAlignment::CENTER, TextVAlignment::BOTTOM, {40.f, 0.f}}};
    for (const Case& c : cases) {
        label->setAlignment(c.h, c.v);
        step();
        const auto& v = director()->getDrawList().vertices();
        ASSERT_EQ(v.size(), 4u);
        EXPECT_EQ(v[0].position, Vec2(c.bottomLeft.x, 576.f - c.bottomLeft.y));
        EXPECT_EQ(v[0].color, (Color4B{255, 0, 0, 128}));
    }
    EXPECT_EQ(fonts.rendered, 1);  // rasterised once, on the first drawn frame
}

TEST_F(LabelTest, LinesSplitAtNewlinesStackDownwardsEachPlacedByTheAlignment) {
    director()->setRenderer(&renderer);
    // The fake font: 10 units a character, 20 high; "" still takes a line.
    Label* label = Label::createWithSystemFont("abcd\n\nab", "", 20.f);
    label->setAnchorPoint(Vec2::ZERO);
    EXPECT_EQ(label->getContentSize(), Size(40.f, 60.f));
    runScene()->addChild(label);
    struct Case {
        TextHAlignment h;
        float firstX, lastX;  // left edges of "abcd" and "ab"
    };
    // The widest line fills the box, so only "ab" moves: it has 40 - 20 = 20 to spare, half of it
    // when centred.
    const Case cases[] = {{TextHAlignment::LEFT, 0.f, 0.f},
                          {TextHAlignment::CENTER, 0.f, 10.f},
                          {TextHAlignment::RIGHT, 0.f, 20.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.h));
        label->setAlignment(c.h, TextVAlignment::TOP);
        step();
        const auto& v = director()->getDrawList().vertices();
        ASSERT_EQ(v.size(), 8u);  // no quad for the empty line
        EXPECT_EQ(v[0].position, Vec2(c.firstX, 576.f - 40.f));  // bottom left of the top line
        EXPECT_EQ(v[2].position, Vec2(c.firstX + 40.f, 576.f - 60.f));
        EXPECT_EQ(v[4].position, Vec2(c.lastX, 576.f - 0.f));  // the last line sits on the bottom
        EXPECT_EQ(v[6].position, Vec2(c.lastX + 20.f, 576.f - 20.f));
    }
    // One for each line with text; the empty line and the changes of alignment add none.
    EXPECT_EQ(fonts.rendered, 2);

    // In a taller box the block of lines moves as one.
    label->setDimensions(40.f, 100.f);
    label->setAlignment(TextHAlignment::LEFT, TextVAlignment::CENTER);
    step();
    const auto& v = director()->getDrawList().vertices();
    ASSERT_EQ(v.size(), 8u);
    EXPECT_EQ(v[3].position, Vec2(0.f, 576.f - 80.f));  // top left of the top line
    EXPECT_EQ(v[4].position, Vec2(0.f, 576.f - 20.f));  // bottom left of the last line
}

TEST_F(LabelTest, AFontFileNotInTheTreeIsAskedForByItsName) {
    struct Case {
        const char* file;
        const char* asked;
    };
    // Folder and extension are dropped; a name with neither is passed on as it is.
    const Case cases[] = {{"fonts/Marker Felt.ttf", "Marker Felt"}, {"arial.ttf", "arial"}, {"Sans", "Sans"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(Label::createWithTTF("x", c.file, 10.f)->getSystemFontName(), c.asked);
    }
}

TEST_F(LabelTest, WithoutARasteriserTheSizeIsEstimated) {
    director()->setFontRasterizer(nullptr);
    Label* label = Label::createWithSystemFont("1234", "", 10.f);
    // The estimate is 0.55 of the font size per character and 1.2 per line: 4 * 5.5 = 22 by 12. A
    // second line doubles the height, and the longest line sets the width.
    EXPECT_EQ(label->getContentSize(), Size(22.f, 12.f));
    label->setString("12\n1234");
    EXPECT_EQ(label->getContentSize(), Size(22.f, 24.f));
}

}  // namespace
}  // namespace engine
