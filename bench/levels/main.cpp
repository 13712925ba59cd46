// Times LevelsData::loadLevel, which parses the whole kept catalogue text on
// every call, against a generated catalogue of 2,100 levels (one board each,
// every seventh level with two). The goal is one board in under one 60 Hz
// frame (16.7 ms).
#include <benchmark/benchmark.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdlib>
#include <random>
#include <string>

#include "game/level/JsonUtil.h"
#include "game/level/LevelsData.h"

namespace {

// Also the last gid: 2100 is a multiple of 7, so it has two boards, and the catalogue holds 2,100
// + 300 = 2,400 boards.
constexpr int LEVELS = 2100;

// One cell entry in the mix a real board has: mostly random candies, some
// floors, covers, blockers, chains, holes at the edges, generators on top.
std::string cellEntry(std::mt19937& rng, int index) {
    // An entry's weight is the number of times it is listed: plain "R" takes 5 of the 20 slots, a
    // quarter of the draws.
    static const char* const PIECES[] = {"R",    "R",     "R",    "R",        "R",    "B1:R", "B2:R",
                                         "O1:R", "O2.3",  "O2",   "CH0:R",    "L1:R", "J:R",  "N0D",
                                         "FOAM", "O8.H2", "WR:R", "TN1:R:DL", "R:DU", "EM"};
    const int column = index % 9;
    const int row = index / 9;
    // The column test comes first, so inner cells draw no number here. A hole returns early and so
    // never gets the ":G" suffix, even on row 8.
    if ((column == 0 || column == 8) && rng() % 5 == 0) return "0";
    std::string entry = PIECES[rng() % std::size(PIECES)];
    if (row == 8) entry += ":G";
    return entry;
}

// The generator is taken by reference, so each board continues the sequence and differs from the
// one before.
std::string boardText(std::mt19937& rng) {
    std::string text;
    for (int i = 0; i < BOARD_CELL_COUNT; ++i) {
        if (i) text += ',';
        text += cellEntry(rng, i);
    }
    return text;
}

void buildCatalogue() {
    // A fixed seed, with plain modulo instead of library distributions, gives the same catalogue
    // in every run and keeps timings comparable.
    std::mt19937 rng(2100);
    rapidjson::StringBuffer levels;
    rapidjson::StringBuffer boards;
    rapidjson::Writer<rapidjson::StringBuffer> ld(levels);
    rapidjson::Writer<rapidjson::StringBuffer> md(boards);
    ld.StartArray();
    md.StartArray();
    for (int level = 1; level <= LEVELS; ++level) {
        // Written as map_count and also used as the bound of the mid loop below, so the two texts
        // agree: level 14 gets mids 1 and 2, level 15 only mid 1.
        const int mapCount = level % 7 == 0 ? 2 : 1;
        ld.StartObject();
        ld.Key("gid");
        ld.Int(level);
        ld.Key("move_count");
        ld.Int(20 + level % 20);
        ld.Key("game_mode");
        ld.Int(level % 10);
        ld.Key("map_count");
        ld.Int(mapCount);
        ld.Key("collect_data");
        ld.String("N1:20,O2.3:15,N0D:3");
        ld.Key("star_point_1");
        ld.Int(1000 * level);
        ld.Key("star_point_2");
        ld.Int(2000 * level);
        ld.Key("star_point_3");
        ld.Int(3000 * level);
        ld.EndObject();
        for (int mid = 1; mid <= mapCount; ++mid) {
            const std::string board = boardText(rng);
            md.StartObject();
            md.Key("gid");
            md.Int(level);
            md.Key("mid");
            md.Int(mid);
            md.Key("board_data");
            md.String(board.c_str());
            md.Key("drop_block_prob");
            md.String("10,10,10,10,10,0");
            md.Key("road");
            // The key is written even when its value is empty. Level 15, for example, has a road
            // and a drop but no moving or rotation.
            md.String(level % 5 == 0 ? "04:84" : "");
            md.Key("moving");
            md.String(level % 11 == 0 ? "0402:32" : "");
            md.Key("rotation");
            md.String(level % 13 == 0 ? "44:3C" : "");
            md.Key("drop");
            md.String(level % 3 == 0 ? "34=N1:N1:N6,GS|52=N2-1:N3-1" : "");
            md.EndObject();
        }
    }
    ld.EndArray();
    md.EndArray();
    // Read only after both arrays are closed, since the buffers hold complete JSON only then.
    g_strLevelInfoString = levels.GetString();
    g_strMapInfoString = boards.GetString();
}

void BM_LoadLevel(benchmark::State& state) {
    // Empty map text means "not built yet": whichever benchmark runs first builds the catalogue,
    // outside the timed loop, and later calls reuse it.
    if (g_strMapInfoString.empty()) buildCatalogue();
    const int level = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // The result dies at the end of each pass, so freeing it is timed too.
        std::unique_ptr<GameData> data = LevelsData::getInstance()->loadLevel(level, 1);
        benchmark::DoNotOptimize(data->cells.size());
    }
    state.counters["catalogue_MB"] =
        static_cast<double>(g_strMapInfoString.size() + g_strLevelInfoString.size()) / 1e6;
}
// First, middle and last gid, to show whether a level's place in the catalogue changes the cost.
BENCHMARK(BM_LoadLevel)->Arg(1)->Arg(1050)->Arg(2100)->Unit(benchmark::kMillisecond);

void BM_GetMapCount(benchmark::State& state) {
    if (g_strMapInfoString.empty()) buildCatalogue();
    for (auto _ : state) benchmark::DoNotOptimize(LevelsData::getInstance()->getMapCount(2100));
}
BENCHMARK(BM_GetMapCount)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
