// Effect pictures: bursts and pieces of removed candies and blockers, glows,
// rings and beams, trail pieces, and the textures of the particle systems.
#include <cmath>

#include "BlockerArt.h"
#include "CandyArt.h"
#include "Catalogue.h"
#include "Families.h"
#include "Shapes.h"

namespace artgen {

namespace {

// The callback runs before the function returns and is not kept, so callers may capture loop
// variables and locals by reference. The canvas starts anew for each picture, so nothing carries
// over between files.
void save(Output& out, const std::string& path, int w, int h, const std::function<void(cairo_t*)>& paint) {
    Canvas cv(w, h);
    paint(cv.cr());
    out.png(path, cv);
}

// A soft round glow fading to nothing at the edge.
void glow(cairo_t* cr, double cx, double cy, double r, Rgb colour, double alpha) {
    circle(cr, cx, cy, r);
    // The last stop keeps the colour and drops only its alpha, so the glow has no visible rim at
    // r. Callers pick r a little under half the canvas.
    setRadialGradient(cr, cx, cy, 0, cx, cy, r,
                      {{0, Rgb{1, 1, 1}, alpha}, {0.25, lighter(colour, 0.3), alpha * 0.9}, {1, colour, 0}});
    cairo_fill(cr);
}

// Builds a halo from four translucent strokes on the same circle, widest first, then a thin bright
// core. With width 6 the strokes are 12, 9, 6 and 3 wide and the core 2.4. The halo reaches r +
// width from the centre, so that sum must fit in the canvas.
void ring(cairo_t* cr, double cx, double cy, double r, double width, Rgb colour) {
    for (int i = 4; i >= 1; --i) {
        circle(cr, cx, cy, r);
        cairo_set_line_width(cr, width * i / 2.0);
        setColor(cr, colour, 0.18);
        cairo_stroke(cr);
    }
    circle(cr, cx, cy, r);
    cairo_set_line_width(cr, width * 0.4);
    setColor(cr, lighter(colour, 0.7), 0.95);
    cairo_stroke(cr);
}

// Light rays around the centre, for the big celebrations.
void rays(cairo_t* cr, double cx, double cy, double r, int count, Rgb colour) {
    for (int i = 0; i < count; ++i) {
        // w is half a ray's angle. A ray fills 60% of its step: with 12 rays the step is 30
        // degrees, the ray 18 and the gap 12.
        double a = 2 * M_PI * i / count, w = M_PI / count * 0.6;
        cairo_new_path(cr);
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx + r * std::cos(a - w), cy + r * std::sin(a - w));
        cairo_line_to(cr, cx + r * std::cos(a + w), cy + r * std::sin(a + w));
        cairo_close_path(cr);
        setRadialGradient(cr, cx, cy, 0, cx, cy, r, {{0, colour, 0.8}, {1, colour, 0}});
        cairo_fill(cr);
    }
}

// A sharp shard with a light edge.
void shard(cairo_t* cr, double cx, double cy, double s, Rgb colour, int variant) {
    std::vector<Pt> pts;
    for (int i = 0; i < 5; ++i) {
        // The variant turns the shard by 0.7 radians a step and also shifts which corners are
        // long, so the shapes differ but come out the same on each run.
        double a = i * 2 * M_PI / 5 + variant * 0.7;
        // The remainder runs 0, 1, 2, which gives radii of 0.5, 0.65 and 0.8 times s. With s = 44
        // the corners lie 22 to 35.2 pixels out, so a shard stays within s of its centre.
        double r = s * (0.5 + 0.3 * ((i + variant) % 3) / 2.0);
        pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    PathFn p = [=](cairo_t* c) { roundedPolygon(c, pts, s * 0.06); };
    glossy(cr, p, colour, cx - s, cy - s, 2 * s, s * 0.05);
}

// The index c picks the name, the colour and the candy shape alike, so the three must keep the
// same order. Each colour gets the same set of files, told apart by the name in the path.
void drawColourEffects(Output& out) {
    for (int c = 0; c < 6; ++c) {
        const std::string& name = colorNames()[static_cast<size_t>(c)];
        const Rgb col = candyColor(c);
        save(out, "img_res/effect/destroy_candy/" + name + "Circle.png", 96, 96, [&](cairo_t* cr) {
            glow(cr, 48, 48, 46, col, 0.9);
            ring(cr, 48, 48, 36, 6, col);
        });
        save(out, "img_res/effect/destroy_candy/" + name + "Piece.png", 32, 32, [&](cairo_t* cr) {
            PathFn p = candyPath(c, 16, 16, 26);
            glossy(cr, p, col, 3, 3, 26, 1.5);
        });
        save(out, "img_res/effect/create_candy/" + name + "_create_back1.png", 64, 64,
             [&](cairo_t* cr) { glow(cr, 32, 32, 31, col, 1.0); });
        save(out, "pic/effect/bubble_" + name + ".png", 66, 66, [&](cairo_t* cr) {
            circle(cr, 33, 33, 28);
            // The inner circle sits up and to the left of the bubble's centre, which puts the
            // light spot there. It must stay inside the outer circle for a smooth gradient.
            setRadialGradient(cr, 26, 24, 2, 33, 33, 30, {{0, lighter(col, 0.7), 0.9}, {1, col, 0.75}});
            cairo_fill(cr);
        });
        save(out, "pic/effect/Obstacle_jam_" + name + "_damage.png", 96, 96, [&](cairo_t* cr) {
            for (int i = 0; i < 7; ++i) {
                // The distance cycles through 14, 24 and 34 while the blob radius goes 10, 8, 6,
                // so drops shrink as they fly out. The farthest edge is 34 + 6 = 40 from the
                // centre, inside the 48 available.
                double a = i * 0.9, r = 14 + (i % 3) * 10;
                circle(cr, 48 + r * std::cos(a), 48 + r * std::sin(a), 10 - (i % 3) * 2);
                setColor(cr, col, 0.9);
                cairo_fill(cr);
            }
        });
        // Drawn opaque on black: the trail blends it as source colour plus the
        // board times source alpha, so black adds nothing and the glow adds light
        // (a transparent edge would black out the board under it).
        save(out, "pic/effect/colorwipe_" + name + ".png", 48, 48, [&](cairo_t* cr) {
            // The ground has to be painted before the glow: drawn over it, the glow's transparent
            // rim leaves the pixels opaque.
            cairo_set_source_rgb(cr, 0, 0, 0);
            cairo_paint(cr);
            glow(cr, 24, 24, 23, col, 0.95);
        });
    }
}

void drawPieces(Output& out) {
    save(out, "pic/effect/ice_fragments.png", 256, 256, [](cairo_t* cr) {
        // The sheet is a 2 x 2 grid of 128 pixel cells: i % 2 is the column and i / 2 the row, so
        // shard 3 is centred on (192, 192). Using i as the variant gives each cell its own shape.
        for (int i = 0; i < 4; ++i) shard(cr, 64 + (i % 2) * 128, 64 + (i / 2) * 128, 44, hex(0xbfe6ff), i);
    });
    save(out, "pic/effect/foam_pieces.png", 64, 64, [](cairo_t* cr) {
        for (int i = 0; i < 4; ++i) {
            // Same grid order with 32 pixel cells. The radii fall from 12 to 9, so the four pieces
            // differ in size only.
            PathFn p = [=](cairo_t* c) { circle(c, 16 + (i % 2) * 32, 16 + (i / 2) * 32, 12 - i); };
            glossy(cr, p, hex(0xffd9ec), (i % 2) * 32 + 2, (i / 2) * 32 + 2, 28, 1.5);
        }
    });
    for (int i = 0; i < 2; ++i) {
        save(out, "pic/effect/chain_piece" + std::to_string(i) + ".png", 40, 40,
             [i](cairo_t* cr) { paintChainLink(cr, 20, 20, 30, i ? 60 : -20); });
        save(out, "pic/effect/lock_piece" + std::to_string(i) + ".png", 40, 40, [i](cairo_t* cr) {
            if (i == 0) {
                // Y grows downwards in cairo, so the arc from pi to 2 pi passes over the top and
                // leaves a half ring open at the bottom.
                cairo_arc(cr, 20, 24, 12, M_PI, 2 * M_PI);
                cairo_set_line_width(cr, 6);
                setColor(cr, hex(0xb9bfd0));
                cairo_stroke(cr);
            } else {
                shard(cr, 20, 20, 16, hex(0xffd21f), 1);
            }
        });
    }
    save(out, "pic/effect/D_paticle_01.png", 32, 32,
         [](cairo_t* cr) { shard(cr, 16, 16, 13, hex(0xb07a48), 0); });
    save(out, "pic/effect/D_paticle_03.png", 32, 32,
         [](cairo_t* cr) { shard(cr, 16, 16, 11, hex(0x7a4a28), 2); });
    const uint32_t ribbons[3] = {0xff6fa8, 0xff9ac4, 0xe04a8a};
    for (int i = 0; i < 3; ++i) {
        char name[64];
        // File numbers start at 1 and have two digits, so i = 0 gives ribbon_ef01.png. The buffer
        // can be reused for the next name because save takes a std::string made from it at the
        // call.
        std::snprintf(name, sizeof name, "pic/effect/ribbon_ef%02d.png", i + 1);
        save(out, name, 32, 16, [&, i](cairo_t* cr) {
            roundedRect(cr, 2, 4, 28, 8, 4);
            setColor(cr, hex(ribbons[i]));
            cairo_fill(cr);
        });
        std::snprintf(name, sizeof name, "pic/effect/ribbon_cookie_ef%02d.png", i + 1);
        save(out, name, 24, 24, [i](cairo_t* cr) { shard(cr, 12, 12, 10, hex(0xe2b272), i); });
    }
    for (int i = 0; i < 2; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "pic/effect/ribbon_damage%02d.png", i + 1);
        save(out, name, 32, 16, [i](cairo_t* cr) {
            cairo_move_to(cr, 2, 8);
            // Both ends stay at y = 8 and only the control points move. For i = 0 they are at 2
            // and 14, a strong wave; for i = 1 at 10 and 6, a flatter wave bending the other way.
            cairo_curve_to(cr, 10, 2 + i * 8, 20, 14 - i * 8, 30, 8);
            cairo_set_line_width(cr, 6);
            setColor(cr, hex(0xff6fa8));
            cairo_stroke(cr);
        });
    }
}

void drawGlows(Output& out) {
    save(out, "pic/effect/bubble.png", 32, 32, [](cairo_t* cr) {
        // Only the white highlight is drawn, off centre to the upper left; the rest of the picture
        // stays transparent.
        ellipse(cr, 12, 10, 7, 4);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
        cairo_fill(cr);
    });
    save(out, "pic/effect/guanghuan.png", 128, 128,
         [](cairo_t* cr) { ring(cr, 64, 64, 50, 10, hex(0xfff2a0)); });
    // Opaque on black, like the wipe's trail glow: the rings blend as source
    // colour plus the board times source alpha (black adds nothing).
    save(out, "pic/effect/ring_colorwipe.png", 256, 256, [](cairo_t* cr) {
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_paint(cr);
        for (int c = 0; c < 6; ++c) {
            cairo_new_path(cr);
            // Each colour takes 60 degrees, starting at three o'clock and going clockwise on
            // screen, so six colours close the ring. The stroke reaches 110 + 8 = 118 from the
            // centre, short of the 128 pixel edge.
            cairo_arc(cr, 128, 128, 110, c * M_PI / 3, (c + 1) * M_PI / 3);
            cairo_set_line_width(cr, 16);
            setColor(cr, lighter(candyColor(c), 0.2), 0.9);
            cairo_stroke(cr);
        }
    });
    save(out, "pic/effect/color_wipe_effect.png", 128, 128, [](cairo_t* cr) {
        rays(cr, 64, 64, 62, 12, hex(0xfff6c0));
        // The glow goes on after the rays to cover the point where they meet; the rays still show
        // beyond its radius of 40.
        glow(cr, 64, 64, 40, hex(0xffe070), 0.9);
    });
    // Opaque on black, like the rings: the firing wipe's glow blends as source
    // colour plus the board times source alpha, so a transparent ground would
    // black out a square of board behind the wipe. Layouts that show it add it.
    save(out, "pic/effect/efff.png", 64, 64, [](cairo_t* cr) {
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_paint(cr);
        rays(cr, 32, 32, 31, 8, hex(0xfff0b0));
    });
    save(out, "pic/effect/row_col_effect_piece.png", 24, 24,
         [](cairo_t* cr) { sparkle(cr, 12, 12, 11, 1.0); });
    save(out, "pic/effect/chocolate_drop.png", 32, 32, [](cairo_t* cr) {
        PathFn d = [](cairo_t* c) {
            cairo_move_to(c, 16, 3);
            // The two curves mirror each other about x = 16, so the drop is symmetrical: control
            // points at 24 and 28 on the right match 8 and 4 on the left.
            cairo_curve_to(c, 24, 14, 28, 20, 16, 29);
            cairo_curve_to(c, 4, 20, 8, 14, 16, 3);
            cairo_close_path(c);
        };
        glossy(cr, d, hex(0x6b3a1e), 3, 3, 26, 1.5);
    });
    save(out, "pic/effect/bullet.png", 24, 64, [](cairo_t* cr) {
        roundedRect(cr, 4, 0, 16, 64, 8);
        // Alpha rises from 0 at the top to 1 at the bottom, so the solid head is at the bottom and
        // the tail fades upwards.
        setLinearGradient(cr, 0, 0, 0, 64, {{0, hex(0xfff6c0), 0}, {1, hex(0xffe070), 1}});
        cairo_fill(cr);
    });
    save(out, "img_res/effect/powder.png", 48, 48,
         [](cairo_t* cr) { glow(cr, 24, 24, 23, hex(0xe0f4ff), 0.8); });
    save(out, "img_res/effect/sprinkle02.png", 32, 32, [](cairo_t* cr) {
        for (int i = 0; i < 5; ++i) {
            // The remainders scatter the dots without random numbers: they land on (6, 6), (17,
            // 13), (6, 20), (17, 27) and (6, 12), all at least 3 pixels from the edges.
            circle(cr, 6 + (i * 11) % 22, 6 + (i * 7) % 22, 3);
            cairo_set_source_rgba(cr, 1, 1, 1, 0.95);
            cairo_fill(cr);
        }
    });
    // The rays fade to nothing at 254 of the 256 pixels to the edge, so the square outline of the
    // picture never shows.
    save(out, "img_res/effect/shine1.png", 512, 512,
         [](cairo_t* cr) { rays(cr, 256, 256, 254, 16, hex(0xfff3b0)); });
    save(out, "img_res/effect/shine2.png", 512, 512,
         [](cairo_t* cr) { rays(cr, 256, 256, 254, 10, hex(0xffd0f0)); });
    save(out, "img_res/effect/ll.png", 64, 64, [](cairo_t* cr) { glow(cr, 32, 32, 31, hex(0xfff2a0), 0.9); });
    save(out, "img_res/effect/animation/SR_item_SnowBomb.png", 128, 128,
         [](cairo_t* cr) { paintSnowBall(cr, 64, 64, 112); });
    save(out, "pic/particle/explode_effect.png", 64, 64,
         [](cairo_t* cr) { glow(cr, 32, 32, 31, hex(0xffc070), 1.0); });
    save(out, "Cookie_res/pic/effect/cake_path.png", 48, 48,
         [](cairo_t* cr) { glow(cr, 24, 24, 23, hex(0xffe6b0), 0.8); });
}

}  // namespace

// The three groups write different paths and share nothing but the Output, so their order does not
// matter.
void drawEffects(Output& out) {
    drawColourEffects(out);
    drawPieces(out);
    drawGlows(out);
}

}  // namespace artgen
