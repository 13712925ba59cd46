/*
 * Holds CatalogueIndex to the lookup rules of JsonUtil::FindFirst, first on the shipped catalogues
 * and then on small ones written for a single rule each. A CatalogueText is handed to refresh,
 * after which find returns a pointer to the matching group or null. The last test covers text that
 * does not parse and text that changes after it was indexed.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "game/level/CatalogueIndex.h"
#include "game/level/JsonUtil.h"

namespace {

CatalogueText text(std::string value) {
    CatalogueText kept;
    kept = std::move(value);
    return kept;
}

// Binary mode hands over the bytes unchanged. A file that cannot be opened gives an empty string,
// which then stops the caller at its check of Load.
std::string shippedFile(const char* name) {
    std::ifstream in(std::string(SUGARLANE_SOURCE_DIR) + "/content/levels/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every group of the shipped catalogue is found as the whole document finds
// it, member for member.
TEST(CatalogueIndex, FindsEveryShippedGroupAsTheWholeDocumentDoes) {
    for (const char* name : {"ld.json", "md.json"}) {
        SCOPED_TRACE(name);
        const CatalogueText kept = text(shippedFile(name));
        JsonUtil whole;
        ASSERT_TRUE(whole.Load(kept, LOAD_FROM_STRING));
        CatalogueIndex index;
        ASSERT_TRUE(index.refresh(kept));
        ASSERT_TRUE(whole.document().IsArray());
        int checked = 0;
        for (const rapidjson::Value& group : whole.document().GetArray()) {
            const int gid = group["gid"].GetInt();
            // Groups with a "mid" need both numbers, since several boards may share one gid and
            // the gid alone would find only the first of them.
            const bool board = group.HasMember("mid");
            const rapidjson::Value* expected = board ? whole.FindFirst({{"gid", gid}, {"mid", group["mid"].GetInt()}})
                                                     : whole.FindFirst({{"gid", gid}});
            const rapidjson::Value* found = board ? index.find(gid, group["mid"].GetInt()) : index.find(gid);
            ASSERT_NE(found, nullptr) << "gid " << gid;
            // Compares the groups by value, through all nested members, so the two lookups may
            // return different objects.
            ASSERT_TRUE(*found == *expected) << "gid " << gid;
            ++checked;
        }
        // Without a lower bound the loop would also pass on an empty array, having compared
        // nothing. The count starts again for each file.
        EXPECT_GT(checked, 2000);
        EXPECT_EQ(index.find(1000000), nullptr);
    }
}

// The matching rules of JsonUtil::FindFirst, on small catalogues: the
// first match, integers only, the first member of a name, groups only at
// the top of the root array.
TEST(CatalogueIndex, MatchesAsFindFirstDoes) {
    struct Case {
        const char* name;
        std::string json;
        int gid;
        int mid;  // -1: by gid alone
        int expectedTag;  // the "tag" of the group found; 0: none
    };
    const Case cases[] = {
        {"by gid", R"([{"gid":1,"tag":1},{"gid":2,"tag":2}])", 2, -1, 2},
        {"by gid and mid", R"([{"gid":2,"mid":1,"tag":1},{"gid":2,"mid":2,"tag":2}])", 2, 2, 2},
        {"the first of two", R"([{"gid":3,"tag":1},{"gid":3,"tag":2}])", 3, -1, 1},
        {"a string is no integer", R"([{"gid":"4","tag":1},{"gid":4,"tag":2}])", 4, -1, 2},
        {"a float is no integer", R"([{"gid":5.0,"tag":1}])", 5, -1, 0},
        {"the first member of a name", R"([{"gid":"6","gid":6,"tag":1}])", 6, -1, 0},
        {"a nested gid does not count", R"([{"inner":{"gid":7},"tag":1},{"gid":7,"tag":2}])", 7, -1, 2},
        {"a nested group is no group", R"([[{"gid":8,"tag":1}],{"gid":8,"tag":2}])", 8, -1, 2},
        {"mid missing", R"([{"gid":9,"tag":1}])", 9, 1, 0},
        {"a root that is no array", R"({"gid":10,"tag":1})", 10, -1, 0},
        {"a byte-order mark", "\xEF\xBB\xBF[{\"gid\":11,\"tag\":1}]", 11, -1, 1},
        {"strings with escapes and braces", R"([{"gid":12,"s":"}\"{","tag":1},{"gid":13,"tag":2}])", 13, -1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CatalogueText kept = text(c.json);
        CatalogueIndex index;
        // Refresh succeeds on any well-formed JSON, even in the row whose root is an object; that
        // row shows its result only in the lookup.
        ASSERT_TRUE(index.refresh(kept));
        const rapidjson::Value* found = c.mid < 0 ? index.find(c.gid) : index.find(c.gid, c.mid);
        if (c.expectedTag == 0) {
            EXPECT_EQ(found, nullptr);
        } else {
            ASSERT_NE(found, nullptr);
            // The tag tells groups of equal gid apart: for gid 3, listed twice, it must be 1, the
            // earlier one.
            EXPECT_EQ((*found)["tag"].GetInt(), c.expectedTag);
        }
    }
}

TEST(CatalogueIndex, BadTextFailsWithWhereAndAChangedTextIsIndexedAgain) {
    CatalogueText kept;
    kept = R"([{"gid":1},)";
    CatalogueIndex index;
    EXPECT_FALSE(index.refresh(kept));
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(index.lastError().rfind("offset ", 0), 0u) << index.lastError();
    // The broken text does begin with a complete group of gid 1, yet nothing of it may be found.
    EXPECT_EQ(index.find(1), nullptr);

    // Two catalogues of the same length, told apart by their content: the
    // second is indexed again by a refresh or by the next lookup alone.
    kept = R"([{"gid":1,"moves":5}])";
    ASSERT_TRUE(index.refresh(kept));
    EXPECT_EQ((*index.find(1))["moves"].GetInt(), 5);
    EXPECT_TRUE(index.lastError().empty());
    kept = R"([{"gid":1,"moves":7}])";
    // No refresh comes before this lookup, so find itself has to notice the new text; a stale
    // index would still answer 5.
    EXPECT_EQ((*index.find(1))["moves"].GetInt(), 7);
    kept = R"([{"gid":2,"moves":7}])";
    EXPECT_EQ(index.find(1), nullptr);
    ASSERT_TRUE(index.refresh(kept));
    EXPECT_EQ((*index.find(2))["moves"].GetInt(), 7);
}

}  // namespace
