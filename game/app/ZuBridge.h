#pragma once
// The game's calls to the host side (advertising, analytics). This desktop
// build has no host side: every call goes to the installed BridgeHost, if
// any (the desktop program installs one that logs the calls, tests one that
// records them); without one the calls do nothing. The queries answer their
// defaults (no advert ready, no banner). Main thread only.

#include <functional>

class ZuBridge {
public:
    // What a host can receive; every member may be empty.
    struct BridgeHost {
        std::function<void(int level, int kind)> sendLevelLog;
        std::function<void(float delaySeconds, int kind)> delayShowInterstitial;
    };
    // Replaces the host (nullptr: none). The pointer is not owned and must
    // outlive its installation.
    static void setHost(const BridgeHost* host);

    // Analytics level event: kind 0 started, 1 won, 2 lost.
    static void sendUMEvent(int level, int kind);
    // Asks the host to show an interstitial after `delaySeconds`.
    static void delayShowInterstitialAd(float delaySeconds, int kind);
    // The banner's share of the screen height; 0 without a host (no banner).
    static float getBannerInScreenRate();
    static bool hasInterstitialAd();
    static bool hasRewardVideoAds();
};

class AdsControl {
public:
    static void delayFullAds(float delaySeconds, int kind) { ZuBridge::delayShowInterstitialAd(delaySeconds, kind); }
};
