#pragma once
// The level catalogue: "levels/ld.json" (one group per level) and
// "levels/md.json" (one group per board) are read into memory once at
// start-up; every lookup parses the kept text again and picks one group out.
//
// Sections: kept texts and start-up, JsonUtil (one parsed document),
// CJsonVal (typed member access), level catalogue cache queries.

#include <rapidjson/document.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>

// ---------------------------------------------------------------------------
// Kept texts and start-up
// ---------------------------------------------------------------------------

// A kept catalogue text: a string that counts its changes, so that what is
// read out of it (the level catalogue's index) can tell that it changed
// without holding a copy to compare with. Reads like a const std::string;
// assigning or clearing it is a change.
class CatalogueText {
public:
    CatalogueText& operator=(std::string text) {
        m_text = std::move(text);
        m_version = ++s_changes;
        return *this;
    }
    void clear() { *this = std::string(); }
    operator const std::string&() const { return m_text; }
    const std::string& str() const { return m_text; }
    bool empty() const { return m_text.empty(); }
    std::size_t size() const { return m_text.size(); }
    const char* c_str() const { return m_text.c_str(); }
    std::size_t find(const std::string& part, std::size_t from = 0) const { return m_text.find(part, from); }
    // Different for every content any kept text has held (0: never assigned).
    uint64_t version() const { return m_version; }

private:
    std::string m_text;
    uint64_t m_version = 0;
    static inline uint64_t s_changes = 0;
};

// Whole text of "levels/md.json" (boards) and of "levels/ld.json" (levels);
// empty until initialize() ran or when the file is missing.
extern CatalogueText g_strMapInfoString;
extern CatalogueText g_strLevelInfoString;

// Reads both catalogue files through engine::FileUtils into the kept texts,
// replacing earlier content. A missing file leaves its text empty and logs one
// line. Called once by the start-up after the saved progress is loaded.
void initialize();

// The two catalogue texts of a folder named on a command line (--levels DIR):
// DIR/ld.json and DIR/md.json as plain paths. nullopt when either cannot be
// read; nothing is logged, the program says why in its own words.
struct CatalogueTexts {
    std::string levelInfo;  // ld.json
    std::string mapInfo;    // md.json
};
std::optional<CatalogueTexts> readCatalogueFolder(const std::string& dir);

// Game mode (`game_mode`) of a level from JsonUtil::m_mapLd; 0 when the cache
// lacks the level or the key. Never adds entries to the cache, so a query made
// before LoadLevelInfo cannot keep the catalogue from being read.
int getLevelType(int level);

// ---------------------------------------------------------------------------
// JsonUtil: one parsed catalogue document, short-lived (load, find, destroy)
// ---------------------------------------------------------------------------

enum LOADTYPE : int {
    LOAD_FROM_STRING = 0,  // the argument of Load is JSON text
    LOAD_FROM_FILE = 1,    // the argument is an asset path read through FileUtils
};

class JsonUtil {
public:
    JsonUtil() = default;
    JsonUtil(const JsonUtil&) = delete;
    JsonUtil& operator=(const JsonUtil&) = delete;

    // Takes the text (or the asset's text), skips a leading UTF-8 byte-order
    // mark and parses it. Returns false when the asset is missing or the text
    // is not valid JSON; the document is then empty (every FindGroup fails).
    // Logs nothing: callers know which level asked and say so.
    bool Load(const std::string& source, LOADTYPE type);

    // The parse error of the last Load as "offset N: message"; "" when it parsed.
    const std::string& lastError() const { return m_error; }

    // Finds the first object of the root array that matches, moves it into
    // `group` and leaves null in its place, so one document never hands out
    // the same group twice. Returns false (group untouched) when none matches.
    // The moved group still uses this document's memory: read it only while
    // this JsonUtil lives. A member that is absent, null or of another JSON
    // type fails the match.
    //   key with string value; every pair of a map of string values;
    //   key with integer value; every pair of a map of integers (an empty map
    //   matches the first object).
    bool FindGroup(const std::string& key, const std::string& value, rapidjson::Value& group);
    bool FindGroup(const std::map<std::string, std::string>& pairs, rapidjson::Value& group);
    bool FindGroup(const std::string& key, int value, rapidjson::Value& group);
    bool FindGroup(const std::map<std::string, int>& pairs, rapidjson::Value& group);

    // The first object of the root array whose integer members match every
    // pair, left in place (null when none does): for a document read many times.
    const rapidjson::Value* FindFirst(const std::map<std::string, int>& pairs) const;

    // The parsed root (null when nothing parsed).
    const rapidjson::Document& document() const { return m_document; }

    // Fills m_mapLd from the asset "levels/ld.json" unless it already holds a
    // level: level number -> { collect_data, game_mode, gid, map_count,
    // move_count, star_point_1..3 }, integers as "%d" text ("0" when absent or
    // not an integer), collect_data unchanged ("" when absent). A later group
    // with the same gid replaces the earlier one.
    static void LoadLevelInfo();

    static std::map<int, std::map<std::string, std::string>> m_mapLd;

private:
    template <typename Match>
    bool moveOutFirst(Match&& matches, rapidjson::Value& group);

    std::string m_text;  // kept for the document's lifetime
    rapidjson::Document m_document;
    std::string m_error;
};

// ---------------------------------------------------------------------------
// CJsonVal: typed access to the members of one JSON object
// ---------------------------------------------------------------------------

// Every getter returns its default when the member is absent or null (or the
// value is not an object). A member of the wrong JSON type also gives the
// default and logs one line naming `context` (e.g. "level 12 board 1") and the
// key. Integers are 32-bit; GetFloat takes any numeric member.
class CJsonVal {
public:
    explicit CJsonVal(const rapidjson::Value& value, std::string context = {});

    int GetInt(const char* key, int defaultValue) const;
    float GetFloat(const char* key, float defaultValue) const;
    std::string GetString(const char* key, const std::string& defaultValue) const;

    int GetInt2(const std::string& key, int defaultValue) const { return GetInt(key.c_str(), defaultValue); }
    float GetFloat2(const std::string& key, float defaultValue) const {
        return GetFloat(key.c_str(), defaultValue);
    }
    std::string GetString2(const std::string& key, const std::string& defaultValue) const {
        return GetString(key.c_str(), defaultValue);
    }

private:
    // The member, or null when it is absent or null.
    const rapidjson::Value* member(const char* key) const;
    void logWrongType(const char* key, const char* wanted) const;

    const rapidjson::Value& m_value;
    std::string m_context;
};
