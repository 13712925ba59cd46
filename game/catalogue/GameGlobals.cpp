/*
 * Defines the shared game state and its starting values. Every initialiser is a constant, so the
 * values are in place before any constructor of a global object runs.
 */
#include "game/catalogue/GameGlobals.h"

int g_nLevelIndex = 1;
int g_nAvailableLevelIndex = 1;
int g_nCoin = 0;
int g_nStarCount = 0;
int g_nStarTargetCount = 150;
int g_nDailyRewardIndex = 0;
// The empty braces set every entry to zero, the unused entry 0 included.
int g_nLevelStars[LEVEL_ARRAY_SIZE] = {};
int g_nHighScore[LEVEL_ARRAY_SIZE] = {};

BoosterInfo g_BoosterInfos[BOOSTER_COUNT] = {
    {BOOSTER_ADD3, "add3", 9, 0},
    {BOOSTER_DOUBLE_SNOW, "double_snow", 9, 0},
    {BOOSTER_DOUBLE_BOMB, "double_bomb", 9, 0},
};

// "Magic Hammar" is the name the player sees; keep its spelling.
ToolInfo g_ToolInfos[TOOL_COUNT] = {
    {TOOL_BOMB, "Bomb", 29, 0},
    {TOOL_CRANE, "Candy Crane", 16, 0},
    {TOOL_HAMMER, "Magic Hammar", 8, 0},
    {TOOL_SHUFFLE, "Shuffle", 12, 0},
};

// Zero would mean BOOSTER_ADD3, so empty slots need the explicit -1.
int g_curBoosterType[3] = {BOOSTER_NONE, BOOSTER_NONE, BOOSTER_NONE};
TOOL_TYPE g_curToolType = TOOL_NONE;

int g_nScore = 0;
int g_nStar = 0;
bool g_GamePause = false;
bool g_GameOver = false;
bool g_bInit = false;
bool g_bTopLevelSuccess = false;

GameApp* g_App = nullptr;

int SCREEN_WIDTH = 0;
int SCREEN_HEIGHT = 0;
int g_ScreenOrientation = 0;

bool g_DebugAll = false;
