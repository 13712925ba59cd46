#pragma once
// The host side of the desktop program. There is no advertising here:
// nothing is ever ready and there is no banner; requests for adverts are
// logged. Level events are appended to events.jsonl beside the saved
// progress in use (a scratch store keeps its own), one JSON object per line. Rating opens the rating page with the
// desktop's opener; the exit question is a real two-button dialog ("Stay"
// when no window can show it), and leaving ends the frame loop so that
// shutdown saves the progress. Main thread only.

#include <string>
#include <vector>

#include "game/app/ZuBridge.h"

namespace sugarlane {

class DesktopBridge : public BridgeHost {
public:
    // `opener` is the program that opens `rateUrl` (found on PATH when it has
    // no slash); `eventsFile` the file level events are appended to, or empty
    // for events.jsonl in the folder of the settings store open at the time.
    DesktopBridge(std::string opener, std::string rateUrl, std::string eventsFile);
    // The desktop's own: xdg-open, the build's rating page, events.jsonl
    // beside the store in use.
    static DesktopBridge& instance();

    // Nothing is ready, unless fake adverts are on (developers only).
    std::optional<int> hasInterstitial() override { return m_fakeAds ? 1 : 0; }
    std::optional<int> hasRewardVideoAds() override { return m_fakeAds ? 1 : 0; }
    // Fake adverts: every advert is ready and a requested video is paid on
    // the next main-thread turn through the host's own callback
    // (ZuBridge::rewardedVideoOnRedward), as a watched one would be.
    void setFakeAds(bool fake) { m_fakeAds = fake; }
    std::optional<float> getBannerInScreenRate() override { return 0.f; }
    void showRewardVideoAds(int code) override;
    void delayShowInterstitial(float delaySeconds, int kind) override;
    // One line {"time":"<UTC ISO 8601>","level":N,"kind":K} in one append
    // write; a file that cannot be written is logged once and skipped.
    void sendLevelLog(int level, int kind) override;
    // Starts the opener on the rating page without a shell and without
    // waiting for it; an opener that cannot start is logged.
    void rateApp() override;
    // "Leave Sugar Lane?" with "Stay" and "Leave".
    void exitAlert() override;
    void showPopWindow() override {}

    // The line sendLevelLog writes for a time in seconds since 1970.
    static std::string eventLine(long long unixSeconds, int level, int kind);
    // Where the next level event goes.
    std::string eventsFile() const;

private:
    std::string m_opener;
    std::string m_rateUrl;
    std::string m_eventsFile;
    bool m_fakeAds = false;
};

// The exit question's answers, in the order of its buttons.
enum EXIT_ANSWER { EXIT_STAY = 0, EXIT_LEAVE = 1 };

}  // namespace sugarlane
