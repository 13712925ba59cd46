// Digit strips, the score arc and its stars, the info panel, tool buttons,
// booster icons and the play screen's background.
#include <cmath>

#include "CandyArt.h"
#include "Catalogue.h"
#include "Families.h"
#include "HudArt.h"
#include "Shapes.h"

namespace artgen {

namespace {

// A glyph sheet: `chars` drawn left to right in cells of w x h pixels.
void digitStrip(Output& out, const std::string& path, const std::string& chars, int w, int h, Rgb top,
                Rgb bottom, Rgb outline) {
    // Cell i starts at x = i * w, so the order of the characters fixes where a reader finds each
    // one. Ten digits of 28 x 32 make a 280 x 32 sheet.
    Canvas cv(w * static_cast<int>(chars.size()), h);
    for (size_t i = 0; i < chars.size(); ++i) {
        // Each char is drawn as its own string, so the characters must be single-byte ones. Text
        // is centred in its cell: with w = 28, digit 3 is centred at x = 98. The outline grows
        // with the height, 2.24 for h = 32, but never gets thinner than 1.5.
        fancyText(cv.cr(), std::string(1, chars[i]), h * 0.78, w * (i + 0.5), h * 0.5, top, bottom, outline,
                  std::max(1.5, h * 0.07));
    }
    out.png(path, cv);
}

// All measures scale with r, and the shadow is drawn first so that the star covers all but its
// lower edge. The path function copies its values, so it can be used for both the shadow and the
// body.
void star(cairo_t* cr, double cx, double cy, double r, Rgb colour, double outline) {
    PathFn path = [=](cairo_t* c) { roundedPolygon(c, starPoints(cx, cy, r, r * 0.48, 5, 0), r * 0.12); };
    shadow(cr, path, 0, r * 0.06, 0.3);
    glossy(cr, path, colour, cx - r, cy - r, 2 * r, outline);
}

void drawStars(Output& out) {
    {
        Canvas cv(40, 40);
        star(cv.cr(), 20, 21, 18, hex(0xffd21f), 2.5);
        out.png(kGameUi + "game_star1.png", cv);
    }
    {
        Canvas cv(40, 40);
        // Position, radius and outline match the gold star exactly, so one picture can replace the
        // other without a shift.
        star(cv.cr(), 20, 21, 18, hex(0x9a8fb0), 2.5);
        out.png(kGameUi + "game_star0.png", cv);
    }
}

// The score arc. The play screen turns it by -90 degrees and sweeps it from
// a centre at 1/4 of its width, so the picture is the right half of a ring.
void drawScoreArc(Output& out) {
    {
        Canvas cv(80, 120);
        cairo_t* cr = cv.cr();
        cairo_new_path(cr);
        // The outer edge runs from top to bottom through the right side and the inner edge runs
        // back the other way, which closes a band 53 - 39 = 14 pixels thick. Running both arcs in
        // the same direction would make the outline cross itself.
        cairo_arc(cr, 20, 60, 53, -M_PI / 2, M_PI / 2);
        cairo_arc_negative(cr, 20, 60, 39, M_PI / 2, -M_PI / 2);
        cairo_close_path(cr);
        // The colours change with height, which on a half ring also follows its sweep: green at
        // the upper end, yellow halfway, pink at the lower end.
        setLinearGradient(cr, 0, 0, 0, 120, {{0, hex(0x7aff6a)}, {0.5, hex(0xffe24a)}, {1, hex(0xff6a9a)}});
        cairo_fill(cr);
        out.png(kGameUi + "progress_bar.png", cv);
    }
    {
        // The track behind the arc: an upper half ring around (69, 4.33 from the bottom).
        Canvas cv(138, 72);
        cairo_t* cr = cv.cr();
        // The centre is given from the bottom but cairo counts from the top, hence 72 - 4.33 =
        // 67.67.
        const double cx = 69, cy = 72 - 4.33;
        cairo_new_path(cr);
        // The track lies between radii 34 and 58, so its middle is 46, the same as the score
        // arc's. The 14 pixel arc therefore leaves 5 pixels of track on either side.
        cairo_arc(cr, cx, cy, 58, M_PI, 2 * M_PI);
        cairo_arc_negative(cr, cx, cy, 34, 2 * M_PI, M_PI);
        cairo_close_path(cr);
        setColor(cr, hex(0x2a1850), 0.85);
        fillAndOutline(cr, 3, hex(0xffc4e0));
        out.png(kGameUi + "progress_back.png", cv);
    }
}

// Layers go from back to front: shadow, gradient body with its outline, then a thin white line
// inside the rim. Callers leave a 4 pixel margin, which the shadow's downward shift of 4 uses up
// at the bottom.
void panel(cairo_t* cr, double x, double y, double w, double h, double r) {
    PathFn p = [=](cairo_t* c) { roundedRect(c, x, y, w, h, r); };
    shadow(cr, p, 0, 4, 0.3);
    cairo_new_path(cr);
    p(cr);
    setLinearGradient(cr, 0, y, 0, y + h, {{0, hex(0xfff0f7)}, {1, hex(0xf6c6dd)}});
    fillAndOutline(cr, 4, hex(0xa0306a));
    // The inner line is inset by 6 on each side and its corner radius is 4 smaller, so w and h
    // must exceed 12 and r must exceed 4.
    roundedRect(cr, x + 6, y + 6, w - 12, h - 12, r - 4);
    cairo_set_line_width(cr, 2);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.8);
    cairo_stroke(cr);
}

void drawPanels(Output& out) {
    {
        Canvas cv(280, 400);
        panel(cv.cr(), 4, 4, 272, 392, 26);
        out.png(kGameUi + "info_panel_horz.png", cv);
    }
    {
        Canvas cv(316, 170);
        panel(cv.cr(), 4, 4, 308, 162, 22);
        out.png(kGameUi + "info_panel_vert.png", cv);
    }
    {
        Canvas cv(64, 56);
        cairo_t* cr = cv.cr();
        roundedRect(cr, 2, 2, 60, 52, 14);
        // The fill is only partly opaque, so whatever lies behind the slot shows through.
        setColor(cr, hex(0xffffff), 0.55);
        fillAndOutline(cr, 2, hex(0xd27aa8));
        out.png(kGameUi + "target_slot.png", cv);
    }
    {
        Canvas cv(36, 36);
        cairo_t* cr = cv.cr();
        PathFn ball = [](cairo_t* c) { circle(c, 18, 18, 16); };
        glossy(cr, ball, hex(0x3cc63a), 2, 2, 32, 2.5);
        cairo_move_to(cr, 10, 19);
        cairo_line_to(cr, 16, 25);
        cairo_line_to(cr, 27, 11);
        cairo_set_line_width(cr, 4.5);
        setColor(cr, hex(0xffffff));
        cairo_stroke(cr);
        out.png(kGameUi + "target_check.png", cv);
    }
    {
        Canvas cv(180, 70);
        cairo_t* cr = cv.cr();
        PathFn shade = [](cairo_t* c) { ellipse(c, 90, 35, 86, 30); };
        cairo_new_path(cr);
        shade(cr);
        setRadialGradient(cr, 90, 35, 4, 90, 35, 86, {{0, hex(0x2a1030), 0.45}, {1, hex(0x2a1030), 0.0}});
        cairo_fill(cr);
        out.png(kGameUi + "character_shadow.png", cv);
    }
}

// The radius leaves 4 pixels around the button for the outline and the shadow. At size 84 the
// radius is 38 and the shadow's shape ends at 42 + 38 + 3 = 83, just inside the picture. Sizes of
// 8 or less leave no circle.
void roundButton(cairo_t* cr, double size, Rgb colour) {
    PathFn b = [=](cairo_t* c) { circle(c, size / 2, size / 2, size / 2 - 4); };
    shadow(cr, b, 0, 3, 0.35);
    glossy(cr, b, colour, 2, 2, size - 4, 4);
}

// Draws the icon in a square of side s from the origin, almost entirely in fractions of s, so the
// same code serves the buttons and badges of other sizes. It goes on top of a button painted
// beforehand.
void toolIcon(cairo_t* cr, int tool, double s) {
    const double c = s / 2;
    switch (tool) {
        case 0:
            paintBomb(cr, 5, c, c + 2, s * 0.62);
            break;
        case 1: {  // crane: a claw holding a candy
            // The candy comes first so that the claw's lines lie over it.
            paintCandy(cr, 4, c, c + s * 0.12, s * 0.4);
            cairo_set_line_width(cr, s * 0.06);
            setColor(cr, hex(0x5a5a6a));
            cairo_move_to(cr, c, s * 0.14);
            cairo_line_to(cr, c, s * 0.34);
            cairo_move_to(cr, c - s * 0.22, s * 0.5);
            // The two curves run from the left tip through the lower end of the cable to the right
            // tip, so cable and claw join at (c, 0.34 s).
            cairo_curve_to(cr, c - s * 0.24, s * 0.36, c - s * 0.1, s * 0.32, c, s * 0.34);
            cairo_curve_to(cr, c + s * 0.1, s * 0.32, c + s * 0.24, s * 0.36, c + s * 0.22, s * 0.5);
            cairo_stroke(cr);
            break;
        }
        case 2: {  // hammer
            Saved sv(cr);
            cairo_translate(cr, c, c);
            // The origin is now the middle of the icon, and the negative angle tilts the hammer
            // about 34 degrees anticlockwise on screen.
            cairo_rotate(cr, -0.6);
            roundedRect(cr, -s * 0.05, -s * 0.12, s * 0.1, s * 0.42, s * 0.04);
            setColor(cr, hex(0xb0763a));
            cairo_fill(cr);
            PathFn head = [=](cairo_t* x) {
                roundedRect(x, -s * 0.24, -s * 0.3, s * 0.48, s * 0.2, s * 0.06);
            };
            // The head is drawn after the handle and overlaps its top by 0.02 s, which hides the
            // joint.
            glossy(cr, head, hex(0xe8283a), -s * 0.24, -s * 0.4, s * 0.48, 3);
            break;
        }
        default: {  // shuffle: two turning arrows
            cairo_set_line_width(cr, s * 0.09);
            setColor(cr, hex(0xffffff));
            for (int k = 0; k < 2; ++k) {
                // Each arc spans half a turn less 0.6 radians, about 146 degrees. The second
                // starts half a turn later, which leaves two equal gaps of 0.6.
                double a0 = k * M_PI + 0.3, a1 = a0 + M_PI - 0.6;
                cairo_new_path(cr);
                cairo_arc(cr, c, c, s * 0.24, a0, a1);
                cairo_stroke(cr);
                double ex = c + s * 0.24 * std::cos(a1), ey = c + s * 0.24 * std::sin(a1);
                cairo_move_to(cr, ex + s * 0.1 * std::cos(a1 - 0.6), ey + s * 0.1 * std::sin(a1 - 0.6));
                cairo_line_to(cr, ex, ey);
                cairo_line_to(cr, ex + s * 0.1 * std::cos(a1 + 2.2), ey + s * 0.1 * std::sin(a1 + 2.2));
                cairo_stroke(cr);
            }
        }
    }
}

void drawButtons(Output& out) {
    for (int tool = 0; tool < 4; ++tool) {
        for (int pressed = 0; pressed < 2; ++pressed) {
            Canvas cv(84, 84);
            roundButton(cv.cr(), 84, pressed ? hex(0xc0508a) : hex(0xf07ab0));
            toolIcon(cv.cr(), tool, 84);
            // File numbers start at 1 while toolIcon counts from 0, so tool 0 is written as
            // tool_1.png and tool_1_down.png. A pressed button differs only in its base colour.
            out.png(kGameUi + "tool_" + std::to_string(tool + 1) + (pressed ? "_down" : "") + ".png", cv);
        }
    }
    for (int pressed = 0; pressed < 2; ++pressed) {
        Canvas cv(72, 72);
        cairo_t* cr = cv.cr();
        roundButton(cr, 72, pressed ? hex(0x3a80c0) : hex(0x5ab0f0));
        // The bars cover x 24 to 33 and 39 to 48, which is symmetrical about the button's centre
        // at 36.
        roundedRect(cr, 24, 22, 9, 28, 3);
        roundedRect(cr, 39, 22, 9, 28, 3);
        setColor(cr, hex(0xffffff));
        cairo_fill(cr);
        out.png(kGameUi + (pressed ? "btn_pause_down.png" : "btn_pause.png"), cv);
    }
    {
        // Price tag (coin) and owned count bubble on a tool button.
        Canvas cv(56, 26);
        cairo_t* cr = cv.cr();
        PathFn tag = [](cairo_t* c) { roundedRect(c, 2, 2, 52, 22, 11); };
        glossy(cr, tag, hex(0x8a4ad8), 2, -10, 52, 2);
        PathFn coin = [](cairo_t* c) { circle(c, 13, 13, 8); };
        glossy(cr, coin, hex(0xffc83a), 5, 5, 16, 1.5);
        out.png(kGameUi + "coin_back.png", cv);
    }
    {
        Canvas cv(30, 30);
        PathFn bubble = [](cairo_t* c) { circle(c, 15, 15, 13); };
        glossy(cv.cr(), bubble, hex(0x3cc63a), 2, 2, 26, 2);
        out.png(kGameUi + "count_back.png", cv);
    }
}

void drawBoosters(Output& out) {
    {
        Canvas cv(120, 120);
        cairo_t* cr = cv.cr();
        PathFn badge = [](cairo_t* c) { circle(c, 60, 60, 54); };
        glossy(cr, badge, hex(0x2f7df0), 6, 6, 108, 4);
        fancyText(cr, "+3", 58, 60, 62, hex(0xffffff), hex(0xfff1a0), hex(0x1a3a8a), 4);
        out.png("img_res/ui/boosters/add3.png", cv);
    }
    {
        Canvas cv(120, 120);
        paintSnowBall(cv.cr(), 46, 66, 70);
        // The second ball overlaps the first and, being drawn later, lies in front. Their centres
        // average to the middle of the picture, (60, 60).
        paintSnowBall(cv.cr(), 74, 54, 70);
        out.png("img_res/ui/boosters/double_snow.png", cv);
    }
    {
        Canvas cv(120, 120);
        paintBomb(cv.cr(), 0, 44, 68, 70);
        paintBomb(cv.cr(), 4, 76, 56, 70);
        out.png("img_res/ui/boosters/double_bomb.png", cv);
    }
}

// The play screen's background: a sweet-shop sky with soft hills of cream.
void drawBackground(Output& out) {
    const int size = 1280;
    Canvas cv(size, size);
    cairo_t* cr = cv.cr();
    setLinearGradient(cr, 0, 0, 0, size, {{0, hex(0x8fd3ff)}, {0.55, hex(0xffd6ec)}, {1, hex(0xffb3d1)}});
    // This opaque coat covers the whole canvas before anything else, which matters because JPEG
    // stores no transparency.
    cairo_paint(cr);
    for (int i = 0; i < 7; ++i) {
        // The remainders vary height and size in a fixed pattern: y is 140, 230 or 320 and r is 60
        // or 90. The last cloud starts at x = 1230 and is cut off by the right edge.
        double x = 90 + i * 190, y = 140 + (i % 3) * 90, r = 60 + (i % 2) * 30;
        for (int k = 0; k < 4; ++k) {
            circle(cr, x + k * r * 0.6, y - (k % 2) * r * 0.3, r * 0.7);
        }
        cairo_set_source_rgba(cr, 1, 1, 1, 0.7);
        // The four puffs are filled together as one path. Filled one at a time, their overlaps
        // would look denser, since the white is only 70% opaque.
        cairo_fill(cr);
    }
    const uint32_t hills[3] = {0xf7a8cc, 0xf08ab8, 0xe070a4};
    for (int layer = 0; layer < 3; ++layer) {
        cairo_new_path(cr);
        // Hills are painted from back to front, each 150 lower than the one before. With a swing
        // of 60 the crests stay within 740 to 860, 890 to 1010 and 1040 to 1160, so no hill hides
        // the one behind it.
        double base = 800 + layer * 150;
        cairo_move_to(cr, 0, size);
        // The size is a multiple of 20, so the last point falls exactly on the right edge. With
        // another step the crest could stop short of it.
        for (int x = 0; x <= size; x += 20) {
            // Each layer has a longer wave and a different phase, so the crests do not run
            // parallel. The 180.0 keeps the division in floating point.
            cairo_line_to(cr, x, base - 60 * std::sin(x / (180.0 + layer * 60) + layer * 1.7));
        }
        cairo_line_to(cr, size, size);
        cairo_close_path(cr);
        setColor(cr, hex(hills[layer]));
        cairo_fill(cr);
    }
    // Lollipop trees along the hills.
    for (int i = 0; i < 6; ++i) {
        double x = 80 + i * 230, y = 860 + (i % 2) * 120;
        // The stick starts at the centre of the head, which is drawn afterwards and hides its top
        // 52 pixels, leaving 88 of the 140 visible.
        roundedRect(cr, x - 6, y, 12, 140, 6);
        setColor(cr, hex(0xfff6e8));
        cairo_fill(cr);
        PathFn head = [=](cairo_t* c) { circle(c, x, y, 52); };
        glossy(cr, head, candyColor(i % 6), x - 52, y - 52, 104, 4);
    }
    out.jpeg(kGameUi + "BG_1.jpg", cv, 88);
}

}  // namespace

// Paints from the origin to (size, size) in the colour of an unpressed tool button, so a caller
// who wants it elsewhere must move the origin first. The tool index counts from 0, as in toolIcon.
void paintToolBadge(cairo_t* cr, int tool, double size) {
    roundButton(cr, size, hex(0xf07ab0));
    toolIcon(cr, tool, size);
}

void drawHudPictures(Output& out) {
    const Rgb outline = hex(0x3a1a40);
    digitStrip(out, kGameUi + "redNum.png", "0123456789", 28, 32, hex(0xff9a9a), hex(0xe8283a), outline);
    digitStrip(out, kGameUi + "yellowNum.png", "0123456789", 28, 32, hex(0xfff7b0), hex(0xffc21f), outline);
    digitStrip(out, kGameUi + "blueNum.png", "0123456789", 28, 32, hex(0xb0dcff), hex(0x2f7df0), outline);
    digitStrip(out, kGameUi + "orangeNum.png", "0123456789", 28, 32, hex(0xffd7a0), hex(0xff8a1c), outline);
    digitStrip(out, kGameUi + "greenNum.png", "0123456789", 28, 32, hex(0xc8ffb8), hex(0x3cc63a), outline);
    digitStrip(out, kGameUi + "magentaNum.png", "0123456789", 28, 32, hex(0xf4c0ff), hex(0xb040e0), outline);
    // The slash comes first, so in this strip digit d sits in cell d + 1, unlike the strips above,
    // where it sits in cell d.
    digitStrip(out, kGameUi + "stepnum.png", "/0123456789", 78, 104, hex(0xffffff), hex(0xffd0e4),
               hex(0xa0306a));
    drawStars(out);
    drawScoreArc(out);
    drawPanels(out);
    drawButtons(out);
    drawBoosters(out);
    drawBackground(out);
}

}  // namespace artgen
