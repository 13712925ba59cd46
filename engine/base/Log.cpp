#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <set>
#include <vector>

namespace engine::log {
namespace {

// Lines may come from loader threads; one mutex keeps each line whole.
struct LogState {
    std::mutex mutex;
    std::function<void(const std::string&)> sink;
    std::set<std::string> seenOnce;
    bool toStderr = true;
};

LogState& state() {
    // Never destroyed: objects with static lifetime that were made before the
    // first line (the settings store, flushing as it closes) still log while
    // the program exits.
    static LogState* s = new LogState;
    return *s;
}

std::string formatLine(const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    const int needed = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (needed <= 0) return {};
    std::vector<char> buffer(static_cast<std::size_t>(needed) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    std::string line(buffer.data(), static_cast<std::size_t>(needed));
    // One fault, one line: a stray newline inside the message would split it.
    for (char& c : line) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    return line;
}

void emitError(const std::string& line) {
    LogState& s = state();
    std::function<void(const std::string&)> sink;
    {
        std::lock_guard lock(s.mutex);
        if (s.toStderr) {
            std::fprintf(stderr, "%s\n", line.c_str());
            std::fflush(stderr);
        }
        sink = s.sink;
    }
    // Called outside the lock so a sink may log without deadlocking.
    if (sink) sink(line);
}

}  // namespace

void error(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string line = formatLine(format, args);
    va_end(args);
    emitError(line);
}

void errorOnce(const std::string& key, const std::string& line) {
    LogState& s = state();
    {
        std::lock_guard lock(s.mutex);
        if (!s.seenOnce.insert(key).second) return;
    }
    std::string oneLine = line;
    for (char& c : oneLine) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    emitError(oneLine);
}

void info(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string line = formatLine(format, args);
    va_end(args);
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    std::fprintf(stdout, "%s\n", line.c_str());
    std::fflush(stdout);
}

void setSink(std::function<void(const std::string&)> sink) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.sink = std::move(sink);
}

void setStderrEnabled(bool enabled) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.toStderr = enabled;
}

void resetOnce() {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.seenOnce.clear();
}

}  // namespace engine::log
