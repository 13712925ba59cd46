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

TEST_F(LabelTest, AFontFileNotInTheTreeIsAskedForByItsName) {
    struct Case {
        const char* file;
        const char* asked;
    };
    const Case cases[] = {{"fonts/Marker Felt.ttf", "Marker Felt"}, {"arial.ttf", "arial"}, {"Sans", "Sans"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(Label::createWithTTF("x", c.file, 10.f)->getSystemFontName(), c.asked);
    }
}

TEST_F(LabelTest, WithoutARasteriserTheSizeIsEstimated) {
    director()->setFontRasterizer(nullptr);
    Label* label = Label::createWithSystemFont("1234", "", 10.f);
    EXPECT_EQ(label->getContentSize(), Size(22.f, 12.f));
}

}  // namespace
}  // namespace engine
