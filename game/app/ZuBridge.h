#pragma once
// The game's calls to the host side (advertising, analytics, rating,
// cross-promotion, the exit question) and the host's two calls back.
//
// Game to host: each ZuBridge function asks the installed BridgeHost, on the
// main thread. No host, or a host that cannot answer a query (a missing
// method, a failed call), gives the default named on the function; a host
// boolean counts as true only when it is exactly 1.
//
// Host to game: rewardedVideoOnRedward and getTopLevel may be called on any
// host thread. A reward only queues its payout onto the main thread, where
// it reaches the dialog that asked for it if that dialog still lives.

#include <optional>

// What the host side offers: one member per host method. Every member has a
// do-nothing default; queries answer nullopt for "cannot answer".
class BridgeHost {
public:
    virtual ~BridgeHost() = default;

    // ---- advertising (the host's ads controller) ---------------------------
    // Host booleans as the host gives them (1 = true).
    virtual std::optional<int> hasInterstitial() { return std::nullopt; }
    virtual std::optional<int> hasRewardVideoAds() { return std::nullopt; }
    // The host shows a rewarded video and, when it was watched, later calls
    // ZuBridge::rewardedVideoOnRedward with the same code.
    virtual void showRewardVideoAds(int /*code*/) {}
    virtual void delayShowInterstitial(float /*delaySeconds*/, int /*kind*/) {}
    // The banner's share of the screen height.
    virtual std::optional<float> getBannerInScreenRate() { return std::nullopt; }

    // ---- analytics (the host's activity) ------------------------------------
    virtual void sendLevelLog(int /*level*/, int /*kind*/) {}

    // ---- cross-promotion controller ------------------------------------------
    virtual void rateApp() {}
    // Asks the player whether to leave the application and handles the answer.
    virtual void exitAlert() {}
    virtual void showPopWindow() {}
};

// Reward codes: the dialog that asks for a rewarded video and receives it.
enum REWARD_CODE {
    REWARD_COINS = 8001,        // coin shop: +10 coins
    REWARD_FIVE_MOVES = 8002,   // out of moves: +5 moves
    REWARD_DAILY_DOUBLE = 8003, // daily bonus: the gift twice
};

class ZuBridge {
public:
    // Replaces the host (nullptr: none). Not owned; it must outlive its
    // installation. Main thread.
    static void setHost(BridgeHost* host);
    static BridgeHost* getHost();

    // ---- game to host (main thread) -----------------------------------------
    // An interstitial can be shown at once; false by default.
    static bool hasInterstitialAd();
    // A rewarded video can be shown; false by default.
    static bool hasRewardVideoAds();
    static void showRewardVideoAds(int code);
    // The host shows an interstitial after `delaySeconds`; `kind` is passed on.
    static void delayShowInterstitialAd(float delaySeconds, int kind);
    // The banner's share of the screen height, 0..0.5 (the play screen puts
    // its buttons at this share of 640 units): 0 by default, and for an
    // answer that is not a finite number or is negative; at most 0.5, so the
    // buttons stay on the screen.
    static float getBannerInScreenRate();
    // Analytics level event: kind 0 started, 1 won, 2 lost.
    static void sendUMEvent(int level, int kind);
    static void rateApp();
    static void exitCP();
    static void showPopWindow();

    // ---- host to game (any thread) --------------------------------------------
    // Queues payReward(code) onto the main thread and returns at once.
    static void rewardedVideoOnRedward(int code);
    // The highest open level (a relaxed atomic read: the main thread writes it).
    static int getTopLevel();

    // ---- main thread ------------------------------------------------------------
    // Pays a watched video to the dialog that asked for it: 8001 the coin
    // shop, 8002 the out-of-moves dialog, 8003 the daily bonus. A code no
    // dialog knows, or a dialog that has closed, drops the payout.
    static void payReward(int code);
};

class AdsControl {
public:
    // Fire and forget: the host shows an interstitial after the delay.
    static void delayFullAds(float delaySeconds, int kind) { ZuBridge::delayShowInterstitialAd(delaySeconds, kind); }
};

// Relaxed atomic access to g_nAvailableLevelIndex, which a host thread reads
// through getTopLevel while the main thread writes it.
int loadAvailableLevelIndex();
void storeAvailableLevelIndex(int level);
