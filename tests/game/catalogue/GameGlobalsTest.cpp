/*
 * Checks that the booster and tool price tables can be indexed directly by their id constants, and
 * that the globals holding the player's choices start out empty.
 */
#include "game/catalogue/GameGlobals.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct TableRow {
    int id;
    const char* name;
    int price;
};

TEST(GameGlobals, BoosterTableIsIndexedByItsIds) {
    const TableRow expected[] = {
        {BOOSTER_ADD3, "add3", 9},
        {BOOSTER_DOUBLE_SNOW, "double_snow", 9},
        {BOOSTER_DOUBLE_BOMB, "double_bomb", 9},
    };
    // The loop runs to BOOSTER_COUNT, so `expected` needs a row for each booster, in id order;
    // otherwise it would be read past its end.
    for (int i = 0; i < BOOSTER_COUNT; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(g_BoosterInfos[i].id, i);
        EXPECT_EQ(g_BoosterInfos[i].id, expected[i].id);
        EXPECT_STREQ(g_BoosterInfos[i].name, expected[i].name);
        EXPECT_EQ(g_BoosterInfos[i].price, expected[i].price);
    }
    EXPECT_EQ(BOOSTER_NONE, -1);
}

TEST(GameGlobals, ToolTableIsIndexedByToolType) {
    const TableRow expected[] = {
        {TOOL_BOMB, "Bomb", 29},
        {TOOL_CRANE, "Candy Crane", 16},
        {TOOL_HAMMER, "Magic Hammar", 8},
        {TOOL_SHUFFLE, "Shuffle", 12},
    };
    for (int i = 0; i < TOOL_COUNT; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(g_ToolInfos[i].id, i);
        EXPECT_EQ(g_ToolInfos[i].id, expected[i].id);
        EXPECT_STREQ(g_ToolInfos[i].name, expected[i].name);
        EXPECT_EQ(g_ToolInfos[i].price, expected[i].price);
    }
    // -1 lies outside the table's indexes, so "none" can't be mistaken for the tool at 0.
    EXPECT_EQ(TOOL_NONE, -1);
}

// Values no other code path writes before the progress is loaded.
TEST(GameGlobals, NothingIsChosenBeforeTheLevelStartDialog) {
    // Reads the globals as they stand, without resetting them, so a test that changes them must
    // restore them.
    for (int slot : g_curBoosterType) EXPECT_EQ(slot, BOOSTER_NONE);
    EXPECT_EQ(g_curToolType, TOOL_NONE);
    EXPECT_FALSE(g_DebugAll);
    EXPECT_FALSE(g_bTopLevelSuccess);
}

}  // namespace
