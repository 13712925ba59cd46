/*
 * Lays the finished PNG files out in a grid of labelled cells and writes that as one picture. The
 * list comes from the piece codes, four extra names and the two special pictures of each colour,
 * and each name is read back from disk. The pictures must therefore exist before the sheet is
 * made, and the first one that cannot be read stops the work with no sheet written.
 */
#include "ContactSheet.h"

#include <cmath>
#include <filesystem>
#include <iostream>
#include <vector>

#include "Catalogue.h"
#include "Shapes.h"

namespace artgen {

namespace {

std::vector<std::string> sheetPictures() {
    std::vector<std::string> list;
    for (const std::string& code : pieceCodes()) list.push_back(code);
    for (const char* extra : {"O8.H1.B2_s", "gingerman2", "CH0", "CH1"}) list.push_back(extra);
    for (const std::string& c : colorNames()) {
        list.push_back("plus_" + c);
        list.push_back("bomb_" + c);
    }
    return list;
}

}  // namespace

bool writeContactSheet(const std::string& assetDir, const std::string& file) {
    const std::vector<std::string> names = sheetPictures();
    const int cols = 12, cellW = 150, cellH = 170;
    // Rounds up so that a partly filled last row still gets its height: 141 names in 12 columns
    // give 12 rows, the last with 9 pictures. The extra 60 pixels hold the heading.
    const int rows = static_cast<int>((names.size() + cols - 1) / cols);
    Canvas sheet(cols * cellW, rows * cellH + 60);
    cairo_t* cr = sheet.cr();
    setLinearGradient(cr, 0, 0, 0, sheet.height(), {{0, hex(0xfde7f0)}, {1, hex(0xe9d8f7)}});
    cairo_paint(cr);
    fancyText(cr, "Sugar Lane - candies and blockers", 34, sheet.width() / 2.0, 30, hex(0xffffff),
              hex(0xffd0e4), hex(0xa0306a), 3);
    for (size_t i = 0; i < names.size(); ++i) {
        int col = static_cast<int>(i) % cols, row = static_cast<int>(i) / cols;
        double x = col * cellW, y = 60 + row * cellH;
        // A board-coloured cell behind each picture shows it as it sits in play.
        roundedRect(cr, x + 8, y + 4, 134, 134, 14);
        setColor(cr, (col + row) % 2 ? hex(0x5a3f8e) : hex(0x6b4fa3), 0.9);
        cairo_fill(cr);
        std::string path =
            (std::filesystem::path(assetDir) / "pic/jewels_common" / (names[i] + ".png")).string();
        cairo_surface_t* pic = cairo_image_surface_create_from_png(path.c_str());
        // Cairo reports a failed load through the surface's status and does not return null, so
        // the status has to be read. The failed surface is still handed back with destroy.
        if (cairo_surface_status(pic) != CAIRO_STATUS_SUCCESS) {
            std::cerr << "sugarlane-artgen: contact sheet: cannot read " << path << "\n";
            cairo_surface_destroy(pic);
            return false;
        }
        double w = cairo_image_surface_get_width(pic), h = cairo_image_surface_get_height(pic);
        // The smaller ratio fits the whole picture into 128 x 128 without distortion: 256 x 128
        // gives 0.5, and 64 x 64 is enlarged by 2. The translation below centres it on (75, 71),
        // the middle of the coloured cell.
        double scale = std::min(128.0 / w, 128.0 / h);
        {
            Saved s(cr);
            cairo_translate(cr, x + 75 - w * scale / 2, y + 71 - h * scale / 2);
            cairo_scale(cr, scale, scale);
            cairo_set_source_surface(cr, pic, 0, 0);
            cairo_paint(cr);
        }
        cairo_surface_destroy(pic);
        plainText(cr, names[i], 15, x + 75, y + 154, hex(0x3a2456));
    }
    cairo_surface_flush(sheet.surface());
    // The error code keeps a failure here from throwing; if the folder is not there, the write
    // below fails and is reported.
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ec);
    if (cairo_surface_write_to_png(sheet.surface(), file.c_str()) != CAIRO_STATUS_SUCCESS) {
        std::cerr << "sugarlane-artgen: cannot write the contact sheet " << file << "\n";
        return false;
    }
    return true;
}

}  // namespace artgen
