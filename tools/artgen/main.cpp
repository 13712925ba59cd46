// sugarlane-artgen: draws the game's pictures and writes its layout, particle
// and skeleton files.
//
//   sugarlane-artgen OUTDIR
//   sugarlane-artgen --contact-sheet FILE OUTDIR   (also writes the sheet)
//   sugarlane-artgen --board-preview FILE OUTDIR   (also writes a board composed of the tiles)
//
// The output depends only on this program and the named font file: text is
// set through a private fontconfig configuration that knows one font folder
// and keeps no cache.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "ContactSheet.h"
#include "Families.h"
#include "Preview.h"

namespace {

namespace fs = std::filesystem;

struct Args {
    std::string outDir;
    std::string contactSheet;
    std::string boardPreview;
};

bool parseArgs(int argc, char** argv, Args& args) {
    std::vector<std::string> rest;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--contact-sheet") {
            if (i + 1 >= argc) return false;
            args.contactSheet = argv[++i];
        } else if (a == "--board-preview") {
            if (i + 1 >= argc) return false;
            args.boardPreview = argv[++i];
        } else if (!a.empty() && a[0] == '-') {
            return false;
        } else {
            rest.push_back(a);
        }
    }
    if (rest.size() != 1) return false;
    args.outDir = rest[0];
    return true;
}

// Writes a fontconfig configuration listing only the folder of the bundled
// font and points FONTCONFIG_FILE at it. Must run before Pango starts.
bool usePrivateFonts(fs::path& configDir) {
    const fs::path font = SUGARLANE_ARTGEN_FONT;
    std::error_code ec;
    if (!fs::exists(font, ec)) {
        std::cerr << "sugarlane-artgen: font file " << font << " is missing\n";
        return false;
    }
    std::string pattern = (fs::temp_directory_path(ec) / "sugarlane-artgen-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        std::cerr << "sugarlane-artgen: cannot create a temporary folder for the font configuration\n";
        return false;
    }
    configDir = pattern;
    fs::path config = configDir / "fonts.conf";
    std::ofstream(config) << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                          << "<fontconfig>\n  <dir>" << font.parent_path().string() << "</dir>\n"
                          << "</fontconfig>\n";
    setenv("FONTCONFIG_FILE", config.c_str(), 1);
    setenv("FONTCONFIG_PATH", configDir.c_str(), 1);
    return true;
}

// Runs the families on a few threads; each family writes its own files, so
// the order of completion does not change any output byte.
void runFamilies(artgen::Output& out) {
    const std::vector<std::function<void(artgen::Output&)>> families = {
        artgen::drawBlockers,    artgen::drawCandies,    artgen::drawEffects,     artgen::drawBoardTiles,
        artgen::drawHudPictures, artgen::drawMessages,   artgen::writeAnimations, artgen::writeHudLayouts,
        artgen::writeParticles,  artgen::writeSkeletons, artgen::drawIcons, artgen::writeMapScreens, artgen::writeDialogs,
        artgen::drawStartScreens,
    };
    unsigned threads = std::max(1u, std::min(4u, std::thread::hardware_concurrency()));
    std::vector<std::thread> pool;
    std::atomic<size_t> next{0};
    for (unsigned t = 0; t < threads; ++t) {
        pool.emplace_back([&] {
            for (size_t i = next++; i < families.size(); i = next++) families[i](out);
        });
    }
    for (std::thread& t : pool) t.join();
}

}  // namespace

int main(int argc, char** argv) {
    Args args;
    if (!parseArgs(argc, argv, args)) {
        std::cerr << "usage: sugarlane-artgen [--contact-sheet FILE] [--board-preview FILE] OUTDIR\n";
        return 2;
    }
    std::error_code ec;
    fs::create_directories(args.outDir, ec);
    if (ec || !fs::is_directory(args.outDir, ec)) {
        std::cerr << "sugarlane-artgen: cannot create the output folder " << args.outDir << "\n";
        return 1;
    }
    fs::path configDir;
    if (!usePrivateFonts(configDir)) return 1;
    artgen::Output out(args.outDir);
    runFamilies(out);
    artgen::drawTargetIcons(out);
    bool ok = out.ok();
    if (ok && !args.contactSheet.empty()) ok = artgen::writeContactSheet(args.outDir, args.contactSheet);
    if (ok && !args.boardPreview.empty()) ok = artgen::writeBoardPreview(args.outDir, args.boardPreview);
    fs::remove_all(configDir, ec);
    if (!ok) return 1;
    std::cout << "sugarlane-artgen: wrote " << out.written().size() << " files to " << args.outDir << "\n";
    return 0;
}
