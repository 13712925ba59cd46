// The pop-up banners of the play screen: praise, notices, the step banner.
#include "Families.h"
#include "Shapes.h"

namespace artgen {

namespace {

// A ribbon banner with lettering; the size follows the text.
void banner(Output& out, const std::string& path, const std::string& text, double size, Rgb top, Rgb bottom,
            Rgb outline, bool ribbon) {
    double w = 0, h = 0;
    {
        // The canvas size depends on the text size, and measuring needs a Cairo context, so a
        // throwaway 4 by 4 canvas supplies one before the real canvas exists.
        Canvas probe(4, 4);
        Pt t = textSize(probe.cr(), text, size);
        w = t.x + size * 1.4;
        // The ribbon needs more height because its folded ends reach 0.715 * size below the
        // middle; the padding gives 0.65 * size there, and half the text height adds the rest.
        h = t.y + size * (ribbon ? 1.3 : 0.9);
    }
    Canvas cv(static_cast<int>(w + (ribbon ? size * 1.2 : 0)), static_cast<int>(h));
    cairo_t* cr = cv.cr();
    const double cx = cv.width() / 2.0, cy = cv.height() / 2.0;
    if (ribbon) {
        const double width = cv.width(), bandH = size * 1.1, y0 = cy - bandH / 2;
        // Folded ends behind the band, then the band with a light top edge.
        for (int side = -1; side <= 1; side += 2) {
            // Subtracting side * size moves inwards from either edge, so one set of points draws
            // both ends. At size 60 the left end runs from x = 3 to x = 57, with its notch at 21,
            // just outside the band that starts at 27.
            const double x = side < 0 ? size * 0.05 : width - size * 0.05;
            cairo_new_path(cr);
            cairo_move_to(cr, x, y0 + bandH * 0.2);
            cairo_line_to(cr, x - side * size * 0.9, y0 + bandH * 0.2);
            cairo_line_to(cr, x - side * size * 0.9, y0 + bandH * 1.15);
            cairo_line_to(cr, x, y0 + bandH * 1.15);
            cairo_line_to(cr, x - side * size * 0.3, y0 + bandH * 0.68);
            cairo_close_path(cr);
            setColor(cr, hex(0xb8306e));
            fillAndOutline(cr, 3, hex(0x6a1040));
        }
        cairo_new_path(cr);
        // The canvas is the text width plus 2.6 * size, so this inset leaves about 0.85 * size of
        // band on each side of the lettering.
        roundedRect(cr, size * 0.45, y0, width - size * 0.9, bandH, size * 0.22);
        setLinearGradient(cr, 0, y0, 0, y0 + bandH,
                          {{0, hex(0xff8cc0)}, {0.5, hex(0xf0509a)}, {1, hex(0xc02c70)}});
        fillAndOutline(cr, 4, hex(0x6a1040));
        cairo_new_path(cr);
        roundedRect(cr, size * 0.6, y0 + 5, width - size * 1.2, bandH * 0.3, size * 0.12);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
        cairo_fill(cr);
    }
    // The lettering goes on last, or the band would cover it.
    fancyText(cr, text, size, cx, cy, top, bottom, outline, size * 0.09);
    out.png(path, cv);
}

}  // namespace

// A banner that cannot be written does not stop the others: Output::png reports it and returns.
void drawMessages(Output& out) {
    const std::string dir = "img_res/ui/texts/";
    const Rgb white = hex(0xffffff);
    banner(out, dir + "score_text_1.png", "Nice!", 72, white, hex(0xffd0e4), hex(0xc02c70), false);
    banner(out, dir + "score_text_2.png", "Great!", 72, white, hex(0xfff1a0), hex(0xd0701a), false);
    banner(out, dir + "score_text_3.png", "Super!", 76, white, hex(0xc8ffb8), hex(0x2a8a2a), false);
    banner(out, dir + "score_text_4.png", "Amazing!", 80, white, hex(0xd8c0ff), hex(0x6a2ac0), false);
    banner(out, dir + "text_no_match.png", "No moves - shuffle!", 52, white, hex(0xd0ecff), hex(0x2a5ab0),
           true);
    banner(out, dir + "move_5_left.png", "5 moves left!", 60, white, hex(0xffe0a0), hex(0xc04a1a), true);
    banner(out, dir + "sweet_party.png", "Sugar Party!", 84, white, hex(0xffd0e4), hex(0xa0306a), false);
    banner(out, "img_res/ui/gameui/text_step.png", "STEP", 80, white, hex(0xffd0e4), hex(0xa0306a), false);
}

}  // namespace artgen
