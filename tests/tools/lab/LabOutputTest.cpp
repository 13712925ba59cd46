// The lab's JSON writer: members in call order, escaping that JSON readers accept.

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>

#include "tools/lab/LabOutput.h"

// Compares the whole text, so member order, commas, nesting and the lack of spaces or quotes
// around numbers and booleans are checked at once.
TEST(LabJsonTest, WritesMembersInCallOrderWithPlainNumbers) {
    LabJson json;
    json.beginObject().field("level", 12).field("score", -40).field("ended", false).field("won", true);
    // Inside the array beginObject takes no name, since array elements have none; line by line the
    // ends must match the begins in reverse.
    json.beginArray("targets").beginObject().field("type", "O2.1").field("required", 0).endObject().endArray();
    json.beginObject("swap").field("col", 8).endObject().endObject();
    EXPECT_EQ(json.text(),
              R"({"level":12,"score":-40,"ended":false,"won":true,"targets":[{"type":"O2.1","required":0}],"swap":{"col":8}})");
}

TEST(LabJsonTest, EscapesQuotesBackslashesAndControlCharacters) {
    struct Case {
        std::string raw;
        const char* written;
    };
    // The NUL case passes its length, 9, because a plain literal would stop at the NUL and test
    // just "nul".
    const Case cases[] = {
        {"a\"b", R"("a\"b")"},
        {"back\\slash", R"("back\\slash")"},
        {"tab\tnew\nline\r", R"("tab\tnew\nline\r")"},
        {std::string("nul\0bell\a", 9), R"("nul\u0000bell\u0007")"},
        {"\x1f", R"("\u001F")"},
        {"N1/B1 caf\xc3\xa9", "\"N1/B1 caf\xc3\xa9\""},  // slash and UTF-8 pass as they are
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        LabJson json;
        json.beginObject().field("code", c.raw).endObject();
        const std::string text = json.text();
        EXPECT_EQ(text, std::string(R"({"code":)") + c.written + "}");
        // Where char is signed, the UTF-8 byte 0xc3 is negative; without the cast it would fail as
        // below 0x20.
        for (char ch : text) EXPECT_GE(static_cast<unsigned char>(ch), 0x20) << "a raw control character in the output";
        rapidjson::Document back;
        back.Parse(text.c_str(), text.size());
        ASSERT_FALSE(back.HasParseError());
        // Built with the length, so the decoded NUL does not cut the comparison short.
        EXPECT_EQ(std::string(back["code"].GetString(), back["code"].GetStringLength()), c.raw);
    }
}
