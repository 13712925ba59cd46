#pragma once
// The game's music tracks and sound effects: their ids and asset paths. The
// files are made by tools/soundgen; GameApp plays them (GameApp.h, audio).

// Music tracks. 5 is not a track.
enum _BGM_ID {
    BGM_MENU = 0,            // start menu and level map, looped
    BGM_PENGUIN = 1,         // play screen, looped
    BGM_SUNDAE = 2,
    BGM_FISHING = 3,
    BGM_BOSS = 4,
    BGM_LEVEL_COMPLETE = 6,  // level complete dialog, once
};

// Sound effects; each plays sounds/<stem>.mp3 and is named EFF_ + the stem in
// upper case.
enum _EFFECT_ID {
    EFF_ADD_TARGET = 0,
    EFF_BLAST = 1,
    EFF_BLAST_COL = 2,
    EFF_BLOCK_SELECT = 3,
    EFF_BN_PRESSED = 4,
    EFF_BOMB_EXPLOSION = 5,
    EFF_BOMB_FRUIT = 6,
    EFF_BOOSTER_GAIN = 7,
    EFF_BOOSTER_UNLOCKED = 8,
    EFF_BOSS_DIE = 9,
    EFF_BOX_BREAK = 10,
    EFF_CAKE_DOWN = 11,
    EFF_CHANGE_COLOR = 12,
    EFF_COIN_ADDED = 13,
    EFF_COLOR_WIPE = 14,
    EFF_DROP = 15,
    EFF_HAMMER = 16,
    EFF_ICE_BREAK = 17,
    EFF_CANDIES_COMBINE = 18,
    EFF_LEVEL_LOSE = 19,
    EFF_MAKE_TROUBLE_1 = 20,
    EFF_PAY_COIN = 21,
    EFF_PLASMA_CANNON_FIRE = 22,
    EFF_PRAISE_0 = 23,
    EFF_PRAISE_1 = 24,
    EFF_PRAISE_2 = 25,
    EFF_PRAISE_3 = 26,
    EFF_PRETTY = 27,
    EFF_ROCK = 28,
    EFF_SAVE_GAME = 29,
    EFF_SEED_GROW = 30,
    EFF_SHAKE = 31,
    EFF_SLOT_UNLOCK = 32,
    EFF_SNAIL_MOVE = 33,
    EFF_SND_21 = 34,
    EFF_SPAWN = 35,
    EFF_SPIN_OUT = 36,
    EFF_SPIN_WIN = 37,
    EFF_STAR_ACHIVED = 38,
    EFF_STAR_AWARD = 39,
    EFF_TARGET_ACHIEVED_1 = 40,
    EFF_TARGET_BOARD = 41,
    EFF_TARGET_BOARD_GONE = 42,
    EFF_UNLOCK = 43,
    EFF_WEAPON_FLY = 44,
    EFF_WEAPON_WOOD_HIT = 45,
};

constexpr int EFFECT_COUNT = 46;
constexpr int BGM_TABLE_SIZE = 7;  // ids 0..6, with 5 empty

// One asset path per _EFFECT_ID.
extern const char* const gstrEffectSound[EFFECT_COUNT];

// The file of music track `id`; null for 5 and for ids outside 0..6.
const char* bgmFile(int id);
// The file preloaded as music at start-up and never played.
inline constexpr const char* STAGE_CLEAR_MUSIC = "music/SOUND_STAGE_CLEAR.mp3";
