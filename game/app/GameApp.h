#pragma once
// The application object: start-up, background and foreground, window size
// changes, and every write of saved progress.
//
// Saved progress lives in engine::SettingsStore (loaded in one query when the
// store opens). The shared variables of GameGlobals.h are the truth while the
// game runs; each operation below updates its variable and writes and flushes
// its key at once. Everything runs on the main thread.

#include <functional>
#include <map>
#include <string>

#include "engine/platform/Application.h"
#include "game/app/GameSound.h"
#include "game/catalogue/GameGlobals.h"

namespace engine {
class Node;
class SimpleAudioEngine;
}

class GameApp : public engine::Application {
public:
    // Lays out a running screen again after a window size change; gets the
    // scene's child that carries the scene's tag.
    using ScreenRelayout = std::function<void(engine::Node* screen)>;

    // How the desktop program starts the game. A level of 0 opens the saved
    // open level; `start` names the first screen (the loading screen opens
    // the map after its second; the splash, as a player's launch does, leads
    // to the start menu); catalogue texts, when given, replace the shipped catalogue
    // files (a level designer's own levels).
    struct LaunchOptions {
        int level = 0;
        enum class Start { Play, Map, Loading, Splash, Menu };
        Start start = Start::Play;
        std::string levelInfoText;  // ld.json
        std::string mapInfoText;    // md.json
    };

    GameApp();
    explicit GameApp(LaunchOptions options);
    // Writes the same keys as saveSetting (with the current time) and flushes.
    ~GameApp() override;

    // ---- engine notifications ----------------------------------------------

    // View, design resolution, frame interval, saved progress, level catalogue,
    // random seed, audio, first scene: the one `start` names; for the play
    // screen of a level the catalogue lacks, a plain scene (logged). Returns true.
    bool applicationDidFinishLaunching() override;
    // Stops the frame loop, pauses the music and saves the progress (a program
    // killed in the background keeps its switches).
    void applicationDidEnterBackground() override;
    // Restarts the frame loop; resumes the music when the music switch is on.
    void applicationWillEnterForeground() override;
    // New frame size in pixels: design resolution and orientation follow, and
    // the running screen lays itself out again. Sizes below 1 are ignored.
    void applicationScreenSizeChanged(int newWidth, int newHeight) override;

    // Fits the design resolution to a frame of `frameWidth` by `frameHeight`
    // pixels: 1024 by 576 when wider than tall, else 576 by 1024, keeping the
    // design height. Sets SCREEN_WIDTH, SCREEN_HEIGHT and g_ScreenOrientation.
    static void fitDesignResolution(int frameWidth, int frameHeight);

    // Registers how the screen of scenes tagged `sceneTag` lays itself out again.
    void setScreenRelayout(int sceneTag, ScreenRelayout relayout);

    // ---- saved progress ------------------------------------------------------

    // Reads every saved key (defaults for missing ones) into the shared state.
    void loadSetting();
    // Writes switches, open level, counters, coins and the current time; flushes.
    void saveSetting();
    // Records a won level (1..LEVEL_COUNT; others are ignored with a log line):
    // best score and stars are kept, winning the highest open level opens the
    // next one (never past LEVEL_COUNT).
    void passLevel(int level, int score, int stars);
    // Add a signed amount to an owned count and save it. Unknown ids are
    // ignored with a log line. Counts saturate at the int range.
    void changeBooster(int booster, int delta);
    void changeTool(int tool, int delta);
    // Never below 0: callers still check the balance before spending.
    void changeGold(int delta);

    // ---- daily bonus clock (seconds since 1970) ----------------------------

    // Local midnight of the last collection; never collected = yesterday's midnight.
    int getLastDailyRewardTime();
    // Stores today's local midnight.
    void setLastDailyRewardTime();
    void clearSequenceDay();
    // 0, 1, ..., 15, then back to 0.
    void increaseSequenceDay();
    int getSequenceDay();

    // ---- rating reminder -----------------------------------------------------

    // Whole days since setRateAbsDays; 7 when it never ran (or the stored
    // value is damaged).
    int getLastRateAbsDays();
    void setRateAbsDays();
    bool isRateClickOk();
    void clickRateOk();

    // ---- switches --------------------------------------------------------------

    bool isBGMEnable() const { return m_bBGMEnable; }
    bool isEffEnable() const { return m_bEffEnable; }

    // ---- audio -------------------------------------------------------------
    // Every call reaches engine::SimpleAudioEngine, whose backend plays or
    // records it; before soundInit (a GameApp that was never launched and
    // never asked for sound) they all do nothing. Main thread only.

    // Takes the engine's audio player, preloads the play, menu and
    // stage-clear music, stops any music, sets the music volume to 0.5 and
    // the effects volume to 1.0; no music is current afterwards.
    void soundInit();
    // Plays track `id` with the music switch on, unless it is the current
    // music already (asking again never restarts it). An id with no track
    // (5, or outside 0..6) is ignored with one log line; the music stays.
    void playBGM(_BGM_ID id, bool loop);
    // Stops the music; no track is current afterwards.
    void stopBGM();
    // Switching the music off stops it; switching it on plays nothing until a
    // track is asked for.
    void setBGMEnable(bool on);
    void setEffEnable(bool on);
    // Plays effect `id` once with the effects switch on. `time` is the
    // caller's clock in seconds: above 0, an effect asked for again within
    // its 0.2 s interval of the last play is skipped (single-precision, so
    // 10.2 after 10.0 is skipped); 0 or below always plays. Ids outside
    // 0..45 are ignored with one log line.
    void playEff(_EFFECT_ID id, float time);
    // Forgets when each effect last played (a level is loaded).
    void initSoundPlayTimes();
    // The track now playing, -1 for none.
    int getCurrentBGM() const { return m_nCurrentBGM; }

private:
    void writeProgressKeys();
    void relayoutRunningScreen();

    LaunchOptions m_launch;
    bool m_bBGMEnable = true;
    bool m_bEffEnable = true;
    int m_nCurrentBGM = -1;  // music now playing, -1 for none
    engine::SimpleAudioEngine* m_pAudio = nullptr;  // taken by soundInit
    // Throttle: the time of each effect's last play and its least interval.
    float prevSoundTime[EFFECT_COUNT] = {};
    float dtSoundDelayTime[EFFECT_COUNT] = {};
    std::map<int, ScreenRelayout> m_screenRelayouts;
};
