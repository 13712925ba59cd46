/*
 * Builds shapes as Cairo paths and paints sweets, shadows and lettering from them. The basic shape
 * functions add to the current path, so a caller can combine several before filling or stroking.
 * Painters that take a PathFn build the outline inside their own Saved scope, and glossy runs it a
 * second time because clipping uses the path up. Lettering goes through makeLayout and
 * textOutline, which turn text into a path that is then painted like any other shape.
 */
#include "Shapes.h"

#include <pango/pangocairo.h>

#include <cmath>
#include <memory>

namespace artgen {

namespace {
constexpr double kPi = 3.14159265358979323846;
double rad(double deg) {
    return deg * kPi / 180.0;
}
}  // namespace

// Adds four corner arcs clockwise from the top right. cairo_arc joins each to the one before with
// a straight line, which makes the sides. With y down, -90 degrees points up.
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Larger radii would make the arcs overlap. A 22 x 78 box with r = 11 keeps 11 and becomes a
    // capsule.
    r = std::min(r, std::min(w, h) / 2);
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, rad(-90), rad(0));
    cairo_arc(cr, x + w - r, y + h - r, r, rad(0), rad(90));
    cairo_arc(cr, x + r, y + h - r, r, rad(90), rad(180));
    cairo_arc(cr, x + r, y + r, r, rad(180), rad(270));
    cairo_close_path(cr);
}

void circle(cairo_t* cr, double cx, double cy, double r) {
    // Without a new sub-path, cairo_arc would draw a line from wherever the previous shape ended.
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    cairo_close_path(cr);
}

// Cairo stores path points already transformed, so the ellipse stays stretched after the scope
// ends while a later stroke keeps an even width. Neither radius may be zero, as Cairo rejects a
// scale it cannot invert.
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
    Saved s(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    circle(cr, 0, 0, 1);
}

void roundedPolygon(cairo_t* cr, const std::vector<Pt>& pts, double radius) {
    const size_t n = pts.size();
    cairo_new_sub_path(cr);
    for (size_t i = 0; i < n; ++i) {
        // Adding n before subtracting keeps the unsigned index from wrapping below zero at i = 0.
        const Pt& prev = pts[(i + n - 1) % n];
        const Pt& cur = pts[i];
        const Pt& next = pts[(i + 1) % n];
        auto toward = [&](const Pt& other) {
            double dx = other.x - cur.x, dy = other.y - cur.y;
            double len = std::hypot(dx, dy);
            // Stopping at half the edge keeps the curves of neighbouring corners from crossing;
            // coincident points give t = 0 instead of a division by zero.
            double t = len > 0 ? std::min(radius, len / 2) / len : 0;
            return Pt{cur.x + dx * t, cur.y + dy * t};
        };
        Pt a = toward(prev), b = toward(next);
        if (i == 0) {
            cairo_move_to(cr, a.x, a.y);
        } else {
            cairo_line_to(cr, a.x, a.y);
        }
        // These control points make the cubic equal to a quadratic curve pulled towards the
        // corner. For a corner at (0, 0) with a = (4, 0) and b = (0, 4) they are (4/3, 0) and (0,
        // 4/3).
        cairo_curve_to(cr, (a.x + 2 * cur.x) / 3, (a.y + 2 * cur.y) / 3, (b.x + 2 * cur.x) / 3,
                       (b.y + 2 * cur.y) / 3, b.x, b.y);
    }
    cairo_close_path(cr);
}

// The -90 puts the first point at the top, and the rest follow clockwise: n = 4 without rotation
// gives top, right, bottom, left.
std::vector<Pt> regularPoints(double cx, double cy, double r, int n, double rotationDeg) {
    std::vector<Pt> pts;
    for (int i = 0; i < n; ++i) {
        double a = rad(rotationDeg + 360.0 * i / n - 90);
        pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return pts;
}

// Outer and inner points alternate, 180 / n degrees apart, so n = 5 gives ten points 36 degrees
// apart, starting with an outer one.
std::vector<Pt> starPoints(double cx, double cy, double rOuter, double rInner, int n, double rotationDeg) {
    std::vector<Pt> pts;
    for (int i = 0; i < 2 * n; ++i) {
        double r = i % 2 == 0 ? rOuter : rInner;
        double a = rad(rotationDeg + 180.0 * i / n - 90);
        pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return pts;
}

// Runs from the bottom tip up the left side to the notch, then mirrors the same offsets down the
// right. A size of 100 puts the tip 47.5 below cy and the notch 26 above it.
void heart(cairo_t* cr, double cx, double cy, double size) {
    double s = size / 2;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx, cy + s * 0.95);
    cairo_curve_to(cr, cx - s * 0.35, cy + s * 0.6, cx - s * 1.02, cy + s * 0.2, cx - s * 0.98,
                   cy - s * 0.35);
    cairo_curve_to(cr, cx - s * 0.94, cy - s * 0.92, cx - s * 0.2, cy - s * 1.02, cx, cy - s * 0.52);
    cairo_curve_to(cr, cx + s * 0.2, cy - s * 1.02, cx + s * 0.94, cy - s * 0.92, cx + s * 0.98,
                   cy - s * 0.35);
    cairo_curve_to(cr, cx + s * 1.02, cy + s * 0.2, cx + s * 0.35, cy + s * 0.6, cx, cy + s * 0.95);
    cairo_close_path(cr);
}

void glossy(cairo_t* cr, const PathFn& path, Rgb base, double x, double y, double size, double outline) {
    Saved s(cr);
    cairo_new_path(cr);
    path(cr);
    setRadialGradient(cr, x + size * 0.36, y + size * 0.3, size * 0.04, x + size * 0.5, y + size * 0.55,
                      size * 0.62, {{0.0, lighter(base, 0.55)}, {0.45, base}, {1.0, darker(base, 0.35)}});
    cairo_fill_preserve(cr);
    if (outline > 0) {
        cairo_set_line_width(cr, outline);
        setColor(cr, darker(base, 0.55));
        cairo_stroke_preserve(cr);
    }
    // The outline is stroked before clipping so that its outer half survives; the light added
    // afterwards stays inside the shape.
    cairo_clip(cr);
    // Rim light along the lower edge, then the gloss on top.
    cairo_new_path(cr);
    path(cr);
    cairo_set_line_width(cr, size * 0.07);
    setLinearGradient(cr, 0, y + size * 0.55, 0, y + size,
                      {{0, Rgb{1, 1, 1}, 0.0}, {1, lighter(base, 0.6), 0.45}});
    cairo_stroke(cr);
    // The ellipse covers 10% to 44% of the height, so its white fades from about 0.67 alpha to
    // 0.1.
    ellipse(cr, x + size * 0.42, y + size * 0.27, size * 0.3, size * 0.17);
    setLinearGradient(cr, 0, y + size * 0.05, 0, y + size * 0.5,
                      {{0, Rgb{1, 1, 1}, 0.75}, {1, Rgb{1, 1, 1}, 0.0}});
    cairo_fill(cr);
}

// Leaves its line width and colour set on the context.
void fillAndOutline(cairo_t* cr, double lineWidth, Rgb outline, double alpha) {
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, lineWidth);
    setColor(cr, outline, alpha);
    cairo_stroke(cr);
}

// Discards the caller's current path, so it must run before the shape itself is built.
void shadow(cairo_t* cr, const PathFn& path, double dx, double dy, double alpha) {
    Saved s(cr);
    cairo_translate(cr, dx, dy);
    cairo_new_path(cr);
    path(cr);
    cairo_set_source_rgba(cr, 0.15, 0.05, 0.1, alpha);
    cairo_fill(cr);
}

void sparkle(cairo_t* cr, double cx, double cy, double r, double alpha) {
    Saved s(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, cx, cy - r);
    cairo_curve_to(cr, cx + r * 0.12, cy - r * 0.12, cx + r * 0.12, cy - r * 0.12, cx + r, cy);
    cairo_curve_to(cr, cx + r * 0.12, cy + r * 0.12, cx + r * 0.12, cy + r * 0.12, cx, cy + r);
    cairo_curve_to(cr, cx - r * 0.12, cy + r * 0.12, cx - r * 0.12, cy + r * 0.12, cx - r, cy);
    cairo_curve_to(cr, cx - r * 0.12, cy - r * 0.12, cx - r * 0.12, cy - r * 0.12, cx, cy - r);
    cairo_close_path(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, alpha);
    cairo_fill(cr);
}

namespace {

struct LayoutDeleter {
    void operator()(PangoLayout* l) const { g_object_unref(l); }
};
using LayoutPtr = std::unique_ptr<PangoLayout, LayoutDeleter>;

// A layout with explicit font options, so glyph shapes do not depend on the
// machine's font settings.
LayoutPtr makeLayout(cairo_t* cr, const std::string& text, double sizePx) {
    LayoutPtr layout(pango_cairo_create_layout(cr));
    cairo_font_options_t* opts = cairo_font_options_create();
    cairo_font_options_set_antialias(opts, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(opts, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(opts, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_subpixel_order(opts, CAIRO_SUBPIXEL_ORDER_DEFAULT);
    pango_cairo_context_set_font_options(pango_layout_get_context(layout.get()), opts);
    pango_cairo_context_set_resolution(pango_layout_get_context(layout.get()), 72.0);
    cairo_font_options_destroy(opts);
    PangoFontDescription* desc = pango_font_description_from_string("DejaVu Sans Bold");
    // Pango counts in 1/1024 units, so 56 px becomes 57344.
    pango_font_description_set_absolute_size(desc, sizePx * PANGO_SCALE);
    pango_layout_set_font_description(layout.get(), desc);
    pango_font_description_free(desc);
    pango_layout_set_text(layout.get(), text.c_str(), -1);
    // Pango must be told that the context's options and resolution changed, or the layout may keep
    // stale measurements.
    pango_layout_context_changed(layout.get());
    return layout;
}

// Adds the lettering's outline to the path, centred on (cx, cy) by its ink.
void textOutline(cairo_t* cr, PangoLayout* layout, double cx, double cy) {
    PangoRectangle ink, logical;
    pango_layout_get_pixel_extents(layout, &ink, &logical);
    // The layout's origin is not its ink's corner. With ink.x = 3, width 40 and cx = 100 the
    // origin goes to 77, and the ink fills 80 to 120.
    cairo_move_to(cr, cx - ink.x - ink.width / 2.0, cy - ink.y - ink.height / 2.0);
    pango_cairo_layout_path(cr, layout);
}

}  // namespace

Pt textSize(cairo_t* cr, const std::string& text, double sizePx) {
    LayoutPtr layout = makeLayout(cr, text, sizePx);
    PangoRectangle ink, logical;
    pango_layout_get_pixel_extents(layout.get(), &ink, &logical);
    return Pt{static_cast<double>(ink.width), static_cast<double>(ink.height)};
}

void fancyText(cairo_t* cr, const std::string& text, double sizePx, double cx, double cy, Rgb top, Rgb bottom,
               Rgb outline, double outlineWidth) {
    Saved s(cr);
    LayoutPtr layout = makeLayout(cr, text, sizePx);
    cairo_new_path(cr);
    textOutline(cr, layout.get(), cx, cy + outlineWidth * 0.35);
    // Half of the stroke is hidden under the fill, so doubling leaves outlineWidth visible outside
    // the letters.
    cairo_set_line_width(cr, outlineWidth * 2);
    setColor(cr, darker(outline, 0.4), 0.6);
    cairo_stroke(cr);
    cairo_new_path(cr);
    textOutline(cr, layout.get(), cx, cy);
    cairo_set_line_width(cr, outlineWidth * 2);
    setColor(cr, outline);
    cairo_stroke_preserve(cr);
    setLinearGradient(cr, 0, cy - sizePx * 0.5, 0, cy + sizePx * 0.45, {{0, top}, {1, bottom}});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, std::max(1.0, outlineWidth * 0.25));
    cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
    cairo_stroke(cr);
}

void plainText(cairo_t* cr, const std::string& text, double sizePx, double cx, double cy, Rgb fill) {
    Saved s(cr);
    LayoutPtr layout = makeLayout(cr, text, sizePx);
    cairo_new_path(cr);
    textOutline(cr, layout.get(), cx, cy);
    setColor(cr, fill);
    cairo_fill(cr);
}

}  // namespace artgen
