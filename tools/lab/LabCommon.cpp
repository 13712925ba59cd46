/*
 * Shared groundwork for the lab commands: strict number parsing, a cursor over argv, loading of
 * the level texts and a fork whose result comes back through a pipe. A command steps the cursor
 * with next(), then calls the typed reader that fits the option. Those readers fetch the text
 * through value(), parse it and check its range. Mistakes meet in fail(), which stores the message
 * in the caller's string and yields an empty optional, so nothing here prints them except
 * usageError().
 */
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
    // from_chars takes a leading '-' but no '+' or blank, and reports overflow through ec. The end
    // test turns down "12x", which would otherwise read as 12.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<double> parseSeconds(std::string_view text) {
    double value = 0.0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    // Fixed format leaves the exponent of "1e3" unread, so the end test refuses it. from_chars
    // also accepts "nan" and "inf": the negated comparison catches the first, the upper bound the
    // second.
    if (ec != std::errc() || end != text.data() + text.size() || !(value > 0.0) || value > 1e6) return std::nullopt;
    return value;
}

// ------------------------------------------------------------ command lines

LabArguments::LabArguments(int argc, char** argv, int first, std::string command, std::string& error)
    : m_argc(argc), m_argv(argv), m_at(first - 1), m_command(std::move(command)), m_error(error) {}

bool LabArguments::next() {
    // On failure the position stays on the last argument, so arg() still names it.
    if (m_at + 1 >= m_argc) return false;
    ++m_at;
    return true;
}

std::optional<std::string_view> LabArguments::value() {
    const std::string_view option = arg();
    if (!next()) return fail(std::string(option) + " needs a value");
    return arg();
}

std::nullopt_t LabArguments::badValue(std::string_view value, const std::string& what) {
    // Valid only after value() has moved on: the option then sits one place before the text it was
    // given.
    return fail(std::string(m_argv[m_at - 1]) + " needs " + what + ", not '" + std::string(value) + "'");
}

std::optional<long long> LabArguments::integer(const char* what, long long low, long long high) {
    auto text = value();
    if (!text) return std::nullopt;
    auto n = parseInt(*text);
    if (!n || *n < low || *n > high) return badValue(*text, what);
    return n;
}

std::optional<int> LabArguments::count(int low, int high) {
    const std::string what = "a count from " + std::to_string(low) + " to " + std::to_string(high);
    auto n = integer(what.c_str(), low, high);
    if (!n) return std::nullopt;
    // The cast cannot lose anything, as both bounds are ints.
    return int(*n);
}

std::optional<long long> LabArguments::seed() {
    static const std::string what = "an integer from 0 to " + std::to_string(kMaxSeed);
    return integer(what.c_str(), 0, kMaxSeed);
}

std::optional<double> LabArguments::seconds() {
    auto text = value();
    if (!text) return std::nullopt;
    auto s = parseSeconds(*text);
    if (!s) return badValue(*text, "seconds above 0, at most 1000000");
    return s;
}

std::optional<Slice> LabArguments::slice() {
    auto text = value();
    if (!text) return std::nullopt;
    const auto slash = text->find('/');
    auto k = slash == std::string_view::npos ? std::nullopt : parseInt(text->substr(0, slash));
    auto m = slash == std::string_view::npos ? std::nullopt : parseInt(text->substr(slash + 1));
    // With "3/8", k is 3 and m is 8. "3/" and "1/2/3" fail in parseInt, and M needs no lower check
    // because 1 <= K <= M implies it.
    if (!k || !m || *m > 100000 || *k < 1 || *k > *m) return badValue(*text, "K/M with 1 <= K <= M");
    return Slice{int(*k), int(*m)};
}

std::optional<int> LabArguments::level() {
    // Reads the current argument itself, without value(), because an operand has no option before
    // it.
    auto n = parseInt(arg());
    if (!n || *n < 1 || *n > 100000) return fail("LEVEL must be a level number from 1, not '" + std::string(arg()) + "'");
    return int(*n);
}

std::nullopt_t LabArguments::unknown() {
    return fail(std::string(isOperand() ? "unexpected argument '" : "unknown option '") + std::string(arg()) + "' for " + m_command);
}

std::nullopt_t LabArguments::fail(std::string message) {
    m_error = std::move(message);
    return std::nullopt;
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
    // Reached only when the folder was read, so a failure leaves both globals as they were.
    g_strLevelInfoString = std::move(texts->levelInfo);
    g_strMapInfoString = std::move(texts->mapInfo);
    return true;
}

std::optional<ChildWithPipe> forkWithPipe(const std::function<std::string()>& work) {
    int fds[2];
    if (::pipe(fds) != 0) return std::nullopt;
    // Text still buffered at the fork would exist in both processes and could be printed twice.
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
        // A write may take only part of the bytes, and blocks while the pipe is full, so the
        // parent must drain the pipe before it waits for the child.
        while (written < bytes.size()) {
            const ssize_t n = ::write(fds[1], bytes.data() + written, bytes.size() - written);
            if (n <= 0) break;
            written += std::size_t(n);
        }
        ::_exit(written == bytes.size() ? 0 : 1);
    }
    ::close(fds[1]);
    // With the parent's write end closed, reading fd can reach its end once the child is gone.
    return ChildWithPipe{pid, fds[0]};
}
