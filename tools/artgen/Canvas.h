// Canvas: one Cairo image surface (ARGB32, premultiplied) with its drawing
// context, plus the colour type every family of pictures uses.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <initializer_list>

namespace artgen {

// A colour with channels 0..1.
struct Rgb {
    double r = 0, g = 0, b = 0;
};

Rgb hex(uint32_t rgb);            // 0xRRGGBB
Rgb mix(Rgb a, Rgb b, double t);  // t = 0 gives a, 1 gives b
inline Rgb lighter(Rgb c, double t) {
    return mix(c, Rgb{1, 1, 1}, t);
}
inline Rgb darker(Rgb c, double t) {
    return mix(c, Rgb{0, 0, 0}, t);
}
void setColor(cairo_t* cr, Rgb c, double alpha = 1.0);
void addStop(cairo_pattern_t* p, double offset, Rgb c, double alpha = 1.0);

// One colour stop of a gradient, `offset` 0..1 along it.
struct Stop {
    double offset = 0;
    Rgb colour;
    double alpha = 1.0;
};
// Makes a gradient from (x0, y0) to (x1, y1), or between the circles
// (x0, y0, r0) and (x1, y1, r1), the source of `cr`; the context keeps it
// until its source changes.
void setLinearGradient(cairo_t* cr, double x0, double y0, double x1, double y1,
                       std::initializer_list<Stop> stops);
void setRadialGradient(cairo_t* cr, double x0, double y0, double r0, double x1, double y1, double r1,
                       std::initializer_list<Stop> stops);

// Owns the surface and the context; both die with the canvas. A canvas is
// used by one thread at a time.
class Canvas {
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* cr() const { return m_cr; }
    cairo_surface_t* surface() const { return m_surface; }
    int width() const { return m_width; }
    int height() const { return m_height; }

private:
    int m_width;
    int m_height;
    cairo_surface_t* m_surface;
    cairo_t* m_cr;
};

// Saves the context state on construction and restores it on destruction.
class Saved {
public:
    explicit Saved(cairo_t* cr) : m_cr(cr) { cairo_save(cr); }
    ~Saved() { cairo_restore(m_cr); }
    Saved(const Saved&) = delete;
    Saved& operator=(const Saved&) = delete;

private:
    cairo_t* m_cr;
};

}  // namespace artgen
