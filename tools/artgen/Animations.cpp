// Animation layouts: the effect and piece animations the board plays by
// name, with the child nodes game code looks up. Each layout's origin is
// where game code places it (a cell centre unless said otherwise); sizes are
// given in the layout's own units, before the scale the game applies.
#include <cmath>

#include "BlockerArt.h"
#include "CandyArt.h"
#include "Catalogue.h"
#include "Families.h"
#include "Layout.h"
#include "Shapes.h"

namespace artgen {

namespace {

// The shine picture is opaque on black: added as light, its black adds nothing.
Json addedLight() {
    Json b = Json::object();
    // The source is multiplied by its alpha and added to what lies behind, which keeps its full
    // value.
    b.set("src", Json("SRC_ALPHA"));
    b.set("dst", Json("ONE"));
    return b;
}


// savePic writes under this prefix and the layouts read from it, so changing it moves both sides
// together. The beam in writeDestroyEffects spells its path out and has to be changed with it.
const std::string kPic = "animations/pic/";
const std::string kJewels = "pic/jewels_common/";

// Takes the finished tree by value; callers move theirs in and must not touch it afterwards. A
// layout either names its frame ranges in `animations` or passes an empty list together with its
// last frame as `duration`.
void writeLayout(Output& out, const std::string& gamePath, Json root,
                 const std::vector<Animation>& animations, int duration = -1) {
    out.text(layoutFile(gamePath), layoutDocument(std::move(root), animations, duration));
}

Json root() {
    return lnode("node", "root");
}

// Keyframe shorthands.
void scaleKeys(Json& n, int f0, double s0, int f1, double s1, const std::string& ease = "") {
    // The ease is stored on the first key, the one that opens the stretch from f0 to f1; the
    // second key gets none.
    addKey(n, "scale", f0, s0, ease);
    addKey(n, "scale", f1, s1);
}
// Takes no ease, unlike its neighbours. Callers often set f0 well after the start of the movement,
// so a piece is seen clearly before it fades.
void opacityKeys(Json& n, int f0, int o0, int f1, int o1) {
    addKey(n, "opacity", f0, o0);
    addKey(n, "opacity", f1, o1);
}
// Positions are relative to the parent node, with y growing upwards.
void moveKeys(Json& n, int f0, Pt a, int f1, Pt b, const std::string& ease = "") {
    addKey(n, "position", f0, Json::vec(a.x, a.y), ease);
    addKey(n, "position", f1, Json::vec(b.x, b.y));
}

// Pieces thrown outwards from the centre and fading, `count` of them.
void burst(Json& parent, const std::string& prefix, const std::vector<std::string>& pictures, int count,
           double distance, int f0, int f1, double scale) {
    for (int i = 0; i < count; ++i) {
        // The pieces share the full circle evenly. The extra 0.3 radians, about 17 degrees, turns
        // the whole ring: with six pieces they leave at about 17, 77, 137 degrees and so on, so
        // none flies straight along an axis.
        double a = 2 * M_PI * i / count + 0.3;
        // Names count from 1. The pictures are taken in turn, so two pictures for six pieces are
        // used three times each; the list must not be empty, as the remainder would divide by
        // zero.
        Json p = lsprite(prefix + std::to_string(i + 1), pictures[static_cast<size_t>(i) % pictures.size()],
                         0, 0, scale);
        moveKeys(p, f0, {0, 0}, f1, {distance * std::cos(a), distance * std::sin(a)}, "quadOut");
        // Fading starts halfway, in whole frames: for 204 to 250 that is 204 + 23 = 227.
        opacityKeys(p, f0 + (f1 - f0) / 2, 255, f1, 0);
        addKey(p, "rotation", f0, 0);
        // Neighbours turn half a circle in opposite directions: -180 degrees for the first piece,
        // 180 for the second.
        addKey(p, "rotation", f1, (i % 2 ? 1 : -1) * 180);
        addChild(parent, std::move(p));
    }
}

// ---- Pictures only the layouts use -----------------------------------------

void savePic(Output& out, const std::string& name, int w, int h, const std::function<void(cairo_t*)>& paint) {
    // `paint` runs before this returns, so the lambdas may capture the caller's locals by
    // reference.
    Canvas cv(w, h);
    paint(cv.cr());
    out.png(kPic + name + ".png", cv);
}

// Cairo measures from the picture's top left corner with y growing downwards, while the layouts
// further on count y upwards. A flame's tip is therefore at a small y here and at a large one
// there.
void drawLayoutPictures(Output& out) {
    savePic(out, "candle_flame", 40, 64, [](cairo_t* cr) {
        cairo_move_to(cr, 20, 2);
        // The two curves mirror each other about x = 20, from the tip at y = 2 to the foot at y =
        // 62 and back.
        cairo_curve_to(cr, 34, 22, 38, 40, 20, 62);
        cairo_curve_to(cr, 2, 40, 6, 22, 20, 2);
        cairo_close_path(cr);
        setLinearGradient(cr, 0, 2, 0, 62, {{0, hex(0xff7a1a)}, {0.6, hex(0xffd23a)}, {1, hex(0xfff8d0)}});
        cairo_fill(cr);
    });
    savePic(out, "route_swirl", 96, 96, [](cairo_t* cr) {
        cairo_set_line_width(cr, 7);
        for (int arm = 0; arm < 3; ++arm) {
            cairo_new_path(cr);
            for (int i = 0; i <= 30; ++i) {
                // The arms start a third of a turn apart. Over 30 steps each winds 30 * 0.12 = 3.6
                // radians while its radius grows from 6 to 45, which nearly fills the 48 from the
                // centre to the edge.
                double a = arm * 2 * M_PI / 3 + i * 0.12, r = 6 + i * 1.3;
                double x = 48 + r * std::cos(a), y = 48 + r * std::sin(a);
                if (i == 0) {
                    cairo_move_to(cr, x, y);
                } else {
                    cairo_line_to(cr, x, y);
                }
            }
            setColor(cr, hex(0xe8c8ff), 0.9);
            cairo_stroke(cr);
        }
    });
    // The room fills 2 x 2 cells: a wooden door in a frame.
    savePic(out, "room_door", 256, 256, [](cairo_t* cr) {
        // The outline is a function because the shadow and the glossy fill each have to trace it
        // for themselves.
        PathFn frame = [](cairo_t* c) { roundedRect(c, 8, 6, 240, 244, 30); };
        shadow(cr, frame, 0, 6, 0.35);
        glossy(cr, frame, hex(0xb06a3a), 8, 6, 240, 7);
        PathFn door = [](cairo_t* c) { roundedRect(c, 30, 26, 196, 214, 70); };
        glossy(cr, door, hex(0x8a4a28), 30, 26, 196, 5);
        cairo_set_line_width(cr, 5);
        setColor(cr, hex(0x5a2a10), 0.7);
        for (int i = 0; i < 4; ++i) {
            // Plank lines at x = 68, 108, 148 and 188, even about the door's middle at 128. They
            // gather in one path that the stroke after the loop draws.
            cairo_move_to(cr, 68 + i * 40, 40);
            cairo_line_to(cr, 68 + i * 40, 236);
        }
        cairo_stroke(cr);
    });
    savePic(out, "room_lock", 48, 48, [](cairo_t* cr) { paintPadlock(cr, 2, 24, 26, 44); });
    // Umbrella: a plain canopy and one coloured panel per candy colour it collects.
    static const int kSegColors[5] = {0, 2, 3, 4, 5};
    // Runs parallel to kSegColors: entry i names the panel painted in colour kSegColors[i], so
    // yellow goes with colour 2. The names end up in the picture files, and writeUmbrella lists
    // the same five to find them.
    static const char* kSegNames[5] = {"red", "yellow", "green", "blue", "purple"};
    // With `only` at -1 it paints five neutral panels and the handle; with 0 to 4 just that panel,
    // in its candy colour. Centre and radius stay the same, so a coloured picture laid over the
    // base covers its panel exactly.
    auto canopy = [](cairo_t* cr, int only) {
        const double cx = 128, cy = 132, r = 116;
        for (int i = 0; i < 5; ++i) {
            if (only >= 0 && i != only) continue;
            // With y pointing down, the angles from pi to 2 pi run from the left over the top to
            // the right. Each panel takes 36 degrees: panel 0 spans 180 to 216, panel 4 spans 324
            // to 360.
            double a0 = M_PI + i * M_PI / 5, a1 = a0 + M_PI / 5;
            cairo_new_path(cr);
            cairo_move_to(cr, cx, cy);
            cairo_arc(cr, cx, cy, r, a0, a1);
            cairo_close_path(cr);
            Rgb col = only >= 0 ? candyColor(kSegColors[i]) : hex(0xe4def0);
            setRadialGradient(cr, cx, cy, r * 0.1, cx, cy, r,
                              {{0, lighter(col, 0.45)}, {0.75, col}, {1, darker(col, 0.25)}});
            fillAndOutline(cr, 5, darker(col, 0.5));
        }
        // Left out of the coloured pictures, which lie over the base and would draw the handle
        // again.
        if (only < 0) {
            cairo_set_line_width(cr, 10);
            setColor(cr, hex(0x6a3a20));
            cairo_move_to(cr, cx, cy);
            cairo_line_to(cr, cx, cy + 100);
            cairo_arc_negative(cr, cx - 18, cy + 100, 18, 0, M_PI);
            cairo_stroke(cr);
        }
    };
    savePic(out, "umbrella_base", 256, 256, [&](cairo_t* cr) { canopy(cr, -1); });
    for (int i = 0; i < 5; ++i) {
        savePic(out, std::string("umbrella_") + kSegNames[i], 256, 256,
                [&, i](cairo_t* cr) { canopy(cr, i); });
    }
    // A line blast's beam, pointing up from its foot; it fades towards its tip.
    savePic(out, "beam", 80, 288, [](cairo_t* cr) {
        cairo_rectangle(cr, 0, 0, 80, 288);
        // First pass: white across the full height, clear at both sides and solid along the
        // middle.
        setLinearGradient(cr, 0, 0, 80, 0,
                          {{0, Rgb{1, 1, 1}, 0}, {0.5, Rgb{1, 1, 1}, 1}, {1, Rgb{1, 1, 1}, 0}});
        cairo_fill(cr);
        cairo_rectangle(cr, 0, 0, 80, 288);
        setLinearGradient(cr, 0, 0, 0, 288, {{0, Rgb{1, 1, 1}, 0.85}, {0.45, Rgb{1, 1, 1}, 0}, {1, Rgb{1, 1, 1}, 0}});
        // This operator removes what is already there by the new source's alpha, whatever its
        // colour. The tip keeps 1 - 0.85 = 0.15 of its strength; from y = 0.45 * 288, about 130,
        // down to the foot nothing is taken away.
        cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
        cairo_fill(cr);
        // Back to cairo's default operator, so that whatever is drawn next on this context adds to
        // the picture again.
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    });
    savePic(out, "caramel_shard", 40, 40, [](cairo_t* cr) {
        cairo_move_to(cr, 6, 8);
        cairo_line_to(cr, 34, 4);
        cairo_line_to(cr, 26, 36);
        cairo_close_path(cr);
        cairo_set_source_rgba(cr, 1.0, 0.75, 0.3, 0.8);
        fillAndOutline(cr, 2, hex(0xc27a1a));
    });
    savePic(out, "book_page", 40, 48, [](cairo_t* cr) {
        roundedRect(cr, 4, 4, 32, 40, 4);
        setColor(cr, hex(0xfff8e8));
        fillAndOutline(cr, 2, hex(0xb0a080));
        for (int i = 0; i < 4; ++i) {
            cairo_move_to(cr, 10, 14 + i * 7);
            cairo_line_to(cr, 30, 14 + i * 7);
        }
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    });
    savePic(out, "crow_feather", 24, 40, [](cairo_t* cr) {
        ellipse(cr, 12, 20, 8, 18);
        setColor(cr, hex(0x2a2640));
        cairo_fill(cr);
    });
    savePic(out, "dust", 48, 32, [](cairo_t* cr) {
        // Three overlapping puffs at x = 12, 24 and 36, the middle one 5 higher. One fill covers
        // them, so the overlaps do not turn denser than the rest.
        for (int i = 0; i < 3; ++i) circle(cr, 12 + i * 12, 18 - (i % 2) * 5, 9);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.8);
        cairo_fill(cr);
    });
    savePic(out, "crane", 96, 96, [](cairo_t* cr) {
        paintCandy(cr, 4, 48, 62, 44);
        // Drawn after the candy, so the claw closes over it: the cable comes down to (48, 30) and
        // two mirrored curves reach round to y = 52 on both sides.
        cairo_set_line_width(cr, 6);
        setColor(cr, hex(0x5a5a6a));
        cairo_move_to(cr, 48, 4);
        cairo_line_to(cr, 48, 30);
        cairo_move_to(cr, 22, 52);
        cairo_curve_to(cr, 20, 36, 34, 30, 48, 30);
        cairo_curve_to(cr, 62, 30, 76, 36, 74, 52);
        cairo_stroke(cr);
    });
    savePic(out, "hammer", 96, 96, [](cairo_t* cr) {
        Saved s(cr);
        // The handle comes first; the head reaches down to y = 36 and hides its upper end, which
        // starts at 30.
        roundedRect(cr, 44, 30, 10, 62, 4);
        setColor(cr, hex(0xb0763a));
        cairo_fill(cr);
        PathFn head = [](cairo_t* c) { roundedRect(c, 14, 8, 70, 28, 8); };
        glossy(cr, head, hex(0xe8283a), 14, -10, 70, 3);
    });
}

// ---- Piece animations --------------------------------------------------------

void writeCrow(Output& out) {
    // Placed at the centre of the crow's cell; the piece's own picture shows
    // the bird, the layout adds life to it (and the bird itself when it flies off).
    Json r = root();
    Json shadowNode = lsprite("shadow", "pic/jewels_common/gingerman2_back.png", 0, -56, 0.8);
    // The shadow keeps its strength up to frame 204, where the bird takes off, and is gone by 236.
    addKey(shadowNode, "opacity", 0, 120);
    addKey(shadowNode, "opacity", 204, 120);
    addKey(shadowNode, "opacity", 236, 0);
    Json dust = lsprite("dust", kPic + "dust.png", 0, -54);
    addKey(dust, "opacity", 0, 0);
    Json sparkleNode = lsprite("capSparkle", "pic/effect/efff.png", -14, 54, 0.1);
    sparkleNode.set("blend", addedLight());
    addKey(sparkleNode, "opacity", 0, 0);
    Json body = lsprite("body", "pic/jewels_common/O4.png", 0, 0);
    addKey(body, "visible", 0, false);
    // The named animations are stretches of one timeline that follow each other without overlap.
    // The keys below use frames of the whole timeline, so moving a range means moving its keys
    // too.
    std::vector<Animation> anims = {{"crow_idle", 0, 59},        {"walk_left", 60, 83},
                                    {"cap_walk", 84, 107},       {"cap", 108, 143},
                                    {"crow_cap_idle", 144, 203}, {"disappear", 204, 263}};
    // Idle: the shadow breathes.
    for (int base : {0, 144}) {
        // 0 and 144 are the first frames of crow_idle and crow_cap_idle, both 60 frames long. The
        // last key repeats the first value, so the breathing can start over without a jump.
        addKey(shadowNode, "scale", base, 0.8, "sineInOut");
        addKey(shadowNode, "scale", base + 30, 0.9, "sineInOut");
        addKey(shadowNode, "scale", base + 59, 0.8);
    }
    // Walking: dust puffs behind the feet.
    for (int base : {60, 84}) {
        // 60 and 84 open walk_left and cap_walk, each 24 frames long. The puff has faded out by
        // the last frame, 23 later, while drifting to the right, away from a bird that walks left.
        addKey(dust, "opacity", base, 220);
        addKey(dust, "opacity", base + 23, 0);
        addKey(dust, "position", base, Json::vec(0, -54), "quadOut");
        addKey(dust, "position", base + 23, Json::vec(40, -48));
    }
    // Cap: a flash on the hat as it swallows a special.
    addKey(sparkleNode, "opacity", 108, 255);
    addKey(sparkleNode, "scale", 108, 0.1, "backOut");
    addKey(sparkleNode, "scale", 126, 1.4);
    addKey(sparkleNode, "opacity", 143, 0);
    // Disappear (played on its own by the effect pool): the bird flies off.
    addKey(body, "visible", 204, true);
    addKey(body, "visible", 263, false);
    moveKeys(body, 204, {0, 0}, 263, {60, 160}, "quadIn");
    opacityKeys(body, 230, 255, 263, 0);
    addKey(body, "rotation", 204, 0);
    addKey(body, "rotation", 263, 25);
    // std::move gives the node away, so a key has to be added before this point; one added later
    // would never reach the layout.
    addChild(r, std::move(shadowNode));
    addChild(r, std::move(dust));
    addChild(r, std::move(sparkleNode));
    addChild(r, std::move(body));
    Json feathers = lnode("node", "feathers");
    addKey(feathers, "visible", 0, false);
    // burst sets no visibility on its pieces, so their parent hides the five feathers, which wait
    // at the centre, until the flight begins.
    addKey(feathers, "visible", 204, true);
    burst(feathers, "feather", {kPic + "crow_feather.png"}, 5, 90, 204, 250, 1.0);
    addChild(r, std::move(feathers));
    writeLayout(out, "animations/crow.csb", std::move(r), anims);
}

void writeCandle(Output& out) {
    Json r = root();
    // At the cell centre; the wick of the lit candle's picture ends 42 above it.
    Json glowNode = lsprite("glow", "img_res/effect/ll.png", 0, 50, 1.0);
    Json flame = lsprite("flame", kPic + "candle_flame.png", 0, 40, 0.6);
    // Anchored near its foot, so the flame grows and flickers upwards from the wick. The foot lies
    // 0.1 * 64 * 0.6, about 4 units, below the node's position.
    flame.set("anchor", Json::vec(0.5, 0.1));
    scaleKeys(flame, 0, 0.0, 19, 0.6, "backOut");
    scaleKeys(glowNode, 0, 0.0, 19, 1.0);
    for (int f = 20; f < 60; f += 10) {
        // Four flickers of ten frames, starting at 20, 30, 40 and 50. Halfway through each the
        // flame is thinner and taller, 0.55 by 0.68, and the glow is at its dimmest.
        addKey(flame, "scale", f, Json::vec(0.6, 0.6), "sineInOut");
        addKey(flame, "scale", f + 5, Json::vec(0.55, 0.68), "sineInOut");
        addKey(glowNode, "opacity", f, 255, "sineInOut");
        addKey(glowNode, "opacity", f + 5, 190, "sineInOut");
    }
    // Brings flame and glow back to their values at frame 20, so fire_repeat can run again without
    // a jump; frame 19 of fire_start leaves the flame at the same size.
    addKey(flame, "scale", 59, Json::vec(0.6, 0.6));
    addKey(glowNode, "opacity", 59, 255);
    addChild(r, std::move(glowNode));
    addChild(r, std::move(flame));
    writeLayout(out, "animations/candle.csb", std::move(r), {{"fire_start", 0, 19}, {"fire_repeat", 20, 59}});
}

void writeSafe(Output& out) {
    // "open" ends on the breakable safe, "close" on the shut one.
    Json r = root();
    Json safe = lsprite("safe", kJewels + "SAFE1.png", 0, 0);
    // The pictures change at frames 10 and 40, the moments the scale keys below squash the safe
    // the most, which covers the switch. The key at 30 repeats the picture "open" ended on, so
    // "close" starts from it.
    addKey(safe, "picture", 0, kJewels + "SAFE1.png");
    addKey(safe, "picture", 10, kJewels + "SAFE0.png");
    addKey(safe, "picture", 30, kJewels + "SAFE0.png");
    addKey(safe, "picture", 40, kJewels + "SAFE1.png");
    for (int base : {0, 30}) {
        // The same squash serves both ranges: 12 percent wider and 10 percent lower after ten
        // frames, then back to normal on the range's last frame.
        addKey(safe, "scale", base, 1.0, "quadOut");
        addKey(safe, "scale", base + 10, Json::vec(1.12, 0.9), "backOut");
        addKey(safe, "scale", base + 29, 1.0);
    }
    addChild(r, std::move(safe));
    writeLayout(out, "animations/safe.csb", std::move(r), {{"open", 0, 29}, {"close", 30, 59}});
}

void writePinatas(Output& out) {
    // Shown at scale 2.1 on the cell; each name runs from its first stage to its second.
    const double s = 1 / 2.1;
    for (int c = 0; c < 6; ++c) {
        // Picture files count from 1 and colours from 0: colour 0 uses O3.1, while the layout's
        // own name takes the colour's word from colorNames.
        const std::string base = kJewels + "O3." + std::to_string(c + 1);
        Json r = root();
        Json box = lsprite("box", base + ".png", 0, 0, s);
        // The last stage is the first picture again, so a box that has shot its candies looks
        // untouched.
        const std::string stages[4] = {base + ".png", base + ".1.png", base + ".2.png", base + ".png"};
        addKey(box, "picture", 0, stages[0]);
        // The new stage appears in the middle of the shake: 15 lies inside 0 to 29, and 45 inside
        // 30 to 59. Frame 90 repeats the armed picture so that it holds until 110.
        addKey(box, "picture", 15, stages[1]);
        addKey(box, "picture", 45, stages[2]);
        addKey(box, "picture", 90, stages[2]);
        addKey(box, "picture", 110, stages[3]);
        for (int f : {0, 30}) {
            addKey(box, "rotation", f, 0);
            addKey(box, "rotation", f + 8, -8);
            addKey(box, "rotation", f + 16, 8);
            addKey(box, "rotation", f + 24, 0);
        }
        // Armed: a steady shiver.
        for (int f = 60; f < 90; f += 6) {
            // Swings between -5 and 5 degrees every three frames, from 60 to 87; the key at 89
            // sets the box straight before it shoots.
            addKey(box, "rotation", f, -5);
            addKey(box, "rotation", f + 3, 5);
        }
        addKey(box, "rotation", 89, 0);
        addKey(box, "scale", 0, s);
        // Repeats the resting size at the start of candy_shoot. Without it the swelling to 1.3
        // times would spread over the frames from 0 and show in the earlier animations.
        addKey(box, "scale", 90, s, "quadOut");
        addKey(box, "scale", 100, s * 1.3, "backOut");
        addKey(box, "scale", 129, s);
        addChild(r, std::move(box));
        Json shots = lnode("node", "shots");
        addKey(shots, "visible", 0, false);
        // The candies show just from 90 to 129, and burst moves them within that time, from 92 to
        // 125, with the fade starting at 108.
        addKey(shots, "visible", 90, true);
        addKey(shots, "visible", 129, false);
        burst(shots, "candy", {"pic/effect/bubble_" + colorNames()[static_cast<size_t>(c)] + ".png"}, 6, 60,
              92, 125, 0.4);
        addChild(r, std::move(shots));
        writeLayout(out, "animations/box_" + colorNames()[static_cast<size_t>(c)] + ".csb", std::move(r),
                    {{"low_medium", 0, 29},
                     {"medium_high", 30, 59},
                     {"high_nothing", 60, 89},
                     {"candy_shoot", 90, 129}});
    }
}

void writeRoom(Output& out) {
    // Placed at the centre of the room's upper-left cell at scale 1.32; the
    // door covers the 2 x 2 cells, so its centre lies half a cell right and down.
    const double k = 64 / 1.32;
    Json r = root();
    Json door = lsprite("door", kPic + "room_door.png", k, -k, 1 / 1.32);
    for (int i = 1; i <= 5; ++i) {
        // The locks hang on the door and follow its scale. Their positions count from the edge of
        // its 256 wide picture, not from its centre: x is 44, 86, 128, 170 and 212, with the third
        // lock in the middle.
        Json lock = lsprite("lock" + std::to_string(i), kPic + "room_lock.png", 128 + (i - 3) * 42, 110, 1.0);
        addChild(door, std::move(lock));
    }
    addKey(door, "opacity", 0, 255);
    addKey(door, "opacity", 40, 0);
    // On the board the door grows from its own size to 1.3 times that while it fades, because the
    // divisor cancels the game's scale.
    addKey(door, "scale", 0, 1 / 1.32, "backIn");
    addKey(door, "scale", 40, 1.3 / 1.32);
    addChild(r, std::move(door));
    writeLayout(out, "animations/room.csb", std::move(r), {{"open", 0, 40}});

    // A layout of its own for a single lock breaking. It has no named range, so its length, 30
    // frames, is passed to writeLayout.
    Json d = root();
    burst(d, "piece", {"pic/effect/lock_piece0.png", "pic/effect/lock_piece1.png"}, 6, 50, 0, 30, 0.8);
    Json flash = lsprite("flash", "img_res/effect/ll.png", 0, 0, 0.2);
    scaleKeys(flash, 0, 0.2, 15, 1.2, "quadOut");
    opacityKeys(flash, 5, 255, 20, 0);
    addChild(d, std::move(flash));
    writeLayout(out, "animations/destroy_roomlock.csb", std::move(d), {}, 30);
}

void writeUmbrella(Output& out) {
    // At the centre of the upper-left cell, covering 2 x 2 cells.
    Json r = root();
    // Base and panels share this node, so the swing and the pulse move them as one and the panels
    // stay in register. Unlike the room, the offset of 64 is not divided by any scale.
    Json up = lnode("node", "umbrella_up");
    up.set("position", Json::vec(64, -64));
    addChild(up, lsprite("umbrella_base", kPic + "umbrella_base.png", 0, 0));
    for (const char* seg : {"red", "yellow", "green", "blue", "purple"}) {
        Json s = lsprite(std::string("umbrella_") + seg, kPic + "umbrella_" + seg + ".png", 0, 0);
        // The coloured panels start hidden, and no key in this layout shows them.
        s.set("visible", false);
        addChild(up, std::move(s));
    }
    addKey(up, "rotation", 0, 0);
    // break_anim: a swing that dies out, from -6 over 6 and -3 to rest at frame 20.
    addKey(up, "rotation", 5, -6);
    addKey(up, "rotation", 10, 6);
    addKey(up, "rotation", 15, -3);
    addKey(up, "rotation", 20, 0);
    // last_anim: a slow pulse up to 1.06 that ends at the size it started from, so it can repeat.
    addKey(up, "scale", 21, 1.0, "sineInOut");
    addKey(up, "scale", 50, 1.06, "sineInOut");
    addKey(up, "scale", 80, 1.0);
    addChild(r, std::move(up));
    writeLayout(out, "animations/umbrella.csb", std::move(r), {{"break_anim", 0, 20}, {"last_anim", 21, 80}});
}

void writeSnow(Output& out) {
    {
        // The rolling snow block; the board names the node "animSp".
        Json r = root();
        Json ball = lsprite("ball", kJewels + "N0L.png", 0, 0);
        addKey(ball, "rotation", 0, 0);
        // A full turn looks the same as none, so the roll can repeat without a jump.
        addKey(ball, "rotation", 30, 360);
        addChild(r, std::move(ball));
        writeLayout(out, "animations/snowblock.csb", std::move(r), {{"roll", 0, 30}});
    }
    {
        Json r = root();
        // The flakes and the flash below both finish at frame 24, the length passed to
        // writeLayout. A key moved past that frame needs a longer duration too.
        burst(r, "flake", {"pic/effect/row_col_effect_piece.png", "img_res/effect/sprinkle02.png"}, 8, 40, 0,
              24, 1.0);
        Json flash = lsprite("flash", "img_res/effect/powder.png", 0, 0, 0.3);
        scaleKeys(flash, 0, 0.3, 16, 1.6, "quadOut");
        opacityKeys(flash, 4, 255, 24, 0);
        addChild(r, std::move(flash));
        writeLayout(out, "animations/snow_create.csb", std::move(r), {}, 24);
    }
    {
        Json r = root();
        burst(r, "flake", {"pic/effect/ice_fragments.png"}, 6, 70, 0, 30, 0.25);
        writeLayout(out, "animations/destroy_snowblock.csb", std::move(r), {}, 30);
    }
}

void writeShine(Output& out) {
    // The colour wipe: its ball over slowly turning rays (shown at scale 2).
    Json r = root();
    Json rays = lsprite("rays", "pic/effect/color_wipe_effect.png", 0, 0, 0.55);
    rays.set("opacity", 170);
    addKey(rays, "rotation", 0, 0);
    // One full turn over the whole length, so the last frame joins the first.
    addKey(rays, "rotation", 119, 360);
    // At half size, because the game shows the layout at scale 2: the ball appears at its
    // picture's own size and the pulse to 0.53 makes it 6 percent larger.
    Json ball = lsprite("ball", kJewels + "N0W.png", 0, 0, 0.5);
    addKey(ball, "scale", 0, 0.5, "sineInOut");
    addKey(ball, "scale", 60, 0.53, "sineInOut");
    addKey(ball, "scale", 119, 0.5);
    addChild(r, std::move(rays));
    addChild(r, std::move(ball));
    writeLayout(out, "animations/shine.csb", std::move(r), {}, 119);
}

void writeBooks(Output& out) {
    {
        Json r = root();
        Json books = lsprite("books", kJewels + "BK3.png", 0, 0, 0.0);
        // The file is named for destroying, but its one animation, "create", lets the books grow
        // out of nothing.
        scaleKeys(books, 0, 0.0, 20, 1.0, "backOut");
        addChild(r, std::move(books));
        writeLayout(out, "animations/destroy_book_1.csb", std::move(r), {{"create", 0, 20}});
    }
    {
        Json r = root();
        burst(r, "page", {kPic + "book_page.png"}, 6, 60, 0, 40, 0.6);
        writeLayout(out, "animations/destroy_book.csb", std::move(r), {}, 40);
    }
}

void writeJellyAndCover(Output& out) {
    {
        Json r = root();
        Json jelly = lsprite("jelly", kJewels + "J.png", 0, 0, 0.2);
        // The fade below begins at 18, before the elastic growth settles at 24, and leaves nothing
        // at 29, the layout's last frame.
        scaleKeys(jelly, 0, 0.2, 24, 0.67, "elasticOut");
        opacityKeys(jelly, 18, 255, 29, 0);
        addChild(r, std::move(jelly));
        writeLayout(out, "animations/create_jelly.csb", std::move(r), {}, 29);
    }
    {
        Json r = root();
        burst(r, "shard", {kPic + "caramel_shard.png"}, 8, 55, 0, 30, 0.8);
        writeLayout(out, "animations/destroy_mask.csb", std::move(r), {}, 30);
    }
    {
        Json r = root();
        Json biscuit = lsprite("biscuit", kJewels + "O2.1.png", 0, 0, 1 / 2.1);
        // 1 / 2.1 is the same correction as in writePinatas. The biscuit shrinks to 0.1 by frame
        // 20, while the crumbs are already on their way from frame 4 and start to fade at 19.
        scaleKeys(biscuit, 0, 1 / 2.1, 20, 0.1, "backIn");
        addChild(r, std::move(biscuit));
        burst(r, "crumb", {"pic/effect/D_paticle_01.png", "pic/effect/D_paticle_03.png"}, 8, 45, 4, 34, 0.5);
        writeLayout(out, "animations/sandwitch_del.csb", std::move(r), {}, 34);
    }
}

void writeChocoAndRoute(Output& out) {
    {
        // Played once when the maker shoots; frame 0 shows nothing.
        Json r = root();
        for (int i = 0; i < 5; ++i) {
            Json drop = lsprite("drop" + std::to_string(i + 1), "pic/effect/chocolate_drop.png", 0, 10, 0.5);
            addKey(drop, "opacity", 0, 0);
            // Each drop starts three frames after the one before and flies for 28. The last one
            // runs from 14 to 42, inside the 45 frames of the layout; adding drops means raising
            // that number.
            addKey(drop, "opacity", 2 + i * 3, 255);
            addKey(drop, "opacity", 30 + i * 3, 0);
            // The drops fan out evenly, ending at x = -18, -9, 0, 9 and 18.
            moveKeys(drop, 2 + i * 3, {0, 10}, 30 + i * 3, {(i - 2) * 9.0, 40}, "quadOut");
            addChild(r, std::move(drop));
        }
        writeLayout(out, "animations/choco_maker.csb", std::move(r), {}, 45);
    }
    {
        Json r = root();
        Json portal = lnode("node", "portal");
        // The flattening sits on the parent and the turning on the child, so the swirl turns as a
        // circle and is pressed flat afterwards, like a disc seen from the side. On one node the
        // flat oval itself could turn.
        portal.set("position", Json::vec(0, -50)).set("scale", Json::vec(1.0, 0.32));
        Json swirl = lsprite("swirl", kPic + "route_swirl.png", 0, 0);
        addKey(swirl, "rotation", 0, 0);
        addKey(swirl, "rotation", 59, 360);
        addChild(portal, std::move(swirl));
        addChild(r, std::move(portal));
        writeLayout(out, "animations/route.csb", std::move(r), {{"rotate", 0, 59}});
    }
}

// ---- Effect pool animations ----------------------------------------------------

void writeDestroyEffects(Output& out) {
    {
        // A plain candy bursts; the board sets the pictures of "circle" and "piece1..4".
        Json r = root();
        Json c = lsprite("circle", "img_res/effect/destroy_candy/redCircle.png", 0, 0, 0.15);
        scaleKeys(c, 0, 0.15, 14, 0.5, "quadOut");
        opacityKeys(c, 6, 255, 20, 0);
        addChild(r, std::move(c));
        for (int i = 1; i <= 4; ++i) {
            // The four pieces leave along the diagonals, at 45, 135, 225 and 315 degrees.
            double a = M_PI / 4 + (i - 1) * M_PI / 2;
            Json p =
                lsprite("piece" + std::to_string(i), "img_res/effect/destroy_candy/redPiece.png", 0, 0, 0.5);
            // The 8 taken off y makes the pieces sag as if they fell: the first ends at about (21,
            // 13), the third at about (-21, -29).
            moveKeys(p, 0, {0, 0}, 24, {30 * std::cos(a), 30 * std::sin(a) - 8}, "quadOut");
            opacityKeys(p, 12, 255, 24, 0);
            addChild(r, std::move(p));
        }
        writeLayout(out, "animations/destroy_candy.csb", std::move(r), {}, 24);
    }
    {
        // A line blast from the centre outwards, drawn pointing up (the board
        // turns the node towards each end): "imgEffect" grows from its foot to
        // nine cells (1152 units at the node's scale 1), sparks run along it.
        // The board tints "imgEffect" and gives "imgPiece1..10" the colour's glow.
        Json r = root();
        Json beam = lsprite("imgEffect", "animations/pic/beam.png", 0, 0);
        // Anchored at its foot, so stretching moves the tip alone and the beam stays fixed to the
        // blast's centre.
        beam.set("anchor", Json::vec(0.5, 0));
        addKey(beam, "scale", 0, Json::vec(1.0, 0.0), "quadOut");
        // The picture is 288 high, so a scale of 4 gives the 1152 units. After that the length
        // stays and the beam narrows to a fifth while it fades.
        addKey(beam, "scale", 14, Json::vec(1.0, 4.0));
        addKey(beam, "scale", 30, Json::vec(0.2, 4.0));
        opacityKeys(beam, 16, 255, 30, 0);
        addChild(r, std::move(beam));
        for (int i = 1; i <= 10; ++i) {
            Json p = lsprite("imgPiece" + std::to_string(i),
                             "img_res/effect/create_candy/red_create_back1.png", 0, 0, 0.8);
            // The sparks end 110 apart, the last at 1100, just inside the beam's 1152.
            double y = 110.0 * i;
            addKey(p, "opacity", 0, 0);
            // Spark i is at its brightest at frame i, so the light runs outwards. Counting from 1
            // keeps this key off frame 0, which already holds the dark one. The last spark is out
            // at 26, before the layout ends at 30.
            addKey(p, "opacity", i, 255);
            addKey(p, "opacity", i + 16, 0);
            // Each spark drifts over the last fifth of its distance, spark 1 from 88 to 110, and
            // sideways by 10, to alternate sides.
            moveKeys(p, i, {0, y * 0.8}, i + 16, {(i % 2 ? 10.0 : -10.0), y});
            addChild(r, std::move(p));
        }
        writeLayout(out, "animations/destroy_row_col_candy.csb", std::move(r), {}, 30);
    }
    {
        Json r = root();
        Json flash = lsprite("flash", "pic/effect/color_wipe_effect.png", 0, 0, 0.2);
        scaleKeys(flash, 0, 0.2, 14, 1.1, "quadOut");
        opacityKeys(flash, 6, 255, 22, 0);
        Json ringNode = lsprite("ring", "pic/effect/guanghuan.png", 0, 0, 0.2);
        // The ring grows further than the flash and for longer, to 1.4 at frame 18 against 1.1 at
        // 14, so it comes out from behind it.
        scaleKeys(ringNode, 0, 0.2, 18, 1.4, "quadOut");
        opacityKeys(ringNode, 8, 255, 24, 0);
        addChild(r, std::move(flash));
        addChild(r, std::move(ringNode));
        writeLayout(out, "animations/destroy_plus_candy.csb", std::move(r), {}, 24);
    }
    {
        // Colour-change sparkle (preloaded with the board's effects).
        Json r = root();
        Json glowNode = lsprite("glow", "img_res/effect/ll.png", 0, 0, 0.5);
        for (int c = 0; c < 6; ++c) {
            Rgb col = effectColor(c);
            // Six colours at frames 0, 10 and so on up to 50. effectColor gives channels from 0 to
            // 1, while the key takes whole numbers up to 255, rounded and not cut off.
            addKey(glowNode, "color", c * 10,
                   Json::array({Json(std::round(col.r * 255)), Json(std::round(col.g * 255)),
                                Json(std::round(col.b * 255))}));
        }
        scaleKeys(glowNode, 0, 0.5, 59, 1.0);
        addChild(r, std::move(glowNode));
        writeLayout(out, "animations/chameleon.csb", std::move(r), {}, 59);
    }
}

void writeCreatePlus(Output& out) {
    // Shown at scale 5 on a new special candy; the board sets "imgBomb"'s picture.
    Json r = root();
    Json b = lsprite("imgBomb", "img_res/effect/create_candy/red_create_back1.png", 0, 0, 0.1);
    // At the game's scale of 5 this is growth from half the picture's size to 2.25 times it; the
    // fade starts halfway through.
    scaleKeys(b, 0, 0.1, 20, 0.45, "quadOut");
    opacityKeys(b, 10, 255, 30, 0);
    addChild(r, std::move(b));
    writeLayout(out, "animations/create_plus_candy.csb", std::move(r), {}, 30);
}

void writeToolEffects(Output& out) {
    {
        // The hammer strikes the piece; placed at the piece's lower-left corner.
        Json r = root();
        Json hammer = lsprite("hammer", kPic + "hammer.png", 90, 110);
        // The hammer turns about a point near the end of its handle, as if held there.
        hammer.set("anchor", Json::vec(0.5, 0.05));
        addKey(hammer, "rotation", 0, 50, "quadIn");
        // The blow lands at frame 12, and the hammer then springs back a little to -20. The flash
        // below is timed to this frame: it reaches full opacity and starts to grow at 12, so the
        // two have to be moved together.
        addKey(hammer, "rotation", 12, -30, "backOut");
        addKey(hammer, "rotation", 20, -20);
        // (64, 64) is the cell's centre when measured from its lower left corner.
        Json hit = lsprite("hit", "pic/effect/efff.png", 64, 64, 0.2);
        hit.set("blend", addedLight());
        addKey(hit, "opacity", 0, 0);
        addKey(hit, "opacity", 12, 255);
        scaleKeys(hit, 12, 0.2, 24, 2.2, "quadOut");
        addKey(hit, "opacity", 30, 0);
        addChild(r, std::move(hammer));
        addChild(r, std::move(hit));
        writeLayout(out, "animations/hammar_1.csb", std::move(r), {}, 30);
    }
    {
        // Shuffle: two sweeping arrows turning at the board's centre.
        Json r = root();
        Json spin = lsprite("spin", "img_res/ui/gameui/tool_4.png", 0, 0, 0.5);
        addKey(spin, "rotation", 0, 0, "sineInOut");
        // 720 degrees are two full turns; the picture grows during the first 20 frames and fades
        // over the last 22.
        addKey(spin, "rotation", 72, 720);
        scaleKeys(spin, 0, 0.5, 20, 3.0, "backOut");
        addKey(spin, "opacity", 50, 255);
        addKey(spin, "opacity", 72, 0);
        addChild(r, std::move(spin));
        writeLayout(out, "animations/hammar.csb", std::move(r), {}, 72);
    }
    {
        // The crane glides along the row; the board moves the node itself.
        Json r = root();
        Json glowNode = lsprite("glow", "img_res/effect/ll.png", 0, 0, 2.0);
        addKey(glowNode, "rotation", 0, 0);
        addKey(glowNode, "rotation", 36, 360);
        Json crane = lsprite("crane", kPic + "crane.png", 0, 10, 1.2);
        // A dip of 14 units and back within one pass. It ends where it began, and the glow ends on
        // a full turn, so the layout can repeat for as long as the glide lasts.
        addKey(crane, "position", 0, Json::vec(0, 10), "sineInOut");
        addKey(crane, "position", 18, Json::vec(0, -4), "sineInOut");
        addKey(crane, "position", 36, Json::vec(0, 10));
        addChild(r, std::move(glowNode));
        addChild(r, std::move(crane));
        writeLayout(out, "animations/rotate.csb", std::move(r), {}, 36);
    }
}

}  // namespace

void writeAnimations(Output& out) {
    // The writers share no state but `out`; the pictures drawn here and the layouts are tied
    // together by their paths alone. A new layout needs a call in this list, and a new picture of
    // its own needs a savePic in drawLayoutPictures.
    drawLayoutPictures(out);
    writeCrow(out);
    writeCandle(out);
    writeSafe(out);
    writePinatas(out);
    writeRoom(out);
    writeUmbrella(out);
    writeSnow(out);
    writeShine(out);
    writeBooks(out);
    writeJellyAndCover(out);
    writeChocoAndRoute(out);
    writeDestroyEffects(out);
    writeCreatePlus(out);
    writeToolEffects(out);
}

}  // namespace artgen
