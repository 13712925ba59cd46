/*
 * Reads the two catalogue files into kept texts, parses JSON on demand and hands out single groups
 * and typed members. A JsonUtil parses its own copy of a text in place, so its groups live no
 * longer than it does; the finders then move a group out or point at it, and CJsonVal reads
 * members with a default for each failure. LoadLevelInfo() runs through all of these steps to fill
 * the static m_mapLd, which getLevelType() queries, so it has to run before those queries can find
 * a level.
 */
#include "game/level/JsonUtil.h"

#include <algorithm>

#include <rapidjson/error/en.h>

#include <charconv>
#include <cstdio>
#include <string_view>
#include <utility>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

// Assigning either text gives it a new version, which is how a CatalogueIndex notices that its
// offsets are out of date.
CatalogueText g_strMapInfoString;
CatalogueText g_strLevelInfoString;

// Shared by the whole program. Being empty counts as "not loaded yet" in LoadLevelInfo().
std::map<int, std::map<std::string, std::string>> JsonUtil::m_mapLd;

namespace {

// Both paths need their '/': readCatalogueFolder() cuts the file name off at the last one.
constexpr const char* BOARD_CATALOGUE = "levels/md.json";
constexpr const char* LEVEL_CATALOGUE = "levels/ld.json";

std::string readCatalogue(const char* path) {
    std::optional<std::string> text = engine::FileUtils::getInstance().getStringFromFile(path);
    if (!text) {
        engine::log::error("level catalogue: cannot read \"%s\"; no levels from it", path);
        return {};
    }
    // Moves the string out of the optional, which spares a copy of the whole catalogue.
    return std::move(*text);
}

// IsInt() holds only for integers that fit 32 bits, so 5 matches 5 while 5.0 and "5" do not.
bool hasIntMember(const rapidjson::Value& group, const char* key, int value) {
    const auto it = group.FindMember(key);
    return it != group.MemberEnd() && it->value.IsInt() && it->value.GetInt() == value;
}

bool hasStringMember(const rapidjson::Value& group, const char* key, const std::string& value) {
    const auto it = group.FindMember(key);
    // Compares by stored length, so a null character inside the JSON string does not cut the
    // comparison short.
    return it != group.MemberEnd() && it->value.IsString() &&
           std::string_view(it->value.GetString(), it->value.GetStringLength()) == value;
}

}  // namespace

void initialize() {
    g_strMapInfoString = readCatalogue(BOARD_CATALOGUE);
    g_strLevelInfoString = readCatalogue(LEVEL_CATALOGUE);
}

std::optional<CatalogueTexts> readCatalogueFolder(const std::string& dir) {
    // The folder holds the files of the shipped levels/ folder under the same names.
    auto inFolder = [&dir](std::string_view assetPath) { return dir + std::string(assetPath.substr(assetPath.rfind('/'))); };
    // The cut keeps the slash: with dir "data", "levels/ld.json" becomes "data/ld.json".
    auto levels = engine::FileUtils::readPlainFile(inFolder(LEVEL_CATALOGUE));
    auto maps = engine::FileUtils::readPlainFile(inFolder(BOARD_CATALOGUE));
    if (!levels || !maps) return std::nullopt;
    return CatalogueTexts{std::move(*levels), std::move(*maps)};
}

int getLevelType(int level) {
    const auto levelIt = JsonUtil::m_mapLd.find(level);
    if (levelIt == JsonUtil::m_mapLd.end()) return 0;
    const auto modeIt = levelIt->second.find("game_mode");
    if (modeIt == levelIt->second.end()) return 0;
    const std::string& text = modeIt->second;
    int mode = 0;
    // The result of from_chars needs no check: on text without a number it leaves mode at 0, the
    // same answer as for a missing level.
    std::from_chars(text.data(), text.data() + text.size(), mode);
    return mode;
}

// ---------------------------------------------------------------------------
// JsonUtil
// ---------------------------------------------------------------------------

bool JsonUtil::Load(const std::string& source, LOADTYPE type) {
    m_error.clear();
    // The strings of the previous document point into m_text, so the document is emptied before
    // that buffer is replaced. It also means a missing file leaves a null root, on which the
    // finders fail.
    m_document.SetNull();
    if (type == LOAD_FROM_FILE) {
        std::optional<std::string> text = engine::FileUtils::getInstance().getStringFromFile(source);
        if (!text) {
            m_error = "cannot read \"" + source + "\"";
            return false;
        }
        m_text = std::move(*text);
    } else {
        m_text = source;
    }
    std::size_t start = 0;
    // The mark is the bytes EF BB BF. The casts are needed where char is signed: there the byte
    // 0xEF reads as -17 and would never equal 0xEF.
    if (m_text.size() >= 3 && static_cast<unsigned char>(m_text[0]) == 0xEF &&
        static_cast<unsigned char>(m_text[1]) == 0xBB && static_cast<unsigned char>(m_text[2]) == 0xBF) {
        start = 3;
    }
    // In-place parsing: the catalogue is parsed again on every lookup, and
    // strings that point into the kept buffer cost no allocation.
    m_document.ParseInsitu(m_text.data() + start);
    if (m_document.HasParseError()) {
        // 32 bytes are enough: "offset " is 7 characters, a 64-bit offset at most 20 and ": " 2,
        // which makes 29 and the closing null. The offset counts from where parsing began, after a
        // skipped mark.
        char where[32];
        std::snprintf(where, sizeof where, "offset %zu: ", m_document.GetErrorOffset());
        m_error = where + std::string(rapidjson::GetParseError_En(m_document.GetParseError()));
        m_document.SetNull();
        return false;
    }
    return true;
}

// The one search loop behind all four FindGroup() forms, which differ only in the matcher. The
// matcher sees objects only, because FindMember() may not be called on other values; the same test
// skips the nulls left by groups moved out earlier.
template <typename Match>
bool JsonUtil::moveOutFirst(Match&& matches, rapidjson::Value& group) {
    if (!m_document.IsArray()) return false;
    for (rapidjson::Value& candidate : m_document.GetArray()) {
        if (!candidate.IsObject() || !matches(candidate)) continue;
        group = std::move(candidate);  // rapidjson's move leaves null behind
        return true;
    }
    return false;
}

bool JsonUtil::FindGroup(const std::string& key, const std::string& value, rapidjson::Value& group) {
    return moveOutFirst([&](const rapidjson::Value& g) { return hasStringMember(g, key.c_str(), value); },
                        group);
}

bool JsonUtil::FindGroup(const std::map<std::string, std::string>& pairs, rapidjson::Value& group) {
    return moveOutFirst(
        [&](const rapidjson::Value& g) {
            for (const auto& [key, value] : pairs) {
                if (!hasStringMember(g, key.c_str(), value)) return false;
            }
            return true;
        },
        group);
}

bool JsonUtil::FindGroup(const std::string& key, int value, rapidjson::Value& group) {
    return moveOutFirst([&](const rapidjson::Value& g) { return hasIntMember(g, key.c_str(), value); },
                        group);
}

bool JsonUtil::FindGroup(const std::map<std::string, int>& pairs, rapidjson::Value& group) {
    return moveOutFirst(
        [&](const rapidjson::Value& g) {
            for (const auto& [key, value] : pairs) {
                if (!hasIntMember(g, key.c_str(), value)) return false;
            }
            return true;
        },
        group);
}

const rapidjson::Value* JsonUtil::FindFirst(const std::map<std::string, int>& pairs) const {
    if (!m_document.IsArray()) return nullptr;
    for (const rapidjson::Value& candidate : m_document.GetArray()) {
        if (!candidate.IsObject()) continue;
        // The result points into m_document, so the next Load() ends it. With no pairs all_of is
        // true and the first object is returned.
        const bool all = std::all_of(pairs.begin(), pairs.end(),
                                     [&](const auto& pair) { return hasIntMember(candidate, pair.first.c_str(), pair.second); });
        if (all) return &candidate;
    }
    return nullptr;
}

void JsonUtil::LoadLevelInfo() {
    // A failed load leaves the map empty, so the next call reads the file again; after a success
    // further calls cost nothing.
    if (!m_mapLd.empty()) return;
    JsonUtil json;
    if (!json.Load(LEVEL_CATALOGUE, LOAD_FROM_FILE)) {
        engine::log::error("level catalogue \"%s\": %s; the map shows no level data", LEVEL_CATALOGUE,
                           json.lastError().c_str());
        return;
    }
    if (!json.document().IsArray()) {
        engine::log::error("level catalogue \"%s\": the root is not an array; no level data",
                           LEVEL_CATALOGUE);
        return;
    }
    static const char* const INT_KEYS[] = {"game_mode",    "gid",          "map_count",   "move_count",
                                           "star_point_1", "star_point_2", "star_point_3"};
    for (const rapidjson::Value& group : json.document().GetArray()) {
        if (!group.IsObject()) continue;
        int gid = 0;
        {
            // Read directly and not through CJsonVal, whose context text already needs the number.
            // A group without an integer gid is kept under level 0.
            const auto it = group.FindMember("gid");
            if (it != group.MemberEnd() && it->value.IsInt()) gid = it->value.GetInt();
        }
        const CJsonVal values(group, "level catalogue, level " + std::to_string(gid));
        std::map<std::string, std::string> entry;
        // Everything is stored as text of its own, since json and its buffer are gone when this
        // function returns.
        for (const char* key : INT_KEYS) entry[key] = std::to_string(values.GetInt(key, 0));
        entry["collect_data"] = values.GetString("collect_data", "");
        m_mapLd[gid] = std::move(entry);
    }
}

// ---------------------------------------------------------------------------
// CJsonVal
// ---------------------------------------------------------------------------

CJsonVal::CJsonVal(const rapidjson::Value& value, std::string context)
    : m_value(value), m_context(std::move(context)) {}

// The object test must come first, as FindMember() requires an object. A JSON null is reported
// like a missing key, so the getters take the default for it without logging.
const rapidjson::Value* CJsonVal::member(const char* key) const {
    if (!m_value.IsObject()) return nullptr;
    const auto it = m_value.FindMember(key);
    if (it == m_value.MemberEnd() || it->value.IsNull()) return nullptr;
    return &it->value;
}

void CJsonVal::logWrongType(const char* key, const char* wanted) const {
    engine::log::error("%s: key \"%s\" is not %s; using its default",
                       m_context.empty() ? "level data" : m_context.c_str(), key, wanted);
}

int CJsonVal::GetInt(const char* key, int defaultValue) const {
    const rapidjson::Value* value = member(key);
    if (!value) return defaultValue;
    // A fraction such as 5.0 and a number beyond 32 bits such as 3000000000 are both refused, not
    // rounded or cut.
    if (!value->IsInt()) {
        logWrongType(key, "a 32-bit integer");
        return defaultValue;
    }
    return value->GetInt();
}

float CJsonVal::GetFloat(const char* key, float defaultValue) const {
    const rapidjson::Value* value = member(key);
    if (!value) return defaultValue;
    if (!value->IsNumber()) {
        logWrongType(key, "a number");
        return defaultValue;
    }
    // Goes from the narrowest integer type to the widest: 3000000000 does not fit an int and is
    // taken as unsigned, -3000000000 as a 64-bit integer, and only values above the signed 64-bit
    // range reach the last line. Integers beyond 2^24 may be rounded: 16777217 becomes 16777216.
    if (value->IsDouble()) return static_cast<float>(value->GetDouble());
    if (value->IsInt()) return static_cast<float>(value->GetInt());
    if (value->IsUint()) return static_cast<float>(value->GetUint());
    if (value->IsInt64()) return static_cast<float>(value->GetInt64());
    return static_cast<float>(value->GetUint64());
}

std::string CJsonVal::GetString(const char* key, const std::string& defaultValue) const {
    const rapidjson::Value* value = member(key);
    if (!value) return defaultValue;
    if (!value->IsString()) {
        logWrongType(key, "a string");
        return defaultValue;
    }
    // A copy with the stored length, which outlives the document and keeps null characters inside
    // the text.
    return std::string(value->GetString(), value->GetStringLength());
}
