/*
 * Composes a sample board from the picture files in an asset folder and saves it as one PNG. A
 * fixed layout of characters gives both the set of cells and the pieces on them; the background is
 * drawn from the cells first, then the pieces go on top. Pictures are loaded through a shared
 * cache, and the drawing works in board units with y pointing up, which drawSprite turns back for
 * each picture. A picture that cannot be read is skipped while drawing, but it makes the whole
 * preview fail at the end.
 */
#include "Preview.h"

#include <cmath>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <set>

#include "Canvas.h"
#include "Shapes.h"

namespace artgen {

namespace {

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

// Pictures by asset path, loaded once.
class Pictures {
public:
    explicit Pictures(std::string root) : m_root(std::move(root)) {}
    // Returns a borrowed pointer: the cache owns the surface, and it stays valid as long as this
    // object lives. The result is null when the picture cannot be read, which callers have to
    // allow for.
    cairo_surface_t* get(const std::string& path) {
        auto it = m_cache.find(path);
        if (it != m_cache.end()) return it->second.get();
        std::string full = (std::filesystem::path(m_root) / path).string();
        Surface s(cairo_image_surface_create_from_png(full.c_str()));
        // Cairo hands back a surface in an error state rather than null, so the status has to be
        // checked.
        if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS) {
            std::cerr << "sugarlane-artgen: preview: cannot read " << full << "\n";
            m_ok = false;
            return nullptr;
        }
        return (m_cache[path] = std::move(s)).get();
    }
    bool ok() const { return m_ok; }

private:
    std::string m_root;
    std::map<std::string, Surface> m_cache;
    bool m_ok = true;
};

// A sprite as the engine draws it: position in board pixels (y up),
// rotation clockwise in degrees, scale, anchor, and a texture rectangle
// (pixels, y down).
struct SpriteDraw {
    double x = 0, y = 0, rotation = 0, sx = 1, sy = 1, ax = 0.5, ay = 0.5;
    double rx = 0, ry = 0, rw = -1, rh = -1;  // rw < 0: whole picture
};

// Expects a context whose y axis points up. Cairo applies the last transform to the points first:
// the picture is flipped upright, shifted by its anchor, scaled, rotated and finally moved into
// place. A 128 by 128 picture at (64, 0) with anchor (0.5, 0) therefore covers 0 to 128 both ways,
// its first pixel row at the top.
void drawSprite(cairo_t* cr, cairo_surface_t* pic, const SpriteDraw& d) {
    if (!pic) return;
    double w = d.rw < 0 ? cairo_image_surface_get_width(pic) : d.rw;
    double h = d.rh < 0 ? cairo_image_surface_get_height(pic) : d.rh;
    Saved s(cr);
    cairo_translate(cr, d.x, d.y);
    // With y up, a positive Cairo angle turns counter-clockwise on screen, hence the minus sign
    // for clockwise degrees.
    cairo_rotate(cr, -d.rotation * M_PI / 180);
    cairo_scale(cr, d.sx, d.sy);
    cairo_translate(cr, -d.ax * w, -d.ay * h);
    cairo_translate(cr, 0, h);
    cairo_scale(cr, 1, -1);
    // A hard clip, so quarter tiles meet without the seam an antialiased edge leaves.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_clip(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
    // The negative offset puts pixel (rx, ry) of the picture at the origin, and the clip cuts off
    // everything outside the chosen rectangle.
    cairo_set_source_surface(cr, pic, -d.rx, -d.ry);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
    cairo_paint(cr);
}

// The board's background rule: four quarter tiles per cell, framed where a
// neighbour is missing.
void drawBackground(cairo_t* cr, Pictures& pics, const std::set<std::pair<int, int>>& cells) {
    cairo_surface_t* back = pics.get("pic/jewels_common/board_back.png");
    cairo_surface_t* border = pics.get("pic/jewels_common/board_border.png");
    // The neighbours run counter-clockwise: right, up, left, down. Quarter j lies between
    // neighbours j and j + 1, so j = 0 is the upper right one. The rotations below rely on this
    // order.
    const int nb[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    // A 34-pixel tile becomes 64 units, half of a 128-unit cell. A frame piece becomes 70.4 units
    // and so reaches 6.4 past the cell edge.
    const double tileScale = 64.0 / 34, borderScale = 70.4 / 34;
    std::vector<std::pair<int, SpriteDraw>> frames;
    for (auto [c, r] : cells) {
        double cx = c * 128 + 64, cy = r * 128 + 64;
        int parity = (r + c) % 2;
        // Copies of the bindings: clang 14 (the fuzz build) cannot capture a structured binding.
        auto present = [&, c = c, r = r](int j) { return cells.count({c + nb[j][0], r + nb[j][1]}) > 0; };
        for (int j = 0; j < 4; ++j) {
            bool a = present(j), b = present((j + 1) % 4);
            SpriteDraw t{cx, cy, 0, tileScale, tileScale, 1, 0};
            t.rw = t.rh = 34;
            if (a || b) {
                // Anchored at its lower right corner, an unrotated tile fills the upper left
                // quarter, which is j = 1. For j = 0 it turns 90 degrees clockwise into the upper
                // right.
                t.rotation = 90 - 90 * j;
                t.rx = parity ? 68 : 136;
                t.ry = 68;
                drawSprite(cr, back, t);
                if (!a) {
                    // This rotation turns the top edge of the frame picture towards neighbour j.
                    // The piece for neighbour j + 1 below is turned a quarter less and anchored at
                    // the other corner, so it fills the same quarter.
                    SpriteDraw e{cx, cy, 90.0 - 90 * j, borderScale, borderScale, 1, 0, 68, 0, 34, 34};
                    frames.push_back({4, e});
                }
                if (!b) {
                    SpriteDraw e{cx, cy, -90.0 * j, borderScale, borderScale, 0, 0, 68, 0, 34, 34};
                    frames.push_back({4, e});
                }
            } else {
                // With both neighbours missing this is an outer corner. The two parities use
                // different source tiles, and the changed anchor makes up for the different
                // rotation: at j = 0 both 180 degrees with ay = 1 and 90 degrees with ay = 0 fill
                // the upper right quarter.
                t.rotation = 180 - 90 * parity - 90 * j;
                t.rx = 0;
                t.ry = parity ? 0 : 238;
                t.ay = parity ? 0 : 1;
                drawSprite(cr, back, t);
                SpriteDraw e{cx, cy, 90.0 - 90 * j, borderScale, borderScale, 1, 0, 0, 0, 34, 34};
                frames.push_back({4, e});
            }
        }
    }
    // The frames wait until all cells are done because they overlap the neighbouring area, where a
    // later background tile would cover them.
    for (auto& [z, f] : frames) drawSprite(cr, border, f);
}

}  // namespace

bool writeBoardPreview(const std::string& assetDir, const std::string& file) {
    Pictures pics(assetDir);
    const char* rows[9] = {
        // row 8 at the top; '.' is a hole
        "..AB.CD..", ".EFGHIJK.", "LMNOPQRST", "UVWXY.Zab", "cde...fgh",
        "ijkl.mnop", "qrstuvwxy", ".z12345..", "..678.9..",
    };
    // The codes of a cell are drawn in the order listed, so the first lies at the bottom: 'N'
    // draws N5, then CH, then L4.
    const std::map<char, std::vector<std::string>> pieces = {
        {'A', {"N1"}},          {'B', {"N2"}},
        {'C', {"N3"}},          {'D', {"N4"}},
        {'E', {"N5"}},          {'F', {"N6"}},
        {'G', {"N1H"}},         {'H', {"N2V"}},
        {'I', {"N3B"}},         {'J', {"N0W"}},
        {'K', {"N0L"}},         {'L', {"N4", "O1"}},
        {'M', {"O2.3"}},        {'N', {"N5", "CH", "L4"}},
        {'O', {"N6", "B1"}},    {'P', {"N1", "B2"}},
        {'Q', {"J", "N2"}},     {'R', {"FOAM"}},
        {'S', {"K3"}},          {'T', {"N3"}},
        {'U', {"O4"}},          {'V', {"O7"}},
        {'W', {"N0D.1"}},       {'X', {"CANDLE1"}},
        {'Y', {"O3.5.1"}},      {'Z', {"BK4"}},
        {'a', {"SAFE0"}},       {'b', {"YARN.2"}},
        {'c', {"O6"}},          {'d', {"N4", "TN1"}},
        {'e', {"N5"}},          {'f', {"O8.H2.C1"}},
        {'g', {"N6", "WR"}},    {'h', {"N1"}},
        {'i', {"N2"}},          {'j', {"N3", "WT"}},
        {'k', {"N4"}},          {'l', {"candy_milk"}},
        {'m', {"N5H"}},         {'n', {"N6V"}},
        {'o', {"N1B"}},         {'p', {"N2"}},
        {'q', {"N3"}},          {'r', {"N4"}},
        {'s', {"N5"}},          {'t', {"BG1"}},
        {'u', {"N6"}},          {'v', {"N1"}},
        {'w', {"N2"}},          {'x', {"N3"}},
        {'y', {"N4"}},          {'z', {"N5"}},
        {'1', {"N6"}},          {'2', {"O5"}},
        {'3', {"N1"}},          {'4', {"N2"}},
        {'5', {"N3"}},          {'6', {"N4"}},
        {'7', {"ROUTE", "N5"}}, {'8', {"N6"}},
        {'9', {"N1"}},
    };
    std::set<std::pair<int, int>> cells;
    for (int r = 0; r < 9; ++r) {
        for (int c = 0; c < 9; ++c) {
            // Row 0 is the bottom row of the board but the last string, hence 8 - r. Cells are
            // stored as column, then row.
            if (rows[8 - r][c] != '.') cells.insert({c, r});
        }
    }
    Canvas cv(1024, 576);
    cairo_t* cr = cv.cr();
    // The background is a JPEG, which Cairo cannot read; a plain sky stands in.
    setLinearGradient(cr, 0, 0, 0, 576, {{0, hex(0x8fd3ff)}, {1, hex(0xffb3d1)}});
    cairo_paint(cr);
    // Landscape placement: scale 576 / 1280, centred at (0.6 w, 0.5 h).
    const double k = 576.0 / 1280;
    // The board is 9 * 128 = 1152 units wide, so 576 is half of it. With k = 0.45 the origin lands
    // at (355.2, 547.2), and the board covers y from 28.8 to 547.2; the negative y scale below
    // makes y point up.
    cairo_translate(cr, 0.6 * 1024 - k * 576, 0.5 * 576 + k * 576);
    cairo_scale(cr, k, -k);
    drawBackground(cr, pics, cells);
    // Rows go from top to bottom, so a piece taller than its cell is drawn over the row above it.
    for (int r = 8; r >= 0; --r) {
        for (int c = 0; c < 9; ++c) {
            auto it = pieces.find(rows[8 - r][c]);
            if (it == pieces.end()) continue;
            for (const std::string& code : it->second) {
                cairo_surface_t* pic = pics.get("pic/jewels_common/" + code + ".png");
                if (!pic) continue;
                double h = cairo_image_surface_get_height(pic);
                // The anchor is at the bottom edge, and the offset centres the picture in its
                // cell: a height of 140 starts 6 units below the cell and ends 6 above.
                drawSprite(cr, pic, {c * 128.0 + 64, r * 128.0 + (128 - h) / 2, 0, 1, 1, 0.5, 0});
            }
        }
    }
    // This check waits until after the loops, so one run reports all the unreadable pictures it
    // meets, and no incomplete preview is saved.
    if (!pics.ok()) return false;
    cairo_surface_flush(cv.surface());
    if (cairo_surface_write_to_png(cv.surface(), file.c_str()) != CAIRO_STATUS_SUCCESS) {
        std::cerr << "sugarlane-artgen: cannot write the board preview " << file << "\n";
        return false;
    }
    return true;
}

}  // namespace artgen
