// The board's own pictures: the checkered tiles and the frame around the
// playing area (cut into 34-pixel quarter tiles), exit and entry markers,
// milk marks, selection lights and the conveyor belts.
#include <cmath>

#include "Families.h"
#include "Shapes.h"

namespace artgen {

namespace {

const std::string kDir = "pic/jewels_common/";
const Rgb kTileA = hex(0x2e2062);  // odd cells
const Rgb kTileB = hex(0x5c4aaa);  // even cells
constexpr double kTileAlpha = 0.92;
constexpr double kBoardScale = 64.0 / 34.0;   // quarter tile -> half a cell
constexpr double kBorderScale = 70.4 / 34.0;  // border quarter, a little past the cell
constexpr double kCornerRadius = 22;          // rounded outer corner, board pixels
constexpr double kBandCentre = 64.5;          // frame line, board pixels from the cell centre

// Maps board pixels around a cell centre (y up) into a quarter tile whose
// cell-centre corner is at (ox, oy) in the picture.
void quarterSpace(cairo_t* cr, double ox, double oy, double scale) {
    cairo_translate(cr, ox, oy);
    cairo_scale(cr, 1 / scale, -1 / scale);
}

// The outer-corner quarter: the upper-left quarter of a cell with its corner
// rounded. `originY` places the cell centre at the tile's lower (odd) or
// upper (even) right corner.
void outerCornerTile(cairo_t* cr, double tileX, double tileY, bool centreAtBottom, Rgb colour) {
    Saved s(cr);
    // The tile plus a 4-pixel apron on its cell-centre sides: filtering at
    // the tile's edge then picks up the tile's own colour, not a seam.
    cairo_rectangle(cr, tileX, centreAtBottom ? tileY : tileY - 4, 38, 38);
    cairo_clip(cr);
    quarterSpace(cr, tileX + 34, centreAtBottom ? tileY + 34 : tileY, kBoardScale);
    if (!centreAtBottom) cairo_scale(cr, 1, -1);  // even tiles hold the lower-left quarter
    cairo_new_path(cr);
    cairo_move_to(cr, 8, -8);
    cairo_line_to(cr, 8, 64);
    cairo_line_to(cr, 0, 64);
    cairo_line_to(cr, -64 + kCornerRadius, 64);
    cairo_arc(cr, -64 + kCornerRadius, 64 - kCornerRadius, kCornerRadius, M_PI / 2, M_PI);
    cairo_line_to(cr, -64, -8);
    cairo_close_path(cr);
    setColor(cr, colour, kTileAlpha);
    cairo_fill(cr);
}

void frameStroke(cairo_t* cr) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_set_line_width(cr, 11);
    setColor(cr, hex(0x8a2a64));
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, 7.5);
    setColor(cr, hex(0xffc4e0));
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, 2.5);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
    cairo_stroke(cr);
}

void drawBoardBack(Output& out) {
    Canvas cv(272, 272);
    cairo_t* cr = cv.cr();
    outerCornerTile(cr, 0, 0, true, kTileA);
    outerCornerTile(cr, 0, 238, false, kTileB);
    // Full-cell tiles: A at (68, 68), B at (136, 68) and (68, 136), A at
    // (136, 136), each with a 4-pixel apron of its own colour outside the block.
    const double cells[4][2] = {{68, 68}, {136, 136}, {136, 68}, {68, 136}};
    for (int i = 0; i < 4; ++i) {
        double x = cells[i][0], y = cells[i][1];
        double x0 = x == 68 ? x - 4 : x, y0 = y == 68 ? y - 4 : y;
        double x1 = x == 136 ? x + 72 : x + 68, y1 = y == 136 ? y + 72 : y + 68;
        cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
        setColor(cr, i < 2 ? kTileA : kTileB, kTileAlpha);
        cairo_fill(cr);
    }
    out.png(kDir + "board_back.png", cv);
}

void drawBoardBorder(Output& out) {
    // 34-pixel tiles at (0, 0) and (68, 0); the frame runs on for 4 pixels past
    // each tile's cell-centre edges so that neighbouring tiles join without a gap.
    Canvas cv(110, 40);
    cairo_t* cr = cv.cr();
    {
        Saved s(cr);  // the corner: frame around the rounded upper-left corner
        cairo_rectangle(cr, 0, 0, 38, 38);
        cairo_clip(cr);
        quarterSpace(cr, 34, 34, kBorderScale);
        const double c = -64 + kCornerRadius, r = kCornerRadius + (kBandCentre - 64);
        cairo_new_path(cr);
        cairo_move_to(cr, 10, kBandCentre);
        cairo_line_to(cr, c, kBandCentre);
        cairo_arc(cr, c, -c, r, M_PI / 2, M_PI);
        cairo_line_to(cr, -kBandCentre, -10);
        frameStroke(cr);
    }
    {
        Saved s(cr);  // the edge: a straight frame along the top of the quarter
        cairo_rectangle(cr, 64, 0, 46, 34);
        cairo_clip(cr);
        quarterSpace(cr, 102, 34, kBorderScale);
        cairo_new_path(cr);
        cairo_move_to(cr, -90, kBandCentre);
        cairo_line_to(cr, 20, kBandCentre);
        frameStroke(cr);
    }
    out.png(kDir + "board_border.png", cv);
}

void arrowDown(cairo_t* cr, double cx, double cy, double w, double h, Rgb fill) {
    cairo_new_path(cr);
    cairo_move_to(cr, cx - w / 2, cy - h / 2);
    cairo_line_to(cr, cx + w / 2, cy - h / 2);
    cairo_line_to(cr, cx, cy + h / 2);
    cairo_close_path(cr);
    setColor(cr, fill);
    fillAndOutline(cr, 2, darker(fill, 0.5));
}

void drawMarkers(Output& out) {
    {
        // The tab under an exit (or, turned over, above an entry).
        Canvas cv(68, 17);
        cairo_t* cr = cv.cr();
        roundedRect(cr, 2, -8, 64, 23, 8);
        setLinearGradient(cr, 0, 0, 0, 17, {{0, hex(0xffc4e0)}, {1, hex(0xd9609e)}});
        fillAndOutline(cr, 2, hex(0x8a2a64));
        out.png(kDir + "bottom_back.png", cv);
    }
    {
        Canvas cv(24, 14);
        arrowDown(cv.cr(), 12, 7, 20, 11, hex(0xfff16a));
        out.png(kDir + "bottom_arrow_1.png", cv);
    }
    {
        Canvas cv(24, 14);
        arrowDown(cv.cr(), 12, 7, 20, 11, hex(0x8af07a));
        out.png(kDir + "bottom_arrow_2.png", cv);
    }
    {
        // Milk mark: a carton spout pouring downwards (turned by the board).
        Canvas cv(128, 128);
        cairo_t* cr = cv.cr();
        PathFn carton = [](cairo_t* c) {
            cairo_move_to(c, 36, 6);
            cairo_line_to(c, 92, 6);
            cairo_line_to(c, 92, 52);
            cairo_line_to(c, 76, 72);
            cairo_line_to(c, 52, 72);
            cairo_line_to(c, 36, 52);
            cairo_close_path(c);
        };
        glossy(cr, carton, hex(0xf4f8ff), 20, 0, 88, 4);
        cairo_rectangle(cr, 40, 22, 48, 14);
        setColor(cr, hex(0x4a90e0));
        cairo_fill(cr);
        PathFn drop = [](cairo_t* c) {
            cairo_move_to(c, 64, 78);
            cairo_curve_to(c, 74, 96, 80, 104, 64, 122);
            cairo_curve_to(c, 48, 104, 54, 96, 64, 78);
            cairo_close_path(c);
        };
        glossy(cr, drop, hex(0xffffff), 44, 78, 40, 3);
        out.png(kDir + "milk_start.png", cv);
    }
}

void glowFrame(Output& out, const std::string& name, int size, Rgb colour, double inset) {
    Canvas cv(size, size);
    cairo_t* cr = cv.cr();
    for (int i = 6; i >= 1; --i) {
        roundedRect(cr, inset, inset, size - 2 * inset, size - 2 * inset, size * 0.16);
        cairo_set_line_width(cr, i * 3.0);
        setColor(cr, colour, 0.12);
        cairo_stroke(cr);
    }
    roundedRect(cr, inset, inset, size - 2 * inset, size - 2 * inset, size * 0.16);
    cairo_set_line_width(cr, 3.5);
    setColor(cr, lighter(colour, 0.7));
    cairo_stroke(cr);
    out.png(kDir + name, cv);
}

// Belt codes 0..11: straight right, left, down, up, then the corner pieces.
// `exitDir` is where pieces leave; `entry` the side they come from (picture
// coordinates, y down).
void drawBelt(Output& out, const std::string& name, Pt entry, Pt exitDir) {
    Canvas cv(128, 128);
    cairo_t* cr = cv.cr();
    Pt from{64 - entry.x * 64, 64 - entry.y * 64};
    Pt to{64 + exitDir.x * 64, 64 + exitDir.y * 64};
    auto track = [&](cairo_t* c) {
        cairo_move_to(c, from.x, from.y);
        cairo_curve_to(c, 64 - entry.x * 20, 64 - entry.y * 20, 64 + exitDir.x * 0, 64 + exitDir.y * 0, 64,
                       64);
        cairo_curve_to(c, 64 + exitDir.x * 20, 64 + exitDir.y * 20, to.x, to.y, to.x, to.y);
    };
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_new_path(cr);
    track(cr);
    cairo_set_line_width(cr, 112);
    setColor(cr, hex(0x3a3448), 0.92);
    cairo_stroke(cr);
    cairo_new_path(cr);
    track(cr);
    cairo_set_line_width(cr, 96);
    setColor(cr, hex(0x5a5470), 0.95);
    cairo_stroke(cr);
    // Chevrons pointing the way the belt runs.
    auto chevron = [&](Pt at, Pt dir) {
        Pt side{-dir.y, dir.x};
        cairo_new_path(cr);
        cairo_move_to(cr, at.x - dir.x * 12 + side.x * 22, at.y - dir.y * 12 + side.y * 22);
        cairo_line_to(cr, at.x + dir.x * 8, at.y + dir.y * 8);
        cairo_line_to(cr, at.x - dir.x * 12 - side.x * 22, at.y - dir.y * 12 - side.y * 22);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_width(cr, 9);
        setColor(cr, hex(0xffd23a), 0.9);
        cairo_stroke(cr);
    };
    bool straight = entry.x == exitDir.x && entry.y == exitDir.y;
    if (straight) {
        chevron({64 - exitDir.x * 34, 64 - exitDir.y * 34}, exitDir);
        chevron({64 + exitDir.x * 10, 64 + exitDir.y * 10}, exitDir);
    } else {
        chevron({64 - entry.x * 34, 64 - entry.y * 34}, entry);
        chevron({64 + exitDir.x * 30, 64 + exitDir.y * 30}, exitDir);
    }
    out.png(kDir + name, cv);
}

void drawBelts(Output& out) {
    struct Belt {
        const char* name;
        Pt entry;
        Pt exit;
    };
    // Picture coordinates: right (1, 0), left (-1, 0), down (0, 1), up (0, -1).
    const Belt belts[12] = {
        {"01_conveyor_belt_right_texture.png", {1, 0}, {1, 0}},
        {"02_conveyor_belt_left_texture.png", {-1, 0}, {-1, 0}},
        {"03_conveyor_belt_down_texture.png", {0, 1}, {0, 1}},
        {"04_conveyor_belt_up_texture.png", {0, -1}, {0, -1}},
        {"05_conveyor_belt_up_right_texture.png", {0, -1}, {1, 0}},
        {"06_conveyor_belt_right_down_texture.png", {1, 0}, {0, 1}},
        {"07_conveyor_belt_down_left_texture.png", {-1, 0}, {0, 1}},
        {"08_conveyor_belt_left_up_texture.png", {-1, 0}, {0, -1}},
        {"09_conveyor_belt_left_down_texture.png", {-1, 0}, {0, 1}},
        {"10_conveyor_belt_down_right_texture.png", {0, 1}, {1, 0}},
        {"11_conveyor_belt_right_up_texture.png", {1, 0}, {0, -1}},
        {"12_conveyor_belt_up_left_texture.png", {0, -1}, {-1, 0}},
    };
    for (const Belt& b : belts) drawBelt(out, b.name, b.entry, b.exit);
}

}  // namespace

void drawBoardTiles(Output& out) {
    drawBoardBack(out);
    drawBoardBorder(out);
    drawMarkers(out);
    glowFrame(out, "blocks_rect_light.png", 96, hex(0xfff2a0), 6);
    glowFrame(out, "blocks_rect_light_2.png", 128, hex(0xa0f0ff), 6);
    drawBelts(out);
}

}  // namespace artgen
