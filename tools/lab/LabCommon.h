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
