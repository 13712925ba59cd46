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
        Canvas probe(4, 4);
        Pt t = textSize(probe.cr(), text, size);
        w = t.x + size * 1.4;
        h = t.y + size * 0.9;
    }
    Canvas cv(static_cast<int>(w + (ribbon ? size * 1.2 : 0)), static_cast<int>(h));
    cairo_t* cr = cv.cr();
    const double cx = cv.width() / 2.0, cy = cv.height() / 2.0;
    if (ribbon) {
        const double width = cv.width();
        PathFn band = [=](cairo_t* c) {
            roundedRect(c, size * 0.3, cy - size * 0.55, width - size * 0.6, size * 1.1, size * 0.3);
        };
        shadow(cr, band, 0, 4, 0.3);
        glossy(cr, band, hex(0xf05a9a), 0, cy - size, cv.width(), 4);
    }
    fancyText(cr, text, size, cx, cy, top, bottom, outline, size * 0.09);
    out.png(path, cv);
}

}  // namespace

void drawMessages(Output& out) {
    const std::string dir = "img_res/ui/texts/";
    const Rgb white = hex(0xffffff);
    banner(out, dir + "score_text_1.png", "Nice!", 72, white, hex(0xffd0e4), hex(0xc02c70), false);
    banner(out, dir + "score_text_2.png", "Great!", 72, white, hex(0xfff1a0), hex(0xd0701a), false);
    banner(out, dir + "score_text_3.png", "Super!", 76, white, hex(0xc8ffb8), hex(0x2a8a2a), false);
    banner(out, dir + "score_text_4.png", "Amazing!", 80, white, hex(0xd8c0ff), hex(0x6a2ac0), false);
    banner(out, dir + "text_no_match.png", "No moves - shuffle!", 52, white, hex(0xd0ecff), hex(0x2a5ab0), true);
    banner(out, dir + "move_5_left.png", "5 moves left!", 60, white, hex(0xffe0a0), hex(0xc04a1a), true);
    banner(out, dir + "sweet_party.png", "Sugar Party!", 84, white, hex(0xffd0e4), hex(0xa0306a), false);
    banner(out, "img_res/ui/gameui/text_step.png", "STEP", 80, white, hex(0xffd0e4), hex(0xa0306a), false);
}

}  // namespace artgen
