// sugarlane-levelgen CURRICULUM OUTDIR
//
// Writes OUTDIR/ld.json and OUTDIR/md.json (the level catalogue) from the
// curriculum file. Exit status: 0 written; 2 bad arguments, a bad curriculum
// or a level that cannot be built (one line on stderr); 1 the output could
// not be written.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "Levelgen.h"

namespace {

int fail(int status, const std::string& message) {
    std::fprintf(stderr, "sugarlane-levelgen: %s\n", message.c_str());
    return status;
}

bool writeFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return fail(2, "usage: sugarlane-levelgen CURRICULUM OUTDIR");
    std::string error;
    auto curriculum = levelgen::readCurriculum(argv[1], error);
    if (!curriculum) return fail(2, error);
    std::vector<levelgen::BuiltLevel> levels;
    for (const levelgen::LevelPlan& plan : curriculum->levels) {
        auto level = levelgen::buildLevel(*curriculum, plan, error);
        if (!level) return fail(2, error);
        levels.push_back(std::move(*level));
    }
    const std::filesystem::path dir = argv[2];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) return fail(1, "cannot create " + dir.string() + ": " + ec.message());
    if (!writeFile(dir / "ld.json", levelgen::levelCatalogueText(levels)) || !writeFile(dir / "md.json", levelgen::boardCatalogueText(levels)))
        return fail(1, "cannot write the catalogue into " + dir.string());
    return 0;
}
