/*
 * Wraps Cairo for the painters: packed colours become channels of 0 to 1, gradients become the
 * source of a context, and a Canvas pairs an image surface with its context. Both gradient setters
 * create a pattern and pass it to setGradient, which fills and releases it. The line style set
 * when a Canvas is built is the starting state for all drawing on it.
 */
#include "Canvas.h"

namespace artgen {

Rgb hex(uint32_t rgb) {
    return Rgb{((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0};
}

Rgb mix(Rgb a, Rgb b, double t) {
    return Rgb{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

void setColor(cairo_t* cr, Rgb c, double alpha) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

void addStop(cairo_pattern_t* p, double offset, Rgb c, double alpha) {
    cairo_pattern_add_color_stop_rgba(p, offset, c.r, c.g, c.b, alpha);
}

namespace {
// Takes over the caller's reference to `gradient`. The stops are added before the pattern becomes
// the source, and the pattern must not be used by the caller afterwards.
void setGradient(cairo_t* cr, cairo_pattern_t* gradient, std::initializer_list<Stop> stops) {
    for (const Stop& s : stops) addStop(gradient, s.offset, s.colour, s.alpha);
    cairo_set_source(cr, gradient);
    cairo_pattern_destroy(gradient);  // the context holds its own reference
}
}  // namespace

void setLinearGradient(cairo_t* cr, double x0, double y0, double x1, double y1,
                       std::initializer_list<Stop> stops) {
    setGradient(cr, cairo_pattern_create_linear(x0, y0, x1, y1), stops);
}

void setRadialGradient(cairo_t* cr, double x0, double y0, double r0, double x1, double y1, double r1,
                       std::initializer_list<Stop> stops) {
    setGradient(cr, cairo_pattern_create_radial(x0, y0, r0, x1, y1, r1), stops);
}

// Members are initialised in the order the class declares them, so m_surface has to stay declared
// before m_cr, which is created from it.
Canvas::Canvas(int width, int height)
    : m_width(width),
      m_height(height),
      m_surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      m_cr(cairo_create(m_surface)) {
    cairo_set_antialias(m_cr, CAIRO_ANTIALIAS_GOOD);
    cairo_set_line_join(m_cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(m_cr, CAIRO_LINE_CAP_ROUND);
}

Canvas::~Canvas() {
    cairo_destroy(m_cr);
    cairo_surface_destroy(m_surface);
}

}  // namespace artgen
