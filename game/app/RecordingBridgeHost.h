#pragma once
// A host side that records every call the game makes, in order and in the
// bridge's own names ("sendUMEvent" with level and kind), and answers the
// queries with values set beforehand (unset: cannot answer). The lab shows
// the record; tests read it. Main thread only.

#include <optional>
#include <string>
#include <vector>

#include "game/app/ZuBridge.h"

struct BridgeCall {
    std::string call;          // the ZuBridge function, e.g. "sendUMEvent"
    std::vector<double> args;  // its arguments in order
    bool operator==(const BridgeCall&) const = default;
};

class RecordingBridgeHost : public BridgeHost {
public:
    std::optional<int> interstitialReady;
    std::optional<int> rewardVideoReady;
    std::optional<float> bannerShare;

    std::optional<int> hasInterstitial() override;
    std::optional<int> hasRewardVideoAds() override;
    void showRewardVideoAds(int code) override;
    void delayShowInterstitial(float delaySeconds, int kind) override;
    std::optional<float> getBannerInScreenRate() override;
    void sendLevelLog(int level, int kind) override;
    void rateApp() override;
    void exitAlert() override;
    void showPopWindow() override;

    const std::vector<BridgeCall>& calls() const { return m_calls; }
    // The calls recorded since the last take, which forgets them.
    std::vector<BridgeCall> takeCalls();
    void clear() { m_calls.clear(); }

private:
    void record(const char* call, std::vector<double> args = {});

    std::vector<BridgeCall> m_calls;
};
