// The level map, its overlay, the next-level marker and its decorations, the
// loading screen and the cover picture of the screen changes.
//
// The map is 576 units wide (the map scales it to the screen's width). Its
// foot and the four segments share one road that runs up the middle at every
// seam with no slope, so the segments join in any cyclic order: the map
// repeats them upward and renumbers their slots. Geometry the map relies on
// (it recycles four segments for 2,100 levels): every segment is taller than
// zero, the foot is below a third of the four together, no segment is taller
// than twice (a third of the four, less the foot), and the four together are
// taller than the tallest view (1,280 units on a 9:20 portrait screen) plus
// two segments.
#include <cmath>
#include <random>
#include <vector>

#include "Families.h"
#include "HudArt.h"
#include "Layout.h"
#include "Shapes.h"

namespace artgen {

namespace {

// These prefixes serve both the picture writers and the layouts that name the pictures, so
// changing one moves the file and its references together.
const std::string kMap = "img_res/levelSelect/";
const std::string kPic = "animations/pic/";
constexpr double kMapWidth = 576;
constexpr double kFootHeight = 360;
// Half the road's sideways swing, units.
constexpr double kSwing = 230;

// One map segment. The same record drives the painted picture and the layout nodes, which keeps
// the buttons on the road that was painted.
struct Scenery {
    // Goes into the picture's file name and the node's name, and selects the decoration set in
    // scatter().
    int index;            // 1..4
    double height;        // units
    int slots;            // level slots along the road
    // At a multiple of 0.5 the sine in roadX() is back at zero at the top end; any other value
    // would give the road a slope at the seam.
    double waves;         // road waves in the segment (a multiple of 0.5)
    Rgb low, high;        // ground colours at the middle of the segment
    uint32_t seed;        // scatter of the painted decorations
    // Each name must match an "animations/<name>.csb" layout written by writeDecorations(). A name
    // may repeat within a segment.
    std::vector<std::string> decorations;  // animated decoration layouts, in tag order
};

// The heights add up to 4,240, a third of which is about 1,413. The foot's 360 is below that, the
// tallest segment's 1,120 is below 2 x (1,413 - 360) = 2,106, and 4,240 exceeds 1,280 + 2 x 1,120
// = 3,520. Recheck these sums when a height changes.
const std::vector<Scenery>& sceneries() {
    static const std::vector<Scenery> all = {
        {1, 1080, 12, 1.5, hex(0x8fd46a), hex(0xb9ec8c), 11, {"map_balloon", "map_pinwheel", "map_sparkle"}},
        {2, 1000, 13, 2.0, hex(0x4fae7c), hex(0x8fd8a4), 22, {"map_pinwheel", "map_sparkle"}},
        {3, 1120, 12, 1.5, hex(0x9fd8ee), hex(0xdff4fb), 33, {"map_sparkle", "map_balloon", "map_sparkle"}},
        {4, 1040, 13, 2.0, hex(0xf4a46a), hex(0xffd3a0), 44, {"map_balloon", "map_pinwheel"}},
    };
    return all;
}

// Colour of the ground at every seam, so that any two segments meet cleanly.
const Rgb kSeam = hex(0xa8dc84);

// The road's centre at height fraction t (0 bottom, 1 top) of a segment:
// in the middle with no slope at both ends.
double roadX(double t, double waves) {
    // The second sine is an envelope that is zero at both ends, which puts the road at x = 288 on
    // every seam. With waves = 1.5 and t = 0.5 the factors are -1 and 1, so the road swings to 288
    // - 230 = 58, its far left.
    return kMapWidth / 2 + kSwing * std::sin(2 * M_PI * waves * t) * std::sin(M_PI * t);
}

// Slot centres (layout units, y up) spread evenly along the road's length.
std::vector<Pt> slotCentres(const Scenery& s) {
    // Equal steps in t are not equal steps along the curve, because the road covers more ground
    // where it runs sideways. The curve is therefore sampled finely and its running length
    // tabulated, then the slots are looked up by length.
    const int samples = 4000;
    std::vector<Pt> road(samples + 1);
    std::vector<double> length(samples + 1, 0);
    for (int i = 0; i <= samples; ++i) {
        const double t = double(i) / samples;
        road[i] = {roadX(t, s.waves), t * s.height};
        if (i > 0) length[i] = length[i - 1] + std::hypot(road[i].x - road[i - 1].x, road[i].y - road[i - 1].y);
    }
    std::vector<Pt> slots;
    int at = 0;
    for (int j = 0; j < s.slots; ++j) {
        // The half step keeps slots off the seams: with 12 slots the first sits at 1/24 of the
        // length and the last at 23/24. The wanted lengths only grow, so the search index carries
        // on from the previous slot instead of starting again.
        const double want = length[samples] * (j + 0.5) / s.slots;
        while (at < samples && length[at] < want) ++at;
        slots.push_back({std::round(road[at].x), std::round(road[at].y)});
    }
    return slots;
}

// Ground: the scenery's colours in the middle, the seam colour at both edges.
void paintGround(cairo_t* cr, double w, double h, Rgb low, Rgb high) {
    // The gradient runs from the bottom edge (stop 0) to the top (stop 1), so `low` colours the
    // lower part and `high` the upper part.
    setLinearGradient(cr, 0, h, 0, 0,
                      {{0, kSeam}, {0.12, low}, {0.5, mix(low, high, 0.5)}, {0.88, high}, {1, kSeam}});
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_fill(cr);
}

// The road as a wide candy-striped band through `pts` (Cairo space, y down).
void paintRoad(cairo_t* cr, const std::vector<Pt>& pts) {
    // Stroking clears Cairo's current path, so each of the three layers has to lay the path down
    // again.
    auto path = [&](cairo_t* c) {
        cairo_new_path(c);
        cairo_move_to(c, pts.front().x, pts.front().y);
        for (size_t i = 1; i < pts.size(); ++i) cairo_line_to(c, pts[i].x, pts[i].y);
    };
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    path(cr);
    setColor(cr, hex(0x7a4a2a), 0.35);
    // The dark stroke is 10 units wider than the cream one drawn over it, which leaves a 5 unit
    // translucent border on each side.
    cairo_set_line_width(cr, 70);
    cairo_stroke(cr);
    path(cr);
    setColor(cr, hex(0xfff3e0));
    cairo_set_line_width(cr, 60);
    cairo_stroke(cr);
    path(cr);
    setColor(cr, hex(0xf7b6d2));
    // Round caps lengthen every dash by half the line width at both ends: 18 + 2 x 7 = 32 units
    // painted, with 8 left open of each 40 unit period.
    const double dashes[] = {18, 22};
    cairo_set_dash(cr, dashes, 2, 0);
    cairo_set_line_width(cr, 14);
    cairo_stroke(cr);
    // The dash pattern stays in the context until it is replaced, so later strokes on this canvas
    // would come out dashed without this reset.
    cairo_set_dash(cr, nullptr, 0, 0);
}

std::vector<Pt> roadPoints(double height, double waves) {
    std::vector<Pt> pts;
    // The fraction t runs from bottom to top while Cairo's y runs down, hence the flip: t = 0
    // gives y = height and t = 1 gives y = 0.
    for (int i = 0; i <= 200; ++i) {
        const double t = i / 200.0;
        pts.push_back({roadX(t, waves), height - t * height});
    }
    return pts;
}

// Measures to the sampled points, not to the lines between them. Samples lie at most about 16
// units apart, so at the distances scatter() tests the result is too large by less than a unit. An
// empty road yields 1e9, which counts as far away.
double distanceToRoad(const std::vector<Pt>& road, double x, double y) {
    double best = 1e9;
    for (const Pt& p : road) best = std::min(best, std::hypot(p.x - x, p.y - y));
    return best;
}

// Painted scenery of one kind, scattered clear of the road.
void lollipopTree(cairo_t* cr, double x, double y, double r, Rgb c) {
    // (x, y) is the centre of the crown. The stick starts there and is drawn first, so the crown
    // covers its upper part and it shows only below the disc.
    cairo_rectangle(cr, x - r * 0.12, y, r * 0.24, r * 1.4);
    setColor(cr, hex(0x8a5a3a));
    cairo_fill(cr);
    glossy(cr, [=](cairo_t* c2) { circle(c2, x, y, r); }, c, x - r, y - r, 2 * r, 3);
}

void candyCane(cairo_t* cr, double x, double y, double r) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_new_path(cr);
    // (x, y) is where the hook meets the stick. With y pointing down, the arc from pi to 2 pi
    // passes over the top and ends at x + r, so the cane extends to the right of x rather than
    // around it.
    cairo_arc(cr, x + r * 0.5, y, r * 0.5, M_PI, 2 * M_PI);
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x, y + r * 2.2);
    setColor(cr, hex(0xffffff));
    cairo_set_line_width(cr, r * 0.36);
    // The path is kept so that the red stroke follows exactly the same line as the white one
    // beneath it.
    cairo_stroke_preserve(cr);
    setColor(cr, hex(0xe8364f));
    const double dashes[] = {r * 0.25, r * 0.25};
    cairo_set_dash(cr, dashes, 2, 0);
    cairo_set_line_width(cr, r * 0.34);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
}

void mushroom(cairo_t* cr, double x, double y, double r) {
    cairo_rectangle(cr, x - r * 0.3, y, r * 0.6, r * 0.9);
    setColor(cr, hex(0xfff2dc));
    fillAndOutline(cr, 2, hex(0x9a6a4a));
    cairo_new_path(cr);
    // The upper half of a circle, closed along its flat base. The base lies 0.1 r below y, so the
    // cap overlaps the top of the stem and no gap shows.
    cairo_arc(cr, x, y + r * 0.1, r, M_PI, 2 * M_PI);
    cairo_close_path(cr);
    setColor(cr, hex(0xe84a6a));
    fillAndOutline(cr, 2.5, hex(0x8a1a3a));
    for (int k = -1; k <= 1; ++k) {
        // The outer two spots sit 0.2 r lower than the middle one, following the curve of the cap.
        circle(cr, x + k * r * 0.5, y - r * 0.45 + std::abs(k) * r * 0.2, r * 0.16);
        setColor(cr, hex(0xffffff));
        cairo_fill(cr);
    }
}

void iceRock(cairo_t* cr, double x, double y, double r) {
    std::vector<Pt> pts = regularPoints(x, y, r, 6, 15);
    roundedPolygon(cr, pts, r * 0.2);
    setLinearGradient(cr, x, y - r, x, y + r, {{0, hex(0xffffff)}, {1, hex(0x8cc8e8)}});
    fillAndOutline(cr, 2.5, hex(0x4a88b0));
}

void chocolateRock(cairo_t* cr, double x, double y, double r) {
    roundedRect(cr, x - r, y - r * 0.7, 2 * r, 1.4 * r, r * 0.3);
    setLinearGradient(cr, x, y - r, x, y + r, {{0, hex(0x9a5a3a)}, {1, hex(0x5a2a1a)}});
    fillAndOutline(cr, 2.5, hex(0x3a1a0a));
    // Both grooves are part of one stroke, so the translucent colour is not laid down twice where
    // they cross.
    cairo_move_to(cr, x, y - r * 0.7);
    cairo_line_to(cr, x, y + r * 0.7);
    cairo_move_to(cr, x - r, y);
    cairo_line_to(cr, x + r, y);
    setColor(cr, hex(0x3a1a0a), 0.6);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

void flower(cairo_t* cr, double x, double y, double r, Rgb c) {
    for (int k = 0; k < 5; ++k) {
        const double a = 2 * M_PI * k / 5;
        // Five petals 72 degrees apart. Each begins 0.15 r from the centre and reaches 1.05 r; the
        // eye of 0.35 r is painted last and covers the opening in the middle.
        circle(cr, x + r * 0.6 * std::cos(a), y + r * 0.6 * std::sin(a), r * 0.45);
        setColor(cr, c);
        cairo_fill(cr);
    }
    circle(cr, x, y, r * 0.35);
    setColor(cr, hex(0xffe24a));
    cairo_fill(cr);
}

void lake(cairo_t* cr, double x, double y, double rx, double ry) {
    ellipse(cr, x, y, rx, ry);
    // The gradient is circular with the radius rx, so on a flat lake the upper and lower shores
    // stop short of the darkest blue. For 80 by 46 they get 46/80, a little over half way.
    setRadialGradient(cr, x, y, 0, x, y, rx, {{0, hex(0x6ab8f0)}, {1, hex(0x3a78c0)}});
    fillAndOutline(cr, 4, hex(0xeaf8ff));
    for (int k = 0; k < 3; ++k) {
        cairo_move_to(cr, x - rx * 0.5 + k * rx * 0.3, y - ry * 0.2 + k * ry * 0.25);
        cairo_rel_line_to(cr, rx * 0.25, 0);
    }
    setColor(cr, hex(0xffffff), 0.7);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

void scatter(cairo_t* cr, const Scenery& s, const std::vector<Pt>& road) {
    // A fixed seed repeats the same arrangement on every run with the same standard library.
    // Adding, removing or reordering a random draw moves every decoration after it.
    std::mt19937 rng(s.seed);
    std::uniform_real_distribution<double> ux(20, kMapWidth - 20), uy(50, s.height - 50), ur(0, 1);
    if (s.index == 3) lake(cr, 110, s.height * 0.42, 80, 46);
    const Rgb petals[] = {hex(0xff7ab0), hex(0xffffff), hex(0xb07aff), hex(0xff9a4a)};
    // The limit on tries ends the loop even when the free ground runs out; the segment then simply
    // gets fewer than 34 decorations.
    for (int placed = 0, tries = 0; placed < 34 && tries < 3000; ++tries) {
        const double x = ux(rng), y = uy(rng);
        const double r = 10 + 16 * ur(rng);
        // The radius r lies between 10 and 26. The road's outer stroke reaches 35 units from its
        // centre, so a circle of radius r keeps about 27 units clear of the road's edge.
        if (distanceToRoad(road, x, y) < 62 + r) continue;
        // Tests the decoration's centre against an ellipse about 15 units larger than the lake on
        // each side. The centre and margins repeat the numbers of the lake() call above, so move
        // them together.
        if (s.index == 3 && std::hypot((x - 110) / 95, (y - s.height * 0.42) / 60) < 1) continue;
        ++placed;
        // `placed` has already been raised, so the kinds run 1, 2, 0, 1 and so on. Rejected tries
        // do not advance the cycle, which keeps the mix even: 34 decorations in the first scenery
        // are 11 trees and 23 flowers.
        const int kind = placed % 3;
        switch (s.index) {
            case 1:
                if (kind == 0) lollipopTree(cr, x, y, r * 1.3, petals[placed % 4]);
                else flower(cr, x, y, r * 0.7, petals[placed % 4]);
                break;
            case 2:
                // The cane hangs down from its reference point, so it is lifted by r to sit
                // roughly around the tested spot, from y - 1.5 r to y + 1.2 r.
                if (kind == 0) candyCane(cr, x, y - r, r);
                else if (kind == 1) mushroom(cr, x, y, r);
                else lollipopTree(cr, x, y, r * 1.2, hex(0x6ad0a0));
                break;
            case 3:
                if (kind == 2) flower(cr, x, y, r * 0.6, hex(0xffffff));
                else iceRock(cr, x, y, r);
                break;
            default:
                if (kind == 0) chocolateRock(cr, x, y, r);
                else if (kind == 1) lollipopTree(cr, x, y, r * 1.2, hex(0xff6a8a));
                else flower(cr, x, y, r * 0.7, hex(0xffe0f0));
                break;
        }
    }
}

void drawSegmentPicture(Output& out, const Scenery& s) {
    Canvas cv(static_cast<int>(kMapWidth), static_cast<int>(s.height));
    cairo_t* cr = cv.cr();
    paintGround(cr, kMapWidth, s.height, s.low, s.high);
    // roadPoints() and slotCentres() share roadX(), which is what puts the slot buttons on the
    // painted road.
    const std::vector<Pt> road = roadPoints(s.height, s.waves);
    // Decorations go on before the road, so the road stays on top of anything that reaches it.
    scatter(cr, s, road);
    paintRoad(cr, road);
    out.jpeg(kMap + "bg/map_ep" + std::to_string(s.index) + ".jpg", cv, 88);
}

// The foot: the road leaves a candy gate and climbs to the first segment.
void drawFootPicture(Output& out) {
    Canvas cv(static_cast<int>(kMapWidth), static_cast<int>(kFootHeight));
    cairo_t* cr = cv.cr();
    // The top stop is the seam colour, matching the bottom edge of whichever segment follows.
    setLinearGradient(cr, 0, kFootHeight, 0, 0, {{0, hex(0x6ab45a)}, {0.7, hex(0x98d47a)}, {1, kSeam}});
    cairo_rectangle(cr, 0, 0, kMapWidth, kFootHeight);
    cairo_fill(cr);
    // The road leaves through the top at x = 288, half the map's width, going straight up as every
    // segment's road begins. The round cap finishes its lower end, at about y = 285.
    paintRoad(cr, {{288, 250}, {288, 0}});
    // The gate: two striped posts and a sign.
    for (double x : {200.0, 376.0}) candyCane(cr, x, 190, 26);
    // Drawn after the posts, so the sign covers their tops; the shafts show from its lower edge at
    // y = 216 down to about 247.
    roundedRect(cr, 196, 160, 184, 56, 14);
    setLinearGradient(cr, 0, 160, 0, 216, {{0, hex(0xff9ac8)}, {1, hex(0xe8508e)}});
    fillAndOutline(cr, 4, hex(0x8a1a4a));
    fancyText(cr, "START", 34, 288, 188, hex(0xffffff), hex(0xffe0f0), hex(0x8a1a4a), 4);
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> u(0, 1);
    for (int k = 0; k < 14; ++k) {
        // Odd flowers fall between x = 30 and 160, even ones between 430 and 550, which leaves the
        // middle to the gate and the road.
        const double x = k % 2 ? 30 + 130 * u(rng) : 430 + 120 * u(rng);
        flower(cr, x, 60 + 260 * u(rng), 8 + 6 * u(rng), k % 3 ? hex(0xff7ab0) : hex(0xffffff));
    }
    out.jpeg(kMap + "bg/map_ep0.jpg", cv, 88);
}

void drawCloud(Output& out, const std::string& path, bool comingSoon) {
    Canvas cv(576, 600);
    cairo_t* cr = cv.cr();
    // A bank of cloud puffs with a soft lower edge; solid from 70 units up.
    cairo_rectangle(cr, 0, 0, 576, 470);
    setColor(cr, hex(0xf4f0ff));
    cairo_fill(cr);
    // Each variant has its own fixed seed, so the two clouds differ in shape but stay the same
    // from run to run.
    std::mt19937 rng(comingSoon ? 9 : 8);
    std::uniform_real_distribution<double> u(0, 1);
    for (int k = 0; k < 16; ++k) {
        // Puff centres are about 40 units apart, running from the left edge to the right, and the
        // smallest radius is 46, so neighbours overlap into one bank. The lowest possible point is
        // 490 + 72 = 562, inside the 600 unit canvas, so no puff is cut off.
        const double x = k * 40 - 10 + 20 * u(rng);
        const double r = 46 + 26 * u(rng);
        circle(cr, x, 470 + 20 * u(rng), r);
        setRadialGradient(cr, x, 450, 0, x, 470, r, {{0, hex(0xffffff)}, {0.8, hex(0xf0ecff)}, {1, hex(0xd8d0f4)}});
        cairo_fill(cr);
    }
    for (int k = 0; k < 6; ++k) {
        const double x = 60 + k * 95 + 20 * u(rng), y = 120 + 280 * u(rng);
        ellipse(cr, x, y, 60, 22);
        setColor(cr, hex(0xded6f6), 0.7);
        cairo_fill(cr);
    }
    if (comingSoon) {
        fancyText(cr, "More levels", 48, 288, 300, hex(0xff8ac0), hex(0xd0407a), hex(0xffffff), 6);
        fancyText(cr, "coming soon", 40, 288, 360, hex(0xb07aff), hex(0x7040c0), hex(0xffffff), 5);
    } else {
        // A padlock on the cloud.
        cairo_new_path(cr);
        // The shackle comes first: its ends at y = 300 disappear behind the body, which starts at
        // 296.
        cairo_arc(cr, 288, 300, 34, M_PI, 2 * M_PI);
        setColor(cr, hex(0x8a8ab0));
        cairo_set_line_width(cr, 12);
        cairo_stroke(cr);
        roundedRect(cr, 240, 296, 96, 76, 14);
        setLinearGradient(cr, 0, 296, 0, 372, {{0, hex(0xffd76a)}, {1, hex(0xe0a020)}});
        fillAndOutline(cr, 4, hex(0x8a5a10));
        circle(cr, 288, 328, 9);
        setColor(cr, hex(0x6a4a10));
        cairo_fill(cr);
    }
    out.png(path, cv);
}

void drawSlotPictures(Output& out) {
    // All three button states share one canvas size and one disc, so switching the picture does
    // not shift or resize the button.
    const auto button = [&](const std::string& name, Rgb base, bool locked) {
        Canvas cv(84, 84);
        cairo_t* cr = cv.cr();
        PathFn disc = [](cairo_t* c) { circle(c, 42, 44, 36); };
        shadow(cr, disc, 0, 3, 0.35);
        glossy(cr, disc, base, 6, 8, 72, 4);
        if (locked) {
            // Only the locked picture carries a padlock; the body is again drawn over the ends of
            // the shackle.
            cairo_new_path(cr);
            cairo_arc(cr, 42, 40, 11, M_PI, 2 * M_PI);
            setColor(cr, hex(0x5a5a70));
            cairo_set_line_width(cr, 5);
            cairo_stroke(cr);
            roundedRect(cr, 28, 38, 28, 22, 5);
            setColor(cr, hex(0x6a6a80));
            cairo_fill(cr);
        }
        out.png(kMap + name, cv);
    };
    button("btn_level.png", hex(0xff6aa8), false);
    button("btn_level_down.png", hex(0xd0407e), false);
    button("btn_level_lock.png", hex(0xb8b4c8), true);
    {
        Canvas cv(28, 28);
        PathFn p = [](cairo_t* c) { roundedPolygon(c, starPoints(14, 15, 13, 6.2, 5, 0), 1.5); };
        glossy(cv.cr(), p, hex(0xffd21f), 1, 2, 26, 2);
        out.png(kMap + "level_star.png", cv);
    }
    {
        // A witch's hat.
        Canvas cv(34, 34);
        cairo_t* cr = cv.cr();
        cairo_move_to(cr, 17, 2);
        cairo_line_to(cr, 27, 24);
        cairo_line_to(cr, 7, 24);
        cairo_close_path(cr);
        setColor(cr, hex(0x5a2a8a));
        fillAndOutline(cr, 2, hex(0x2a0a4a));
        // The brim is painted last and hides the straight base of the cone.
        ellipse(cr, 17, 25, 15, 5);
        setColor(cr, hex(0x7a3aaa));
        fillAndOutline(cr, 2, hex(0x2a0a4a));
        out.png(kMap + "icon_witch.png", cv);
    }
}

void drawOverlayPictures(Output& out) {
    {
        Canvas cv(170, 60);
        cairo_t* cr = cv.cr();
        // The coin ends at x = 50 and the plus disc begins at 128. The free stretch between them
        // holds the count that writeOverlayLayout() centres at x = 88.
        roundedRect(cr, 4, 6, 162, 48, 24);
        setColor(cr, hex(0x3a1450), 0.8);
        fillAndOutline(cr, 3, hex(0xffd76a));
        glossy(cr, [](cairo_t* c) { circle(c, 30, 30, 20); }, hex(0xffc83a), 10, 10, 40, 2.5);
        glossy(cr, [](cairo_t* c) { circle(c, 144, 30, 16); }, hex(0x6ad05a), 128, 14, 32, 2.5);
        plainText(cr, "+", 28, 144, 29, hex(0xffffff));
        out.png(kMap + "btn_coin.png", cv);
    }
    {
        Canvas cv(70, 70);
        cairo_t* cr = cv.cr();
        glossy(cr, [](cairo_t* c) { circle(c, 35, 35, 30); }, hex(0x8a6ad0), 5, 5, 60, 3);
        roundedPolygon(cr, starPoints(35, 35, 18, 13, 8, 0), 2);
        setColor(cr, hex(0xffffff));
        cairo_fill(cr);
        // Painted in the button's own colour, so the white shape looks as if it had a hole.
        circle(cr, 35, 35, 6);
        setColor(cr, hex(0x8a6ad0));
        cairo_fill(cr);
        out.png(kMap + "btn_setting.png", cv);
    }
    {
        // A gift box.
        Canvas cv(80, 80);
        cairo_t* cr = cv.cr();
        glossy(cr, [](cairo_t* c) { circle(c, 40, 40, 35); }, hex(0xff9a3a), 5, 5, 70, 3);
        roundedRect(cr, 22, 34, 36, 28, 4);
        setColor(cr, hex(0xe8364f));
        fillAndOutline(cr, 2.5, hex(0x8a1a2a));
        roundedRect(cr, 19, 26, 42, 10, 3);
        setColor(cr, hex(0xff5a6a));
        fillAndOutline(cr, 2.5, hex(0x8a1a2a));
        // The ribbon is drawn last and spans y = 26 to 62, from the top of the lid to the bottom
        // of the box.
        cairo_rectangle(cr, 37, 26, 6, 36);
        setColor(cr, hex(0xffe24a));
        cairo_fill(cr);
        out.png(kMap + "btn_bonus.png", cv);
    }
}

// Pictures of the marker and the animated decorations.
void drawAnimatedPictures(Output& out) {
    {
        Canvas cv(64, 80);
        cairo_t* cr = cv.cr();
        PathFn pin = [](cairo_t* c) {
            cairo_new_path(c);
            // The arc goes over the top from lower left to lower right, ending near (51, 42). The
            // line to (32, 76) and the closing edge then form the point of the pin.
            cairo_arc(c, 32, 28, 24, M_PI * 0.8, M_PI * 2.2);
            cairo_line_to(c, 32, 76);
            cairo_close_path(c);
        };
        shadow(cr, pin, 0, 3, 0.35);
        glossy(cr, pin, hex(0xffd21f), 8, 4, 48, 3);
        roundedPolygon(cr, starPoints(32, 29, 13, 6, 5, 0), 1.5);
        setColor(cr, hex(0xff5a9a));
        cairo_fill(cr);
        out.png(kPic + "nextlevel_pin.png", cv);
    }
    {
        Canvas cv(48, 76);
        cairo_t* cr = cv.cr();
        cairo_move_to(cr, 24, 52);
        cairo_curve_to(cr, 18, 60, 30, 66, 24, 75);
        setColor(cr, hex(0x6a4a3a));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        glossy(cr, [](cairo_t* c) { ellipse(c, 24, 26, 20, 25); }, hex(0xff6a8a), 4, 1, 40, 2.5);
        out.png(kPic + "map_balloon.png", cv);
    }
    {
        Canvas cv(64, 64);
        cairo_t* cr = cv.cr();
        const Rgb blades[] = {hex(0xff5a8a), hex(0xffd24a), hex(0x5ac8ff), hex(0x8ae05a)};
        for (int k = 0; k < 4; ++k) {
            // Each blade needs a fresh transform, because its angle is counted from zero. Without
            // the restore at the end of each pass, the shifts and turns would pile up.
            Saved keep(cr);
            cairo_translate(cr, 32, 32);
            cairo_rotate(cr, k * M_PI / 2);
            cairo_move_to(cr, 0, 0);
            cairo_line_to(cr, 0, -28);
            cairo_line_to(cr, 20, -12);
            cairo_close_path(cr);
            setColor(cr, blades[k]);
            fillAndOutline(cr, 2, hex(0x5a2a4a));
        }
        // The hub covers the corner where the four blades meet. The wheel is centred on the canvas
        // so that it can turn about its middle without wobbling.
        circle(cr, 32, 32, 5);
        setColor(cr, hex(0xffffff));
        cairo_fill(cr);
        out.png(kPic + "map_pinwheel.png", cv);
    }
    {
        Canvas cv(40, 40);
        sparkle(cv.cr(), 20, 20, 18, 1.0);
        out.png(kPic + "map_sparkle.png", cv);
    }
}

// A label centred on its place, in one colour.
Json centredText(const std::string& name, const std::string& text, double x, double y, double size, uint32_t colour) {
    const Rgb c = hex(colour);
    // Colour parts run from 0 to 1 and the layout wants whole numbers up to 255. The cast cuts off
    // the fraction, so 0.5 is added to round: 0.5 becomes 128, not 127.
    const auto channel = [](double v) { return Json(static_cast<int>(v * 255 + 0.5)); };
    Json t = lnode("text", name);
    t.set("text", text)
        .set("position", Json::vec(x, y))
        .set("fontSize", size)
        .set("align", "center")
        .set("anchor", Json::vec(0.5, 0.5))
        .set("textColor", Json::array({channel(c.r), channel(c.g), channel(c.b)}));
    return t;
}

// Callers pass the ".csb" game path and the file is written under the matching ".layout.json"
// name. With no animations and the default duration, the document has no timeline at all.
void writeLayout(Output& out, const std::string& gamePath, Json root, const std::vector<Animation>& animations,
                 int duration = -1) {
    out.text(layoutFile(gamePath), layoutDocument(std::move(root), animations, duration));
}

// The marker bobs above the slot it stands on; its origin is the slot's top.
void writeMarker(Output& out) {
    Json r = lnode("node", "nextlevel");
    Json pin = lsprite("pin", kPic + "nextlevel_pin.png", 0, 60);
    // The pin rises 18 units and comes back, 60 frames at the default 60 per second. The last key
    // equals the first, so a repeat starts without a jump.
    addKey(pin, "position", 0, Json::vec(0, 60), "sineInOut");
    addKey(pin, "position", 30, Json::vec(0, 78), "sineInOut");
    addKey(pin, "position", 60, Json::vec(0, 60));
    // The pin is moved into the tree here, so its keys have to be added before this line.
    addChild(r, std::move(pin));
    writeLayout(out, "animations/nextlevel.csb", std::move(r), {}, 60);
}

void writeDecorations(Output& out) {
    {
        Json r = lnode("node", "root");
        Json b = lsprite("balloon", kPic + "map_balloon.png", 0, 0);
        // Drift and tilt share the frames 0, 60 and 120, so the balloon leans one way at the
        // bottom and the other at the top, and both tracks return to their start together.
        addKey(b, "position", 0, Json::vec(0, 0), "sineInOut");
        addKey(b, "position", 60, Json::vec(4, 16), "sineInOut");
        addKey(b, "position", 120, Json::vec(0, 0));
        addKey(b, "rotation", 0, -6, "sineInOut");
        addKey(b, "rotation", 60, 6, "sineInOut");
        addKey(b, "rotation", 120, -6);
        addChild(r, std::move(b));
        writeLayout(out, "animations/map_balloon.csb", std::move(r), {}, 120);
    }
    {
        Json r = lnode("node", "root");
        Json w = lsprite("wheel", kPic + "map_pinwheel.png", 0, 0);
        // No ease is given, so the wheel is not slowed at either end of its turn. It makes one
        // full turn in 90 frames, 4 degrees a frame, and 360 looks the same as 0 when it repeats.
        addKey(w, "rotation", 0, 0);
        addKey(w, "rotation", 90, 360);
        addChild(r, std::move(w));
        writeLayout(out, "animations/map_pinwheel.csb", std::move(r), {}, 90);
    }
    {
        Json r = lnode("node", "root");
        Json s = lsprite("twinkle", kPic + "map_sparkle.png", 0, 0);
        addKey(s, "scale", 0, 0.3, "sineOut");
        addKey(s, "scale", 20, 1.0, "sineIn");
        addKey(s, "scale", 40, 0.3);
        // The flash takes 40 frames. Equal opacity keys at 40 and 100, along with the duration of
        // 100, hold the star small and faint for the remaining 60 frames before the next one.
        addKey(s, "opacity", 0, 80);
        addKey(s, "opacity", 20, 255);
        addKey(s, "opacity", 40, 80);
        addKey(s, "opacity", 100, 80);
        addChild(r, std::move(s));
        writeLayout(out, "animations/map_sparkle.csb", std::move(r), {}, 100);
    }
}

Json slotNode(int number, Pt centre) {
    // Numbers count from 1 within a segment, so the same slot names occur in all four.
    Json slot = lnode("node", "slot" + std::to_string(number));
    slot.set("position", Json::vec(centre.x, centre.y));
    Json button = lnode("button", "button");
    button.set("normal", kMap + "btn_level.png")
        .set("pressed", kMap + "btn_level_down.png")
        .set("disabled", kMap + "btn_level_lock.png");
    // The label and the icons are children of the button, so their positions are measured within
    // its 84 x 84 picture.
    addChild(button, centredText("lblNum", std::to_string(number), 42, 46, 30, 0xffffff));
    for (int k = 1; k <= 3; ++k) {
        // The stars land at x = 18, 42 and 66, with the middle one 4 units lower, making a shallow
        // arc along the button's lower edge.
        Json star = lsprite("star_" + std::to_string(k), kMap + "level_star.png", 42 + (k - 2) * 24, k == 2 ? 2 : 6);
        // Stars and the witch icon are written hidden, so a slot shows none of them until they are
        // switched on.
        star.set("visible", false);
        addChild(button, std::move(star));
    }
    Json witch = lsprite("icon_witch", kMap + "icon_witch.png", 74, 72);
    witch.set("visible", false);
    addChild(button, std::move(witch));
    addChild(slot, std::move(button));
    return slot;
}

// Places for the animated decorations: clear of the road, spread upward.
Json decorationNodes(const Scenery& s) {
    Json ani = lnode("node", "ani");
    const std::vector<Pt> road = roadPoints(s.height, s.waves);
    for (size_t k = 0; k < s.decorations.size(); ++k) {
        // Divides the height into steps with 0.6 of a step below the first decoration and 0.8
        // above the last. For three decorations in 1,080 units the heights are about 191, 508 and
        // 826.
        const double y = s.height * (k + 0.6) / (s.decorations.size() + 0.4);
        // The side away from the road at that height.
        const double rx = roadX(y / s.height, s.waves);
        // For the first of those, the road is at about x = 409, right of the middle, so the
        // decoration goes to x = 90. A road exactly in the middle puts it on the right, at 486.
        const double x = rx > kMapWidth / 2 ? 90 : kMapWidth - 90;
        // Named by position rather than by layout, because a segment can use the same decoration
        // twice. The tag counts from 1 in the same order.
        Json d = lnode("layout", "deco" + std::to_string(k + 1));
        const int tag = static_cast<int>(k) + 1;
        d.set("file", "animations/" + s.decorations[k] + ".csb")
            .set("tag", tag)
            .set("autoPlay", true)
            .set("loop", true)
            .set("position", Json::vec(x, y));
        addChild(ani, std::move(d));
    }
    return ani;
}

Json segmentNode(const Scenery& s) {
    Json seg = lnode("node", "bg_map_ep" + std::to_string(s.index));
    // The picture sits at half the width and height so that it fills the box exactly; slots and
    // decorations use the same coordinates, with y pointing up.
    seg.set("size", Json::vec(kMapWidth, s.height)).set("anchor", Json::vec(0.5, 0.5));
    addChild(seg, lsprite("bg", kMap + "bg/map_ep" + std::to_string(s.index) + ".jpg", kMapWidth / 2, s.height / 2));
    addChild(seg, decorationNodes(s));
    Json level = lnode("node", "level");
    const std::vector<Pt> slots = slotCentres(s);
    // The painted curve and these centres come from the same record, so a change to waves or
    // height needs both the picture and the layout written again.
    for (size_t j = 0; j < slots.size(); ++j) addChild(level, slotNode(static_cast<int>(j) + 1, slots[j]));
    addChild(seg, std::move(level));
    return seg;
}

void writeMapLayout(Output& out) {
    Json r = lnode("node", "LevelSelectMap");
    Json foot = lnode("node", "bg_map_ep0");
    // Width and anchor match those of the segments, so the foot lines up with them when stacked.
    foot.set("size", Json::vec(kMapWidth, kFootHeight)).set("anchor", Json::vec(0.5, 0.5));
    addChild(foot, lsprite("bg", kMap + "bg/map_ep0.jpg", kMapWidth / 2, kFootHeight / 2));
    addChild(r, std::move(foot));
    for (const Scenery& s : sceneries()) addChild(r, segmentNode(s));
    // The cloud's lower edge is soft; its anchor puts the solid part above
    // the last open block's top slot.
    Json cloud = lsprite("maplock", kMap + "img/cloud.png", kMapWidth / 2, 0);
    cloud.set("anchor", Json::vec(0.5, 0.85));
    addChild(r, std::move(cloud));
    writeLayout(out, "csbUIs/LevelSelectMap.csb", std::move(r), {});
}

// The overlay is laid out on a 576 x 1024 portrait screen; the map pins each
// button to its nearest corner on other screens.
void writeOverlayLayout(Output& out) {
    Json r = lnode("node", "LevelSelectScene");
    r.set("size", Json::vec(576, 1024));
    Json coin = lnode("button", "btnAddCoin");
    coin.set("normal", kMap + "btn_coin.png").set("position", Json::vec(100, 980));
    addChild(coin, centredText("txtCoinCount", "0", 88, 30, 26, 0xffffff));
    addChild(r, std::move(coin));
    Json setting = lnode("button", "btnSetting");
    setting.set("normal", kMap + "btn_setting.png").set("position", Json::vec(530, 978));
    addChild(r, std::move(setting));
    Json bonus = lnode("button", "btnbonus");
    bonus.set("normal", kMap + "btn_bonus.png").set("position", Json::vec(526, 896));
    // The negative y places the countdown just below the button's picture instead of over the gift
    // box.
    addChild(bonus, centredText("lb_time", "00:00:00", 40, -6, 18, 0xffffff));
    addChild(r, std::move(bonus));
    writeLayout(out, "csbUIs/LevelSelectScene.csb", std::move(r), {});
}

// ---- the loading screen and the cover ---------------------------------------

void drawStoryPicture(Output& out, const std::string& path, bool witch) {
    Canvas cv(420, 260);
    cairo_t* cr = cv.cr();
    roundedRect(cr, 4, 4, 412, 252, 24);
    setLinearGradient(cr, 0, 0, 0, 260,
                      {{0, witch ? hex(0x5a3a9a) : hex(0x8ad4ff)}, {1, witch ? hex(0x2a1450) : hex(0xdff4ff)}});
    fillAndOutline(cr, 5, hex(0xffffff));
    {
        // Limits the scene to the inside of the white frame. The hill's ellipse is 640 units wide,
        // more than the picture, and would otherwise paint over the frame; the clip ends with this
        // block.
        Saved keep(cr);
        roundedRect(cr, 8, 8, 404, 244, 20);
        cairo_clip(cr);
        ellipse(cr, 210, 300, 320, 110);
        setColor(cr, witch ? hex(0x3a6a4a) : hex(0x8fd46a));
        cairo_fill(cr);
        if (witch) {
            // A cauldron with bubbles under a moon.
            circle(cr, 330, 70, 34);
            setColor(cr, hex(0xfff4c0));
            cairo_fill(cr);
            ellipse(cr, 200, 190, 70, 46);
            setColor(cr, hex(0x2a2a3a));
            fillAndOutline(cr, 4, hex(0x0a0a1a));
            for (int k = 0; k < 5; ++k) {
                // Bubbles alternate between two heights, and their radii cycle through 9, 12 and
                // 15, so the row looks uneven without random numbers.
                circle(cr, 170 + k * 15, 140 - (k % 2) * 16, 9 + k % 3 * 3);
                setColor(cr, hex(0x8aff6a), 0.85);
                cairo_fill(cr);
            }
        } else {
            // A candy house beside the road.
            roundedRect(cr, 230, 110, 120, 90, 8);
            setColor(cr, hex(0xffe0c0));
            fillAndOutline(cr, 4, hex(0x9a5a3a));
            // The roof overhangs the walls by 15 units on each side, and its peak at x = 290 lines
            // up with the middle of the door.
            cairo_move_to(cr, 215, 115);
            cairo_line_to(cr, 290, 50);
            cairo_line_to(cr, 365, 115);
            cairo_close_path(cr);
            setColor(cr, hex(0xff6aa8));
            fillAndOutline(cr, 4, hex(0x8a1a4a));
            roundedRect(cr, 274, 150, 32, 50, 8);
            setColor(cr, hex(0x9a5a3a));
            cairo_fill(cr);
            lollipopTree(cr, 110, 120, 34, hex(0xffd24a));
        }
    }
    out.png(path, cv);
}

void writeLoadingLayout(Output& out) {
    // Centred on its origin: the loading screen fits and centres the root.
    Json r = lnode("node", "LoadingScene");
    Json back = lnode("panel", "bgPanel");
    back.set("size", Json::vec(1480, 1160))
        .set("position", Json::vec(-740, -580))
        .set("backgroundColor", Json::array({Json(58), Json(20), Json(80), Json(255)}));
    addChild(r, std::move(back));
    addChild(r, lsprite("imgLoading", "img_res/ui/loading_icon/LoadingTip_story04.png", 0, 40));
    addChild(r, centredText("txtLoading", "Loading...", 0, -130, 30, 0xffdcf0));
    writeLayout(out, "csbUIs/LoadingScene.csb", std::move(r), {});
}

void drawCover(Output& out) {
    // Scaled by 1000 over the whole screen: one colour.
    Canvas cv(8, 8);
    // The fill covers the canvas to its edges, leaving no translucent border that would show once
    // the picture is enlarged.
    cairo_rectangle(cv.cr(), 0, 0, 8, 8);
    setColor(cv.cr(), hex(0x3a1450));
    cairo_fill(cv.cr());
    out.png(kGameUi + "levelNum_Back.png", cv);
}

}  // namespace

void writeMapScreens(Output& out) {
    // The steps may run in any order: each picture has its own canvas and random generator, and
    // layouts refer to pictures only by path. Those paths are what must agree, so rename a picture
    // in its drawing function and its layout together.
    drawFootPicture(out);
    for (const Scenery& s : sceneries()) drawSegmentPicture(out, s);
    drawCloud(out, kMap + "img/cloud.png", false);
    drawCloud(out, kMap + "img/cloud_comingsoon.png", true);
    drawSlotPictures(out);
    drawOverlayPictures(out);
    drawAnimatedPictures(out);
    writeMarker(out);
    writeDecorations(out);
    writeMapLayout(out);
    writeOverlayLayout(out);
    drawStoryPicture(out, "img_res/ui/loading_icon/LoadingTip_story04.png", false);
    drawStoryPicture(out, "img_res/ui/loading_icon/LoadingTip_story04_1.png", true);
    writeLoadingLayout(out);
    drawCover(out);
}

}  // namespace artgen
