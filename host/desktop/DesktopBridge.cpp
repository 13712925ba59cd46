#include "DesktopBridge.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/MessageBox.h"
#include "engine/platform/SettingsStore.h"

extern char** environ;

#ifndef SUGARLANE_RATE_URL
#define SUGARLANE_RATE_URL ""
#endif

namespace sugarlane {
namespace {

std::string utcIso8601(long long unixSeconds) {
    const std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

// The opener exits on its own (it hands the page to the browser); a thread
// collects its status so it leaves no zombie, and the game never waits.
void reapWhenDone(pid_t child) {
    std::thread([child] {
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

}  // namespace

DesktopBridge::DesktopBridge(std::string opener, std::string rateUrl, std::string eventsFile)
    : m_opener(std::move(opener)), m_rateUrl(std::move(rateUrl)), m_eventsFile(std::move(eventsFile)) {}

DesktopBridge& DesktopBridge::instance() {
    // Found at each event: a run on a scratch store opens it after the bridge is made.
    static DesktopBridge bridge("xdg-open", SUGARLANE_RATE_URL, "");
    return bridge;
}

std::string DesktopBridge::eventsFile() const {
    if (!m_eventsFile.empty()) return m_eventsFile;
    const std::string& store = engine::SettingsStore::getInstance().getFilePath();
    if (store.empty()) return engine::FileUtils::getInstance().getWritablePath() + "events.jsonl";
    return (std::filesystem::path(store).parent_path() / "events.jsonl").string();
}

void DesktopBridge::showRewardVideoAds(int code) {
    if (m_fakeAds) {
        ZuBridge::rewardedVideoOnRedward(code);
        return;
    }
    engine::log::error("bridge: no rewarded video on the desktop (code %d)", code);
}

void DesktopBridge::delayShowInterstitial(float delaySeconds, int kind) {
    if (m_fakeAds) return;
    engine::log::error("bridge: no interstitial on the desktop (in %.2f s, kind %d)", double(delaySeconds), kind);
}

std::string DesktopBridge::eventLine(long long unixSeconds, int level, int kind) {
    rapidjson::StringBuffer text;
    rapidjson::Writer<rapidjson::StringBuffer> json(text);
    json.StartObject();
    json.Key("time");
    json.String(utcIso8601(unixSeconds).c_str());
    json.Key("level");
    json.Int(level);
    json.Key("kind");
    json.Int(kind);
    json.EndObject();
    return std::string(text.GetString(), text.GetSize()) + "\n";
}

void DesktopBridge::sendLevelLog(int level, int kind) {
    // One write of the whole line on an append descriptor: two programs
    // logging at once never interleave inside a line.
    const std::string line = eventLine(engine::WallClock::now(), level, kind);
    const std::string file = eventsFile();
    const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    bool written = false;
    if (fd >= 0) {
        written = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
        ::close(fd);
    }
    if (!written) {
        engine::log::errorOnce("events.jsonl", "bridge: cannot append level events to \"" + file +
                                                   "\" (" + std::strerror(errno) + "); events are not kept");
    }
}

void DesktopBridge::rateApp() {
    // The page is given as one argument to the opener, never through a shell;
    // a page that could read as an option is refused.
    if (m_rateUrl.empty() || m_rateUrl.front() == '-') {
        engine::log::errorOnce("rate-url", "bridge: this build names no rating page");
        return;
    }
    std::vector<char*> argv{m_opener.data(), m_rateUrl.data(), nullptr};
    pid_t child = 0;
    const int failed = posix_spawnp(&child, m_opener.c_str(), nullptr, nullptr, argv.data(), environ);
    if (failed != 0) {
        engine::log::error("bridge: cannot start \"%s\" to open the rating page (%s)", m_opener.c_str(),
                           std::strerror(failed));
        return;
    }
    reapWhenDone(child);
}

void DesktopBridge::exitAlert() {
    const int answer = engine::MessageBox::ask("Leave Sugar Lane?", "Sugar Lane", {"Stay", "Leave"}, EXIT_STAY);
    engine::log::info("bridge: \"Leave Sugar Lane?\" answered %s", answer == EXIT_LEAVE ? "Leave" : "Stay");
    if (answer == EXIT_LEAVE) engine::Director::getInstance()->end();
}

}  // namespace sugarlane
