// The candy shapes: each of the six colours has its own outline, so pieces
// can be told apart without seeing colour.
#pragma once

#include "Canvas.h"
#include "Shapes.h"

namespace artgen {

// The path of candy colour `color` (0..5) filling a square of `size` centred on (cx, cy).
PathFn candyPath(int color, double cx, double cy, double size);
// A finished plain candy (shadow, glossy body, bevel, sparkle).
void paintCandy(cairo_t* cr, int color, double cx, double cy, double size);
// The snow block and the colour wipe, also used by effects and icons.
void paintSnowBall(cairo_t* cr, double cx, double cy, double size);
void paintColorWipe(cairo_t* cr, double cx, double cy, double size);
// A round bomb with a lit fuse in colour `color`.
void paintBomb(cairo_t* cr, int color, double cx, double cy, double size);

}  // namespace artgen
