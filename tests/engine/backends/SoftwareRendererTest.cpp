#include "engine/backends/headless/SoftwareRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>
#include <cstdlib>
#include <string>

#include "engine/render/DrawList.h"

namespace engine {
namespace {

constexpr int kSize = 64;

Color4B pixel(const Image& image, int x, int y) {
    const uint8_t* p = &image.rgba[(std::size_t(y) * std::size_t(image.width) + std::size_t(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
}

std::string show(Color4B c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ", " +
           std::to_string(c.a) + ")";
}

bool near(Color4B a, Color4B b) {
    auto close = [](int x, int y) { return std::abs(x - y) <= 3; };
    return close(a.r, b.r) && close(a.g, b.g) && close(a.b, b.b);
}

// A quad covering x0..x1, y0..y1 in window pixels (y down), one colour.
void addRect(DrawList& list, const Texture* texture, float x0, float y0, float x1, float y1, Color4B colour,
             BlendFunc blend) {
    const Vertex corners[4] = {
        {{x0, y1}, colour, {0.f, 1.f}},
        {{x1, y1}, colour, {1.f, 1.f}},
        {{x1, y0}, colour, {1.f, 0.f}},
        {{x0, y0}, colour, {0.f, 0.f}},
    };
    list.addQuad(texture, corners, blend);
}

Ptr<Texture> whiteTexture(SoftwareRenderer& renderer) {
    Image image;
    image.width = image.height = 4;
    image.rgba.assign(4 * 4 * 4, 255);
    return renderer.createTexture(image, "white");
}

TEST(SoftwareRendererTest, ClipRectanglesLimitDrawing) {
    SoftwareRenderer renderer(kSize, kSize);
    ASSERT_TRUE(renderer.isReady());
    DrawList list;
    list.pushClip(Rect(16.f, 16.f, 16.f, 16.f));
    addRect(list, nullptr, 0.f, 0.f, 64.f, 64.f, {0, 255, 0, 255}, BlendFunc::ALPHA_NON_PREMULTIPLIED);
    list.pushClip(Rect(24.f, 0.f, 40.f, 64.f));  // nested: intersects with the first
    addRect(list, nullptr, 0.f, 0.f, 64.f, 64.f, {0, 0, 255, 255}, BlendFunc::ALPHA_NON_PREMULTIPLIED);
    list.popClip();
    list.popClip();
    ASSERT_TRUE(renderer.render(list, Size(kSize, kSize), {10, 10, 10, 255}));
    Image out;
    ASSERT_TRUE(renderer.readPixels(out));
    struct Probe {
        int x, y;
        Color4B expected;
    };
    const Probe probes[] = {
        {8, 8, {10, 10, 10, 255}},     // outside both clips
        {18, 20, {0, 255, 0, 255}},    // first clip only
        {28, 20, {0, 0, 255, 255}},    // both clips
        {40, 20, {10, 10, 10, 255}},   // in the second clip, outside the first
        {20, 40, {10, 10, 10, 255}},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
        EXPECT_TRUE(near(pixel(out, p.x, p.y), p.expected)) << show(pixel(out, p.x, p.y));
    }
}

// A region of two rectangles that meet at a half pixel, in an outer clip: a
// half-transparent quad is blended once everywhere inside it (the shared edge
// column too) and nowhere in the gap or outside the outer clip.
TEST(SoftwareRendererTest, ClipRegionsDrawOnceInsideEachRectangle) {
    SoftwareRenderer renderer(kSize, kSize);
    ASSERT_TRUE(renderer.isReady());
    DrawList list;
    list.pushClip(Rect(0.f, 0.f, 64.f, 48.f));
    const Rect region[] = {Rect(8.f, 8.f, 12.5f, 48.f), Rect(20.5f, 8.f, 8.f, 48.f), Rect(40.f, 8.f, 8.f, 8.f)};
    list.pushClipRegion(region);
    addRect(list, nullptr, 0.f, 0.f, 64.f, 64.f, {250, 0, 0, 128}, BlendFunc::ALPHA_NON_PREMULTIPLIED);
    list.popClip();
    list.popClip();
    ASSERT_EQ(list.clipRects(1).size(), 3u);
    EXPECT_EQ(list.clipRects(1)[0], Rect(8.f, 8.f, 12.5f, 40.f));  // cut by the outer clip
    ASSERT_TRUE(renderer.render(list, Size(kSize, kSize), {0, 0, 0, 255}));
    Image out;
    ASSERT_TRUE(renderer.readPixels(out));
    const Color4B once{125, 0, 0, 255}, clear{0, 0, 0, 255};
    struct Probe {
        int x, y;
        Color4B expected;
    };
    const Probe probes[] = {
        {10, 10, once}, {20, 20, once}, {21, 20, once}, {27, 30, once},  // both sides of the shared edge
        {33, 10, clear},  // the gap between the runs
        {44, 12, once}, {44, 20, clear}, {4, 4, clear},
        {12, 52, clear},  // outside the outer clip
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
        EXPECT_TRUE(near(pixel(out, p.x, p.y), p.expected)) << show(pixel(out, p.x, p.y));
    }
}

// The software renderer has no custom blend modes: each pair draws as its fallback.
TEST(SoftwareRendererTest, BlendFunctionsAndTheirFallbacks) {
    const Color4B background{100, 100, 100, 255};
    const Color4B source{200, 50, 0, 128};
    struct Case {
        const char* name;
        BlendFunc blend;
        Color4B expected;
    };
    const Case cases[] = {
        {"normal", BlendFunc::ALPHA_NON_PREMULTIPLIED, {150, 75, 50, 255}},
        {"premultiplied pair draws as normal", BlendFunc::ALPHA_PREMULTIPLIED, {150, 75, 50, 255}},
        {"additive", BlendFunc::ADDITIVE, {200, 125, 100, 255}},
        {"opaque copy", BlendFunc::DISABLE, {200, 50, 0, 255}},
        {"one-one falls back to additive", {BlendFunc::ONE, BlendFunc::ONE}, {200, 125, 100, 255}},
        {"multiply falls back to SDL's MUL", {BlendFunc::DST_COLOR, BlendFunc::ZERO}, {128, 69, 50, 255}},
        {"other pairs fall back to normal", {BlendFunc::ONE_MINUS_DST_COLOR, BlendFunc::ONE_MINUS_SRC_ALPHA},
         {150, 75, 50, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SoftwareRenderer renderer(kSize, kSize);
        ASSERT_TRUE(renderer.isReady());
        Ptr<Texture> white = whiteTexture(renderer);
        ASSERT_TRUE(white);
        DrawList list;
        addRect(list, white.get(), 0.f, 0.f, 64.f, 64.f, source, c.blend);
        ASSERT_TRUE(renderer.render(list, Size(kSize, kSize), background));
        Image out;
        ASSERT_TRUE(renderer.readPixels(out));
        EXPECT_TRUE(near(pixel(out, 32, 32), c.expected)) << show(pixel(out, 32, 32));
    }
}

// An 8x8 picture whose 4x4 quarters are red (top left), green (top right),
// blue (bottom left) and white (bottom right).
Ptr<Texture> quarterTexture(SoftwareRenderer& renderer) {
    const Color4B quarter[2][2] = {{{255, 0, 0, 255}, {0, 255, 0, 255}}, {{0, 0, 255, 255}, {255, 255, 255, 255}}};
    Image image;
    image.width = image.height = 8;
    image.rgba.resize(8 * 8 * 4);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const Color4B c = quarter[y / 4][x / 4];
            uint8_t* p = &image.rgba[std::size_t(y * 8 + x) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    }
    return renderer.createTexture(image, "quarters");
}

// SDL's software renderer blits two triangles that form an axis-aligned
// rectangle as a plain copy; a picture turned by a quarter turn must still
// come out turned (a tall thin border piece stays tall and thin).
TEST(SoftwareRendererTest, QuarterTurnedPicturesKeepTheirTurn) {
    const Color4B red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255}, white{255, 255, 255, 255};
    struct Case {
        const char* name;
        int quarterTurns;  // clockwise on screen
        Color4B topLeft, topRight, bottomLeft, bottomRight;
    };
    const Case cases[] = {
        {"unturned", 0, red, green, blue, white},
        {"90 degrees", 1, blue, red, white, green},
        {"180 degrees", 2, white, blue, green, red},
        {"270 degrees", 3, green, white, red, blue},
    };
    // A 16x48 strip, so that a quarter turn also stretches differently.
    const float x0 = 8.f, y0 = 8.f, x1 = 24.f, y1 = 56.f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SoftwareRenderer renderer(kSize, kSize);
        ASSERT_TRUE(renderer.isReady());
        Ptr<Texture> texture = quarterTexture(renderer);
        ASSERT_TRUE(texture);
        // Picture corners and screen corners in the same order (bottom-left,
        // bottom-right, top-right, top-left, which runs counter-clockwise on
        // screen): a clockwise turn moves each corner onto the previous one.
        const Vec2 screen[4] = {{x0, y1}, {x1, y1}, {x1, y0}, {x0, y0}};
        const Vec2 uv[4] = {{0.f, 1.f}, {1.f, 1.f}, {1.f, 0.f}, {0.f, 0.f}};
        Vertex corners[4];
        for (int i = 0; i < 4; ++i) {
            corners[i] = {screen[(i + 4 - c.quarterTurns) % 4], {255, 255, 255, 255}, uv[i]};
        }
        DrawList list;
        list.addQuad(texture.get(), corners, BlendFunc::ALPHA_NON_PREMULTIPLIED);
        ASSERT_TRUE(renderer.render(list, Size(kSize, kSize), {10, 10, 10, 255}));
        Image out;
        ASSERT_TRUE(renderer.readPixels(out));
        struct Probe {
            int x, y;
            Color4B expected;
        };
        const Probe probes[] = {
            {12, 14, c.topLeft},    {20, 14, c.topRight},          {12, 50, c.bottomLeft},
            {20, 50, c.bottomRight}, {16, 4, {10, 10, 10, 255}},    {16, 60, {10, 10, 10, 255}},
            {4, 32, {10, 10, 10, 255}}, {28, 32, {10, 10, 10, 255}}, {40, 14, {10, 10, 10, 255}},
        };
        for (const Probe& p : probes) {
            SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
            EXPECT_TRUE(near(pixel(out, p.x, p.y), p.expected)) << show(pixel(out, p.x, p.y));
        }
        // However the picture is split for drawing, no seam shows the background.
        int gaps = 0;
        for (int y = int(y0); y < int(y1); ++y) {
            for (int x = int(x0); x < int(x1); ++x) gaps += near(pixel(out, x, y), {10, 10, 10, 255}) ? 1 : 0;
        }
        EXPECT_EQ(gaps, 0);
    }
}

// A picture larger than the frame (a full-screen background), partly outside
// it, comes out as one smooth stretch: SDL's software triangle filler loses
// precision on such sizes (a step along the quad's diagonal), and crashed on
// some of them.
TEST(SoftwareRendererTest, LargePicturesStretchWithoutASeam) {
    struct Case {
        int textureSide;
        float x0, y0, x1, y1;  // window pixels
    };
    const Case cases[] = {
        {1280, 0.f, -224.f, 1024.f, 800.f},
        {1280, 0.f, 0.f, 1024.f, 576.f},
        {1024, 0.f, 0.f, 1024.f, 576.f},
        {1280, -100.f, 0.f, 1124.f, 576.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.textureSide) + " onto " + std::to_string(c.x0) + "," + std::to_string(c.y0) +
                     " - " + std::to_string(c.x1) + "," + std::to_string(c.y1));
        SoftwareRenderer renderer(1024, 576);
        ASSERT_TRUE(renderer.isReady());
        // Red counts the picture's columns, green its rows.
        const int side = c.textureSide;
        Image image;
        image.width = image.height = side;
        image.rgba.resize(std::size_t(side) * std::size_t(side) * 4);
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                uint8_t* p = &image.rgba[(std::size_t(y) * std::size_t(side) + std::size_t(x)) * 4];
                p[0] = uint8_t(x * 256 / side), p[1] = uint8_t(y * 256 / side), p[2] = 0, p[3] = 255;
            }
        }
        Ptr<Texture> texture = renderer.createTexture(image, "gradient");
        ASSERT_TRUE(texture);
        DrawList list;
        addRect(list, texture.get(), c.x0, c.y0, c.x1, c.y1, {255, 255, 255, 255}, BlendFunc::ALPHA_NON_PREMULTIPLIED);
        ASSERT_TRUE(renderer.render(list, Size(1024, 576), {10, 10, 10, 255}));
        Image out;
        ASSERT_TRUE(renderer.readPixels(out));
        int worst = 0, worstX = 0, worstY = 0;
        for (int y = 20; y < 576; y += 139) {
            for (int x = 0; x < 1024; x += 7) {
                const float u = (float(x) + 0.5f - c.x0) / (c.x1 - c.x0);
                const float v = (float(y) + 0.5f - c.y0) / (c.y1 - c.y0);
                const Color4B got = pixel(out, x, y);
                const int error = std::max(std::abs(int(got.r) - int(u * 256.f)), std::abs(int(got.g) - int(v * 256.f)));
                if (error > worst) worst = error, worstX = x, worstY = y;
            }
        }
        EXPECT_LE(worst, 3) << "at " << worstX << "," << worstY << ": " << show(pixel(out, worstX, worstY));
    }
}

// Tiles placed edge to edge at fractional positions, some turned by quarter
// turns, meet without a gap of background between them, across and down;
// also where neighbours meet at a half pixel and each reaches the shared edge
// a hair apart (as two differently turned transforms do).
TEST(SoftwareRendererTest, TilesAtFractionalPositionsMeetWithoutAGap) {
    struct Case {
        float start, side, hair;
    };
    const Case cases[] = {{3.3f, 10.35f, 0.f}, {3.5f, 10.5f, 1e-4f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + " + " + std::to_string(c.side));
        SoftwareRenderer renderer(kSize, kSize);
        ASSERT_TRUE(renderer.isReady());
        Ptr<Texture> white = whiteTexture(renderer);
        ASSERT_TRUE(white);
        DrawList list;
        for (int row = 0; row < 5; ++row) {
            for (int column = 0; column < 5; ++column) {
                // Each tile a hair short of the edges it shares.
                const float x0 = c.start + c.side * float(column) + c.hair, x1 = x0 + c.side - 2.f * c.hair;
                const float y0 = c.start + c.side * float(row) + c.hair, y1 = y0 + c.side - 2.f * c.hair;
                const Vec2 screen[4] = {{x0, y1}, {x1, y1}, {x1, y0}, {x0, y0}};
                const Vec2 uv[4] = {{0.f, 1.f}, {1.f, 1.f}, {1.f, 0.f}, {0.f, 0.f}};
                const int turns = (row + column) % 4;
                Vertex corners[4];
                for (int i = 0; i < 4; ++i) corners[i] = {screen[(i + 4 - turns) % 4], {255, 255, 255, 255}, uv[i]};
                list.addQuad(white.get(), corners, BlendFunc::ALPHA_NON_PREMULTIPLIED);
            }
        }
        ASSERT_TRUE(renderer.render(list, Size(kSize, kSize), {10, 10, 10, 255}));
        Image out;
        ASSERT_TRUE(renderer.readPixels(out));
        const int first = 4, last = int(c.start + 5.f * c.side) - 1;  // pixels every tiling covers
        int gaps = 0;
        for (int y = first; y < last; ++y) {
            for (int x = first; x < last; ++x) gaps += near(pixel(out, x, y), {10, 10, 10, 255}) ? 1 : 0;
        }
        EXPECT_EQ(gaps, 0);
    }
}

TEST(SoftwareRendererTest, BadImagesMakeNoTexture) {
    SoftwareRenderer renderer(8, 8);
    Image empty;
    EXPECT_FALSE(renderer.createTexture(empty, "empty"));
    Image shortImage;
    shortImage.width = 4;
    shortImage.height = 4;
    shortImage.rgba.assign(10, 0);
    EXPECT_FALSE(renderer.createTexture(shortImage, "short"));
}

TEST(SoftwareRendererTest, TexturesMayOutliveTheRenderer) {
    Ptr<Texture> survivor;
    {
        SoftwareRenderer renderer(8, 8);
        survivor = whiteTexture(renderer);
        ASSERT_TRUE(survivor);
    }
    EXPECT_EQ(survivor->getPixelsWide(), 4);
    survivor.reset();  // must not touch the destroyed SDL renderer
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// A picture with detail in every pixel, so a redraw that samples it a pixel
// off (a clipped scaled copy) shows.
Ptr<Texture> patternTexture(SoftwareRenderer& renderer) {
    Image image;
    image.width = image.height = 16;
    image.rgba.resize(16 * 16 * 4);
    for (int i = 0; i < 16 * 16; ++i) {
        const auto x = uint8_t(i % 16), y = uint8_t(i / 16);
        const uint8_t rgba[4] = {uint8_t(x * 16), uint8_t(y * 16), uint8_t((x ^ y) * 16), uint8_t(128 + x * 8)};
        std::copy(rgba, rgba + 4, image.rgba.begin() + i * 4);
    }
    return renderer.createTexture(image, "pattern");
}

struct Piece {
    Vec2 at;         // top-left, window pixels
    float size;      // drawn size (the picture is 16 pixels: scaled)
    float turn = 0;  // radians; a turned piece goes through the triangle filler
};

// A background and the pieces in order, one item each, as the scene's draw pass makes them.
DrawList frameOf(const Texture* pattern, const std::vector<Piece>& pieces) {
    DrawList list;
    list.beginItem();
    addRect(list, nullptr, 0.f, 0.f, 160.f, 120.f, {40, 90, 160, 255}, BlendFunc::ALPHA_NON_PREMULTIPLIED);
    list.endItem();
    for (const Piece& p : pieces) {
        list.beginItem();
        const float c = std::cos(p.turn), s = std::sin(p.turn), h = p.size / 2.f;
        const Vec2 centre(p.at.x + h, p.at.y + h);
        auto corner = [&](float dx, float dy, float u, float v) {
            return Vertex{{centre.x + dx * c - dy * s, centre.y + dx * s + dy * c}, {255, 255, 255, 255}, {u, v}};
        };
        const Vertex corners[4] = {corner(-h, h, 0, 1), corner(h, h, 1, 1), corner(h, -h, 1, 0), corner(-h, -h, 0, 0)};
        list.addQuad(pattern, corners, BlendFunc::ALPHA_NON_PREMULTIPLIED);
        list.endItem();
    }
    return list;
}

// The kept frame redrawn where it changed equals the frame drawn whole, and
// the redrawn area follows what changed, not the window.
TEST(SoftwareRendererTest, RedrawingTheDamageMatchesAFullRedraw) {
    const std::vector<Piece> before = {{{10, 10}, 40}, {{30, 30}, 40}, {{100, 20}, 24, 0.5f}, {{90, 70}, 30}};
    struct Case {
        const char* name;
        std::vector<Piece> after;
        float maxDamagedShare;  // of the 160x120 frame
    };
    const Case cases[] = {
        {"nothing moves", before, 0.f},
        {"one piece moves by a pixel", {before[0], {{31, 30}, 40}, before[2], before[3]}, 0.15f},
        {"a turned piece turns", {before[0], before[1], {{100, 20}, 24, 0.6f}, before[3]}, 0.1f},
        {"two overlapping pieces change order", {before[1], before[0], before[2], before[3]}, 0.25f},
        {"a piece goes, another comes", {before[0], before[1], before[2], {{5, 80}, 20}}, 0.15f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SoftwareRenderer kept(160, 120), whole(160, 120);
        ASSERT_TRUE(kept.isReady() && whole.isReady());
        kept.setKeepsFrame(true);
        Ptr<Texture> keptPattern = patternTexture(kept), wholePattern = patternTexture(whole);
        Image first, incremental, full;
        kept.render(frameOf(keptPattern, before), Size(160, 120), {0, 0, 0, 255});
        ASSERT_TRUE(kept.readPixels(first));
        kept.render(frameOf(keptPattern, c.after), Size(160, 120), {0, 0, 0, 255});
        ASSERT_TRUE(kept.readPixels(incremental));
        whole.render(frameOf(wholePattern, c.after), Size(160, 120), {0, 0, 0, 255});
        ASSERT_TRUE(whole.readPixels(full));
        EXPECT_TRUE(incremental.rgba == full.rgba) << "the kept frame differs from a full redraw";
        float area = 0.f;
        for (const Rect& r : kept.lastDamage()) area += r.size.width * r.size.height;
        EXPECT_LE(area, c.maxDamagedShare * 160.f * 120.f);
        if (c.maxDamagedShare > 0.f) {
            EXPECT_GT(area, 0.f);
        }
    }
}

}  // namespace
}  // namespace engine
