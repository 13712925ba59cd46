#include "LabCommon.h"

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <utility>

#include "engine/platform/FileUtils.h"
#include "game/catalogue/GameGlobals.h"
#include "game/level/JsonUtil.h"

int usageError(const std::string& message) {
    std::fprintf(stderr, "sugarlane-lab: %s\n", message.c_str());
    return kExitUsage;
}

std::optional<long long> parseInt(std::string_view text) {
    long long value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<double> parseSeconds(std::string_view text) {
    double value = 0.0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    if (ec != std::errc() || end != text.data() + text.size() || !(value > 0.0) || value > 1e6) return std::nullopt;
    return value;
}

bool loadLabCatalogue(const std::string& levelsDir, std::string& error) {
    engine::FileUtils& files = engine::FileUtils::getInstance();
    files.setDefaultSearchPaths(SUGARLANE_GENERATED_ASSETS, SUGARLANE_CONTENT_DIR, SUGARLANE_DATA_FROM_PROGRAM);
    if (levelsDir.empty()) {
        initialize();
        return true;
    }
    auto texts = readCatalogueFolder(levelsDir);
    if (!texts) {
        error = "cannot read ld.json and md.json in '" + levelsDir + "'";
        return false;
    }
    g_strLevelInfoString = std::move(texts->levelInfo);
    g_strMapInfoString = std::move(texts->mapInfo);
    return true;
}

std::optional<ChildWithPipe> forkWithPipe(const std::function<std::string()>& work) {
    int fds[2];
    if (::pipe(fds) != 0) return std::nullopt;
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return std::nullopt;
    }
    if (pid == 0) {
        ::close(fds[0]);
        // A parent gone before this line would never send the signal.
        if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent) ::_exit(1);
        const std::string bytes = work();
        std::size_t written = 0;
        while (written < bytes.size()) {
            const ssize_t n = ::write(fds[1], bytes.data() + written, bytes.size() - written);
            if (n <= 0) break;
            written += std::size_t(n);
        }
        ::_exit(written == bytes.size() ? 0 : 1);
    }
    ::close(fds[1]);
    return ChildWithPipe{pid, fds[0]};
}
