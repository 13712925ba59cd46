/*
 * Checks the SDL font rasterizer directly: a font name goes in and a file path comes out, or text
 * and a size go in and an RGBA picture comes out. No reference pictures are stored. Results are
 * held against measured sizes, against each other, or against those of a second rasterizer, with
 * the empty font name standing for the default face.
 */
#include "engine/backends/sdl/SdlFontRasterizer.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

// Only pure white with alpha above 200 counts, so the faint edge pixels of glyphs are left out.
int opaqueWhitePixels(const Image& image) {
    int n = 0;
    for (std::size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
        if (image.rgba[i + 3] > 200 && image.rgba[i] == 255 && image.rgba[i + 1] == 255 && image.rgba[i + 2] == 255) ++n;
    }
    return n;
}

TEST(SdlFontRasterizerTest, FontNamesResolveToAFileThroughFontconfig) {
    SdlFontRasterizer fonts;
    const std::string fallback = fonts.resolveFontFile("");
    ASSERT_FALSE(fallback.empty()) << "fonts-dejavu-core is missing";
    struct Case {
        const char* name;
        // False only drops the comparison with the default file: an unknown family must still
        // resolve to some file, whichever it is.
        bool sameAsDefault;
    };
    const Case cases[] = {
        {"DejaVu Sans", true},
        {"fonts/DejaVuSans.ttf", true},  // a missing file falls back to its family
        {"fonts/NoSuchFamilyAnywhere.ttf", false},
        {"DejaVu Sans Mono", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = fonts.resolveFontFile(c.name);
        EXPECT_FALSE(file.empty());
        if (c.sameAsDefault) {
            EXPECT_EQ(file, fallback);
        }
    }
}

TEST(SdlFontRasterizerTest, TextIsWhiteOnTransparentAndMeasuredAsDrawn) {
    SdlFontRasterizer fonts;
    Image one, two;
    ASSERT_TRUE(fonts.renderText("Level 12", "", 24.f, one));
    ASSERT_FALSE(one.empty());
    const Size measured = fonts.measureText("Level 12", "", 24.f);
    EXPECT_EQ(one.width, int(measured.width));
    EXPECT_EQ(one.height, int(measured.height));
    EXPECT_GT(opaqueWhitePixels(one), 20);
    // Byte 3 is the alpha of the top left pixel.
    EXPECT_EQ(one.rgba[3], 0) << "the corner is background";

    ASSERT_TRUE(fonts.renderText("Level 12\nLevel 12", "", 24.f, two));
    EXPECT_EQ(two.width, one.width);
    // Integer arithmetic: a one-line height of 29 gives a limit of 43, which two full lines (58)
    // clear.
    EXPECT_GT(two.height, one.height * 3 / 2) << "a second line below the first";

    Image bigger;
    ASSERT_TRUE(fonts.renderText("Level 12", "", 48.f, bigger));
    EXPECT_GT(bigger.width, one.width * 3 / 2);
}

// One face serves every size: going back to a size gives what a fresh face
// of that size gives, whatever sizes were asked for in between.
TEST(SdlFontRasterizerTest, SizesTakenInTurnsMatchAFreshFace) {
    // Each size comes twice with others in between, so the second request finds the shared face
    // last set to another size.
    const float sizes[] = {24.f, 48.f, 13.f, 24.f, 13.f, 48.f};
    SdlFontRasterizer shared;
    for (float size : sizes) {
        SCOPED_TRACE(size);
        SdlFontRasterizer fresh;
        Image expected, got;
        ASSERT_TRUE(fresh.renderText("Score 980", "", size, expected));
        ASSERT_TRUE(shared.renderText("Score 980", "", size, got));
        EXPECT_EQ(got.width, expected.width);
        EXPECT_EQ(got.height, expected.height);
        EXPECT_TRUE(got.rgba == expected.rgba);
        const Size m = shared.measureText("Score 980\nMoves", "", size);
        const Size f = fresh.measureText("Score 980\nMoves", "", size);
        EXPECT_EQ(m.width, f.width);
        EXPECT_EQ(m.height, f.height);
    }
}

TEST(SdlFontRasterizerTest, EmptyTextIsAnEmptyPicture) {
    SdlFontRasterizer fonts;
    Image image;
    // Empty text counts as success; only the picture is empty.
    EXPECT_TRUE(fonts.renderText("", "", 24.f, image));
    EXPECT_TRUE(image.empty());
}

}  // namespace
}  // namespace engine
