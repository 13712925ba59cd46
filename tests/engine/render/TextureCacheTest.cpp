/*
 * Runs the texture cache, and the sprites and labels that draw from it, on small text files in a
 * temporary folder. A fake decoder and a recording renderer take the place of real ones, so the
 * tests can count textures made and check sizes without real pictures. Log lines are collected
 * too, which shows how often a failure is reported.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "../platform/TempDir.h"
#include "../support/EngineFixture.h"
#include "../support/FakeBackends.h"

namespace engine {
namespace {

using test::EngineFixture;

// SetUp points the process-wide file search paths and log sink at this fixture's members, and
// TearDown puts them back or detaches them, so a test that overrides either method must call this
// one.
class TextureCacheTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        savedPaths = FileUtils::getInstance().getSearchPaths();
        FileUtils::getInstance().setSearchPaths({dir.path()});
        director()->setImageDecoder(&decoder);
        director()->setRenderer(&renderer);
        // Two tests each expect their own line about pic/none.png, so what was logged once must
        // not carry over from one to the next.
        log::resetOnce();
        log::setSink([this](const std::string& line) { lines.push_back(line); });
        // The decoder takes the text as width and height: this file becomes a texture 64 pixels
        // wide.
        write("pic/a.png", "64 32");
        write("pic/digits.png", "280 32");
        write("pic/broken.png", "not a picture");
    }
    void TearDown() override {
        // The sink captures this and writes to lines, so it must be detached before the fixture is
        // destroyed.
        log::setSink(nullptr);
        FileUtils::getInstance().setSearchPaths(savedPaths);
        EngineFixture::TearDown();
    }
    void write(const std::string& name, const std::string& text) {
        // ofstream does not create missing folders, so pic/ has to exist first.
        std::filesystem::create_directories(std::filesystem::path(dir.file(name)).parent_path());
        // The temporary stream closes at the end of the statement, so the text is on disk before a
        // test reads it.
        std::ofstream(dir.file(name)) << text;
    }
    TextureCache& cache() { return *director()->getTextureCache(); }

    engine::testing::TempDir dir;
    std::vector<std::string> savedPaths;
    test::SizeOnlyDecoder decoder;
    test::RecordingRenderer renderer;
    std::vector<std::string> lines;
};

TEST_F(TextureCacheTest, LoadsOnceAndSharesTheTexture) {
    Texture* a = cache().addImage("pic/a.png");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getPixelsWide(), 64);
    EXPECT_EQ(cache().addImage("pic/a.png"), a);
    EXPECT_EQ(cache().addImage(dir.file("pic/a.png")), a);  // same file, full path
    EXPECT_EQ(renderer.texturesMade, 1);
    EXPECT_EQ(cache().getTextureForKey("pic/a.png"), a);
}

TEST_F(TextureCacheTest, MissingOrBadFilesGiveNullAndOneLineEach) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(cache().addImage("pic/none.png"), nullptr);
        EXPECT_EQ(cache().addImage("pic/broken.png"), nullptr);
        EXPECT_EQ(Sprite::create("pic/none.png"), nullptr);
    }
    // Nine failing calls leave two lines: Sprite::create and addImage share the one for
    // pic/none.png.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("pic/none.png"), std::string::npos);
    EXPECT_NE(lines[1].find("broken.png"), std::string::npos);
}

// A preloaded file holds its bytes, not a texture, until it is first asked
// for; then it is decoded from memory even though the file has gone, and the
// bytes are dropped.
TEST_F(TextureCacheTest, PreloadedFileDecodesOnFirstUseWithoutReadingAgain) {
    ASSERT_TRUE(cache().preloadFile("pic/a.png"));
    EXPECT_TRUE(cache().preloadFile("pic/a.png"));  // read once
    EXPECT_EQ(renderer.texturesMade, 0);
    EXPECT_EQ(cache().getTextureCount(), 0u);
    EXPECT_EQ(cache().getPreloadedFileBytes(), std::string("64 32").size());
    std::filesystem::remove(dir.file("pic/a.png"));
    // The new text has another size, so the width of 64 checked below can only come from the
    // preloaded bytes.
    std::ofstream(dir.file("pic/a.png")) << "8 8";  // a later read would see this
    Texture* a = cache().addImage("pic/a.png");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getPixelsWide(), 64);
    EXPECT_EQ(renderer.texturesMade, 1);
    EXPECT_EQ(cache().getPreloadedFileBytes(), 0u);
    EXPECT_EQ(cache().addImage("pic/a.png"), a);
    EXPECT_TRUE(cache().preloadFile("pic/a.png"));  // already a texture: nothing kept
    EXPECT_EQ(cache().getPreloadedFileBytes(), 0u);

    EXPECT_FALSE(cache().preloadFile("pic/none.png"));
    // Preloading only reads the file, so it succeeds here and the failure is logged by addImage.
    ASSERT_TRUE(cache().preloadFile("pic/broken.png"));  // bad bytes show at decode
    EXPECT_EQ(cache().addImage("pic/broken.png"), nullptr);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("pic/none.png"), std::string::npos);
    EXPECT_NE(lines[1].find("broken.png"), std::string::npos);
}

TEST_F(TextureCacheTest, UnusedTexturesGoUsedOnesStay) {
    // The Ptr keeps the sprite alive and the sprite its texture, while digits.png is used by
    // nothing outside the cache.
    Ptr<Sprite> kept = Sprite::create("pic/a.png");
    cache().addImage("pic/digits.png");
    cache().removeUnusedTextures();
    EXPECT_EQ(cache().getTextureCount(), 1u);
    EXPECT_NE(cache().getTextureForKey("pic/a.png"), nullptr);
    EXPECT_EQ(cache().getTextureForKey("pic/digits.png"), nullptr);
}

TEST_F(TextureCacheTest, SpritesTakeTheirSizeFromTextureOrRect) {
    Sprite* whole = Sprite::create("pic/a.png");
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->getContentSize(), Size(64.f, 32.f));
    EXPECT_EQ(whole->getAnchorPoint(), Vec2::ANCHOR_MIDDLE);
    // The frame covers 32 by 16 of the 64 by 32 texture, so the sprite's size must follow the
    // rect.
    SpriteFrame* frame = SpriteFrame::create("pic/a.png", Rect(32.f, 0.f, 32.f, 16.f));
    SpriteFrameCache::getInstance()->addSpriteFrame(frame, "half");
    Sprite* part = Sprite::createWithSpriteFrameName("half");
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->getContentSize(), Size(32.f, 16.f));
    Sprite* empty = Sprite::create();
    empty->setTexture(cache().addImage("pic/a.png"));  // an empty sprite shows the whole texture
    EXPECT_EQ(empty->getContentSize(), Size(64.f, 32.f));
    // Setting a file that can't be loaded clears the old texture and size instead of keeping them.
    whole->setTexture("pic/none.png");
    EXPECT_EQ(whole->getTexture(), nullptr);
    EXPECT_EQ(whole->getContentSize(), Size(0.f, 0.f));
}

TEST_F(TextureCacheTest, GlyphSheetLabelPicksGlyphsByCharacter) {
    LabelAtlas* label = LabelAtlas::create("907", "pic/digits.png", 28, 32, '0');
    EXPECT_EQ(label->getContentSize(), Size(84.f, 32.f));
    Scene* scene = runScene();
    scene->addChild(label);
    // The vertices read below are built while a frame is stepped, so the label must be in the
    // running scene first.
    step();
    const auto& v = director()->getDrawList().vertices();
    // Three glyphs of four vertices each.
    ASSERT_EQ(v.size(), 12u);
    struct Case {
        std::size_t glyph;
        float u0;
    };
    // A glyph's column is its character minus '0', so '9' starts at 9 * 28 / 280 = 0.9 of the
    // sheet's width, '0' at 0 and '7' at 0.7.
    const Case cases[] = {{0, 9 * 28 / 280.f}, {1, 0.f}, {2, 7 * 28 / 280.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.glyph);
        EXPECT_NEAR(v[c.glyph * 4].texCoord.x, c.u0, 1e-6f);
        // Vertex 1 is on the glyph's right edge, one column of 28 / 280 = 0.1 further on.
        EXPECT_NEAR(v[c.glyph * 4 + 1].texCoord.x, c.u0 + 0.1f, 1e-6f);
    }
    label->setString("12345");
    // The size follows the string at once, with no step in between: 5 * 28 = 140.
    EXPECT_EQ(label->getContentSize(), Size(140.f, 32.f));
    LabelAtlas* missing = LabelAtlas::create("1", "pic/none.png", 28, 32, '0');
    ASSERT_NE(missing, nullptr);  // never null: keeps its size, draws nothing
    EXPECT_EQ(missing->getContentSize(), Size(28.f, 32.f));
}

}  // namespace
}  // namespace engine
