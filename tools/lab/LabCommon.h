#pragma once
// What every lab command shares: its exit status for bad input, the reading of
// numbers on its command line, and the level catalogue it plays from.

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

// Exit status of a bad argument, an unknown level or a catalogue that cannot be read.
inline constexpr int kExitUsage = 2;

// Prints "sugarlane-lab: MESSAGE" on stderr and returns kExitUsage.
int usageError(const std::string& message);

// The whole of TEXT as a decimal integer; nothing when any character is left over.
std::optional<long long> parseInt(std::string_view text);

// The whole of TEXT as a number of seconds above 0 and at most a million
// ("2", "0.5"); nothing otherwise.
std::optional<double> parseSeconds(std::string_view text);

// ------------------------------------------------------------ command lines

// The K-th of M slices of the catalogue's levels (`--shard K/M`, `--part K/M`).
struct Slice {
    int index = 1;  // K, from 1
    int count = 1;  // M
};

// The largest --seed: seeds are written to report files as JSON numbers,
// which hold every integer up to 2^52 exactly.
inline constexpr long long kMaxSeed = 1LL << 52;

// Reads a lab command's arguments one at a time, so that every command words
// the same mistake the same way: "--levels needs a value", "--seed needs an
// integer from 0 to 4503599627370496, not 'x'", "unknown option '--x' for
// rate". A reader that finds a mistake sets `error` (one line, without the
// program's name) and returns nothing, which the command hands back as its
// own nullopt.
class LabArguments {
public:
    // Reads argv[first] on; `command` names the command in messages.
    LabArguments(int argc, char** argv, int first, std::string command, std::string& error);

    // Moves to the next argument; false after the last.
    bool next();
    // The argument moved to.
    std::string_view arg() const { return m_argv[m_at]; }
    // True when it is not an option (it does not start with '-').
    bool isOperand() const { return !arg().starts_with("-"); }

    // The value after the option moved to (the reader moves past it).
    std::optional<std::string_view> value();
    // The value as a whole number from `low` to `high`: "OPTION needs WHAT, not 'V'".
    std::optional<long long> integer(const char* what, long long low, long long high);
    // A count from `low` to `high` (--runs, --jobs, --tries ...).
    std::optional<int> count(int low, int high);
    // A --seed, from 0 to kMaxSeed.
    std::optional<long long> seed();
    // Seconds above 0, at most a million ("600", "0.5").
    std::optional<double> seconds();
    // "K/M" with 1 <= K <= M <= 100000.
    std::optional<Slice> slice();
    // The operand moved to as a LEVEL number from 1.
    std::optional<int> level();

    // "unknown option 'X' for COMMAND" ("unexpected argument 'X' ..." for an operand).
    std::nullopt_t unknown();
    // Any other mistake, worded by the command.
    std::nullopt_t fail(std::string message);
    // Where a command's own readers of a value (a cell, a swap) word theirs.
    std::string& error() { return m_error; }

private:
    std::nullopt_t badValue(std::string_view value, const std::string& what);

    int m_argc;
    char** m_argv;
    int m_at;
    std::string m_command;
    std::string& m_error;
};

// Sets the asset search paths and fills the kept catalogue texts from
// DIR/ld.json and DIR/md.json, or from the shipped levels when DIR is empty.
// False, with the reason in `error`, when DIR lacks either file.
bool loadLabCatalogue(const std::string& levelsDir, std::string& error);

// A child process with a pipe back to the parent: `work` runs in the child,
// whose returned bytes go down the pipe; the child exits 0 once they are all
// written. The parent reads `fd` to its end, closes it and waits for `pid`.
// The child is killed when the parent dies, so stopping a process stops the
// children it started (and theirs) too.
struct ChildWithPipe {
    pid_t pid;
    int fd;
};
std::optional<ChildWithPipe> forkWithPipe(const std::function<std::string()>& work);
