#pragma once
// Fault log: one line on stderr per fault. `logOnce` keeps a missing asset
// from flooding the log. Tests can capture the lines.

#include <functional>
#include <string>

namespace engine::log {

// printf-style; appends the newline.
void error(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Logs `line` only the first time this exact key is seen in the process.
void errorOnce(const std::string& key, const std::string& line);
// Informational line on stdout (the game's "Current Tag = %d").
void info(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Test hook: every error line also goes to this sink (null = none).
void setSink(std::function<void(const std::string&)> sink);
// false: error lines go only to the sink (none = dropped), not to stderr.
// Fuzz targets turn stderr off: a line per malformed token would cost more
// than the parsing it reports on.
void setStderrEnabled(bool enabled);
// Forgets the keys seen by errorOnce (tests).
void resetOnce();

}  // namespace engine::log
