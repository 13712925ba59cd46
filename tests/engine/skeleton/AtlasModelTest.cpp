/*
 * Checks the parser that turns atlas text into pages and regions, first on a fixture in the old
 * form, then on inline text in the new one, and last on a table of small good and bad inputs. A
 * parse gives either an atlas or an error text, so the tests print the error when an atlas is
 * missing. Regions point to their page by index and are looked up by name.
 */
#include <gtest/gtest.h>

#include "engine/skeleton/AtlasModel.h"
#include "tests/engine/support/FixtureFiles.h"

namespace engine::spine {
namespace {

std::string fixture(const std::string& name) { return testing::readFixtureFile("skeleton/" + name); }

TEST(AtlasModel, ReadsTheOldFormWithRotationAndTrim) {
    const AtlasParseResult r = parseAtlas(fixture("hero.atlas"));
    ASSERT_TRUE(r.atlas) << r.error;
    ASSERT_EQ(r.atlas->pages.size(), 1u);
    EXPECT_EQ(r.atlas->pages[0].name, "hero.png");
    EXPECT_EQ(r.atlas->pages[0].width, 64);
    ASSERT_EQ(r.atlas->regions.size(), 3u);
    const AtlasRegion* arm = r.atlas->findRegion("arm");
    ASSERT_NE(arm, nullptr);
    EXPECT_TRUE(arm->rotated);
    EXPECT_EQ(arm->x, 24);
    // Width and height are those of the upright picture, even for a turned region: this one takes
    // 20 by 10 on the page.
    EXPECT_EQ(arm->width, 10);
    EXPECT_EQ(arm->height, 20);
    EXPECT_EQ(arm->originalWidth, 12);
    EXPECT_FLOAT_EQ(arm->offsetX, 1.f);
    EXPECT_EQ(r.atlas->findRegion("nothing"), nullptr);
}

TEST(AtlasModel, ReadsTheNewFormAndSeveralPages) {
    // In the new form bounds holds x, y, width and height, and offsets holds the two offsets and
    // then the original size. The blank line ends the first page, so the next name opens another.
    // Keys count with or without indentation, and both forms may stand in one text.
    const char* text =
        "a.png\n"
        "\tsize: 32, 32\n"
        "\tfilter: Linear, Linear\n"
        "one\n"
        "\tbounds: 0, 0, 8, 16\n"
        "\toffsets: 1, 2, 10, 20\n"
        "\trotate: 90\n"
        "\n"
        "b.png\n"
        "size: 16,16\n"
        "two\n"
        "  xy: 2, 2\n"
        "  size: 4, 4\n";
    const AtlasParseResult r = parseAtlas(text);
    ASSERT_TRUE(r.atlas) << r.error;
    ASSERT_EQ(r.atlas->pages.size(), 2u);
    const AtlasRegion* one = r.atlas->findRegion("one");
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->page, 0);
    EXPECT_TRUE(one->rotated);
    EXPECT_EQ(one->height, 16);
    EXPECT_EQ(one->originalHeight, 20);
    EXPECT_FLOAT_EQ(one->offsetY, 2.f);
    const AtlasRegion* two = r.atlas->findRegion("two");
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->page, 1);
    EXPECT_EQ(two->originalWidth, 4) << "no orig: the packed size";
}

TEST(AtlasModel, AcceptsOrRejectsByTheShapeOfEachRegion) {
    struct Case {
        const char* text;
        bool ok;
    };
    // Regions must fit their page. At x 1 a region of 2 by 8 ends at 3 when upright, but turned it
    // is 8 wide and ends at 9, past the page's 8. Pairs need exactly two whole numbers that fit an
    // int, and a turn of 45 is refused.
    const Case cases[] = {
        {"", false},
        {"size: 4,4\n", false},                                                    // key before a page
        {"p.png\nsize: 8,8\nr\n  xy: 0,0\n", false},                               // region without size
        {"p.png\nsize: 8,8\nr\n  xy: 4,4\n  size: 8,8\n", false},                  // outside its page
        {"p.png\nsize: 8,8\nr\n  xy: 1,0\n  size: 2,8\n  rotate: true\n", false},  // turned: 8 wide
        {"p.png\nsize: 8,8\nr\n  xy: 1,0\n  size: 2,8\n", true},                   // upright: 2 wide
        {"p.png\nsize: 8,8\nr\n  xy: 0,0\n  size: 4,6\n\nq.png\n", true},          // a second, empty page
        {"p.png\nsize: x,8\n", false},
        {"p.png\nsize: 8,8\nr\n  xy: 0\n  size: 2,2\n", false},
        {"p.png\nsize: 8,8\nr\n  xy: 0,0,0\n  size: 2,2\n", false},
        {"p.png\nsize: 8,8\nr\n  xy: 0,0\n  size: 2,2\n  rotate: 45\n", false},
        {"p.png\nsize: 8,8\nr\n  xy: 0,0\n  size: 99999999999,2\n", false},
        {"p.png\nr\n  xy: 500,500\n  size: 2,2\n", true},  // no page size: cannot check
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const AtlasParseResult r = parseAtlas(c.text);
        EXPECT_EQ(bool(r.atlas), c.ok) << r.error;
        // The error is empty exactly when there is an atlas, so a caller may test either.
        EXPECT_EQ(r.error.empty(), c.ok);
    }
}

}  // namespace
}  // namespace engine::spine
