// The program's icon for the desktop's menus and launchers: a candy-pink
// tile with a lane of light across it and three of the game's candies on
// the lane. PNGs at the sizes of the hicolor icon theme, and the same
// drawing as SVG for the theme's scalable folder.
#include <cairo-svg.h>

#include <regex>
#include <string>

#include "CandyArt.h"
#include "Families.h"

namespace artgen {

namespace {

// Icon sizes the desktop asks for most; the SVG covers every other size.
constexpr int kIconSizes[] = {48, 64, 128, 256};
// The drawing's own unit square; each output scales it to its size.
constexpr double kUnit = 256;

void paintIcon(cairo_t* cr) {
    const PathFn tile = [](cairo_t* c) { roundedRect(c, 12, 12, kUnit - 24, kUnit - 24, 52); };
    shadow(cr, tile, 0, 6, 0.35);
    {
        Saved s(cr);
        cairo_new_path(cr);
        tile(cr);
        setLinearGradient(cr, 0, 12, 0, kUnit - 12, {{0, hex(0xff8fc8)}, {1, hex(0x9b3fd6)}});
        cairo_fill_preserve(cr);
        cairo_clip(cr);
        // The lane: a pale band rising from the lower left.
        cairo_new_path(cr);
        cairo_move_to(cr, -20, 190);
        cairo_line_to(cr, 190, -20);
        cairo_line_to(cr, 290, 80);
        cairo_line_to(cr, 80, 290);
        cairo_close_path(cr);
        cairo_set_source_rgba(cr, 1, 0.97, 0.9, 0.35);
        cairo_fill(cr);
    }
    {
        Saved s(cr);
        cairo_new_path(cr);
        tile(cr);
        cairo_set_line_width(cr, 6);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.7);
        cairo_stroke(cr);
    }
    // Three in a row along the lane: big enough to read at 48 pixels.
    paintCandy(cr, 4, 72, 184, 84);
    paintCandy(cr, 2, 184, 72, 84);
    paintCandy(cr, 0, 128, 128, 112);
}

cairo_status_t appendToString(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

std::string iconSvg() {
    std::string svg;
    cairo_surface_t* surface = cairo_svg_surface_create_for_stream(appendToString, &svg, kUnit, kUnit);
    cairo_svg_surface_set_document_unit(surface, CAIRO_SVG_UNIT_PX);  // icon sizes are pixels
    cairo_t* cr = cairo_create(surface);
    paintIcon(cr);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    const bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    if (!ok) return {};
    // Cairo names the drawing's group after a surface counter shared by the
    // whole process, which the other families' threads also advance; nothing
    // refers to the name, so a fixed one keeps the file the same on every run.
    return std::regex_replace(svg, std::regex("<g id=\"surface[0-9]+\">"), "<g id=\"icon\">");
}

}  // namespace

void drawIcons(Output& out) {
    for (int size : kIconSizes) {
        Canvas cv(size, size);
        cairo_scale(cv.cr(), size / kUnit, size / kUnit);
        paintIcon(cv.cr());
        const std::string folder = std::to_string(size) + "x" + std::to_string(size);
        out.png("icons/hicolor/" + folder + "/apps/sugarlane.png", cv);
    }
    const std::string svg = iconSvg();
    if (svg.empty()) {
        out.fail("icons/hicolor/scalable/apps/sugarlane.svg", "Cairo could not write the SVG");
        return;
    }
    out.text("icons/hicolor/scalable/apps/sugarlane.svg", svg);
}

}  // namespace artgen
