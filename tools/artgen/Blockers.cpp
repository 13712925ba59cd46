// Blockers that occupy a cell: layered biscuits, books, foam, safes, candles,
// keys, rooms, umbrellas, pinatas, crows and the chocolate maker.
#include <cmath>

#include "BlockerArt.h"
#include "CandyArt.h"
#include "Catalogue.h"
#include "Families.h"

namespace artgen {

namespace {

// Paints the obstacles that fill a cell as vector shapes and saves each one as a PNG under kDir.
// drawStandingBlockers pairs file names with painters, and writePng gives every picture its own
// canvas, so no drawing state passes from one to the next. Most painters work back to front:
// shadow, glossy body, then details on top, so the order of the calls decides what stays visible.
// Their coordinates are fixed for a 128-pixel cell, whereas the padlock, chain link, lollipop and
// umbrella scale from a centre and a size. drawBlockers runs this set first and the layer pieces
// after it.
constexpr int kCell = 128;
constexpr double kMid = kCell / 2.0;
const std::string kDir = "pic/jewels_common/";

// Layered biscuit block: one cream layer per remaining hit, darker with more.
void paintLayered(cairo_t* cr, int layers) {
    // The mix runs from 0 for one layer to 1 for five, so a sixth layer would push it past the
    // second colour.
    const Rgb biscuit = mix(hex(0xd9a35f), hex(0x8a4f23), (layers - 1) / 4.0);
    PathFn outer = [](cairo_t* c) { roundedRect(c, 6, 6, 116, 116, 18); };
    shadow(cr, outer, 0, 4, 0.3);
    glossy(cr, outer, biscuit, 6, 6, 116, 5);
    // The cream bands run from x 0 to 128, wider than the block, so they are clipped to its
    // rounded outline. The holes below are drawn under the same clip.
    Saved s(cr);
    cairo_new_path(cr);
    outer(cr);
    cairo_clip(cr);
    // Dividing by layers + 1 leaves a margin above and below the bands. One layer gives band 50
    // and a stripe from 54 to 74, centred in the cell; five give 16.7 and stripes about 6.7 high.
    const double band = 100.0 / (layers + 1);
    for (int i = 1; i <= layers; ++i) {
        double y = 14 + band * i - band * 0.2;
        cairo_new_path(cr);
        cairo_move_to(cr, 0, y);
        // Nine points 16 pixels apart make a zigzag top edge: odd points dip by 4, even ones rise
        // by 2.
        for (int k = 0; k <= 8; ++k) cairo_line_to(cr, k * 16, y + ((k % 2) ? 4 : -2));
        cairo_line_to(cr, 128, y + band * 0.4);
        cairo_line_to(cr, 0, y + band * 0.4);
        cairo_close_path(cr);
        setColor(cr, hex(0xfff4e6), 0.95);
        fillAndOutline(cr, 2, darker(biscuit, 0.4), 0.6);
    }
    // Docking holes on the biscuit face.
    for (int i = 0; i < 3; ++i) {
        // Centres fall at x 36, 64 and 92. At y 20 the holes stay above the highest cream band,
        // which with five layers begins near y 25.
        circle(cr, 36 + i * 28, 20, 3.5);
        setColor(cr, darker(biscuit, 0.45));
        cairo_fill(cr);
    }
}

void paintBooks(cairo_t* cr, int books) {
    static const uint32_t covers[6] = {0xd94c5b, 0x3f7fd9, 0x53b34a, 0xe89b2e, 0x9a58d6, 0x2fb0a8};
    // The stack may be at most 104 high, from y 118 up to 14. One or two books keep the full 40
    // each, three get 34.7 and six get 17.3.
    const double h = std::min(40.0, 104.0 / books);
    for (int i = 0; i < books; ++i) {
        // Book 0 lies at the bottom and later ones go on top of it, shifted right by 5 or left by
        // 4 in turn so the pile looks uneven. Both shifts keep the 104-wide cover inside the cell.
        double y = 118 - h * (i + 1);
        double off = (i % 2 ? 5 : -4);
        PathFn book = [=](cairo_t* c) { roundedRect(c, 12 + off, y, 104, h - 2, 4); };
        Rgb col = hex(covers[i % 6]);
        glossy(cr, book, col, 12 + off, y - 40, 104, 3);
        // Pages along the front edge.
        cairo_rectangle(cr, 104 + off, y + 3, 8, h - 8);
        setColor(cr, hex(0xfff8e8));
        cairo_fill(cr);
        // The title strip is 4 high and centred on the cover, whose height is h - 2 because 2
        // pixels are left between books.
        cairo_rectangle(cr, 30 + off, y + (h - 2) / 2 - 2, 40, 4);
        setColor(cr, hex(0xffe27a), 0.9);
        cairo_fill(cr);
    }
}

void paintFoam(cairo_t* cr) {
    // Each row is centre x, centre y and radius. The order matters, as later blobs are painted
    // over earlier ones and the low middle one ends up in front.
    const double blobs[][3] = {{40, 70, 30}, {86, 72, 30}, {64, 46, 32},
                               {34, 44, 22}, {94, 44, 22}, {64, 90, 28}};
    // All the blobs form one path for the shadow, so it is cast once for the whole clump and not
    // by each blob onto its neighbours.
    PathFn path = [&](cairo_t* c) {
        for (const auto& b : blobs) circle(c, b[0], b[1], b[2]);
    };
    shadow(cr, path, 0, 4, 0.25);
    for (const auto& b : blobs) {
        PathFn one = [=](cairo_t* c) { circle(c, b[0], b[1], b[2]); };
        glossy(cr, one, hex(0xffd9ec), b[0] - b[2], b[1] - b[2], b[2] * 2, 3);
    }
}

void paintSafe(cairo_t* cr, bool locked) {
    // Shut: the door closed over the front, a dial and a red lamp. Open (the
    // safe a match can take): the door swung out to the left, the dark inside
    // with its gold showing, and a green lamp, so the two read apart at
    // board size.
    Rgb steel = locked ? hex(0x8d99b3) : hex(0xa9b8cc);
    PathFn body = [](cairo_t* c) { roundedRect(c, 8, 8, 112, 112, 14); };
    shadow(cr, body, 0, 4, 0.3);
    glossy(cr, body, steel, 8, 8, 112, 5);
    if (locked) {
        PathFn door = [](cairo_t* c) { roundedRect(c, 20, 20, 88, 88, 10); };
        glossy(cr, door, darker(steel, 0.1), 20, 20, 88, 3);
        PathFn dial = [](cairo_t* c) { circle(c, 64, 64, 20); };
        glossy(cr, dial, hex(0xf2c84b), 44, 44, 40, 3);
        Saved s(cr);
        cairo_set_line_width(cr, 3);
        setColor(cr, hex(0x7a5a10));
        for (int i = 0; i < 8; ++i) {
            // Eight marks, 45 degrees apart, run from radius 12 to 17 on a dial of radius 20. They
            // collect in one path and are stroked together after the loop.
            double a = i * M_PI / 4;
            cairo_move_to(cr, 64 + 12 * std::cos(a), 64 + 12 * std::sin(a));
            cairo_line_to(cr, 64 + 17 * std::cos(a), 64 + 17 * std::sin(a));
        }
        cairo_stroke(cr);
    } else {
        // The dark inside, with a stack of gold bars.
        roundedRect(cr, 24, 22, 84, 86, 8);
        setColor(cr, hex(0x2a2f3d));
        cairo_fill(cr);
        for (int i = 0; i < 3; ++i) {
            // Bars 0 and 1 sit side by side at x 40 and 64. Bar 2 gets x 52 and the higher y 66,
            // resting across the gap between them.
            const double x = 40 + (i % 2) * 24 + (i / 2) * 12;
            const double y = i < 2 ? 84 : 66;
            PathFn bar = [x, y](cairo_t* c) { roundedRect(c, x, y, 22, 14, 3); };
            glossy(cr, bar, hex(0xf2c84b), x, y, 22, 2);
        }
        // The door, swung out: a narrow slab on the left edge.
        PathFn door = [](cairo_t* c) {
            cairo_move_to(c, 4, 14);
            cairo_line_to(c, 24, 22);
            cairo_line_to(c, 24, 106);
            cairo_line_to(c, 4, 114);
            cairo_close_path(c);
        };
        glossy(cr, door, darker(steel, 0.15), 4, 14, 20, 3);
    }
    // The parity of i picks the right or left side, and i below 2 picks the top, which gives the
    // four corners.
    for (int i = 0; i < 4; ++i) {
        if (!locked && i % 2 == 0) continue;  // the left bolts went with the door
        circle(cr, i % 2 ? 100 : 28, i < 2 ? 28 : 100, 4);
        setColor(cr, darker(steel, 0.35));
        cairo_fill(cr);
    }
    // The lamp must come last: it covers the top-right bolt at (100, 28), which lies wholly inside
    // its circle.
    PathFn lamp = [](cairo_t* c) { circle(c, 98, 30, 10); };
    glossy(cr, lamp, locked ? hex(0xff3030) : hex(0x3ad05a), 88, 20, 20, 2);
}

// The lit and unlit candles differ only in the halo and the colour of the wick.
void paintCandle(cairo_t* cr, bool lit) {
    // The halo goes down before the stick so that it glows from behind. Its gradient reaches zero
    // alpha at radius 40, the circle's own edge, so no rim shows.
    if (lit) {
        circle(cr, 64, 30, 40);
        setRadialGradient(cr, 64, 30, 2, 64, 30, 40, {{0, hex(0xfff2a0), 0.9}, {1, hex(0xffb040), 0.0}});
        cairo_fill(cr);
    }
    PathFn stick = [](cairo_t* c) { roundedRect(c, 42, 34, 44, 82, 10); };
    shadow(cr, stick, 0, 4, 0.3);
    glossy(cr, stick, hex(0xfbe3ee), 22, 30, 84, 4);
    Saved s(cr);
    cairo_new_path(cr);
    stick(cr);
    cairo_clip(cr);
    cairo_set_line_width(cr, 8);
    setColor(cr, hex(0xe8477c), 0.85);
    // The slanted stripes start above the stick and end below it so that the clip is filled. The
    // last one starts at y 140 and has climbed to 116, the stick's bottom, by its right edge at x
    // 86.
    for (int i = -2; i < 6; ++i) {
        cairo_move_to(cr, 30, 40 + i * 20);
        cairo_line_to(cr, 100, 10 + i * 20);
    }
    cairo_stroke(cr);
    // The wick rises above the stick and the base is wider than it, so both would be cut off if
    // the clip stayed. This call drops every clip on the context, including one set by a caller.
    cairo_reset_clip(cr);
    // Drips of wax and the wick.
    roundedRect(cr, 60, 22, 8, 14, 3);
    setColor(cr, lit ? hex(0x402010) : hex(0x6a5040));
    cairo_fill(cr);
    PathFn base = [](cairo_t* c) { ellipse(c, 64, 116, 40, 9); };
    glossy(cr, base, hex(0xd9b04a), 24, 100, 80, 3);
}

// Keys: the bow carries the shape of the key's candy colour.
void paintKey(cairo_t* cr, int color) {
    Rgb base = candyColor(color);
    Saved s(cr);
    // The two teeth start at x 70, inside the stem that ends at 72, so they join it without a gap.
    PathFn shaft = [](cairo_t* c) {
        roundedRect(c, 56, 52, 16, 64, 6);
        roundedRect(c, 70, 92, 20, 10, 4);
        roundedRect(c, 70, 106, 16, 10, 4);
    };
    shadow(cr, shaft, 0, 4, 0.3);
    glossy(cr, shaft, hex(0xf4c542), 40, 50, 70, 3);
    // The bow spans y 5 to 71 and is painted after the shaft, hiding the shaft's top end at y 52.
    PathFn bow = candyPath(color, 64, 38, 66);
    shadow(cr, bow, 0, 3, 0.3);
    glossy(cr, bow, base, 31, 5, 66, 4);
    circle(cr, 64, 38, 9);
    setColor(cr, darker(base, 0.5));
    cairo_fill(cr);
}

void paintRoomIcon(cairo_t* cr, int locks) {
    PathFn frame = [](cairo_t* c) { roundedRect(c, 10, 6, 108, 116, 16); };
    shadow(cr, frame, 0, 4, 0.3);
    glossy(cr, frame, hex(0xb06a3a), 10, 6, 108, 5);
    PathFn door = [](cairo_t* c) { roundedRect(c, 22, 16, 84, 100, 30); };
    glossy(cr, door, hex(0x8a4a28), 22, 16, 84, 3);
    Saved s(cr);
    cairo_set_line_width(cr, 3);
    setColor(cr, hex(0x5a2a10), 0.7);
    for (int i = 0; i < 3; ++i) {
        cairo_move_to(cr, 40 + i * 24, 24);
        cairo_line_to(cr, 40 + i * 24, 112);
    }
    cairo_stroke(cr);
    for (int i = 0; i < locks; ++i) {
        // The row is centred on x 64 with 19 pixels between locks: one lock sits at 64, five at
        // 26, 45, 64, 83 and 102. Five still fit inside the frame; more would spill over its
        // edges.
        double x = 64 + (i - (locks - 1) / 2.0) * 19;
        paintPadlock(cr, 2, x, 74, 24);
    }
}

void paintUmbrella(cairo_t* cr, double cx, double cy, double r, bool allColors) {
    // Candy colours for the five panels; index 1 is left out because there are six colours.
    static const int seg[5] = {0, 2, 3, 4, 5};
    Saved s(cr);
    for (int i = 0; i < 5; ++i) {
        // With y pointing down, angles from pi to 2 pi cover the upper half. Each panel takes 36
        // degrees, the first from 180 to 216.
        double a0 = M_PI + i * M_PI / 5, a1 = a0 + M_PI / 5;
        cairo_new_path(cr);
        cairo_move_to(cr, cx, cy);
        cairo_arc(cr, cx, cy, r, a0, a1);
        cairo_close_path(cr);
        Rgb col = allColors ? candyColor(seg[i]) : hex(0xd8d2e8);
        setColor(cr, col);
        fillAndOutline(cr, 3, darker(col, 0.5));
    }
    // Scalloped rim and handle.
    cairo_set_line_width(cr, 6);
    setColor(cr, hex(0x6a3a20));
    cairo_move_to(cr, cx, cy);
    cairo_line_to(cr, cx, cy + r * 0.8);
    cairo_arc_negative(cr, cx - r * 0.14, cy + r * 0.8, r * 0.14, 0, M_PI);
    cairo_stroke(cr);
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r, M_PI, 2 * M_PI);
    cairo_close_path(cr);
    // A white sheen over the whole canopy, strongest at the top and gone at the rim.
    setLinearGradient(cr, 0, cy - r, 0, cy, {{0, Rgb{1, 1, 1}, 0.45}, {1, Rgb{1, 1, 1}, 0.0}});
    cairo_fill(cr);
}

// Pinata box of colour `color`; stage 0..2 lights 1..3 charge lamps.
void paintPinata(cairo_t* cr, int color, int stage) {
    Rgb base = candyColor(color);
    PathFn box = [](cairo_t* c) { roundedRect(c, 10, 24, 108, 94, 14); };
    shadow(cr, box, 0, 4, 0.3);
    glossy(cr, box, base, 10, 10, 108, 5);
    PathFn lid = [](cairo_t* c) { roundedRect(c, 4, 14, 120, 28, 10); };
    glossy(cr, lid, lighter(base, 0.2), 4, 0, 120, 4);
    Saved s(cr);
    // Ribbon.
    cairo_rectangle(cr, 56, 14, 16, 104);
    setColor(cr, hex(0xfff3c4), 0.95);
    cairo_fill(cr);
    // The lamps are painted after the ribbon, since the middle one at x 64 sits right on it. Stage
    // 0 lights only the left lamp, and stage 2 lights all three and adds the sparkle.
    for (int i = 0; i < 3; ++i) {
        PathFn lamp = [=](cairo_t* c) { circle(c, 34 + i * 30, 86, 11); };
        bool on = i <= stage;
        glossy(cr, lamp, on ? hex(0xfff06a) : darker(base, 0.45), 23 + i * 30, 75, 22, 2.5);
    }
    if (stage == 2) sparkle(cr, 104, 18, 14, 1.0);
}

void paintCrow(cairo_t* cr, bool cap) {
    PathFn body = [](cairo_t* c) { ellipse(c, 64, 76, 42, 38); };
    shadow(cr, body, 0, 4, 0.3);
    glossy(cr, body, hex(0x3a3550), 22, 38, 84, 4);
    PathFn wing = [](cairo_t* c) { ellipse(c, 84, 84, 22, 16); };
    glossy(cr, wing, hex(0x2a2640), 62, 68, 44, 3);
    PathFn head = [](cairo_t* c) { circle(c, 50, 50, 24); };
    glossy(cr, head, hex(0x433d5e), 26, 26, 48, 4);
    Saved s(cr);
    // Beak, eye, feet.
    cairo_move_to(cr, 30, 48);
    cairo_line_to(cr, 10, 56);
    cairo_line_to(cr, 30, 60);
    cairo_close_path(cr);
    setColor(cr, hex(0xffb52e));
    fillAndOutline(cr, 2.5, hex(0x9a5a10));
    circle(cr, 46, 44, 8);
    setColor(cr, hex(0xffffff));
    cairo_fill(cr);
    circle(cr, 44, 45, 4);
    setColor(cr, hex(0x101010));
    cairo_fill(cr);
    cairo_set_line_width(cr, 4);
    setColor(cr, hex(0xffb52e));
    // The legs start at y 110, inside the body that ends at 114, so no gap shows between them.
    for (int x : {54, 74}) {
        cairo_move_to(cr, x, 110);
        cairo_line_to(cr, x, 120);
        cairo_line_to(cr, x - 6, 124);
        cairo_move_to(cr, x, 120);
        cairo_line_to(cr, x + 6, 124);
    }
    cairo_stroke(cr);
    if (cap) {
        PathFn hat = [](cairo_t* c) { roundedRect(c, 30, 8, 42, 22, 8); };
        glossy(cr, hat, hex(0xe8283a), 30, 0, 42, 3);
        PathFn brim = [](cairo_t* c) { roundedRect(c, 18, 26, 62, 9, 4); };
        glossy(cr, brim, hex(0xb81a2a), 18, 10, 62, 2.5);
        circle(cr, 51, 8, 6);
        setColor(cr, hex(0xffffff));
        cairo_fill(cr);
    }
}

void paintChocoMaker(cairo_t* cr) {
    PathFn pot = [](cairo_t* c) {
        cairo_move_to(c, 18, 48);
        cairo_line_to(c, 110, 48);
        cairo_curve_to(c, 112, 96, 98, 118, 64, 118);
        cairo_curve_to(c, 30, 118, 16, 96, 18, 48);
        cairo_close_path(c);
    };
    shadow(cr, pot, 0, 4, 0.3);
    glossy(cr, pot, hex(0xc9c3d8), 16, 30, 96, 5);
    PathFn choco = [](cairo_t* c) { ellipse(c, 64, 48, 46, 14); };
    glossy(cr, choco, hex(0x6b3a1e), 18, 20, 92, 3);
    Saved s(cr);
    // Drips over the rim.
    setColor(cr, hex(0x5a2e16));
    for (int x : {34, 58, 86}) {
        // The drip length comes from the remainder of x by 3: 34 and 58 both give 22, and 86 gives
        // 28. Moving a drip can therefore change its length.
        roundedRect(cr, x, 50, 10, 16 + (x % 3) * 6, 5);
        cairo_fill(cr);
    }
    // Colour index 0 is used only for its shape here; the badge is filled with its own red.
    PathFn heartBadge = candyPath(0, 64, 90, 34);
    glossy(cr, heartBadge, hex(0xe8283a), 47, 73, 34, 2.5);
}

// The name is given without folder or extension. The painter can be a plain function or a lambda
// that binds its extra arguments.
void writePng(Output& out, const std::string& name, const std::function<void(cairo_t*)>& paint, int w = kCell,
              int h = kCell) {
    Canvas cv(w, h);
    paint(cv.cr());
    out.png(kDir + name + ".png", cv);
}

}  // namespace

void paintPadlock(cairo_t* cr, int color, double cx, double cy, double size) {
    Rgb base = candyColor(color);
    double s = size;
    Saved sv(cr);
    cairo_new_path(cr);
    // The shackle is a half ring whose ends lie 0.02 of the size below the top of the body. It has
    // to be painted first so that the body covers them.
    cairo_arc(cr, cx, cy - s * 0.12, s * 0.26, M_PI, 2 * M_PI);
    cairo_set_line_width(cr, s * 0.12);
    setColor(cr, hex(0xb9bfd0));
    // The path is kept for a second, thinner stroke, which draws a dark line along the middle of
    // the pale band.
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, s * 0.04);
    setColor(cr, hex(0x5a6078));
    cairo_stroke(cr);
    PathFn body = [=](cairo_t* c) {
        roundedRect(c, cx - s * 0.42, cy - s * 0.14, s * 0.84, s * 0.6, s * 0.12);
    };
    glossy(cr, body, base, cx - s * 0.5, cy - s * 0.3, s, s * 0.05);
    // The colour's shape, white, so locks read without colour too.
    PathFn emblem = candyPath(color, cx, cy + s * 0.16, s * 0.34);
    cairo_new_path(cr);
    emblem(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.92);
    cairo_fill(cr);
}

void paintChainLink(cairo_t* cr, double cx, double cy, double length, double angleDeg) {
    Saved s(cr);
    // Moving the origin to the link's centre before rotating makes it turn in place. In the other
    // order the centre itself would swing around the old origin.
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, angleDeg * M_PI / 180);
    double h = length * 0.42;
    cairo_new_path(cr);
    roundedRect(cr, -length / 2, -h / 2, length, h, h / 2);
    // The dark stroke is wider than the light one by 0.16 h, leaving a rim of 0.08 h on either
    // side. Strokes straddle the outline, so the painted link is longer than `length`: at 100, h
    // is 42 and the link spans about 118.
    cairo_set_line_width(cr, h * 0.42);
    setColor(cr, hex(0x4d5266));
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, h * 0.26);
    setLinearGradient(cr, 0, -h / 2, 0, h / 2, {{0, hex(0xf2f4fa)}, {1, hex(0x9aa0b4)}});
    cairo_stroke(cr);
}

void paintLollipop(cairo_t* cr, double cx, double cy, double size) {
    Saved s(cr);
    // The stick starts at cy, well inside the head, which is painted over its upper part.
    roundedRect(cr, cx - size * 0.04, cy, size * 0.08, size * 0.5, size * 0.03);
    setColor(cr, hex(0xfff6e8));
    fillAndOutline(cr, 2, hex(0xa08870));
    PathFn head = [=](cairo_t* c) { circle(c, cx, cy - size * 0.08, size * 0.3); };
    glossy(cr, head, hex(0xff5fa2), cx - size * 0.38, cy - size * 0.46, size * 0.76, size * 0.04);
    cairo_set_line_width(cr, size * 0.06);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
    cairo_new_path(cr);
    // The swirl is a chain of short lines, 0.35 radians apart, with the radius growing evenly from
    // 0. The last point is about 3.3 turns round at 0.256 of the size, so even with the line's
    // width it stays inside the head's radius of 0.3.
    for (int i = 0; i < 60; ++i) {
        double a = i * 0.35, r = size * 0.26 * i / 60.0;
        double x = cx + r * std::cos(a), y = cy - size * 0.08 + r * std::sin(a);
        if (i == 0) {
            cairo_move_to(cr, x, y);
        } else {
            cairo_line_to(cr, x, y);
        }
    }
    cairo_stroke(cr);
}

void drawStandingBlockers(Output& out) {
    for (int n = 1; n <= 5; ++n)
        writePng(out, "O2." + std::to_string(n), [n](cairo_t* cr) { paintLayered(cr, n); });
    for (int n = 1; n <= 6; ++n)
        writePng(out, "BK" + std::to_string(n), [n](cairo_t* cr) { paintBooks(cr, n); });
    writePng(out, "FOAM", paintFoam);
    writePng(out, "SAFE0", [](cairo_t* cr) { paintSafe(cr, false); });
    writePng(out, "SAFE1", [](cairo_t* cr) { paintSafe(cr, true); });
    writePng(out, "CANDLE0", [](cairo_t* cr) { paintCandle(cr, false); });
    writePng(out, "CANDLE1", [](cairo_t* cr) { paintCandle(cr, true); });
    // Candy colours count from 0 but file names from 1, so colour 0 is saved as K1. The pinatas
    // below follow the same rule.
    for (int c = 0; c < 6; ++c)
        writePng(out, "K" + std::to_string(c + 1), [c](cairo_t* cr) { paintKey(cr, c); });
    for (int n = 1; n <= 5; ++n) {
        writePng(out, "ROOM" + std::to_string(n), [n](cairo_t* cr) { paintRoomIcon(cr, n); });
    }
    writePng(out, "UM", [](cairo_t* cr) { paintUmbrella(cr, kMid, 66, 56, true); });
    for (int c = 0; c < 6; ++c) {
        // Stage 0 takes the bare name and later stages add a suffix: colour 0 gives O3.1, O3.1.1
        // and O3.1.2.
        std::string base = "O3." + std::to_string(c + 1);
        writePng(out, base, [c](cairo_t* cr) { paintPinata(cr, c, 0); });
        writePng(out, base + ".1", [c](cairo_t* cr) { paintPinata(cr, c, 1); });
        writePng(out, base + ".2", [c](cairo_t* cr) { paintPinata(cr, c, 2); });
    }
    writePng(out, "O4", [](cairo_t* cr) { paintCrow(cr, false); });
    writePng(out, "O7", [](cairo_t* cr) { paintCrow(cr, true); });
    writePng(out, "O6", paintChocoMaker);
}

void drawBlockers(Output& out) {
    drawStandingBlockers(out);
    drawLayerPieces(out);
}

}  // namespace artgen
