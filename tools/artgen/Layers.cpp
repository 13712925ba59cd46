// Pieces that share a cell with a candy (floors, milk, covers, tunnels,
// chains, padlocks, walls, route marks), the yarn, the buried pieces of dig
// mode, the gingerbread figures and the items to bring down.
#include <cmath>

#include "BlockerArt.h"
#include "CandyArt.h"
#include "Catalogue.h"

namespace artgen {

namespace {

// Side of a cell's picture in pixels. The painters below use literal coordinates for a 128-pixel
// square with its centre at (64, 64), so changing this alone would not rescale them.
constexpr int kCell = 128;
const std::string kDir = "pic/jewels_common/";

// Gives each picture a canvas of its own and writes it as kDir + name + ".png". `paint` runs
// before this returns, which is why callers can pass lambdas that capture locals by reference.
void save(Output& out, const std::string& name, const std::function<void(cairo_t*)>& paint, int w = kCell,
          int h = kCell) {
    Canvas cv(w, h);
    paint(cv.cr());
    out.png(kDir + name + ".png", cv);
}

// A translucent floor tile; `layers` 2 adds the inner frame and frost.
void paintIce(cairo_t* cr, int layers) {
    Rgb base = layers == 1 ? hex(0x9fd8ff) : hex(0x5fa8f0);
    roundedRect(cr, 3, 3, 122, 122, 14);
    setLinearGradient(cr, 0, 0, 128, 128, {{0, lighter(base, 0.5), 0.85}, {1, base, 0.8}});
    fillAndOutline(cr, 4, lighter(base, 0.8), 0.95);
    cairo_set_line_width(cr, 3);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.6);
    cairo_move_to(cr, 18, 40);
    cairo_line_to(cr, 40, 18);
    cairo_move_to(cr, 18, 62);
    cairo_line_to(cr, 62, 18);
    cairo_stroke(cr);
    if (layers > 1) {
        roundedRect(cr, 16, 16, 96, 96, 10);
        cairo_set_line_width(cr, 5);
        setColor(cr, hex(0xe8f6ff), 0.9);
        cairo_stroke(cr);
        cairo_set_line_width(cr, 2);
        setColor(cr, hex(0x2c6ab0), 0.6);
        cairo_move_to(cr, 90, 96);
        cairo_line_to(cr, 104, 80);
        cairo_line_to(cr, 98, 70);
        cairo_stroke(cr);
    }
}

void paintJelly(cairo_t* cr) {
    roundedRect(cr, 3, 3, 122, 122, 20);
    setRadialGradient(cr, 44, 40, 6, 64, 64, 90, {{0, hex(0xffc0dc), 0.9}, {1, hex(0xf0589a), 0.85}});
    fillAndOutline(cr, 4, hex(0xc02c70), 0.9);
    ellipse(cr, 42, 28, 26, 10);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.55);
    cairo_fill(cr);
}

// A 16-cornered splat whose radius alternates between 56 (even i) and 62 (odd i). Step 16 lands on
// the starting point again, with the same radius, so closing the path adds no visible edge.
void paintMilk(cairo_t* cr) {
    cairo_new_path(cr);
    const int n = 16;
    for (int i = 0; i <= n; ++i) {
        double a = 2 * M_PI * i / n;
        double r = 58 + ((i % 2) ? 4 : -2);
        double x = 64 + r * std::cos(a), y = 64 + r * std::sin(a);
        if (i == 0) {
            cairo_move_to(cr, x, y);
        } else {
            cairo_line_to(cr, x, y);
        }
    }
    cairo_close_path(cr);
    setRadialGradient(cr, 50, 46, 4, 64, 64, 70, {{0, hex(0xffffff), 0.97}, {1, hex(0xe8eef8), 0.92}});
    fillAndOutline(cr, 3, hex(0xb8c4dc));
    ellipse(cr, 46, 40, 18, 8);
    cairo_set_source_rgba(cr, 0.85, 0.9, 1.0, 0.9);
    cairo_fill(cr);
}

// The cover: a sheet of clear caramel with a lattice, so the candy shows.
void paintCover(cairo_t* cr) {
    roundedRect(cr, 4, 4, 120, 120, 16);
    cairo_set_source_rgba(cr, 1.0, 0.78, 0.35, 0.38);
    fillAndOutline(cr, 6, hex(0xc27a1a), 0.95);
    Saved s(cr);
    // The tile's outline is laid down a second time to serve as the clip that keeps the lattice
    // inside the rounded corners.
    roundedRect(cr, 4, 4, 120, 120, 16);
    cairo_clip(cr);
    cairo_set_line_width(cr, 5);
    cairo_set_source_rgba(cr, 0.85, 0.5, 0.1, 0.75);
    // Two sets of diagonals, 32 pixels apart. In the first, i = -4 ends at the corner (0, 128) and
    // i = 4 starts at the corner (128, 0), so the range just spans the cell.
    for (int i = -4; i <= 4; ++i) {
        cairo_move_to(cr, i * 32, 0);
        cairo_line_to(cr, i * 32 + 128, 128);
        cairo_move_to(cr, i * 32 + 128, 0);
        cairo_line_to(cr, i * 32, 128);
    }
    cairo_stroke(cr);
    // Lifts the tile's clip for the gloss stroke. This drops every clip in force, including one
    // set by a caller, so the painter expects a canvas without an outer clip.
    cairo_reset_clip(cr);
    cairo_set_line_width(cr, 5);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.7);
    cairo_move_to(cr, 16, 44);
    cairo_curve_to(cr, 18, 28, 28, 18, 44, 16);
    cairo_stroke(cr);
}

// Tunnel marks: a glass pipe between two of the cell's sides
// (0 left, 1 right, 2 down, 3 up in board terms; the picture is y down).
void paintTunnel(cairo_t* cr, int sideA, int sideB) {
    auto endPoint = [](int side) {
        switch (side) {
            case 0:
                return Pt{0, 64};
            case 1:
                return Pt{128, 64};
            case 2:
                return Pt{64, 128};
            default:
                return Pt{64, 0};
        }
    };
    // The control points lie halfway between each end and the centre, so the pipe meets both sides
    // at a right angle. Left to down runs from (0, 64) by (32, 64) and (64, 96) to (64, 128); left
    // to right comes out straight.
    Pt a = endPoint(sideA), b = endPoint(sideB);
    auto pipe = [&](cairo_t* c) {
        cairo_move_to(c, a.x, a.y);
        cairo_curve_to(c, (a.x + 64) / 2, (a.y + 64) / 2, (b.x + 64) / 2, (b.y + 64) / 2, b.x, b.y);
    };
    Saved s(cr);
    // The pipe is stroked three times, from wide to narrow: rim, glass and dashed highlight.
    // cairo_stroke clears the path, so it is laid down again before each.
    cairo_new_path(cr);
    pipe(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_set_line_width(cr, 44);
    setColor(cr, hex(0x2d8a7a), 0.55);
    cairo_stroke(cr);
    cairo_new_path(cr);
    pipe(cr);
    cairo_set_line_width(cr, 34);
    setColor(cr, hex(0xa8f0dc), 0.45);
    cairo_stroke(cr);
    cairo_new_path(cr);
    pipe(cr);
    cairo_set_line_width(cr, 6);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.55);
    cairo_set_dash(cr, std::vector<double>{10, 10}.data(), 2, 0);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    for (Pt p : {a, b}) {
        // The exact comparison works because endPoint returns literal coordinates: x is 64 only
        // for the down and up sides. The collar lies along its side, 56 long and 12 deep, and
        // starts at 116 on the far sides so that it ends at 128.
        bool vertical = p.x == 64;
        cairo_new_path(cr);
        if (vertical) {
            roundedRect(cr, 36, p.y == 0 ? 0 : 116, 56, 12, 5);
        } else {
            roundedRect(cr, p.x == 0 ? 0 : 116, 36, 12, 56, 5);
        }
        setColor(cr, hex(0x1f6a5c));
        cairo_fill(cr);
    }
}

// A striped candy-cane bar, the wall between two cells.
void paintWallBar(cairo_t* cr, double x, double y, double w, double h) {
    PathFn bar = [=](cairo_t* c) { roundedRect(c, x, y, w, h, std::min(w, h) / 2); };
    shadow(cr, bar, 2, 3, 0.35);
    glossy(cr, bar, hex(0xfff4f4), x, y, std::max(w, h), 3);
    Saved s(cr);
    cairo_new_path(cr);
    bar(cr);
    cairo_clip(cr);
    cairo_set_line_width(cr, 9);
    setColor(cr, hex(0xe8283a), 0.9);
    // The stripes slant to the left, so they start well before the bar and run on past it, and the
    // clip trims them. For the 22 x 124 bar, t goes from -124 to below 248, and each stripe moves
    // 44 left over 168 down.
    for (double t = -std::max(w, h); t < 2 * std::max(w, h); t += 24) {
        cairo_move_to(cr, x + t, y);
        cairo_line_to(cr, x + t - std::min(w, h) * 2, y + std::min(w, h) * 2 + h);
    }
    cairo_stroke(cr);
}

void paintRouteMark(cairo_t* cr) {
    // A swirling portal on the lower side of the cell (the fall direction).
    Saved s(cr);
    ellipse(cr, 64, 112, 52, 16);
    // The gradient is round with radius 52, but the ellipse is only 16 high each way from its
    // centre. Above and below the centre just the dark inner colours show, and the pale rim
    // appears at the left and right ends.
    setRadialGradient(cr, 64, 112, 4, 64, 112, 52,
                      {{0, hex(0x1a0a3a)}, {0.6, hex(0x7a3ad8)}, {1, hex(0xd6a8ff), 0.6}});
    cairo_fill(cr);
    // The ellipse touches the picture's lower edge (112 + 16 = 128), so the outer half of this
    // line is cut off at the very bottom.
    ellipse(cr, 64, 112, 52, 16);
    cairo_set_line_width(cr, 4);
    setColor(cr, hex(0xf0d8ff));
    cairo_stroke(cr);
}

// All measures are fractions of the head's radius r, so the face follows the head's size. With y
// pointing down, the arc from 0.2 to 0.8 pi passes through the bottom of its circle and makes a
// smile.
void paintGingerFace(cairo_t* cr, double cx, double cy, double r) {
    Saved s(cr);
    for (int side = -1; side <= 1; side += 2) {
        circle(cr, cx + side * r * 0.35, cy - r * 0.1, r * 0.12);
        setColor(cr, hex(0x2a1408));
        cairo_fill(cr);
    }
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy + r * 0.1, r * 0.4, 0.2 * M_PI, 0.8 * M_PI);
    cairo_set_line_width(cr, r * 0.1);
    setColor(cr, hex(0xffffff));
    cairo_stroke(cr);
}

// Paints from back to front in cell coordinates. Any number other than 1 and 2 gives the donut;
// drawLayerPieces passes 3 for it.
void paintItem(cairo_t* cr, int item) {
    switch (item) {
        case 1: {  // cherry cake slice
            PathFn cake = [](cairo_t* c) {
                cairo_move_to(c, 14, 60);
                cairo_line_to(c, 114, 40);
                cairo_line_to(c, 114, 108);
                cairo_line_to(c, 14, 116);
                cairo_close_path(c);
            };
            shadow(cr, cake, 0, 4, 0.3);
            glossy(cr, cake, hex(0xf0c27a), 14, 30, 100, 4);
            cairo_rectangle(cr, 14, 76, 100, 10);
            setColor(cr, hex(0xff6fa8));
            cairo_fill(cr);
            PathFn icing = [](cairo_t* c) {
                cairo_move_to(c, 12, 60);
                cairo_line_to(c, 116, 38);
                cairo_line_to(c, 116, 52);
                cairo_curve_to(c, 90, 64, 60, 58, 12, 72);
                cairo_close_path(c);
            };
            glossy(cr, icing, hex(0xfff0f6), 12, 20, 104, 3);
            PathFn cherry = [](cairo_t* c) { circle(c, 80, 34, 14); };
            glossy(cr, cherry, hex(0xe0102a), 66, 20, 28, 3);
            break;
        }
        case 2: {  // cupcake
            PathFn cup = [](cairo_t* c) {
                cairo_move_to(c, 26, 70);
                cairo_line_to(c, 102, 70);
                cairo_line_to(c, 92, 120);
                cairo_line_to(c, 36, 120);
                cairo_close_path(c);
            };
            shadow(cr, cup, 0, 4, 0.3);
            glossy(cr, cup, hex(0x52b7f0), 26, 60, 76, 4);
            PathFn cream = [](cairo_t* c) {
                circle(c, 44, 64, 22);
                circle(c, 84, 64, 22);
                circle(c, 64, 46, 26);
            };
            glossy(cr, cream, hex(0xffd0e6), 22, 20, 84, 4);
            PathFn cherry = [](cairo_t* c) { circle(c, 64, 20, 11); };
            glossy(cr, cherry, hex(0xe0102a), 53, 9, 22, 3);
            break;
        }
        default: {  // donut
            PathFn dough = [](cairo_t* c) {
                circle(c, 64, 66, 52);
                // Without a new sub-path, cairo_arc_negative would draw a line from the outer
                // circle to the start of the hole.
                cairo_new_sub_path(c);
                cairo_arc_negative(c, 64, 66, 18, 2 * M_PI, 0);
            };
            shadow(cr, dough, 0, 4, 0.3);
            // Even-odd filling leaves the inner circle open as the hole. The rule belongs to the
            // context and not to the path, so it is put back after the glaze.
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
            glossy(cr, dough, hex(0xd99a52), 12, 14, 104, 4);
            PathFn glaze = [](cairo_t* c) {
                circle(c, 64, 62, 44);
                cairo_new_sub_path(c);
                cairo_arc_negative(c, 64, 62, 20, 2 * M_PI, 0);
            };
            glossy(cr, glaze, hex(0xa765e8), 20, 18, 88, 3);
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
            cairo_set_line_width(cr, 5);
            // Twelve sprinkles at steps of 0.52 radians, close to a twelfth of a turn. They start
            // at radius 32 or 38 in turn, so the outermost tips reach 44, the glaze's own radius.
            // Each has its own colour and so needs its own stroke.
            for (int i = 0; i < 12; ++i) {
                double a = i * 0.52, r = 32 + (i % 2) * 6;
                cairo_move_to(cr, 64 + r * std::cos(a), 62 + r * std::sin(a));
                cairo_line_to(cr, 64 + (r + 6) * std::cos(a + 0.3), 62 + (r + 6) * std::sin(a + 0.3));
                setColor(cr, lighter(candyColor(i % 6), 0.2));
                cairo_stroke(cr);
            }
        }
    }
}

// Dirt with `layers` 1..3 (0 = plain dirt); `hidden` paints what it buries.
void paintDirt(cairo_t* cr, int layers, const std::function<void(cairo_t*)>& hidden) {
    // The mixing weight is 0 for one layer, 0.5 for two and 1 for three, so the soil's colour
    // tells how many layers are left.
    Rgb soil = mix(hex(0xb07a48), hex(0x5e3a1e), layers <= 1 ? 0 : (layers - 1) / 2.0);
    PathFn clod = [](cairo_t* c) { roundedRect(c, 4, 4, 120, 120, 22); };
    shadow(cr, clod, 0, 3, 0.3);
    glossy(cr, clod, soil, 4, 4, 120, 4);
    if (hidden) {
        // What lies under the dirt shows through a window that shrinks with more layers.
        Saved s(cr);
        // The window's radius is 34, 28 or 22 for one, two or three layers, and the alpha below
        // falls with it: 0.85, 0.70, 0.55.
        double r = 40 - layers * 6;
        circle(cr, 64, 64, r);
        setColor(cr, darker(soil, 0.45));
        cairo_fill(cr);
        circle(cr, 64, 64, r);
        cairo_clip(cr);
        // The buried piece is painted into a group first and then faded as a whole. Fading its
        // shapes one by one would let the overlapping ones show through each other.
        cairo_push_group(cr);
        hidden(cr);
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, 0.55 + 0.15 * (3 - layers));
    }
    Saved s(cr);
    for (int i = 0; i < 10; ++i) {
        // The remainders scatter the specks in a fixed pattern, so the picture is the same on
        // every run: i = 3 gives x = 16 + 15 = 31 and y = 14 + 59 = 73.
        double x = 16 + (i * 37) % 96, y = 14 + (i * 53) % 100;
        // Specks are left out near the window; 44 covers its largest radius, 34, and a speck's
        // half-width of 6.
        if (hidden && std::hypot(x - 64, y - 64) < 44) continue;
        ellipse(cr, x, y, 6, 4);
        setColor(cr, darker(soil, 0.35), 0.9);
        cairo_fill(cr);
    }
    // One pebble for each layer along the lower left edge, at x = 22, 36 and 50. The numbers
    // passed to glossy are the pebble's bounding box: 22 - 6, 112 - 6 and 2 * 6.
    for (int l = 0; l < layers; ++l) {
        PathFn pebble = [=](cairo_t* c) { circle(c, 22 + l * 14, 112, 6); };
        glossy(cr, pebble, hex(0xd8d0c8), 16 + l * 14, 106, 12, 1.5);
    }
}

void paintPlusFive(cairo_t* cr) {
    PathFn badge = [](cairo_t* c) { roundedRect(c, 10, 22, 108, 84, 30); };
    shadow(cr, badge, 0, 4, 0.3);
    glossy(cr, badge, hex(0x3cc63a), 10, 10, 108, 4);
    fancyText(cr, "+5", 52, 64, 64, hex(0xffffff), hex(0xfff1a0), hex(0x1f6a1a), 4);
}

// Used as a buried piece. The dirt's window, at most 34 in radius, is smaller than the coin's 40,
// so the rim stays out of sight and the star has to identify it.
void paintTreasure(cairo_t* cr) {
    PathFn coin = [](cairo_t* c) { circle(c, 64, 64, 40); };
    glossy(cr, coin, hex(0xffc83a), 24, 24, 80, 4);
    PathFn star = [](cairo_t* c) { roundedPolygon(c, starPoints(64, 66, 24, 11, 5, 0), 3); };
    glossy(cr, star, hex(0xfff0a0), 40, 40, 48, 2);
}

}  // namespace

// The figure is drawn in a 128 x 128 square and stretched to w by h at (x, y). Unequal factors
// distort it, line widths included: the 128 x 256 picture is stretched to double height, while 64
// x 64 halves everything.
void paintGingerman(cairo_t* cr, double x, double y, double w, double h) {
    Saved s(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, w / 128.0, h / 128.0);
    PathFn body = [](cairo_t* c) {
        circle(c, 64, 30, 24);
        roundedRect(c, 40, 44, 48, 50, 18);
        roundedRect(c, 12, 54, 104, 20, 10);
        roundedRect(c, 36, 84, 22, 40, 10);
        roundedRect(c, 70, 84, 22, 40, 10);
    };
    shadow(cr, body, 0, 3, 0.3);
    glossy(cr, body, hex(0xc97a3a), 12, 6, 116, 4);
    paintGingerFace(cr, 64, 30, 24);
    cairo_set_line_width(cr, 3);
    setColor(cr, hex(0xffffff));
    for (int i = 0; i < 3; ++i) {
        circle(cr, 64, 58 + i * 12, 4);
        cairo_fill(cr);
    }
    cairo_new_path(cr);
    // An icing chevron near the end of each arm, inside the arms' bar, which spans x 12 to 116 and
    // y 54 to 74.
    for (double px : {18.0, 104.0}) {
        cairo_move_to(cr, px, 58);
        cairo_line_to(cr, px + 6, 64);
        cairo_line_to(cr, px, 70);
    }
    cairo_stroke(cr);
}

// `wraps` sets how many strands cross the ball, 2 * wraps + 1, so 1, 2 and 3 give 3, 5 and 7.
// Their width follows the radius.
void paintYarnBall(cairo_t* cr, double cx, double cy, double r, int wraps) {
    Rgb base = hex(0xff6fa8);
    PathFn ball = [=](cairo_t* c) { circle(c, cx, cy, r); };
    shadow(cr, ball, 0, 4, 0.3);
    glossy(cr, ball, base, cx - r, cy - r, 2 * r, 4);
    Saved s(cr);
    cairo_new_path(cr);
    ball(cr);
    cairo_clip(cr);
    cairo_set_line_width(cr, r * 0.16);
    for (int i = 0; i < wraps * 2 + 1; ++i) {
        double a = -0.6 + i * 0.5;
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_rotate(cr, a);
        // The loop is slightly wider than the ball (1.05 r), so the clip hides its turning ends
        // and only the strands crossing the ball remain.
        ellipse(cr, 0, 0, r * 1.05, r * (0.35 + 0.1 * (i % 3)));
        // Restoring does not discard the path, so the turned ellipse is still there to be stroked,
        // now with the plain, unrotated coordinates.
        cairo_restore(cr);
        cairo_set_source_rgba(cr, 1, 0.92, 0.96, 0.85);
        cairo_stroke(cr);
    }
}

// Writes the pictures one by one under kDir. No picture builds on another, so the calls can be
// reordered; the names and canvas sizes are what has to stay matched to their users.
void drawLayerPieces(Output& out) {
    save(out, "candy_milk", paintMilk);
    save(out, "B1", [](cairo_t* cr) { paintIce(cr, 1); });
    save(out, "B2", [](cairo_t* cr) { paintIce(cr, 2); });
    save(out, "J", paintJelly);
    save(out, "O1", paintCover);
    // The buried figure stands upright; the board turns it for wide spots.
    save(
        out, "RB", [](cairo_t* cr) { paintGingerman(cr, 0, 0, 128, 256); }, 128, 256);
    save(out, "O5", [](cairo_t* cr) { paintGingerman(cr, 4, 4, 120, 120); });
    save(
        out, "gingerman2", [](cairo_t* cr) { paintGingerman(cr, 0, 0, 64, 64); }, 64, 64);
    save(
        out, "gingerman2_back",
        [](cairo_t* cr) {
            // The plate reaches from y = 18 to 62, which fits the picture's height of 64.
            PathFn plate = [](cairo_t* c) { ellipse(c, 64, 40, 60, 22); };
            glossy(cr, plate, hex(0xf2e6ff), 4, 0, 120, 4);
            ellipse(cr, 64, 40, 44, 14);
            setColor(cr, hex(0xd8c4f0));
            cairo_fill(cr);
        },
        128, 64);
    for (int i = 1; i <= 3; ++i)
        save(out, "N0D." + std::to_string(i), [i](cairo_t* cr) { paintItem(cr, i); });
    // Openings: TN1 left+right, TN2 down+up, TN3 left+down, TN4 right+down, TN5 up+right, TN6 left+up.
    const int tunnels[6][2] = {{0, 1}, {2, 3}, {0, 2}, {1, 2}, {3, 1}, {0, 3}};
    // Row t makes TN(t + 1): t = 2 is {0, 2}, left and down, saved as TN3.
    for (int t = 0; t < 6; ++t) {
        save(out, "TN" + std::to_string(t + 1),
             [&, t](cairo_t* cr) { paintTunnel(cr, tunnels[t][0], tunnels[t][1]); });
    }
    // The connector picture doubles as the strand texture: the board cuts
    // its left half and turns it towards each yarn neighbour, and lays the
    // whole of it along a link. So it is a plain strand along x through the
    // centre, edge to edge, with nothing above or below it.
    save(out, "YARN", [](cairo_t* cr) {
        // Shaded across its width only, and outlined along its two long
        // edges, so that pieces laid end to end join without a seam.
        cairo_pattern_t* shade = cairo_pattern_create_linear(0, 52, 0, 76);
        cairo_pattern_add_color_stop_rgb(shade, 0.0, 1.0, 0.72, 0.84);
        cairo_pattern_add_color_stop_rgb(shade, 0.5, 1.0, 0.44, 0.66);
        cairo_pattern_add_color_stop_rgb(shade, 1.0, 0.72, 0.25, 0.45);
        cairo_rectangle(cr, 0, 52, 128, 24);
        cairo_set_source(cr, shade);
        cairo_fill(cr);
        cairo_pattern_destroy(shade);
        cairo_set_line_width(cr, 2);
        cairo_set_source_rgb(cr, 0.5, 0.15, 0.3);
        for (double y : {53.0, 75.0}) {
            cairo_move_to(cr, 0, y);
            cairo_line_to(cr, 128, y);
        }
        cairo_stroke(cr);
        cairo_set_line_width(cr, 3);
        cairo_set_source_rgba(cr, 1, 0.92, 0.96, 0.8);
        // The marks start at x = 2, 16 and so on up to 114, and the last one ends at 122, so none
        // is cut by the picture's edge. Across a join the gap between starts is 16 instead of 14.
        for (int x = 2; x < 128; x += 14) {
            cairo_move_to(cr, x, 55);
            cairo_line_to(cr, x + 8, 73);
        }
        cairo_stroke(cr);
    });
    // The ball grows with its number, with radii of 42, 48 and 54, so all three fit the cell.
    for (int w = 1; w <= 3; ++w) {
        save(out, "YARN." + std::to_string(w),
             [w](cairo_t* cr) { paintYarnBall(cr, 64, 64, 36 + 6 * w, w); });
    }
    save(out, "CH", [](cairo_t* cr) {
        for (int i = 0; i < 3; ++i) paintChainLink(cr, 22 + i * 42, 64, 44, i % 2 ? 0 : 0);
        // The second run crosses the first at the cell's centre. Centres are 42 apart, at 22, 64
        // and 106, and the size of 44 is a little more than that.
        for (int i = 0; i < 3; ++i) paintChainLink(cr, 64, 22 + i * 42, 44, 90);
    });
    save(
        out, "CH0", [](cairo_t* cr) { paintChainLink(cr, 32, 20, 52, 0); }, 64, 40);
    save(
        out, "CH1", [](cairo_t* cr) { paintChainLink(cr, 20, 32, 52, 90); }, 40, 64);
    for (int c = 0; c < 6; ++c) {
        save(out, "L" + std::to_string(c), [c](cairo_t* cr) { paintPadlock(cr, c, 64, 60, 96); });
    }
    // Walls sit on the cell's right or top edge; the picture is centred on the cell.
    save(
        out, "WR", [](cairo_t* cr) { paintWallBar(cr, 181, 2, 22, 124); }, 256, 128);
    // The cell fills the middle 128 pixels, from 64 to 192, of the doubled side. The bar from y =
    // 53 to 75 is therefore centred on the top edge at 64, just as WR's bar, from x = 181 to 203,
    // is centred on the right edge at 192.
    save(
        out, "WT", [](cairo_t* cr) { paintWallBar(cr, 2, 53, 124, 22); }, 128, 256);
    save(out, "ROUTE", paintRouteMark);
    // Saves one piece under one, two and three layers of dirt: suffix ".C1" gives O8.H1.C1 to
    // O8.H3.C1. An empty `hidden` makes paintDirt leave out the window and keep all its specks.
    auto dirtSet = [&](const std::string& suffix, const std::function<void(cairo_t*)>& hidden) {
        for (int h = 1; h <= 3; ++h) {
            save(out, "O8.H" + std::to_string(h) + suffix, [&, h](cairo_t* cr) { paintDirt(cr, h, hidden); });
        }
    };
    // The same drawing as O8.H1, saved under the bare name too.
    save(out, "O8", [](cairo_t* cr) { paintDirt(cr, 1, nullptr); });
    dirtSet("", nullptr);
    dirtSet(".C1", [](cairo_t* cr) { paintLollipop(cr, 64, 60, 80); });
    dirtSet(".B1", [](cairo_t* cr) { paintBomb(cr, 0, 64, 64, 80); });
    dirtSet(".B2", paintPlusFive);
    dirtSet(".B3", [](cairo_t* cr) {
        paintCandy(cr, 0, 64, 64, 80);
        // Three white bars over the candy, 8 wide and starting at x = 42, 60 and 78, so the middle
        // one is centred on the window.
        for (int i = -1; i <= 1; ++i) {
            roundedRect(cr, 64 + i * 18 - 4, 28, 8, 72, 4);
            cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
            cairo_fill(cr);
        }
    });
    dirtSet(".T1", paintTreasure);
    // The same badge as in the .B2 set, but on its own, without dirt around it.
    save(out, "O8.H1.B2_s", paintPlusFive);
}

}  // namespace artgen
