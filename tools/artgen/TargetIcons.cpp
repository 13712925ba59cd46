// The small target icons ("CODE_s.png") of the HUD's target slots and the
// out-of-moves dialog: the piece's own picture, cut to what it paints, fitted
// to a square and ringed with a soft dark outline, so that a pale piece (ice,
// milk) still reads on the light panels at 30 to 70 units. They are made from
// the pieces' pictures already written, so they run after every family, as
// do the level modes' badges, which carry the same pieces.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "Families.h"
#include "Shapes.h"

namespace artgen {

namespace {

constexpr int kSide = 96;       // pixels; shown at most 70 units wide
constexpr double kMargin = 7;   // room for the outline
constexpr double kOutline = 3;  // pixels around the shape
const std::string kDir = "pic/jewels_common/";
const std::string kIconDir = "img_res/ui/icons/";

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

// A written piece picture, or null (and the failure noted for `wanted`).
cairo_surface_t* readPiece(Output& out, const std::string& source, const std::string& wanted) {
    const std::string from = (out.root() / (kDir + source + ".png")).string();
    cairo_surface_t* picture = cairo_image_surface_create_from_png(from.c_str());
    if (cairo_surface_status(picture) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(picture);
        out.fail(wanted, "cannot read " + from);
        return nullptr;
    }
    if (paintedBox(picture).empty()) {
        cairo_surface_destroy(picture);
        out.fail(wanted, from + " paints nothing");
        return nullptr;
    }
    return picture;
}

// Paints what `picture` paints, fitted to a square of `side` pixels centred
// on (cx, cy), over a soft dark outline of its own shape.
void stampOutlined(cairo_t* cr, cairo_surface_t* picture, double cx, double cy, double side) {
    const Box box = paintedBox(picture);
    const double bw = box.x1 - box.x0, bh = box.y1 - box.y0;
    const double scale = side / std::max(bw, bh);
    auto place = [&](double dx, double dy) {
        cairo_identity_matrix(cr);
        cairo_translate(cr, cx + dx, cy + dy);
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
    cairo_identity_matrix(cr);
}

void drawIcon(Output& out, const TargetIcon& icon) {
    const std::string path = kDir + icon.code + "_s.png";
    cairo_surface_t* picture = readPiece(out, icon.source, path);
    if (!picture) return;
    Canvas cv(kSide, kSide);
    stampOutlined(cv.cr(), picture, kSide / 2.0, kSide / 2.0, kSide - 2 * kMargin);
    cairo_surface_destroy(picture);
    out.png(path, cv);
}

// The level start dialog's mode icons ("story_iconN.png"): a glossy badge in
// the mode's colour carrying the piece the mode is about, so a player reads
// the level's goal before the first move. The witch has no piece of her own:
// her badge carries her hat.
struct ModeIcon {
    int number;
    uint32_t colour;
    const char* piece;  // null: the witch's hat
};
constexpr ModeIcon kModes[] = {
    {10, 0x6ad05a, "J"},  {11, 0xf0609a, "N1"},       {12, 0x3ac0b0, "N4"}, {13, 0x8a4ad0, nullptr},
    {14, 0xff9a3a, "N0D.1"}, {15, 0x4a9af0, "O8.H1.C1"}, {16, 0xc07a3a, "O5"}, {17, 0xd04a4a, "O5"},
};
constexpr double kBadge = 110;

void witchHat(cairo_t* cr, double cx, double cy, double size) {
    const double brimY = cy + size * 0.28;
    ellipse(cr, cx, brimY, size * 0.48, size * 0.13);
    setColor(cr, hex(0x4a2a7a));
    fillAndOutline(cr, 3, hex(0x24103a));
    roundedPolygon(cr, {{cx - size * 0.28, brimY}, {cx + size * 0.12, cy - size * 0.46}, {cx + size * 0.28, brimY}},
                   4);
    setColor(cr, hex(0x6a3aa8));
    fillAndOutline(cr, 3, hex(0x24103a));
    roundedPolygon(cr, starPoints(cx + size * 0.02, cy + size * 0.05, size * 0.12, size * 0.05, 5, -90), 1);
    setColor(cr, hex(0xffd84a));
    fillAndOutline(cr, 1.5, hex(0x8a6a10));
}

void drawModeIcon(Output& out, const ModeIcon& mode) {
    const std::string path = kIconDir + "story_icon" + std::to_string(mode.number) + ".png";
    cairo_surface_t* picture = mode.piece ? readPiece(out, mode.piece, path) : nullptr;
    if (mode.piece && !picture) return;
    Canvas cv(static_cast<int>(kBadge), static_cast<int>(kBadge));
    cairo_t* cr = cv.cr();
    glossy(cr, [](cairo_t* c) { circle(c, kBadge / 2, kBadge / 2, kBadge / 2 - 4); }, hex(mode.colour), 4, 4,
           kBadge - 8, 3);
    if (picture) {
        stampOutlined(cr, picture, kBadge / 2, kBadge / 2, kBadge * 0.6);
        cairo_surface_destroy(picture);
    } else {
        witchHat(cr, kBadge / 2, kBadge / 2, kBadge * 0.7);
    }
    out.png(path, cv);
}

}  // namespace

void drawTargetIcons(Output& out) {
    for (const TargetIcon& icon : kIcons) drawIcon(out, icon);
    for (const ModeIcon& mode : kModes) drawModeIcon(out, mode);
}

}  // namespace artgen
