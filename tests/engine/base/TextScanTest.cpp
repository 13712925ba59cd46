/*
 * Checks the two text helpers, trim and parseWhole, against tables of inputs. Parsing is strict:
 * outer spaces, a plus sign or leftover characters make the whole field fail.
 */
#include "engine/base/TextScan.h"

#include <gtest/gtest.h>

#include <string>

namespace engine::text {
namespace {

TEST(TextScan, TrimDropsOnlyOuterWhiteSpace) {
    struct Case {
        std::string in, out;
    } cases[] = {{"", ""}, {" \t\r\n", ""}, {"a", "a"}, {"  a b \r\n", "a b"}, {"\ta\t", "a"}};
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.in + "\"");
        EXPECT_EQ(trim(c.in), c.out);
    }
}

TEST(TextScan, ParseWholeWantsTheWholeFieldToBeOneNumber) {
    struct Case {
        std::string in;
        bool ok;
        // Compared only when ok is true; the last row fails because 99999999999 does not fit an
        // int.
        int value;
    } ints[] = {{"0", true, 0},    {"-42", true, -42}, {"17", true, 17},   {"", false, 0},
                {" 1", false, 0},  {"1 ", false, 0},   {"+1", false, 0},   {"1.5", false, 0},
                {"12x", false, 0}, {"x", false, 0},    {"99999999999", false, 0}};
    for (const Case& c : ints) {
        SCOPED_TRACE("\"" + c.in + "\"");
        // Starts at -1 so that a parsed 0 differs from an untouched output.
        int v = -1;
        EXPECT_EQ(parseWhole(c.in, v), c.ok);
        if (c.ok) {
            EXPECT_EQ(v, c.value);
        }
    }
    double d = 0.0;
    EXPECT_TRUE(parseWhole("2.5e3", d));
    EXPECT_EQ(d, 2500.0);
    // 2.5 alone would parse, but the leftover .1 fails the field.
    EXPECT_FALSE(parseWhole("2.5.1", d));
}

}  // namespace
}  // namespace engine::text
