/*
 * Finds one group of a JSON catalogue without keeping the whole text parsed. A streaming pass
 * notes the byte range, gid and mid of each object directly inside the root array, and a lookup
 * scans those notes and parses just the matching range. The notes are rebuilt when the source
 * object or its version changes, because the offsets fit only the text they were taken from.
 */
#include "game/level/CatalogueIndex.h"

#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

#include <climits>
#include <cstdio>
#include <cstring>

namespace {

// Records the groups of the root array while the reader walks the text.
class GroupFinder : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, GroupFinder> {
public:
    using Group = CatalogueIndex::Group;

    // Holds the very stream the reader advances, by reference, so that Tell() gives the current
    // read position inside each callback.
    GroupFinder(const rapidjson::StringStream& stream, std::size_t start, std::vector<Group>& groups)
        : m_stream(stream), m_start(start), m_groups(groups) {}

    bool StartArray() {
        if (m_depth == 0) m_rootIsArray = true;
        return enter();
    }
    bool EndArray(rapidjson::SizeType) { return leave(); }
    bool StartObject() {
        if (m_depth == 1 && m_rootIsArray) {
            m_group = Group{};
            m_group.begin = m_start + m_stream.Tell() - 1;  // the '{' just read
        }
        return enter();
    }
    bool EndObject(rapidjson::SizeType) {
        leave();
        if (m_depth == 1 && m_rootIsArray) {
            // The '}' is already read, so `end` is one past it: in [{"gid":1}] the group runs from
            // 1 to 10, and a 3-byte mark in front makes that 4 to 13.
            m_group.end = m_start + m_stream.Tell();
            m_groups.push_back(m_group);
        }
        return true;
    }
    bool Key(const char* name, rapidjson::SizeType length, bool) {
        m_expecting = Expecting::nothing;
        // Depth 2 is directly inside a group; a "gid" in a deeper object belongs to something
        // else.
        if (m_depth != 2 || !m_rootIsArray) return true;
        // The first member of a name is the one a lookup by name finds.
        auto first = [&](const char* key, bool& seen, Expecting what) {
            if (length != std::strlen(key) || std::memcmp(name, key, length) != 0 || seen) return;
            seen = true;
            m_expecting = what;
        };
        first("gid", m_gidSeen, Expecting::gid);
        first("mid", m_midSeen, Expecting::mid);
        return true;
    }
    bool Int(int value) { return integer(value); }
    // The reader reports non-negative integers here and negative ones through Int. A value above
    // INT_MAX leaves the group without that id, and a later duplicate key cannot supply it, since
    // the name counts as seen.
    bool Uint(unsigned value) { return value <= unsigned(INT_MAX) ? integer(int(value)) : Default(); }
    // Any other value, including a nested object or array, is not an integer.
    bool Default() {
        m_expecting = Expecting::nothing;
        return true;
    }

private:
    enum class Expecting { nothing, gid, mid };

    bool enter() {
        // Forgetting the awaited key here keeps the 5 in "gid": [5] from being taken as the gid.
        m_expecting = Expecting::nothing;
        if (++m_depth == 2 && m_rootIsArray) m_gidSeen = m_midSeen = false;
        return true;
    }
    bool leave() {
        --m_depth;
        return true;
    }
    bool integer(int value) {
        if (m_expecting == Expecting::gid) m_group.hasGid = true, m_group.gid = value;
        if (m_expecting == Expecting::mid) m_group.hasMid = true, m_group.mid = value;
        m_expecting = Expecting::nothing;
        return true;
    }

    const rapidjson::StringStream& m_stream;
    std::size_t m_start;
    std::vector<Group>& m_groups;
    int m_depth = 0;
    bool m_rootIsArray = false;
    bool m_gidSeen = false, m_midSeen = false;
    Expecting m_expecting = Expecting::nothing;
    Group m_group;
};

}  // namespace

bool CatalogueIndex::refresh(const CatalogueText& source) {
    // A failed parse is remembered too, so unchanged bad text is not read again.
    if (m_source == &source && m_version == source.version()) return m_valid;
    // Only the address is kept, and findFirst reads through it, so the source must outlive those
    // lookups.
    m_source = &source;
    m_version = source.version();
    const std::string& text = source.str();
    m_groups.clear();
    m_found.SetNull();
    m_error.clear();
    std::size_t start = 0;
    if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF &&
        static_cast<unsigned char>(text[1]) == 0xBB && static_cast<unsigned char>(text[2]) == 0xBF) {
        // The reader starts after the UTF-8 byte order mark, while the recorded offsets still
        // count from the start of the whole text.
        start = 3;
    }
    rapidjson::StringStream stream(text.c_str() + start);
    GroupFinder finder(stream, start, m_groups);
    rapidjson::Reader reader;
    const rapidjson::ParseResult result = reader.Parse(stream, finder);
    m_valid = !result.IsError();
    if (!m_valid) {
        char where[32];
        std::snprintf(where, sizeof where, "offset %zu: ", result.Offset());
        m_error = where + std::string(rapidjson::GetParseError_En(result.Code()));
        // Groups completed before the error were already recorded; dropping them makes every
        // lookup fail rather than answer from half a catalogue.
        m_groups.clear();
        return false;
    }
    m_groups.shrink_to_fit();
    return true;
}

// The first match in text order wins, and `mid` counts only when withMid is true. The result
// points into m_found, so the next successful lookup or a rebuild replaces what it shows.
const rapidjson::Value* CatalogueIndex::findFirst(int gid, bool withMid, int mid) {
    if (!m_source) return nullptr;
    refresh(*m_source);
    const std::string& text = m_source->str();
    for (const Group& group : m_groups) {
        if (!group.hasGid || group.gid != gid) continue;
        if (withMid && (!group.hasMid || group.mid != mid)) continue;
        // A fresh document each time: a document's allocator keeps what every parse took.
        rapidjson::Document parsed;
        // The length must be passed, because the text runs on after the group's '}'.
        parsed.Parse(text.data() + group.begin, group.end - group.begin);
        if (parsed.HasParseError()) return nullptr;
        m_found.Swap(parsed);
        return &m_found;
    }
    return nullptr;
}
