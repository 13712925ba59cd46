/*
 * Checks which picture a widget draws and how its size follows from that picture, its text or a
 * given size. picture() puts blank images into the director's texture cache, where the widgets
 * find them by key, and drawnTexture() draws one widget alone and returns the texture it used.
 * Textures are compared by pointer, so the tests need no pixels. The cache belongs to the
 * director, so pictures must be added after the base set-up has made it fresh.
 */
#include "engine/input/EventDispatcher.h"
#include "engine/render/DrawList.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "tests/engine/layout/LayoutTestSupport.h"

namespace engine {
namespace {

// Pictures made in memory and found by their key, like files.
Texture* picture(const std::string& key, int w, int h) {
    Image image;
    image.width = w;
    image.height = h;
    // Four bytes a pixel, all 255: opaque white.
    image.rgba.assign(std::size_t(w * h * 4), 255);
    return Director::getInstance()->getTextureCache()->addImage(image, key);
}

// Looks at the first draw command only; null means that the node drew nothing. The node need not
// be in a scene.
const Texture* drawnTexture(Node& node) {
    DrawList list;
    DrawContext context;
    context.color = Color4B(255, 255, 255, 255);
    node.draw(list, context);
    return list.commands().empty() ? nullptr : list.commands()[0].texture;
}

class WidgetPictureTest : public testing::LayoutTest {
protected:
    // The three pictures have the same size, so only the texture can tell the states of a button
    // apart.
    void SetUp() override {
        LayoutTest::SetUp();
        m_normal = picture("btn/normal", 40, 20);
        m_pressed = picture("btn/pressed", 40, 20);
        m_disabled = picture("btn/disabled", 40, 20);
    }
    Texture* m_normal = nullptr;
    Texture* m_pressed = nullptr;
    Texture* m_disabled = nullptr;
};

// No frame runs between the touches and the checks: the picture must change while the touch is
// being dispatched. The button has to be in the scene for the dispatcher to reach it.
TEST_F(WidgetPictureTest, ButtonShowsThePictureOfItsState) {
    Ptr<ui::Button> button = ui::Button::create("btn/normal", "btn/pressed", "btn/disabled");
    button->setPosition(Vec2(100, 100));
    m_scene->addChild(button.get());
    EXPECT_EQ(button->getContentSize(), Size(40, 20));
    EXPECT_EQ(drawnTexture(*button), m_normal);

    auto* events = Director::getInstance()->getEventDispatcher();
    const Vec2 centre = Director::getInstance()->convertDesignToFramePixels({100, 100});
    events->dispatchTouchBegan(1, centre);
    EXPECT_EQ(drawnTexture(*button), m_pressed);
    events->dispatchTouchEnded(1, centre);
    EXPECT_EQ(drawnTexture(*button), m_normal);

    button->setEnabled(false);
    EXPECT_EQ(drawnTexture(*button), m_disabled);

    // Without pressed and disabled pictures the normal one stands in.
    button->loadTextures("btn/normal", "", "");
    EXPECT_EQ(drawnTexture(*button), m_normal);
}

TEST_F(WidgetPictureTest, ButtonPictureStretchesOverAGivenSize) {
    Ptr<ui::Button> button = ui::Button::create("btn/normal");
    button->setContentSize(Size(80, 60));
    DrawList list;
    DrawContext context;
    button->draw(list, context);
    // Four vertices are a single quad: the whole picture is stretched from 40x20 to 80x60.
    ASSERT_EQ(list.vertices().size(), 4u);
    EXPECT_EQ(list.vertices()[2].position, Vec2(80, 60));  // top-right corner
    button->loadTextureNormal("btn/pressed");
    EXPECT_EQ(button->getContentSize(), Size(80, 60));  // a given size stays
}

// Without a given size the view takes that of each picture it loads, here from 40x20 to 90x30.
TEST_F(WidgetPictureTest, ImageViewChangesItsPicture) {
    Texture* wide = picture("img/wide", 90, 30);
    Ptr<ui::ImageView> image = ui::ImageView::create("btn/normal");
    EXPECT_EQ(drawnTexture(*image), m_normal);
    EXPECT_EQ(image->getContentSize(), Size(40, 20));
    image->loadTexture("img/wide");
    EXPECT_EQ(drawnTexture(*image), wide);
    EXPECT_EQ(image->getContentSize(), Size(90, 30));
    EXPECT_EQ(image->getTexturePath(), "img/wide");

    // A missing picture draws nothing, keeps the size, logs once.
    image->loadTexture("img/none.png");
    // The second load of the same missing key must not add another log line.
    image->loadTexture("img/none.png");
    EXPECT_EQ(drawnTexture(*image), nullptr);
    EXPECT_EQ(image->getContentSize(), Size(90, 30));
    EXPECT_EQ(logLinesWith("img/none.png"), 1);
}

// The sheet holds ten cells of 28x32, starting at "0". Width is glyph count times cell width: 2 x
// 28 = 56, then 4 x 28 = 112. Four glyphs at 4 vertices each make the 16 below.
TEST_F(WidgetPictureTest, TextAtlasSizeFollowsItsString) {
    picture("digits/sheet", 28 * 10, 32);
    Ptr<ui::TextAtlas> digits = ui::TextAtlas::create("12", "digits/sheet", 28, 32, "0");
    EXPECT_EQ(digits->getContentSize(), Size(56, 32));
    digits->setString("1234");
    EXPECT_EQ(digits->getString(), "1234");
    EXPECT_EQ(digits->getContentSize(), Size(112, 32));
    DrawList list;
    digits->draw(list, DrawContext{});
    EXPECT_EQ(list.vertices().size(), 16u);  // one quad per glyph
}

// Exact widths depend on how the text is measured, so the test asks only that a longer string is
// wider.
TEST_F(WidgetPictureTest, TextSizeFollowsItsString) {
    Ptr<ui::Text> text = ui::Text::create("ab", "", 20.f);
    const float two = text->getContentSize().width;
    EXPECT_GT(two, 0.f);
    text->setString("abcd");
    EXPECT_EQ(text->getString(), "abcd");
    EXPECT_GT(text->getContentSize().width, two);
}

}  // namespace
}  // namespace engine
