// Painters shared between the blocker families and the effect pictures.
#pragma once

#include "Canvas.h"
#include "Output.h"
#include "Shapes.h"

namespace artgen {

// Pieces that stand in place of a candy (blocks, books, safes, keys...).
void drawStandingBlockers(Output& out);
// Layers over or under a candy (floors, covers, chains, locks, walls...)
// and the buried pieces of dig mode.
void drawLayerPieces(Output& out);

// A padlock body in candy colour `color`, centred, `size` wide.
void paintPadlock(cairo_t* cr, int color, double cx, double cy, double size);
// One chain link, horizontal, centred, `length` long.
void paintChainLink(cairo_t* cr, double cx, double cy, double length, double angleDeg);
// A gingerbread figure standing in the box (x, y, w, h).
void paintGingerman(cairo_t* cr, double x, double y, double w, double h);
// A ribbon ball in colour `base` with `wraps` turns of ribbon.
void paintYarnBall(cairo_t* cr, double cx, double cy, double r, int wraps);
// A lollipop, used for the treasure of dig mode.
void paintLollipop(cairo_t* cr, double cx, double cy, double size);

}  // namespace artgen
