#pragma once
// Helpers for the level tests: a catalogue written inline, the fixture
// catalogue on the search path, and a capture of the fault log.

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/MessageBox.h"
#include "game/level/JsonUtil.h"
#include "game/level/LevelsData.h"

namespace level_testing {

// Collects every fault line logged while it lives.
class LogCapture {
public:
    LogCapture() {
        engine::log::setSink([this](const std::string& line) { m_lines.push_back(line); });
    }
    ~LogCapture() { engine::log::setSink(nullptr); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return m_lines; }
    // Lines that contain every one of `parts`.
    int count(std::initializer_list<std::string> parts) const {
        return static_cast<int>(std::count_if(m_lines.begin(), m_lines.end(), [&](const std::string& line) {
            return std::all_of(parts.begin(), parts.end(),
                               [&](const std::string& part) { return line.find(part) != std::string::npos; });
        }));
    }
    void clear() { m_lines.clear(); }

private:
    std::vector<std::string> m_lines;
};

// Puts the asset search path back as it was when the test began.
class SearchPathGuard {
public:
    SearchPathGuard() : m_saved(engine::FileUtils::getInstance().getSearchPaths()) {}
    ~SearchPathGuard() { engine::FileUtils::getInstance().setSearchPaths(m_saved); }
    SearchPathGuard(const SearchPathGuard&) = delete;
    SearchPathGuard& operator=(const SearchPathGuard&) = delete;

private:
    std::vector<std::string> m_saved;
};

inline std::string fixtureFolder() {
    return std::string(SUGARLANE_TEST_DATA) + "/game/fixtures";
}

// Makes the fixture catalogue the only asset folder.
inline void useFixtureAssets() {
    engine::FileUtils::getInstance().setSearchPaths({fixtureFolder()});
}

// One level of an inline catalogue; the strings go into the JSON as they stand.
struct InlineLevel {
    int level = 1;
    int mapCount = 1;
    int moveCount = 20;
    int gameMode = 0;
    std::string collectData = "N1:10";
    struct Board {
        std::string boardData;
        std::string weights = "10,10,10,10,10,0";
        std::string road;
        std::string drop;
        std::string moving;
        std::string rotation;
    };
    std::vector<Board> boards;
};

inline std::string levelCatalogue(const std::vector<InlineLevel>& levels) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    w.StartArray();
    for (const InlineLevel& l : levels) {
        w.StartObject();
        w.Key("gid");
        w.Int(l.level);
        w.Key("move_count");
        w.Int(l.moveCount);
        w.Key("game_mode");
        w.Int(l.gameMode);
        w.Key("map_count");
        w.Int(l.mapCount);
        w.Key("collect_data");
        w.String(l.collectData.c_str());
        w.Key("star_point_1");
        w.Int(100);
        w.Key("star_point_2");
        w.Int(200);
        w.Key("star_point_3");
        w.Int(300);
        w.EndObject();
    }
    w.EndArray();
    return buffer.GetString();
}

inline std::string boardCatalogue(const std::vector<InlineLevel>& levels) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    w.StartArray();
    for (const InlineLevel& l : levels) {
        int mid = 1;
        for (const InlineLevel::Board& b : l.boards) {
            w.StartObject();
            w.Key("gid");
            w.Int(l.level);
            w.Key("mid");
            w.Int(mid++);
            w.Key("board_data");
            w.String(b.boardData.c_str());
            w.Key("drop_block_prob");
            w.String(b.weights.c_str());
            w.Key("road");
            w.String(b.road.c_str());
            w.Key("moving");
            w.String(b.moving.c_str());
            w.Key("rotation");
            w.String(b.rotation.c_str());
            w.Key("drop");
            w.String(b.drop.c_str());
            w.EndObject();
        }
    }
    w.EndArray();
    return buffer.GetString();
}

// Installs an inline catalogue as the kept texts.
inline void setCatalogue(const std::vector<InlineLevel>& levels) {
    g_strLevelInfoString = levelCatalogue(levels);
    g_strMapInfoString = boardCatalogue(levels);
}

// 81 board_data entries: `fill` everywhere except the given cells.
inline std::string boardText(const std::map<std::pair<int, int>, std::string>& cells,
                             const std::string& fill = "N1") {
    std::string text;
    for (int i = 0; i < BOARD_CELL_COUNT; ++i) {
        if (i) text += ',';
        const auto it = cells.find({i % BOARD_COLUMNS, i / BOARD_COLUMNS});
        text += it == cells.end() ? fill : it->second;
    }
    return text;
}

// Loads board 1 (or `board`) of a one-level inline catalogue.
inline std::unique_ptr<GameData> loadSingle(const InlineLevel& entry, int board = 1) {
    setCatalogue({entry});
    return LevelsData::getInstance()->loadLevel(entry.level, board);
}

inline std::unique_ptr<GameData> loadCells(const std::map<std::pair<int, int>, std::string>& cells,
                                           const std::string& fill = "N1") {
    InlineLevel entry;
    entry.boards.push_back({boardText(cells, fill)});
    return loadSingle(entry);
}

// Every test starts from the same random sequence and no recorded message.
inline void resetWorld() {
    std::srand(7);
    engine::MessageBox::clearRecords();
    JsonUtil::m_mapLd.clear();
}

}  // namespace level_testing
