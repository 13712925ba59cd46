/*
 * Covers the JSON layer under the level loader: parsing from text or file, lookups that take a
 * group out of the document, the static level table, the two kept catalogue texts and the typed
 * accessors of CJsonVal. Files are found through the engine's search path, which tests point at a
 * temporary folder or at the fixtures. The level table and the kept texts are global, so the
 * fixture clears them around the tests. Faults are observed through lastError or through lines
 * caught by a LogCapture.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "game/level/JsonUtil.h"
#include "game/level/LevelsData.h"
#include "tests/engine/platform/TempDir.h"
#include "tests/game/level/LevelTestSupport.h"

using level_testing::LogCapture;

namespace {

const std::string BOM = "\xEF\xBB\xBF";
// Three groups, written below as gid * 10 + mid: 11, 21 and 22. Two of them share gid 2 and the
// name "two", which lets a test see which match comes first and which next.
const std::string TWO_GROUPS = R"([{"gid":1,"name":"one","mid":1},{"gid":2,"name":"two","mid":1},)"
                               R"({"gid":2,"name":"two","mid":2}])";

// Binary mode keeps the byte-order mark and the line ends as given. The stream closes on return,
// so the text is on disk before a test loads it.
void writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

class JsonUtilTest : public ::testing::Test {
protected:
    void SetUp() override { level_testing::resetWorld(); }
    // LoadLevelInfo does not read again once the table is filled, so entries left behind would
    // keep a later test from loading its own file.
    void TearDown() override {
        JsonUtil::m_mapLd.clear();
        g_strLevelInfoString.clear();
        g_strMapInfoString.clear();
    }

    // Saves the search path before the test body changes it and restores it afterwards.
    level_testing::SearchPathGuard m_searchPaths;
};

TEST_F(JsonUtilTest, ByteOrderMarkParsesLikeThePlainText) {
    engine::testing::TempDir dir;
    writeFile(dir.file("bom.json"), BOM + TWO_GROUPS);
    writeFile(dir.file("plain.json"), TWO_GROUPS);
    engine::FileUtils::getInstance().setSearchPaths({dir.path()});
    struct Case {
        const char* name;
        std::string source;
        LOADTYPE type;
    };
    const Case cases[] = {
        {"text with mark", BOM + TWO_GROUPS, LOAD_FROM_STRING},
        {"text without mark", TWO_GROUPS, LOAD_FROM_STRING},
        {"file with mark", "bom.json", LOAD_FROM_FILE},
        {"file without mark", "plain.json", LOAD_FROM_FILE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JsonUtil json;
        EXPECT_TRUE(json.Load(c.source, c.type));
        rapidjson::Value group;
        // Looks for the second gid, so the match depends on the text after the mark being read
        // beyond its first group.
        ASSERT_TRUE(json.FindGroup("gid", 2, group));
        EXPECT_STREQ(group["name"].GetString(), "two");
    }
}

TEST_F(JsonUtilTest, UnreadableOrInvalidTextFindsNothing) {
    engine::FileUtils::getInstance().setSearchPaths({level_testing::fixtureFolder()});
    struct Case {
        const char* name;
        std::string source;
        LOADTYPE type;
    };
    // The mark is accepted only at the very start of a text: alone it leaves nothing to parse, and
    // inside the array it is a syntax error.
    const Case cases[] = {
        {"missing file", "levels/none.json", LOAD_FROM_FILE},
        {"truncated", R"([{"gid":1,)", LOAD_FROM_STRING},
        {"empty", "", LOAD_FROM_STRING},
        {"only a mark", BOM, LOAD_FROM_STRING},
        {"mark in the middle", "[" + BOM + "]", LOAD_FROM_STRING},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JsonUtil json;
        EXPECT_FALSE(json.Load(c.source, c.type));
        EXPECT_FALSE(json.lastError().empty());
        rapidjson::Value group;
        // An empty map sets no condition and would match the first group there is, so a false
        // result means that the failed load left no group at all.
        EXPECT_FALSE(json.FindGroup(std::map<std::string, int>{}, group));
    }
}

// A lookup takes the group out of the document, so repeating the same call moves on to the next
// match. With the name "two" the first call gives 21, the second 22.
TEST_F(JsonUtilTest, EachFormHandsAGroupOutOnce) {
    using Find = std::function<bool(JsonUtil&, rapidjson::Value&)>;
    struct Case {
        const char* name;
        Find find;
        int first;   // gid * 10 + mid of the group found first
        int second;  // of the group the same call finds next; 0 = none
    };
    const Case cases[] = {
        {"key and text",
         [](JsonUtil& j, rapidjson::Value& g) { return j.FindGroup("name", std::string("two"), g); }, 21, 22},
        {"map of texts",
         [](JsonUtil& j, rapidjson::Value& g) {
             // Finds nothing although the name fits: "mid" is an integer in the document, and the
             // text form does not convert it to "1".
             return j.FindGroup(std::map<std::string, std::string>{{"name", "two"}, {"mid", "1"}}, g);
         },
         0, 0},
        {"map of one text",
         [](JsonUtil& j, rapidjson::Value& g) {
             return j.FindGroup(std::map<std::string, std::string>{{"name", "one"}}, g);
         },
         11, 0},
        {"key and integer", [](JsonUtil& j, rapidjson::Value& g) { return j.FindGroup("gid", 1, g); }, 11, 0},
        {"map of integers",
         [](JsonUtil& j, rapidjson::Value& g) {
             return j.FindGroup(std::map<std::string, int>{{"gid", 2}, {"mid", 2}}, g);
         },
         22, 0},
        {"empty map",
         [](JsonUtil& j, rapidjson::Value& g) { return j.FindGroup(std::map<std::string, int>{}, g); }, 11,
         21},
    };
    const auto id = [](const rapidjson::Value& g) { return g["gid"].GetInt() * 10 + g["mid"].GetInt(); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JsonUtil json;
        ASSERT_TRUE(json.Load(TWO_GROUPS, LOAD_FROM_STRING));
        rapidjson::Value group;
        ASSERT_EQ(c.find(json, group), c.first != 0);
        // Rows that expect no match have no group to identify, so the remaining checks are
        // skipped.
        if (c.first == 0) continue;
        EXPECT_EQ(id(group), c.first);
        // The second result goes into its own value, so that the first can be checked again after
        // this lookup.
        rapidjson::Value next;
        ASSERT_EQ(c.find(json, next), c.second != 0);
        if (c.second != 0) {
            EXPECT_EQ(id(next), c.second);
        }
        // The first group stays valid after the second lookup.
        EXPECT_EQ(id(group), c.first);
    }
    JsonUtil json;
    ASSERT_TRUE(json.Load(TWO_GROUPS, LOAD_FROM_STRING));
    rapidjson::Value group;
    EXPECT_TRUE(json.FindGroup("gid", 1, group));
    // The slot of a group that was taken stays in the array as null. The positions of the other
    // groups do not shift.
    EXPECT_TRUE(json.document()[0].IsNull());
}

TEST_F(JsonUtilTest, MembersThatAreAbsentNullOrOfAnotherTypeFailTheMatch) {
    // For the key "a" and the integer 3, the entries at 0 to 3 fail in turn as null, text, float
    // and absent; the entry at 4 matches. The last two elements are not objects, and a lookup has
    // to pass over them.
    const std::string text =
        R"([{"a":null,"s":"x"},{"a":"3","s":5},{"a":3.0,"s":"y"},{"s":"x"},{"a":3,"s":"x"},"not an object",7])";
    struct Case {
        const char* name;
        std::function<bool(JsonUtil&, rapidjson::Value&)> find;
        bool found;
        int index;  // of the expected group in the array (it is null afterwards)
    };
    const Case cases[] = {
        {"integer form skips null, text, float, absent",
         [](JsonUtil& j, rapidjson::Value& g) { return j.FindGroup("a", 3, g); }, true, 4},
        {"text form needs a string",
         [](JsonUtil& j, rapidjson::Value& g) { return j.FindGroup("s", std::string("5"), g); }, false, -1},
        {"text form compares whole text",
         [](JsonUtil& j, rapidjson::Value& g) { return j.FindGroup("s", std::string("xx"), g); }, false, -1},
        {"map needs every pair",
         [](JsonUtil& j, rapidjson::Value& g) {
             // The key "s" fits two groups, but none has "t", and one failed pair is enough to
             // refuse a group.
             return j.FindGroup(std::map<std::string, std::string>{{"s", "x"}, {"t", "x"}}, g);
         },
         false, -1},
        {"absent key", [](JsonUtil& j, rapidjson::Value& g) { return j.FindGroup("b", 0, g); }, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JsonUtil json;
        ASSERT_TRUE(json.Load(text, LOAD_FROM_STRING));
        rapidjson::Value group;
        EXPECT_EQ(c.find(json, group), c.found);
        if (c.found) {
            // The null slot shows which group was taken: index 4 is the only one whose "a" is the
            // integer 3.
            EXPECT_TRUE(json.document()[static_cast<rapidjson::SizeType>(c.index)].IsNull());
        }
    }
    // A root that is no array loads without error, but its own members are not searched as a
    // group.
    JsonUtil notArray;
    ASSERT_TRUE(notArray.Load(R"({"gid":1})", LOAD_FROM_STRING));
    rapidjson::Value group;
    EXPECT_FALSE(notArray.FindGroup("gid", 1, group));
}

TEST_F(JsonUtilTest, LevelInfoHoldsTheEightKeysAsText) {
    level_testing::useFixtureAssets();
    // Reads the level file through the search path into m_mapLd, keyed by gid, with every value
    // turned into text.
    JsonUtil::LoadLevelInfo();
    ASSERT_EQ(JsonUtil::m_mapLd.count(1), 1u);
    const std::map<std::string, std::string> expected = {
        {"collect_data", "N1:20,N2:15"},
        {"game_mode", "0"},
        {"gid", "1"},
        {"map_count", "1"},
        {"move_count", "25"},
        {"star_point_1", "1000"},
        {"star_point_2", "2000"},
        {"star_point_3", "3000"},
    };
    EXPECT_EQ(JsonUtil::m_mapLd[1], expected);
    // A group that lacks keys stores "0" for integers and "" for the targets.
    const std::map<std::string, std::string> lacking = {
        {"collect_data", ""}, {"game_mode", "0"},    {"gid", "5"},          {"map_count", "0"},
        {"move_count", "0"},  {"star_point_1", "0"}, {"star_point_2", "0"}, {"star_point_3", "0"},
    };
    // Level 5 lacks these keys but still gets all eight entries, so readers of the table find each
    // key present.
    EXPECT_EQ(JsonUtil::m_mapLd[5], lacking);
    // The level type is the group's "game_mode" turned back into an integer.
    EXPECT_EQ(getLevelType(4), 9);
    EXPECT_EQ(getLevelType(6), 5);
}

TEST_F(JsonUtilTest, LevelInfoIsReadOnceAndLaterDuplicatesWin) {
    engine::testing::TempDir dir;
    // The loader asks for "levels/ld.json", so the subfolder has to exist before the file can be
    // written.
    std::filesystem::create_directories(dir.file("levels"));
    writeFile(dir.file("levels/ld.json"), BOM + R"([{"gid":3,"game_mode":1},{"gid":3,"game_mode":8}])");
    engine::FileUtils::getInstance().setSearchPaths({dir.path()});
    JsonUtil::LoadLevelInfo();
    // The second group of gid 3 overwrites the first, so the type is 8 and not 1. Lookups in the
    // document work the other way round and return the first match.
    EXPECT_EQ(getLevelType(3), 8);

    writeFile(dir.file("levels/ld.json"), R"([{"gid":3,"game_mode":2},{"gid":4,"game_mode":2}])");
    JsonUtil::LoadLevelInfo();
    EXPECT_EQ(getLevelType(3), 8);
    // The table was already filled, so the rewritten file is not read: gid 4 stays unknown and gid
    // 3 keeps its old type.
    EXPECT_EQ(JsonUtil::m_mapLd.count(4), 0u);
}

TEST_F(JsonUtilTest, LevelTypeOfAnUnknownLevelIsZeroAndDoesNotBlockLoading) {
    level_testing::useFixtureAssets();
    EXPECT_EQ(getLevelType(4), 0);
    // Asking for an unknown level must not insert an entry. A table that is no longer empty counts
    // as loaded, and the LoadLevelInfo below would then read nothing.
    EXPECT_TRUE(JsonUtil::m_mapLd.empty());
    JsonUtil::LoadLevelInfo();
    EXPECT_EQ(getLevelType(4), 9);
    EXPECT_EQ(getLevelType(999), 0);
    EXPECT_EQ(JsonUtil::m_mapLd.count(999), 0u);
}

TEST_F(JsonUtilTest, InitializeKeepsBothTextsAndReportsAMissingFile) {
    level_testing::useFixtureAssets();
    initialize();
    // The text is kept as the file has it, including the space after the colon that this search
    // relies on.
    EXPECT_NE(g_strLevelInfoString.find("\"gid\": 8"), std::string::npos);
    EXPECT_NE(g_strMapInfoString.find("\"board_data\""), std::string::npos);

    engine::testing::TempDir empty;
    engine::FileUtils::getInstance().setSearchPaths({empty.path()});
    LogCapture log;
    initialize();
    // A second initialize() that finds no files empties both texts instead of keeping the earlier
    // catalogue, and logs each missing file once.
    EXPECT_TRUE(g_strLevelInfoString.empty());
    EXPECT_TRUE(g_strMapInfoString.empty());
    EXPECT_EQ(log.count({"levels/ld.json"}), 1);
    EXPECT_EQ(log.count({"levels/md.json"}), 1);
}

TEST_F(JsonUtilTest, MapCountOfListedUnlistedAndMalformedLevels) {
    g_strLevelInfoString = R"([{"gid":1,"map_count":1},{"gid":2,"map_count":3},{"gid":3},)"
                           R"({"gid":4,"map_count":"2"},{"gid":"5","map_count":2}])";
    struct Case {
        int level;
        int expected;
    };
    // Level 3 has no count, level 4 has it as text, and level 5 is listed with a text gid, so no
    // group matches it. All give 0, as does the unlisted 99.
    const Case cases[] = {{1, 1}, {2, 3}, {3, 0}, {4, 0}, {5, 0}, {99, 0}};
    LogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(LevelsData::getInstance()->getMapCount(c.level), c.expected);
    }
    // Only the value of the wrong type is a fault; an absent key or an unlisted level is not
    // logged.
    EXPECT_EQ(log.count({"level 4", "\"map_count\""}), 1);
    // The text is replaced without initialize(), so the next call has to notice the change; a
    // stale lookup would still answer 1.
    g_strLevelInfoString = "[{";
    EXPECT_EQ(LevelsData::getInstance()->getMapCount(1), 0);
}

TEST_F(JsonUtilTest, TypedAccessorsFallBackToTheirDefaults) {
    rapidjson::Document doc;
    doc.Parse(
        R"({"i":7,"neg":-2,"big":4294967295,"huge":-9000000000,"d":2.5,"s":"text","n":null,"arr":[1]})");
    ASSERT_FALSE(doc.HasParseError());
    LogCapture log;
    // The second argument names the source and appears in the log lines, which the counts below
    // rely on.
    const CJsonVal val(doc, "level 9 board 1");
    struct IntCase {
        const char* key;
        int expected;
        int logs;
    };
    // 4294967295 is above the largest int, so it falls back like a wrong type and is logged. Null
    // and absent keys give the default without a line.
    const IntCase ints[] = {{"i", 7, 0},  {"neg", -2, 0}, {"big", -1, 1},  {"d", -1, 1},
                            {"s", -1, 1}, {"n", -1, 0},   {"none", -1, 0}, {"arr", -1, 1}};
    for (const IntCase& c : ints) {
        SCOPED_TRACE(c.key);
        log.clear();
        EXPECT_EQ(val.GetInt(c.key, -1), c.expected);
        EXPECT_EQ(val.GetInt2(c.key, -1), c.expected);
        // Both accessors ran, so a faulty key must have logged exactly two lines, one from each.
        EXPECT_EQ(log.count({"level 9 board 1", std::string("\"") + c.key + "\""}), 2 * c.logs);
    }
    struct FloatCase {
        const char* key;
        float expected;
    };
    // The float accessors take any JSON number, including integers outside the int range that the
    // integer accessors refuse.
    const FloatCase floats[] = {{"i", 7.0f},  {"big", 4294967295.0f}, {"huge", -9000000000.0f}, {"d", 2.5f},
                                {"s", -1.0f}, {"n", -1.0f},           {"none", -1.0f}};
    for (const FloatCase& c : floats) {
        SCOPED_TRACE(c.key);
        EXPECT_FLOAT_EQ(val.GetFloat(c.key, -1.0f), c.expected);
        EXPECT_FLOAT_EQ(val.GetFloat2(c.key, -1.0f), c.expected);
    }
    EXPECT_EQ(val.GetString("s", "def"), "text");
    // A number is not converted to text, so the default comes back.
    EXPECT_EQ(val.GetString2("i", "def"), "def");
    EXPECT_EQ(val.GetString("n", "def"), "def");
    EXPECT_EQ(val.GetString("none", "def"), "def");

    rapidjson::Value notObject(5);
    // A value that is no object acts as if every key were absent.
    EXPECT_EQ(CJsonVal(notObject).GetInt("i", 3), 3);
}

}  // namespace
