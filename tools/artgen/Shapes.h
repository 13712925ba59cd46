// Drawing helpers shared by every family of pictures: paths for the basic
// shapes, the glossy sweet fill, and outlined lettering. Coordinates are
// Cairo's (pixels, y down).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Canvas.h"

namespace artgen {

struct Pt {
    double x = 0, y = 0;
};

// Builds a path on the context (no fill, no stroke); called again whenever
// the same outline is needed for fill, clip and stroke.
using PathFn = std::function<void(cairo_t*)>;

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
void circle(cairo_t* cr, double cx, double cy, double r);
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry);
// A closed polygon whose corners are rounded with the given radius.
void roundedPolygon(cairo_t* cr, const std::vector<Pt>& pts, double radius);
std::vector<Pt> regularPoints(double cx, double cy, double r, int n, double rotationDeg);
std::vector<Pt> starPoints(double cx, double cy, double rOuter, double rInner, int n, double rotationDeg);
void heart(cairo_t* cr, double cx, double cy, double size);

// Fills `path` as a shiny sweet: a radial gradient lit from the upper left,
// a dark outline of width `outline`, and a soft highlight along the top.
// (x, y, size) is the square the shape occupies, used to place the light.
void glossy(cairo_t* cr, const PathFn& path, Rgb base, double x, double y, double size, double outline);
// Fills the current path with the current source, then strokes it
// `lineWidth` wide in `outline`; the path is used up.
void fillAndOutline(cairo_t* cr, double lineWidth, Rgb outline, double alpha = 1.0);
// A soft shadow of `path` moved by (dx, dy).
void shadow(cairo_t* cr, const PathFn& path, double dx, double dy, double alpha);
// A small four-pointed sparkle.
void sparkle(cairo_t* cr, double cx, double cy, double r, double alpha);

// Lettering in DejaVu Sans Bold at `sizePx`, centred on (cx, cy): a thick
// outline, then a vertical gradient from `top` to `bottom`.
void fancyText(cairo_t* cr, const std::string& text, double sizePx, double cx, double cy, Rgb top, Rgb bottom,
               Rgb outline, double outlineWidth);
// Plain filled lettering, centred.
void plainText(cairo_t* cr, const std::string& text, double sizePx, double cx, double cy, Rgb fill);
// Width and height of the lettering in pixels.
Pt textSize(cairo_t* cr, const std::string& text, double sizePx);

}  // namespace artgen
