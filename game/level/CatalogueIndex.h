#pragma once
// A catalogue text (a JSON array of groups, such as "levels/ld.json" or
// "levels/md.json") read one group at a time. One pass over the text finds
// where each group of the root array starts and ends and its integer "gid"
// and "mid"; a lookup parses only the group it returns. Two thousand levels
// are a megabyte of text, and a document of all of them held a megabyte and
// a half more for the whole run, though a play screen reads one level.

#include <rapidjson/document.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/level/JsonUtil.h"

class CatalogueIndex {
public:
    // Indexes `text` unless it is the text indexed last and has not changed
    // since (its version). The index reads the text where it is, without a
    // copy: `text` must outlive the index or the next refresh(). Returns
    // whether the text is valid JSON; when it is not, lastError() says where
    // and every lookup fails. A leading UTF-8 byte-order mark is skipped.
    bool refresh(const CatalogueText& text);

    // The first group of the root array whose member "gid" is the integer
    // `gid` (and whose "mid" is `mid`), as JsonUtil::FindFirst matches them
    // (a member absent or of another type does not match); null when none
    // does or the root is not an array. A text changed since refresh() is
    // indexed again first. The group stays valid until the next find() or refresh().
    const rapidjson::Value* find(int gid) { return findFirst(gid, false, 0); }
    const rapidjson::Value* find(int gid, int mid) { return findFirst(gid, true, mid); }

    // "offset N: message" for the last refresh that failed; "" otherwise.
    const std::string& lastError() const { return m_error; }

    // Where one group of the root array stands in the text, and its keys.
    struct Group {
        std::size_t begin = 0;  // offset of its '{'
        std::size_t end = 0;    // one past its '}'
        bool hasGid = false, hasMid = false;
        int gid = 0, mid = 0;
    };

private:
    const rapidjson::Value* findFirst(int gid, bool withMid, int mid);

    const CatalogueText* m_source = nullptr;  // the text indexed
    uint64_t m_version = 0;                   // its version then
    bool m_valid = false;
    std::vector<Group> m_groups;
    rapidjson::Document m_found;  // the group last found
    std::string m_error;
};
