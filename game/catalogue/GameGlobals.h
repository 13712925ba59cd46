#pragma once
// Process-wide game state shared by every screen, the booster and tool
// tables, the screen geometry and the board's timing constants.
//
// Everything here lives on the main thread and is never locked. Progress
// values start at their static initial values and are replaced by the saved
// ones when GameApp loads the settings; writes that must be saved go through
// GameApp (changeGold, changeBooster, changeTool, passLevel).

class GameApp;

// ---------------------------------------------------------------------------
// Level numbering
// ---------------------------------------------------------------------------

// Levels are numbered 1..LEVEL_COUNT; per-level arrays keep an unused entry 0.
constexpr int LEVEL_COUNT = 2100;
constexpr int LEVEL_ARRAY_SIZE = LEVEL_COUNT + 1;

// ---------------------------------------------------------------------------
// Progress (loaded and saved by GameApp)
// ---------------------------------------------------------------------------

extern int g_nLevelIndex;           // level selected or in play, 1-based
extern int g_nAvailableLevelIndex;  // highest unlocked level, 1..LEVEL_COUNT; a host thread reads it: write through storeAvailableLevelIndex (ZuBridge.h)
extern int g_nCoin;                 // coins owned
extern int g_nStarCount;            // kept in the saved progress only
extern int g_nStarTargetCount;      // kept in the saved progress only
extern int g_nDailyRewardIndex;     // day counter recomputed at load
extern int g_nLevelStars[LEVEL_ARRAY_SIZE];  // best stars 0..3, indexed by level
extern int g_nHighScore[LEVEL_ARRAY_SIZE];   // best score, indexed by level

// ---------------------------------------------------------------------------
// Boosters and tools
// ---------------------------------------------------------------------------

// Boosters are chosen on the level start dialog and applied once at level start.
enum BOOSTER_TYPE : int {
    BOOSTER_NONE = -1,
    BOOSTER_ADD3 = 0,
    BOOSTER_DOUBLE_SNOW = 1,
    BOOSTER_DOUBLE_BOMB = 2,
};
constexpr int BOOSTER_COUNT = 3;

// Tools are armed during play and then aimed at a cell.
enum TOOL_TYPE : int {
    TOOL_NONE = -1,
    TOOL_BOMB = 0,
    TOOL_CRANE = 1,
    TOOL_HAMMER = 2,
    TOOL_SHUFFLE = 3,
};
constexpr int TOOL_COUNT = 4;

// `id` equals the row's position; `name` is static text (for boosters also the
// icon's picture name); `price` is in coins per piece; `count` is the number
// owned, changed only through GameApp::changeBooster / changeTool.
struct BoosterInfo {
    int id;
    const char* name;
    int price;
    int count;
};
struct ToolInfo {
    int id;
    const char* name;
    int price;
    int count;
};

extern BoosterInfo g_BoosterInfos[BOOSTER_COUNT];
extern ToolInfo g_ToolInfos[TOOL_COUNT];

// Boosters picked for the level about to start (BOOSTER_NONE = slot empty).
extern int g_curBoosterType[3];
// Tool armed and waiting for a target cell, or TOOL_NONE.
extern TOOL_TYPE g_curToolType;

// ---------------------------------------------------------------------------
// Level in play
// ---------------------------------------------------------------------------

extern int g_nScore;               // score of the level in play
extern int g_nStar;                // stars earned by the level just won, 0..3
extern bool g_GamePause;           // the play screen is paused
extern bool g_GameOver;            // the level has ended; the board ignores input
extern bool g_bInit;               // a board is being built from its level record
extern bool g_bTopLevelSuccess;    // the level just won was the highest open one

// ---------------------------------------------------------------------------
// Application and screen
// ---------------------------------------------------------------------------

// The one application object; set when the engine starts the game, not owned here.
extern GameApp* g_App;

// Design size of the landscape layout; portrait swaps them (576 by 1024).
constexpr int VIRT_WIDTH = 1024;
constexpr int VIRT_HEIGHT = 576;

// Visible design area in force (design units), set at start-up and on every
// window size change.
extern int SCREEN_WIDTH;
extern int SCREEN_HEIGHT;
// 0 = landscape (wider than tall), 1 = portrait (at least as tall as wide).
extern int g_ScreenOrientation;

// Debug switch, off in the shipped build: start-up then opens every level and
// selects level 1505.
extern bool g_DebugAll;

// ---------------------------------------------------------------------------
// Board timing (seconds)
// ---------------------------------------------------------------------------

constexpr float EFFECT_TIME_ATTACKTOWITCH = 0.2f;
constexpr float DELAY_TIME_AFTER_DELETEEQUALS = 0.005f;
constexpr float DELAY_TIME_AFTER_FILLBOARD = 0.05f;
constexpr float EFFECT_TIME_FALL_ONEBLOCK = 0.06f;          // per cell fallen
constexpr float EFFECT_TIME_SNOWBLOCK_GO_ONEBLOCK = 0.1f;   // per cell travelled
constexpr float EFFECT_TIME_CHOCO_MAKE = 0.5f;
constexpr float DELAY_TIME_AFTER_CHOCO_MAKE = 0.25f;
constexpr float EFFECT_TIME_CROW = 0.25f;
constexpr float DELAY_TIME_AFTER_CROW = 0.1f;
constexpr float EFFECT_TIME_PINATA_SHOOT = 0.75f;
constexpr float DELAY_TIME_AFTER_PINATA_SHOOT = 0.25f;
constexpr float EFFECT_TIME_RAINBOW_FLY = 0.2f;
constexpr float DELAY_TIME_BEFORE_CONVEYOR = 0.1f;
constexpr float EFFECT_TIME_CONVEYOR = 0.25f;
constexpr float DELAY_TIME_AFTER_CONVEYOR = 0.05f;
constexpr float DELAY_TIME_BEFORE_SUBBOARDWORK = 0.1f;
constexpr float EFFECT_TIME_SUBBOARD_MOVING = 0.25f;
constexpr float EFFECT_TIME_SUBBOARD_ROTATING = 0.25f;
constexpr float DELAY_TIME_AFTER_SUBBOARDWORK = 0.35f;
constexpr float DELAY_TIME_YARN_DESTROY = 0.075f;
constexpr float DELAY_TIME_CANDLE_DESTROY = 0.25f;

// A piece settling in its cell squashes (1.1 by 0.9) and springs back; when
// false it only eases back to scale 1.
constexpr bool BOOL_USE_BOUNCE = true;
