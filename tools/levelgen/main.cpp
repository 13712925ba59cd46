// sugarlane-levelgen CURRICULUM OUTDIR [--tuning FILE] [--probe-moves N]
//
// Writes OUTDIR/ld.json and OUTDIR/md.json (the level catalogue) and
// OUTDIR/plan.jsonl (the pacing plan) from the curriculum file: its written
// levels, then the course's designed ones (a written level takes the place
// of the designed one with its number). --tuning reads the budgets and star
// thresholds the tuning step measured; --probe-moves gives every level the
// same budget (the tuning step's first pass). Exit status: 0 written; 2 bad
// arguments, a bad curriculum, a level that cannot be built or two levels
// on the same board (one line on stderr); 1 the output could not be written.

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>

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

// sugarlane-levelgen tune --plan PLAN [--table TUNING] [--levels DIR] [--probe RUNS --probe-moves N
//                         [--redesigned FILE]] [--check RUNS [--recheck FILE] [--seen PROBE_RUNS]]
// prints the new tuning table; --redesigned lists the levels whose relief
// changed, --recheck those the check gave more moves; --seen adds the probe's
// runs to the check's on levels of one board (DIR tells which).
int tune(int argc, char** argv) {
    levelgen::TuneRequest request;
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string_view arg = argv[i];
        const std::string value = argv[i + 1];
        if (arg == "--plan") request.plan = value;
        else if (arg == "--table") request.table = value;
        else if (arg == "--probe") request.probe = value;
        else if (arg == "--check") request.check = value;
        else if (arg == "--levels") request.levels = value;
        else if (arg == "--redesigned") request.redesigned = value;
        else if (arg == "--recheck") request.recheck = value;
        else if (arg == "--seen") request.seen = value;
        else if (arg == "--probe-moves") request.probeMoves = std::atoi(value.c_str());
        else return fail(2, "tune: unknown option '" + std::string(arg) + "'");
    }
    if (argc % 2 != 0 || request.plan.empty() || (!request.probe.empty() && request.probeMoves < 1))
        return fail(2, "usage: sugarlane-levelgen tune --plan PLAN [--table TUNING] [--levels DIR] [--probe RUNS --probe-moves N [--redesigned FILE]] [--check RUNS [--recheck FILE] [--seen PROBE_RUNS]]");
    std::string out, error;
    if (levelgen::tuneTable(request, out, error) != 0) return fail(2, error);
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}

int main(int argc, char** argv) {
    if (argc > 1 && std::string_view(argv[1]) == "tune") return tune(argc, argv);
    std::string curriculumPath, outDir, tuningPath;
    int probeMoves = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if ((arg == "--tuning" || arg == "--probe-moves") && i + 1 < argc) {
            const std::string_view value = argv[++i];
            if (arg == "--tuning") {
                tuningPath = value;
            } else {
                auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), probeMoves);
                if (ec != std::errc() || end != value.data() + value.size() || probeMoves < 1)
                    return fail(2, "--probe-moves needs a count from 1, not '" + std::string(value) + "'");
            }
        } else if (!arg.starts_with("--") && curriculumPath.empty()) {
            curriculumPath = arg;
        } else if (!arg.starts_with("--") && outDir.empty()) {
            outDir = arg;
        } else {
            return fail(2, "usage: sugarlane-levelgen CURRICULUM OUTDIR [--tuning FILE] [--probe-moves N]");
        }
    }
    if (outDir.empty()) return fail(2, "usage: sugarlane-levelgen CURRICULUM OUTDIR [--tuning FILE] [--probe-moves N]");
    std::string error;
    auto curriculum = levelgen::readCurriculum(curriculumPath, error);
    if (!curriculum) return fail(2, error);
    if (!tuningPath.empty() && !levelgen::readTuning(tuningPath, *curriculum, error)) return fail(2, error);
    curriculum->probeMoves = probeMoves;

    std::map<int, levelgen::LevelPlan> plans;
    auto designed = levelgen::courseLevels(*curriculum, error);
    if (!designed) return fail(2, error);
    for (auto& plan : *designed) plans[plan.gid] = std::move(plan);
    for (const levelgen::LevelPlan& plan : curriculum->levels) plans[plan.gid] = plan;

    std::vector<levelgen::BuiltLevel> levels;
    std::map<std::string, int> boards;
    for (const auto& [gid, plan] : plans) {
        auto level = levelgen::buildLevel(*curriculum, plan, error);
        if (!level) return fail(2, error);
        for (const levelgen::BuiltBoard& b : level->boards) {
            auto [it, fresh] = boards.emplace(levelgen::boardKey(b), gid);
            if (!fresh && it->second != gid)
                return fail(2, "levels " + std::to_string(it->second) + " and " + std::to_string(gid) + " share a board");
        }
        levels.push_back(std::move(*level));
    }
    levelgen::assignBands(levels, *curriculum);
    const std::filesystem::path dir = outDir;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) return fail(1, "cannot create " + dir.string() + ": " + ec.message());
    if (!writeFile(dir / "ld.json", levelgen::levelCatalogueText(levels)) || !writeFile(dir / "md.json", levelgen::boardCatalogueText(levels)) ||
        !writeFile(dir / "plan.jsonl", levelgen::planText(levels)))
        return fail(1, "cannot write the catalogue into " + dir.string());
    return 0;
}
