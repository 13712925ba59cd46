// Plain candies, the striped and wrapped specials, the snow block, the
// colour wipe and the colourless cookie.
#include <cmath>

#include "CandyArt.h"
#include "Catalogue.h"
#include "Families.h"

namespace artgen {

namespace {
constexpr int kCell = 128;
// Inside the 128 pixel cell this leaves a margin of 8 pixels on each side, room for shadows,
// outlines and the arrow tips of the striped candies.
constexpr double kCandy = 112;  // leaves a small gap between neighbours
}  // namespace

// Returns a closure that holds copies of the numbers, so it stays valid after this call and can be
// replayed for the shadow, the body and a clip. The index wraps: 5 lands in the default case and 6
// gives the heart again. The closure only adds an outline; stroking, filling or clipping is up to
// the caller.
PathFn candyPath(int color, double cx, double cy, double size) {
    double s = size;
    switch (color % 6) {
        case 0:  // heart
            return [=](cairo_t* cr) { heart(cr, cx, cy + s * 0.03, s * 0.98); };
        case 1:  // rounded square caramel
            return [=](cairo_t* cr) {
                roundedRect(cr, cx - s * 0.41, cy - s * 0.41, s * 0.82, s * 0.82, s * 0.2);
            };
        case 2:  // star
            return [=](cairo_t* cr) {
                roundedPolygon(cr, starPoints(cx, cy + s * 0.05, s * 0.54, s * 0.28, 5, 0), s * 0.08);
            };
        case 3:  // hexagon gumdrop
            return [=](cairo_t* cr) { roundedPolygon(cr, regularPoints(cx, cy, s * 0.48, 6, 0), s * 0.1); };
        case 4:  // round drop
            return [=](cairo_t* cr) { circle(cr, cx, cy, s * 0.43); };
        default:  // diamond
            return [=](cairo_t* cr) {
                roundedPolygon(
                    cr, {{cx, cy - s * 0.5}, {cx + s * 0.44, cy}, {cx, cy + s * 0.5}, {cx - s * 0.44, cy}},
                    s * 0.12);
            };
    }
}

// Paints from back to front, so the order of the calls matters. Every offset and line width is a
// fraction of `size`, which lets paintWrapped use the same code at 78 that the plain candy uses at
// 112.
void paintCandy(cairo_t* cr, int color, double cx, double cy, double size) {
    PathFn path = candyPath(color, cx, cy, size);
    shadow(cr, path, 0, size * 0.04, 0.28);
    glossy(cr, path, candyColor(color), cx - size / 2, cy - size / 2, size, size * 0.045);
    // An inner bevel line makes the shape read as a pressed sweet.
    {
        // The shrunken coordinates must end with this block, or the sparkle below would be scaled
        // and shifted as well.
        Saved s(cr);
        // Moving the centre to the origin, scaling and moving back shrinks the outline around the
        // candy's centre, not around the canvas corner. The extra 4 % in the last move is scaled
        // too, so at size 112 the bevel sits about 3.1 pixels low.
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, 0.7, 0.7);
        cairo_translate(cr, -cx, -cy + size * 0.04);
        cairo_new_path(cr);
        candyPath(color, cx, cy, size)(cr);
        // The width is set and stroked under the 0.7 scale: at size 112 it is 3.92 units, but
        // about 2.7 pixels on the canvas.
        cairo_set_line_width(cr, size * 0.035);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.22);
        cairo_stroke(cr);
    }
    sparkle(cr, cx - size * 0.2, cy - size * 0.18, size * 0.09, 0.95);
}

void paintSnowBall(cairo_t* cr, double cx, double cy, double size) {
    PathFn path = [=](cairo_t* c) {
        roundedRect(c, cx - size * 0.44, cy - size * 0.44, size * 0.88, size * 0.88, size * 0.22);
    };
    shadow(cr, path, 0, size * 0.04, 0.28);
    glossy(cr, path, hex(0xbfe6ff), cx - size / 2, cy - size / 2, size, size * 0.04);
    // Snowflake emblem.
    Saved s(cr);
    // From here the emblem is drawn around the origin, so each arm can be turned with a plain
    // rotation.
    cairo_translate(cr, cx, cy + size * 0.03);
    cairo_set_line_width(cr, size * 0.055);
    // Six arms, 60 degrees apart, each a stem with two short branches. Save and restore undo only
    // the rotation: Cairo does not keep the path in the saved state, so all the arms gather in one
    // path and are stroked together below.
    for (int i = 0; i < 6; ++i) {
        cairo_save(cr);
        cairo_rotate(cr, i * M_PI / 3);
        cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, 0, -size * 0.3);
        cairo_move_to(cr, 0, -size * 0.18);
        cairo_line_to(cr, size * 0.08, -size * 0.26);
        cairo_move_to(cr, 0, -size * 0.18);
        cairo_line_to(cr, -size * 0.08, -size * 0.26);
        cairo_restore(cr);
    }
    cairo_set_source_rgba(cr, 0.25, 0.5, 0.8, 0.9);
    // The path is kept for a second, thinner stroke on top. At size 112 the widths are 6.16 and
    // 2.8 pixels, which leaves a blue rim of about 1.7 pixels on both sides of the white line.
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, size * 0.025);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_stroke(cr);
}

void paintColorWipe(cairo_t* cr, double cx, double cy, double size) {
    PathFn path = [=](cairo_t* c) { circle(c, cx, cy, size * 0.44); };
    shadow(cr, path, 0, size * 0.04, 0.3);
    glossy(cr, path, hex(0x6b3a1e), cx - size / 2, cy - size / 2, size, size * 0.045);
    // Sprinkles in all six colours, placed on a fixed spiral.
    Saved s(cr);
    // Clipping to the ball keeps sprinkles off its rim, and cairo_clip also empties the path for
    // the loop. The outermost sprinkle reaches about 0.356 + 0.045 + 0.025 = 0.426 of the size,
    // just inside the radius of 0.44, so longer or thicker sprinkles would start to be cut.
    cairo_new_path(cr);
    path(cr);
    cairo_clip(cr);
    cairo_set_line_width(cr, size * 0.05);
    for (int i = 0; i < 22; ++i) {
        // Each step turns by about 137.5 degrees, so neighbours in the sequence do not line up in
        // spokes. The square root makes the radius grow more slowly outwards, which spreads the
        // sprinkles evenly over the area; the added 0.5 keeps the first one off the exact centre.
        double a = i * 2.39996;
        double r = size * 0.36 * std::sqrt((i + 0.5) / 22.0);
        double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
        // `d` is half a sprinkle's length and `t` its tilt, which changes with the index so that
        // the sprinkles do not all point outwards.
        double d = size * 0.045, t = a * 1.7;
        cairo_move_to(cr, x - d * std::cos(t), y - d * std::sin(t));
        cairo_line_to(cr, x + d * std::cos(t), y + d * std::sin(t));
        setColor(cr, lighter(candyColor(i % 6), 0.15));
        cairo_stroke(cr);
    }
    sparkle(cr, cx - size * 0.18, cy - size * 0.2, size * 0.1, 0.9);
}

// The body sits 6 % below the given centre to make room for the fuse. The cap is painted before
// the body, so the ball covers its lower part and the two look joined; the final sparkle lies on
// the end point of the fuse curve.
void paintBomb(cairo_t* cr, int color, double cx, double cy, double size) {
    Rgb base = candyColor(color);
    PathFn path = [=](cairo_t* c) { circle(c, cx, cy + size * 0.06, size * 0.38); };
    shadow(cr, path, 0, size * 0.04, 0.28);
    {
        Saved s(cr);  // fuse cap and fuse
        roundedRect(cr, cx + size * 0.12, cy - size * 0.38, size * 0.2, size * 0.14, size * 0.04);
        setColor(cr, hex(0x7a6a60));
        cairo_fill(cr);
        cairo_move_to(cr, cx + size * 0.22, cy - size * 0.38);
        cairo_curve_to(cr, cx + size * 0.26, cy - size * 0.5, cx + size * 0.36, cy - size * 0.44,
                       cx + size * 0.38, cy - size * 0.5);
        cairo_set_line_width(cr, size * 0.04);
        setColor(cr, hex(0x5a3a20));
        cairo_stroke(cr);
    }
    glossy(cr, path, base, cx - size / 2, cy - size / 2 + size * 0.06, size, size * 0.045);
    sparkle(cr, cx + size * 0.38, cy - size * 0.5, size * 0.12, 1.0);
}

namespace {

// White stripes across the candy shape, plus arrow tips that show which way
// the stripe clears.
void paintStriped(cairo_t* cr, int color, bool horizontal) {
    // The centre of the cell, 64. The pixel offsets below are tuned to this cell and to kCandy,
    // and do not scale with them.
    const double c = kCell / 2.0;
    paintCandy(cr, color, c, c, kCandy);
    {
        Saved s(cr);
        cairo_new_path(cr);
        candyPath(color, c, c, kCandy)(cr);
        cairo_clip(cr);
        // Three bars, 12 pixels thick, with their middles at 40, 64 and 88. They run across the
        // whole cell and rely on the clip to end exactly at the candy's outline.
        for (int i = -1; i <= 1; ++i) {
            double off = i * 24.0;
            cairo_new_path(cr);
            if (horizontal) {
                roundedRect(cr, 0, c + off - 6, kCell, 12, 6);
            } else {
                roundedRect(cr, c + off - 6, 0, 12, kCell, 6);
            }
            cairo_set_source_rgba(cr, 1, 1, 1, 0.88);
            fillAndOutline(cr, 2, darker(candyColor(color), 0.25), 0.5);
        }
    }
    Saved s(cr);
    // The clip ended with the block above, so the arrows may stand outside the candy. For side -1
    // the tip is at 4 and the base at 17; for side 1 they are at 124 and 111.
    for (int side = -1; side <= 1; side += 2) {
        cairo_new_path(cr);
        if (horizontal) {
            double x = c + side * 60;
            cairo_move_to(cr, x, c);
            cairo_line_to(cr, x - side * 13, c - 11);
            cairo_line_to(cr, x - side * 13, c + 11);
        } else {
            double y = c + side * 60;
            cairo_move_to(cr, c, y);
            cairo_line_to(cr, c - 11, y - side * 13);
            cairo_line_to(cr, c + 11, y - side * 13);
        }
        cairo_close_path(cr);
        cairo_set_source_rgba(cr, 1, 1, 1, 1);
        fillAndOutline(cr, 3, darker(candyColor(color), 0.5));
    }
}

// A twisted wrapper end, pointing left (side -1) or right (side 1).
void wrapperEnd(cairo_t* cr, Rgb base, double cx, double cy, int side) {
    Saved s(cr);
    double x0 = cx + side * 30, x1 = cx + side * 62;
    cairo_new_path(cr);
    cairo_move_to(cr, x0, cy - 8);
    cairo_curve_to(cr, x0 + side * 14, cy - 14, x1 - side * 4, cy - 34, x1, cy - 26);
    cairo_curve_to(cr, x1 - side * 8, cy - 10, x1 - side * 8, cy + 10, x1, cy + 26);
    cairo_curve_to(cr, x1 - side * 4, cy + 34, x0 + side * 14, cy + 14, x0, cy + 8);
    cairo_close_path(cr);
    setLinearGradient(cr, 0, cy - 30, 0, cy + 30,
                      {{0, lighter(base, 0.55)}, {0.5, lighter(base, 0.15)}, {1, darker(base, 0.2)}});
    fillAndOutline(cr, 4, darker(base, 0.5));
    // Pleats.
    cairo_set_line_width(cr, 2);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.5);
    // The pleats fan out from 4 pixels apart at the neck to 18 at the outer edge, and share one
    // stroke.
    for (int i = -1; i <= 1; ++i) {
        cairo_move_to(cr, x0 + side * 10, cy + i * 4);
        cairo_line_to(cr, x1 - side * 6, cy + i * 18);
    }
    cairo_stroke(cr);
}

// The wrapper ends go first: they begin 30 pixels from the centre, so the smaller candy painted
// later hides their necks. The glow lies between the two, and the dashed ring comes last.
void paintWrapped(cairo_t* cr, int color) {
    const double c = kCell / 2.0;
    Rgb base = candyColor(color);
    wrapperEnd(cr, base, c, c, -1);
    wrapperEnd(cr, base, c, c, 1);
    // A glowing ring says "this one explodes".
    {
        Saved s(cr);
        circle(cr, c, c, 44);
        // The glow fades from 0.9 at radius 30 to nothing at 48, but the circle stops at 44, where
        // about 0.2 is left. That gives the glow a faint edge.
        setRadialGradient(cr, c, c, 30, c, c, 48, {{0, Rgb{1, 1, 0.85}, 0.9}, {1, Rgb{1, 1, 0.85}, 0.0}});
        cairo_fill(cr);
    }
    paintCandy(cr, color, c, c, 78);
    Saved s(cr);
    circle(cr, c, c, 41);
    cairo_set_line_width(cr, 3.5);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
    // The temporary vector lives until the call returns, and Cairo copies the dash lengths. Round
    // caps add half the line width at both ends, so a dash of 7 looks 10.5 long and a gap of 6
    // looks 2.5.
    cairo_set_dash(cr, std::vector<double>{7, 6}.data(), 2, 0);
    cairo_stroke(cr);
}

void paintCookie(cairo_t* cr) {
    const double c = kCell / 2.0;
    PathFn path = [=](cairo_t* x) { roundedPolygon(x, regularPoints(c, c, 54, 12, 0), 12); };
    shadow(cr, path, 0, 4, 0.28);
    glossy(cr, path, hex(0xe2b272), c - 56, c - 56, 112, 4.5);
    Saved s(cr);
    circle(cr, c, c + 2, 34);
    cairo_set_source_rgba(cr, 1, 0.97, 0.93, 0.95);
    fillAndOutline(cr, 3, hex(0xb98450));
    // The distance cycles through 10, 18 and 26 pixels, so with a dot radius of 3.5 all the dots
    // stay inside the icing of radius 34. The seventh dot takes colour 0 again.
    for (int i = 0; i < 7; ++i) {
        double a = i * 0.9 + 0.3, r = 10 + (i % 3) * 8;
        circle(cr, c + r * std::cos(a), c + 2 + r * std::sin(a), 3.5);
        setColor(cr, candyColor(i % 6));
        cairo_fill(cr);
    }
}

}  // namespace

// Writes six pictures for each colour and then the three without one. Each picture has a Canvas in
// its own block, so its surface is freed before the next one is made. The names must match those
// the contact sheet reads back.
void drawCandies(Output& out) {
    const double c = kCell / 2.0;
    for (int color = 0; color < 6; ++color) {
        // File codes count colours from 1 and the painters from 0, so colour 0 becomes N1.
        const std::string n = "N" + std::to_string(color + 1);
        {
            Canvas cv(kCell, kCell);
            paintCandy(cv.cr(), color, c, c, kCandy);
            out.png("pic/jewels_common/" + n + ".png", cv);
        }
        {
            Canvas cv(kCell, kCell);
            paintStriped(cv.cr(), color, true);
            out.png("pic/jewels_common/" + n + "H.png", cv);
        }
        {
            Canvas cv(kCell, kCell);
            paintStriped(cv.cr(), color, false);
            out.png("pic/jewels_common/" + n + "V.png", cv);
        }
        {
            Canvas cv(kCell, kCell);
            paintWrapped(cv.cr(), color);
            out.png("pic/jewels_common/" + n + "B.png", cv);
        }
        const std::string& name = colorNames()[static_cast<size_t>(color)];
        {
            // A stripe swallowed by a snow block: a cross of both stripes.
            Canvas cv(kCell, kCell);
            cairo_t* cr = cv.cr();
            PathFn h = [=](cairo_t* x) { roundedRect(x, 8, c - 14, kCell - 16, 28, 14); };
            PathFn v = [=](cairo_t* x) { roundedRect(x, c - 14, 8, 28, kCell - 16, 14); };
            // The upright bar is glossed second and crosses over the lying one; the white dot
            // covers the middle of the crossing.
            glossy(cr, h, candyColor(color), 8, 8, 112, 4);
            glossy(cr, v, candyColor(color), 8, 8, 112, 4);
            circle(cr, c, c, 10);
            cairo_set_source_rgba(cr, 1, 1, 1, 0.95);
            cairo_fill(cr);
            out.png("pic/jewels_common/plus_" + name + ".png", cv);
        }
        {
            Canvas cv(kCell, kCell);
            paintBomb(cv.cr(), color, c, c, 112);
            out.png("pic/jewels_common/bomb_" + name + ".png", cv);
        }
    }
    {
        Canvas cv(kCell, kCell);
        paintSnowBall(cv.cr(), c, c, kCandy);
        out.png("pic/jewels_common/N0L.png", cv);
    }
    {
        Canvas cv(kCell, kCell);
        paintColorWipe(cv.cr(), c, c, kCandy);
        out.png("pic/jewels_common/N0W.png", cv);
    }
    {
        Canvas cv(kCell, kCell);
        paintCookie(cv.cr());
        out.png("pic/jewels_common/BG1.png", cv);
    }
}

}  // namespace artgen
