// The small target icons ("CODE_s.png") of the HUD's target slots and the
// out-of-moves dialog: the piece's own picture, cut to what it paints, fitted
// to a square and ringed with a soft dark outline, so that a pale piece (ice,
// milk) still reads on the light panels at 30 to 70 units. They are made from
// the pieces' pictures already written, so they run after every family.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "Families.h"

namespace artgen {

namespace {

constexpr int kSide = 96;       // pixels; shown at most 70 units wide
constexpr double kMargin = 7;   // room for the outline
constexpr double kOutline = 3;  // pixels around the shape
const std::string kDir = "pic/jewels_common/";

// A target and the picture its icon shows: a layered family shows a full
// stack, so that one book or one yarn strip still reads as the family.
struct TargetIcon {
    const char* code;
    const char* source;
};
constexpr TargetIcon kIcons[] = {
    {"N1", "N1"},     {"N2", "N2"},       {"N3", "N3"},       {"N4", "N4"},       {"N5", "N5"},
    {"N6", "N6"},     {"B1", "B1"},       {"B2", "B2"},       {"J", "J"},         {"O1", "O1"},
    {"O2.1", "O2.3"}, {"BK1", "BK3"},     {"N0D.1", "N0D.1"}, {"N0D.2", "N0D.2"}, {"N0D.3", "N0D.3"},
    {"RB", "RB"},     {"O5", "O5"},       {"UM", "UM"},       {"FOAM", "FOAM"},   {"YARN", "YARN.2"},
    {"O4", "O4"},     {"O6", "O6"},       {"O8.H1.C1", "O8.H1.C1"},
};

struct Box {
    int x0, y0, x1, y1;  // x1, y1 one past the last painted pixel
    bool empty() const { return x1 <= x0 || y1 <= y0; }
};

// The rectangle of pixels with more than a trace of alpha.
Box paintedBox(cairo_surface_t* s) {
    cairo_surface_flush(s);
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    Box b{w, h, 0, 0};
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
        for (int x = 0; x < w; ++x) {
            if ((row[x] >> 24) <= 8) continue;
            b.x0 = std::min(b.x0, x);
            b.y0 = std::min(b.y0, y);
            b.x1 = std::max(b.x1, x + 1);
            b.y1 = std::max(b.y1, y + 1);
        }
    }
    return b;
}

void drawIcon(Output& out, const TargetIcon& icon) {
    const std::string from = (out.root() / (kDir + icon.source + ".png")).string();
    cairo_surface_t* picture = cairo_image_surface_create_from_png(from.c_str());
    if (cairo_surface_status(picture) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(picture);
        out.fail(kDir + icon.code + "_s.png", "cannot read " + from);
        return;
    }
    const Box box = paintedBox(picture);
    if (box.empty()) {
        cairo_surface_destroy(picture);
        out.fail(kDir + icon.code + "_s.png", from + " paints nothing");
        return;
    }
    const double bw = box.x1 - box.x0, bh = box.y1 - box.y0;
    const double scale = (kSide - 2 * kMargin) / std::max(bw, bh);
    Canvas cv(kSide, kSide);
    cairo_t* cr = cv.cr();
    // Places the cut picture centred, `dx`, `dy` pixels off.
    auto place = [&](double dx, double dy) {
        cairo_identity_matrix(cr);
        cairo_translate(cr, kSide / 2.0 + dx, kSide / 2.0 + dy);
        cairo_scale(cr, scale, scale);
        cairo_translate(cr, -(box.x0 + bw / 2), -(box.y0 + bh / 2));
    };
    // The outline: the shape's alpha stamped in a ring of offsets.
    constexpr int kStamps = 16;
    for (int i = 0; i < kStamps; ++i) {
        const double a = 2 * M_PI * i / kStamps;
        place(kOutline * std::cos(a), kOutline * std::sin(a));
        cairo_set_source_rgba(cr, 0.29, 0.13, 0.36, 0.22);
        cairo_mask_surface(cr, picture, 0, 0);
    }
    place(0, 0);
    cairo_set_source_surface(cr, picture, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BEST);
    cairo_paint(cr);
    cairo_surface_destroy(picture);
    out.png(kDir + icon.code + "_s.png", cv);
}

}  // namespace

void drawTargetIcons(Output& out) {
    for (const TargetIcon& icon : kIcons) drawIcon(out, icon);
}

}  // namespace artgen
