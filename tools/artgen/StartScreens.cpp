// The pictures of the screens around the game proper: the tutorial's dark
// tile and pointing hand.
#include <string>

#include "Families.h"
#include "Shapes.h"

namespace artgen {

namespace {

const std::string kUi = "img_res/ui/";

// One cell of the tutorial's dark overlay: the node's opacity gives the shade.
void drawOverlayTile(Output& out) {
    Canvas cv(128, 128);
    setColor(cv.cr(), hex(0x000000));
    cairo_paint(cv.cr());
    out.png(kUi + "btnBlack.png", cv);
}

// The hand points up and left: shown at scale 2 and anchored at its left
// middle on a cell's corner, its fingertip lands on that cell's centre.
void drawHand(Output& out) {
    Canvas cv(96, 96);
    cairo_t* cr = cv.cr();
    const PathFn hand = [](cairo_t* c) {
        roundedRect(c, 25, 8, 15, 50, 7.5);    // index finger
        roundedRect(c, 27, 42, 46, 46, 14);    // palm and folded fingers
        ellipse(c, 25, 62, 9, 15);             // thumb
    };
    shadow(cr, hand, 3, 3, 0.35);
    cairo_new_path(cr);
    hand(cr);
    setLinearGradient(cr, 0, 8, 0, 88, {{0, hex(0xfff4ea)}, {1, hex(0xf3c9a8)}});
    cairo_fill_preserve(cr);
    setColor(cr, hex(0x7a4a2e));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    for (int k = 0; k < 3; ++k) {
        cairo_move_to(cr, 44, 56 + 10 * k);
        cairo_line_to(cr, 66, 56 + 10 * k);
    }
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    out.png(kUi + "hand.png", cv);
}

}  // namespace

void drawStartScreens(Output& out) {
    drawOverlayTile(out);
    drawHand(out);
}

}  // namespace artgen
