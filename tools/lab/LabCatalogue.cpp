// The catalogue command: the bots' per-level entry points over every level,
// a level per child process, J children at a time; the report is then made
// from the level lines alone, so shards merged give the same files.

#include "LabCatalogue.h"

#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <rapidjson/document.h>

#include "CataloguePlan.h"
#include "CatalogueReport.h"
#include "LabBots.h"
#include "LabCommon.h"
#include "LabOutput.h"
#include "engine/platform/FileUtils.h"
#include "game/level/JsonUtil.h"

namespace {

namespace fs = std::filesystem;

// Exit status of a run or merge whose report was written although at least one level has an error
// in place of its results; mistakes in arguments or files leave through usageError instead.
constexpr int kExitLevelsNotPlayed = 1;
constexpr const char* kLevelsFile = "levels.jsonl";
constexpr const char* kProofsFile = "proofs.jsonl";
constexpr const char* kSummaryFile = "summary.md";
constexpr const char* kShardFile = "shard.json";

using Shard = Slice;

// Settings of both forms of the command. A merge fills in the output folder and the shard folders
// alone; runs, seed, solve and tries then come from the shards' manifests. A zero in `runs` means
// that --runs was not given, which works because the option itself accepts nothing below 1.
struct CatalogueOptions {
    bool merge = false;
    int runs = 0;
    long long seed = 1;
    int jobs = 0;  // 0: every core this process may use
    std::optional<Shard> shard;
    bool solve = false;
    int tries = 1;  // seeds the solver tries per level
    std::optional<double> levelTimeout;  // seconds a level's process may take; none: no limit
    std::string levelsDir;
    std::string out;
    std::vector<std::string> shardDirs;  // merge
};

// Reads one option of `catalogue` into `options`; false, with `error` set, on a mistake.
bool readCatalogueOption(LabArguments& args, CatalogueOptions& options) {
    // Stores a value that was read, whatever its type, or reports failure and leaves the field at
    // its default. The field may itself be an optional, as with the shard and the time limit, so
    // one helper serves all the options that take a value.
    auto set = [](auto& field, auto read) {
        if (!read) return false;
        field = *read;
        return true;
    };
    const std::string_view arg = args.arg();
    if (arg == "--runs") return set(options.runs, args.count(1, 1000000));
    if (arg == "--seed") return set(options.seed, args.seed());
    if (arg == "--jobs") return set(options.jobs, args.count(1, 1024));
    if (arg == "--shard") return set(options.shard, args.slice());
    if (arg == "--tries") return set(options.tries, args.count(1, 1000));
    if (arg == "--level-timeout") return set(options.levelTimeout, args.seconds());
    if (arg == "--levels") return set(options.levelsDir, args.value());
    if (arg == "--solve") {
        options.solve = true;
        return true;
    }
    if (args.isOperand()) args.fail("catalogue plays every level and takes no LEVEL, not '" + std::string(arg) + "'");
    else args.unknown();
    return false;
}

// Decides between the two forms before reading options, since "merge" is a word at a fixed place
// and not an option: reading starts at argv[3] after it, and at argv[2] otherwise. An empty result
// means that `error` holds the reason, which the caller prints.
std::optional<CatalogueOptions> parseCatalogueArguments(int argc, char** argv, std::string& error) {
    CatalogueOptions options;
    options.merge = argc > 2 && std::string_view(argv[2]) == "merge";
    LabArguments args(argc, argv, options.merge ? 3 : 2, options.merge ? "catalogue merge (it takes SHARD_DIR... --out DIR)" : "catalogue",
                      error);
    while (args.next()) {
        if (args.arg() == "--out") {
            auto out = args.value();
            if (!out) return std::nullopt;
            options.out = std::string(*out);
        } else if (options.merge) {
            // A merge takes no option but --out, so --runs or --seed given here is refused instead
            // of being silently ignored in favour of the manifests.
            if (!args.isOperand()) return args.unknown();
            options.shardDirs.emplace_back(args.arg());
        } else if (!readCatalogueOption(args, options)) {
            return std::nullopt;
        }
    }
    // These checks depend on several options together, so they wait until the whole line is read;
    // options may then come in any order, such as --tries before --solve.
    if (options.merge && options.shardDirs.empty()) return args.fail("catalogue merge needs the folders of the shards");
    if (options.tries > 1 && !options.solve) return args.fail("--tries is the solver's: it needs --solve");
    if (!options.merge && options.runs == 0) return args.fail("catalogue needs --runs N");
    if (options.out.empty()) return args.fail(std::string(options.merge ? "catalogue merge" : "catalogue") + " needs --out DIR");
    return options;
}

// ------------------------------------------------------------ the catalogue

// Every level of the kept catalogue that names its boards, in level order.
std::vector<int> catalogueLevels() {
    rapidjson::Document levels;
    levels.Parse(g_strLevelInfoString.c_str(), g_strLevelInfoString.size());
    // The set sorts the levels and drops repeated ids. Both matter later: shards are cut by
    // position in this list, and a level listed twice would be refused by the merge.
    std::set<int> found;
    // Anything but an array, a failed parse included, gives an empty list, which runCatalogue
    // reports. Entries are tested member by member because rapidjson's operator[] must not be used
    // for a key that is absent.
    if (levels.IsArray())
        for (const rapidjson::Value& group : levels.GetArray())
            if (group.IsObject() && group.HasMember("gid") && group["gid"].IsInt() && group["gid"].GetInt() >= 1 &&
                group.HasMember("map_count") && group["map_count"].IsInt() && group["map_count"].GetInt() >= 1)
                found.insert(group["gid"].GetInt());
    return {found.begin(), found.end()};
}

// plan.jsonl beside the catalogue (the shipped one on the search path).
std::optional<std::string> readPlanText(const std::string& levelsDir) {
    // With --levels the plan must lie in that very folder; there is no fallback to the shipped
    // plan, which would describe other levels.
    if (!levelsDir.empty()) return engine::FileUtils::readPlainFile(levelsDir + "/plan.jsonl");
    return engine::FileUtils::getInstance().getStringFromFile("levels/plan.jsonl");
}

// Names what the report was made from, so shards of different catalogues or
// plans are never merged: FNV-1a (64 bits) of the three texts.
std::string fingerprint(const std::string& plan) {
    uint64_t hash = 1469598103934665603ull;
    const std::string* texts[] = {&g_strLevelInfoString.str(), &g_strMapInfoString.str(), &plan};
    for (const std::string* text : texts) {
        // The bytes are taken as unsigned so that values above 127 are not sign-extended, which
        // would make the result depend on the platform's char.
        for (unsigned char c : *text) hash = (hash ^ c) * 1099511628211ull;
        // Without a separator the texts "AB", "C" and "A", "BC" would hash alike. The byte 0xff
        // does not occur in valid UTF-8, so text cannot imitate it.
        hash = (hash ^ 0xff) * 1099511628211ull;  // a separator, so text moved between files counts
    }
    // Sixteen hex digits, padded with zeros, and the closing null.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016" PRIx64, hash);
    return hex;
}

// Counts the cores in the process's affinity mask, so a run confined by taskset or a container's
// cpuset does not start more children than it has cores for. If the mask cannot be read, for
// instance because the kernel's is larger than cpu_set_t, the number of online cores is used;
// sysconf may return -1, hence the lower bound of 1.
int usableCores() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    return int(std::max(1L, ::sysconf(_SC_NPROCESSORS_ONLN)));
}

// ------------------------------------------------------------ progress

// A bar on a terminal's stderr with the levels done and the time left;
// nothing when stderr is not a terminal.
class ProgressBar {
public:
    // The terminal test is made once here, and the destructor relies on it to end the bar's line,
    // so that later messages start on a line of their own.
    explicit ProgressBar(std::size_t total) : m_total(total), m_shown(::isatty(STDERR_FILENO) == 1) {}
    ~ProgressBar() {
        if (m_shown) std::fprintf(stderr, "\n");
    }
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    // Draws the bar over the previous one by returning to the start of the line. The total is
    // tested first because it is a divisor.
    void update(std::size_t done) const {
        if (!m_shown || m_total == 0) return;
        constexpr int kWidth = 32;
        const int filled = int(kWidth * done / m_total);
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
        std::string left = "time left unknown";
        if (done > 0) {
            // Assumes that the remaining levels take as long as the average so far, measured in
            // wall time, so parallel jobs are already accounted for. With 10 of 40 levels done
            // after 60 s, this is 60 / 10 * 30 = 180, shown as "3 min 00 s left", and 32 * 10 / 40
            // = 8 cells are filled. Before the first level is done there is no average.
            const long long seconds = (long long)(elapsed / double(done) * double(m_total - done) + 0.5);
            char text[48];
            std::snprintf(text, sizeof text, "%lld min %02lld s left", seconds / 60, seconds % 60);
            left = text;
        }
        // The trailing spaces cover what is left of a slightly longer text drawn before.
        std::fprintf(stderr, "\r[%s%s] %zu/%zu levels, %s   ", std::string(std::size_t(filled), '#').c_str(),
                     std::string(std::size_t(kWidth - filled), '.').c_str(), done, m_total, left.c_str());
        std::fflush(stderr);
    }

    // Lines above the bar: a line repeated in a row is shown once with its count.
    void note(const std::vector<std::string>& lines) const {
        if (lines.empty()) return;
        // Wipes the bar so the log lines take its place; the caller must call update afterwards to
        // draw it again. The lines themselves are printed even when stderr is not a terminal.
        if (m_shown) std::fprintf(stderr, "\r\033[K");
        for (std::size_t i = 0; i < lines.size();) {
            std::size_t end = i + 1;
            while (end < lines.size() && lines[end] == lines[i]) ++end;
            // Only neighbouring repeats are folded: "a", "a", "b", "a" prints "a (2 times)", "b",
            // "a", which keeps the order of events.
            if (end - i > 1) std::fprintf(stderr, "%s (%zu times)\n", lines[i].c_str(), end - i);
            else std::fprintf(stderr, "%s\n", lines[i].c_str());
            i = end;
        }
    }

private:
    std::size_t m_total;
    bool m_shown;
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};

// ------------------------------------------------------------ playing the levels

struct LevelResult {
    std::optional<std::string> rate;
    std::optional<std::string> solve;
    std::optional<std::string> error;
    bool timedOut = false;
    std::vector<std::string> log;  // what the level's processes wrote on stderr
};

// What a level's child process sends back: "R<rate line>\n", then
// "S<solve line>\n" when asked, or "E<why>\n"; and "L<line>\n" for each
// line the level's processes logged.
std::string playLevelInChild(int level, const CatalogueOptions& options) {
    // Runs in the child, so the bots' work on this level stays out of the parent's memory. An
    // error message replaces the whole text: when the solver fails, the rate line already made is
    // dropped too.
    auto rate = rateLine(level, options.runs, options.seed);
    if (!rate) return "Ea run of the human-like bot did not finish\n";
    std::string message = "R" + *rate + "\n";
    if (options.solve) {
        auto solve = solveLine(level, options.seed, options.tries);
        if (!solve) return "Ethe solver did not finish\n";
        message += "S" + *solve + "\n";
    }
    return message;
}

// Undoes the format of playLevelInChild and loggedLines: the first character of a line is its tag
// and the rest its content, so "Lhello" adds "hello" to the log. Lines with another tag are
// skipped, and a last line without a newline is still read.
LevelResult readChildMessage(const std::string& message) {
    LevelResult result;
    std::size_t start = 0;
    while (start < message.size()) {
        std::size_t end = message.find('\n', start);
        if (end == std::string::npos) end = message.size();
        const std::string line = message.substr(start + 1, end - start - 1);
        if (message[start] == 'R') result.rate = line;
        if (message[start] == 'S') result.solve = line;
        if (message[start] == 'E') result.error = line;
        if (message[start] == 'L') result.log.push_back(line);
        start = end + 1;
    }
    return result;
}

using Clock = std::chrono::steady_clock;

// A child process being watched. The parent owns both the process and the read end of its pipe
// until either finish or stopAtTimeLimit is called, once, to close the pipe and reap the process;
// the entry must then leave the list.
struct Running {
    pid_t pid = -1;
    int fd = -1;
    int level = 0;
    std::string message;
    std::optional<Clock::time_point> deadline;
};

// The lines written to `log` so far, each as "L<line>\n".
std::string loggedLines(FILE* log) {
    // Pushes out whatever stdio still holds for stderr, which by now leads to the log file, before
    // that file is read.
    std::fflush(stderr);
    std::string lines;
    std::string text;
    char buffer[4096];
    // The descriptor made by dup2 shares its file position with `log`, so after the writes the
    // position is at the end; without going back nothing would be read.
    std::rewind(log);
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, log)) text.append(buffer, n);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        // Empty lines are left out; the tag in front keeps a logged line that begins with "R" or
        // "E" from being taken for a result.
        if (end > start) lines += "L" + text.substr(start, end - start) + "\n";
        start = end + 1;
    }
    return lines;
}

// Forks the process that plays one level and returns without waiting for it; what the lambda
// returns is the message that comes back through the pipe.
std::optional<Running> startLevel(int level, const CatalogueOptions& options) {
    const auto child = forkWithPipe([level, &options] {
        // The game's log lines of this level (its runs' too) are kept apart,
        // and shown once the level is done, not between other levels' lines
        // and the progress bar.
        FILE* log = std::tmpfile();
        // Redirects the descriptor and not just the stdio stream, so output of processes forked
        // from this one lands in the same file. If no temporary file can be made, the lines go
        // straight to the parent's stderr.
        if (log) ::dup2(::fileno(log), STDERR_FILENO);
        std::string message = playLevelInChild(level, options);
        // Must come after the level was played, since it collects what was logged up to this
        // moment.
        if (log) message += loggedLines(log);
        return message;
    });
    if (!child) return std::nullopt;
    Running running{child->pid, child->fd, level, {}, std::nullopt};
    // The clock starts once the fork has returned, so time spent waiting for a free job does not
    // count against the level.
    if (options.levelTimeout)
        running.deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(*options.levelTimeout));
    return running;
}

// Reads what is there; true once the child has closed its end.
bool drain(Running& child) {
    char buffer[65536];
    // Called after poll has reported the descriptor, so it does not block. One read is made per
    // call; poll reports the descriptor again if more is waiting. A result of zero or below counts
    // as the end of the message.
    const ssize_t n = ::read(child.fd, buffer, sizeof buffer);
    if (n > 0) {
        child.message.append(buffer, std::size_t(n));
        return false;
    }
    return true;
}

LevelResult finish(Running& child) {
    ::close(child.fd);
    // The exit status decides whether the message may be used: a child that crashed may have sent
    // half a line, so its text is thrown away and replaced by an error.
    int status = 0;
    ::waitpid(child.pid, &status, 0);
    if (WIFSIGNALED(status)) return {std::nullopt, std::nullopt, "the bots' process died of signal " + std::to_string(WTERMSIG(status))};
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {std::nullopt, std::nullopt, "the bots' process failed"};
    return readChildMessage(child.message);
}

// Stops a level's process at its time limit; its own processes (the
// solver's trials) end with it, as forkWithPipe's children do.
LevelResult stopAtTimeLimit(Running& child, double seconds) {
    ::kill(child.pid, SIGKILL);
    ::close(child.fd);
    ::waitpid(child.pid, nullptr, 0);
    char text[64];
    // %g prints the limit without needless zeros: 90 gives "timed out after 90 s" and 2.5 gives
    // "timed out after 2.5 s". What the child had sent so far is dropped.
    std::snprintf(text, sizeof text, "timed out after %g s", seconds);
    LevelResult result;
    result.error = text;
    // Kept apart from the error text so that the failed level's line can tell a time limit from a
    // crash.
    result.timedOut = true;
    return result;
}

// Milliseconds until the first deadline of the running levels (at least 1),
// or -1 (no limit) for poll.
int msToFirstDeadline(const std::vector<Running>& running) {
    // Stays empty when no --level-timeout was given, and poll then waits for output alone.
    std::optional<Clock::time_point> first;
    for (const Running& child : running)
        if (child.deadline && (!first || *child.deadline < *first)) first = child.deadline;
    if (!first) return -1;
    // Rounded up: with 0.4 ms left, rounding down would give 0 and make the loop spin until the
    // deadline had passed.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*first - Clock::now()).count();
    // A deadline already past gives 1 ms, so playLevels gets round to stopping the level at once.
    // Waits are cut at one hour, which also keeps the value within int; waking early is harmless
    // because the loop compares the deadlines afresh.
    return int(std::clamp<long long>(left, 1, 60 * 60 * 1000));
}

// One thread keeps up to `jobs` children going: it fills the free places, waits for output or the
// nearest deadline, then collects those that ended or ran out of time. Results are keyed by level
// because children finish in any order.
std::map<int, LevelResult> playLevels(const std::vector<int>& levels, const CatalogueOptions& options, int jobs) {
    std::map<int, LevelResult> results;
    std::vector<Running> running;
    std::size_t next = 0;
    ProgressBar progress(levels.size());
    progress.update(0);
    while (next < levels.size() || !running.empty()) {
        while (next < levels.size() && int(running.size()) < jobs) {
            const int level = levels[next++];
            auto child = startLevel(level, options);
            if (child) running.push_back(std::move(*child));
            else results[level].error = "no process could be started for it";
        }
        std::vector<pollfd> watched;
        // watched[k] must describe running[k]: the loop below uses one index for both, so nothing
        // may be added to or removed from `running` before it.
        for (const Running& child : running) watched.push_back({child.fd, POLLIN, 0});
        if (::poll(watched.data(), nfds_t(watched.size()), msToFirstDeadline(running)) < 0) continue;
        // Taken once after the wait, so all children in this pass are measured against the same
        // moment.
        const Clock::time_point now = Clock::now();
        // Goes backwards because an entry may be erased on the way: this shifts just the entries
        // behind it, which have been visited, and the lower indexes still match `watched`.
        for (std::size_t k = watched.size(); k-- > 0;) {
            // A hang-up alone does not end a level, since the pipe may still hold unread bytes;
            // drain must have found the end of the data.
            const bool ended = (watched[k].revents & (POLLIN | POLLHUP | POLLERR)) && drain(running[k]);
            // A child whose end is seen in the same pass as its deadline counts as finished, so a
            // complete result is not thrown away.
            const bool late = !ended && running[k].deadline && now >= *running[k].deadline;
            if (!ended && !late) continue;
            // Either branch closes the descriptor and reaps the process, which is why the entry is
            // erased straight after.
            LevelResult& result = results[running[k].level] =
                ended ? finish(running[k]) : stopAtTimeLimit(running[k], *options.levelTimeout);
            running.erase(running.begin() + std::ptrdiff_t(k));
            progress.note(result.log);
            progress.update(results.size());
        }
    }
    return results;
}

// ------------------------------------------------------------ files

bool writeText(const fs::path& path, const std::string& text, std::string& error) {
    FILE* file = std::fopen(path.c_str(), "wb");
    const bool written = file && std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // Buffered data may reach the disk only at fclose, so a full disk can show up here after
    // fwrite has succeeded.
    if (file && std::fclose(file) != 0) return error = "cannot write '" + path.string() + "'", false;
    if (!written) error = "cannot write '" + path.string() + "'";
    return written;
}

// The last line gets its newline too, so the files can be joined or appended to as JSON lines; no
// lines give an empty file.
std::string joinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

bool makeFolder(const std::string& folder, std::string& error) {
    std::error_code failed;
    fs::create_directories(folder, failed);
    // The error code is tested and not the return value of create_directories, which is also false
    // when the folder exists already.
    if (failed || !fs::is_directory(folder)) {
        error = "cannot make the output folder '" + folder + "'";
        return false;
    }
    return true;
}

// Files of the other form of output are removed, so a folder written again
// never holds a stale shard.json beside a full report, or the reverse.
void removeFiles(const std::string& folder, std::initializer_list<const char*> names) {
    std::error_code ignored;
    for (const char* name : names) fs::remove(fs::path(folder) / name, ignored);
}

// levels.jsonl, proofs.jsonl (with the solver) and, made from the level
// lines alone, the summary and the pictures.
bool writeReport(const std::string& folder, const std::vector<std::string>& levelLines, const std::vector<std::string>& proofLines,
                 bool solve, std::string& error) {
    // All lines are parsed before anything in the folder is removed or written, so a bad line
    // leaves an earlier report as it was.
    std::vector<LevelRecord> records;
    for (const std::string& line : levelLines) {
        auto record = parseLevelLine(line, error);
        if (!record) return false;
        records.push_back(std::move(*record));
    }
    removeFiles(folder, {kShardFile});
    // Without the solver no proofs are written, and those of an earlier run would not belong to
    // the new levels.
    if (!solve) removeFiles(folder, {kProofsFile});
    return writeText(fs::path(folder) / kLevelsFile, joinLines(levelLines), error) &&
           (!solve || writeText(fs::path(folder) / kProofsFile, joinLines(proofLines), error)) &&
           writeText(fs::path(folder) / kSummaryFile, summaryMarkdown(records), error) &&
           drawCataloguePictures(records, folder, error);
}

// What a shard records about its run so that a merge can check it: the settings that must agree
// between shards, a fingerprint of the catalogue and plan, and the levels it was to play, which
// shows when lines are lacking.
struct ShardManifest {
    Shard shard;
    int runs = 0;
    long long seed = 0;
    bool solve = false;
    int tries = 1;
    std::string catalogue;
    std::vector<int> levels;
};

std::string manifestJson(const ShardManifest& manifest) {
    LabJson json;
    json.beginObject()
        .field("shard", manifest.shard.index)
        .field("of", manifest.shard.count)
        .field("runs", manifest.runs)
        .number("seed", double(manifest.seed))
        .field("solve", manifest.solve)
        .field("tries", manifest.tries)
        .field("catalogue", manifest.catalogue)
        .beginArray("levels");
    for (int level : manifest.levels) json.number(nullptr, level);
    json.endArray().endObject();
    return json.text() + "\n";
}

bool writeShard(const std::string& folder, const ShardManifest& manifest, const std::vector<std::string>& levelLines,
                const std::vector<std::string>& proofLines, std::string& error) {
    // Takes away the summary and pictures of an earlier full report, which would not describe this
    // shard's levels. The merge makes them from all the lines together.
    removeFiles(folder, {kSummaryFile, kWinRatePicture, kStarsPicture, kMovesLeftPicture});
    if (!manifest.solve) removeFiles(folder, {kProofsFile});
    return writeText(fs::path(folder) / kLevelsFile, joinLines(levelLines), error) &&
           (!manifest.solve || writeText(fs::path(folder) / kProofsFile, joinLines(proofLines), error)) &&
           writeText(fs::path(folder) / kShardFile, manifestJson(manifest), error);
}

// ------------------------------------------------------------ a run

int runCatalogue(const CatalogueOptions& options) {
    std::string error;
    // Must come first: it fills the global catalogue texts that catalogueLevels parses and
    // fingerprint hashes.
    if (!loadLabCatalogue(options.levelsDir, error)) return usageError(error);
    std::vector<int> levels = catalogueLevels();
    if (levels.empty()) return usageError("the catalogue holds no level");
    const std::optional<std::string> planText = readPlanText(options.levelsDir);
    // A missing plan is no error. It is treated as an empty text here and in the fingerprint, so
    // shards run without a plan can still be merged with each other.
    if (!planText) std::fprintf(stderr, "sugarlane-lab: catalogue: no plan.jsonl beside the levels; no level has a designed band\n");
    const LevelPlan plan = parseLevelPlan(planText.value_or(""));
    for (const std::string& problem : plan.problems) std::fprintf(stderr, "sugarlane-lab: catalogue: %s\n", problem.c_str());
    // Done before the levels are played, so an output folder that cannot be made is reported at
    // once and not after a long run.
    if (!makeFolder(options.out, error)) return usageError(error);

    // Levels are dealt out in turn by position, not in blocks: shard 2 of 3 gets positions 1, 4, 7
    // and so on. Neighbouring levels thus go to different shards, and no level goes to two.
    const Shard shard = options.shard.value_or(Shard{});
    std::vector<int> mine;
    for (std::size_t i = 0; i < levels.size(); ++i)
        if (int(i % std::size_t(shard.count)) == shard.index - 1) mine.push_back(levels[i]);
    const int jobs = options.jobs > 0 ? options.jobs : usableCores();
    const auto start = std::chrono::steady_clock::now();
    std::map<int, LevelResult> results = playLevels(mine, options, jobs);

    std::vector<std::string> levelLines, proofLines;
    int failed = 0;
    // Goes through the levels in catalogue order and not in the order they finished, so the number
    // of jobs does not change the order of the output lines.
    for (int level : mine) {
        const LevelResult& result = results[level];
        auto planned = plan.levels.find(level);
        const PlannedLevel* planLine = planned == plan.levels.end() ? nullptr : &planned->second;
        std::optional<std::string> line;
        // Passed on to levelLine as well, so that a reason found while making the line ends up in
        // the message and the failed level's line below.
        std::string why = result.error.value_or("");
        if (!result.error && result.rate && (!options.solve || result.solve))
            line = levelLine(level, planLine, *result.rate, result.solve, why);
        else if (why.empty())
            why = "the bots' process sent no line";
        if (!line) {
            ++failed;
            std::fprintf(stderr, "sugarlane-lab: catalogue: level %d: %s\n", level, why.c_str());
            // A level that failed still gets a line, as the merge demands one for each level in
            // the manifest.
            line = failedLevelLine(level, planLine, why, result.timedOut);
        } else if (result.solve) {
            proofLines.push_back(*result.solve);
        }
        levelLines.push_back(*line);
    }

    bool written = false;
    // Depends on --shard being given, not on its count: even a shard 1/1 writes a manifest and no
    // summary, and needs a merge to become a report.
    if (options.shard) {
        const ShardManifest manifest{shard,         options.runs, options.seed, options.solve,
                                     options.tries, fingerprint(planText.value_or("")), mine};
        written = writeShard(options.out, manifest, levelLines, proofLines, error);
    } else {
        written = writeReport(options.out, levelLines, proofLines, options.solve, error);
    }
    if (!written) return usageError(error);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::fprintf(stderr, "sugarlane-lab: catalogue: %zu levels, %d runs each%s, %d at a time: %.1f s wall\n", mine.size(), options.runs,
                 options.solve ? " and the solver" : "", jobs, seconds);
    return failed > 0 ? kExitLevelsNotPlayed : 0;
}

// ------------------------------------------------------------ merging shards

std::optional<std::string> readFolderFile(const std::string& folder, const char* name, std::string& error) {
    auto text = engine::FileUtils::readPlainFile((fs::path(folder) / name).string());
    if (!text) error = "'" + folder + "' has no " + name + " (not the output of catalogue --shard)";
    return text;
}

// Skips empty lines and accepts a last line without a newline, so an empty file gives no lines and
// not one empty line.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        if (end > start) lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::optional<ShardManifest> readManifest(const std::string& folder, std::string& error) {
    auto text = readFolderFile(folder, kShardFile, error);
    if (!text) return std::nullopt;
    rapidjson::Document d;
    d.Parse(text->c_str());
    // Tests for an object first, so that after a failed parse the other checks stop here and no
    // member is looked up on a value that has none.
    auto integer = [&](const char* key) { return d.IsObject() && d.HasMember(key) && d[key].IsInt64(); };
    // The checks run from left to right, and the numbers are compared only after their types are
    // known. The bound on "of" also limits the loop in mergeShards that looks for missing shards.
    if (!integer("shard") || !integer("of") || !integer("runs") || !integer("seed") || !integer("tries") || !d.HasMember("solve") ||
        !d["solve"].IsBool() || !d.HasMember("catalogue") || !d["catalogue"].IsString() || !d.HasMember("levels") ||
        !d["levels"].IsArray() || d["shard"].GetInt64() < 1 || d["shard"].GetInt64() > d["of"].GetInt64() ||
        d["of"].GetInt64() > 100000) {
        error = "'" + folder + "/" + kShardFile + "' is damaged";
        return std::nullopt;
    }
    ShardManifest manifest;
    manifest.shard = {int(d["shard"].GetInt64()), int(d["of"].GetInt64())};
    manifest.runs = int(d["runs"].GetInt64());
    manifest.seed = d["seed"].GetInt64();
    manifest.solve = d["solve"].GetBool();
    manifest.tries = int(d["tries"].GetInt64());
    manifest.catalogue = d["catalogue"].GetString();
    for (const rapidjson::Value& level : d["levels"].GetArray()) {
        if (!level.IsInt()) {
            error = "'" + folder + "/" + kShardFile + "' is damaged";
            return std::nullopt;
        }
        manifest.levels.push_back(level.GetInt());
    }
    return manifest;
}

// Why shard `b` is not of the same run as shard `a`, or "" when it is.
std::string runDifference(const ShardManifest& a, const ShardManifest& b) {
    // The settings are compared before the fingerprint because they give a message that names the
    // option to correct.
    if (a.shard.count != b.shard.count) return "of " + std::to_string(b.shard.count) + " shards, not " + std::to_string(a.shard.count);
    if (a.runs != b.runs) return "--runs " + std::to_string(b.runs) + ", not " + std::to_string(a.runs);
    if (a.seed != b.seed) return "--seed " + std::to_string(b.seed) + ", not " + std::to_string(a.seed);
    if (a.solve != b.solve) return b.solve ? "with --solve, the others without" : "without --solve, the others with";
    if (a.tries != b.tries) return "--tries " + std::to_string(b.tries) + ", not " + std::to_string(a.tries);
    if (a.catalogue != b.catalogue) return "made from another catalogue or plan";
    return "";
}

// The level lines of a shard's folder keyed by level, checked against its manifest.
bool readShardLines(const std::string& folder, const char* name, const ShardManifest& manifest, bool every,
                    std::map<int, std::string>& lines, std::string& error) {
    auto text = readFolderFile(folder, name, error);
    if (!text) return false;
    // Lines are checked in both directions: none may be for a level outside the manifest or repeat
    // one, and with `every` none of the manifest's levels may lack its line.
    const std::set<int> held(manifest.levels.begin(), manifest.levels.end());
    for (const std::string& line : splitLines(*text)) {
        rapidjson::Document d;
        d.Parse(line.c_str());
        if (!d.IsObject() || !d.HasMember("level") || !d["level"].IsInt()) {
            error = "'" + folder + "/" + name + "' has a line that is not a level's";
            return false;
        }
        const int level = d["level"].GetInt();
        if (!held.count(level) || !lines.emplace(level, line).second) {
            error = "'" + folder + "/" + name + "' has level " + std::to_string(level) + " " +
                    (held.count(level) ? "twice" : "that its shard does not hold");
            return false;
        }
    }
    // Asked for level lines but not for proofs, since a level that failed has a line and no proof.
    if (every)
        for (int level : manifest.levels)
            if (!lines.count(level)) {
                error = "'" + folder + "/" + name + "' lacks level " + std::to_string(level);
                return false;
            }
    return true;
}

// Checks the manifests first, then reads the lines, and touches the output folder only once all
// shards have proved to fit together.
int mergeShards(const CatalogueOptions& options) {
    std::string error;
    std::vector<ShardManifest> manifests;
    std::map<int, std::string> given;  // shard index -> folder
    for (const std::string& folder : options.shardDirs) {
        auto manifest = readManifest(folder, error);
        if (!manifest) return usageError(error);
        if (!manifests.empty()) {
            // Comparing with the first shard is enough: if all agree with it, they agree with each
            // other.
            const std::string difference = runDifference(manifests.front(), *manifest);
            if (!difference.empty())
                return usageError("'" + folder + "' is a shard of another run than '" + options.shardDirs.front() + "' (" + difference + ")");
        }
        // The shard is named from the manifest and not from the folder, so a folder that was
        // copied or renamed is still recognised as the same shard.
        const std::string name = std::to_string(manifest->shard.index) + "/" + std::to_string(manifest->shard.count);
        if (!given.emplace(manifest->shard.index, folder).second)
            return usageError("shard " + name + " is given twice: '" + given[manifest->shard.index] + "' and '" + folder + "'");
        manifests.push_back(std::move(*manifest));
    }
    if (manifests.empty()) return usageError("catalogue merge needs the folders of the shards");
    const int count = manifests.front().shard.count;
    // Collects all the gaps for one message: with shards 1 and 3 of 3 given, it reads "2/3".
    std::string missing;
    for (int k = 1; k <= count; ++k)
        if (!given.count(k)) missing += (missing.empty() ? "" : ", ") + std::to_string(k) + "/" + std::to_string(count);
    if (!missing.empty()) return usageError("catalogue merge: shard " + missing + " missing");

    std::map<int, std::string> levelLines, proofLines;
    std::map<int, std::string> owner;  // level -> folder
    for (std::size_t i = 0; i < manifests.size(); ++i) {
        // The two lists run in step, because the loop above returns on a bad folder and does not
        // skip it.
        const std::string& folder = options.shardDirs[i];
        for (int level : manifests[i].levels)
            if (!owner.emplace(level, folder).second)
                return usageError("level " + std::to_string(level) + " is in two shards: '" + owner[level] + "' and '" + folder + "'");
        std::map<int, std::string> lines, proofs;
        if (!readShardLines(folder, kLevelsFile, manifests[i], true, lines, error)) return usageError(error);
        if (manifests[i].solve && !readShardLines(folder, kProofsFile, manifests[i], false, proofs, error)) return usageError(error);
        // std::map::merge leaves keys that are already present behind in the source; the check on
        // `owner` has ruled that out, so no line is lost.
        levelLines.merge(lines);
        proofLines.merge(proofs);
    }
    std::vector<std::string> levelsInOrder, proofsInOrder;
    // The map yields the levels in ascending order, the same order as a run without shards,
    // whatever the order of the folders on the command line.
    for (auto& [level, line] : levelLines) levelsInOrder.push_back(std::move(line));
    for (auto& [level, line] : proofLines) proofsInOrder.push_back(std::move(line));
    if (!makeFolder(options.out, error)) return usageError(error);
    if (!writeReport(options.out, levelsInOrder, proofsInOrder, manifests.front().solve, error)) return usageError(error);
    // As the run without shards: the report is written, and the levels a
    // shard could not play (or stopped at its time limit) are named.
    int notPlayed = 0;
    // Failures are found again from the lines themselves, as a manifest does not say which levels
    // failed.
    for (const std::string& line : levelsInOrder) {
        auto record = parseLevelLine(line, error);
        if (!record || !record->error) continue;
        ++notPlayed;
        std::fprintf(stderr, "sugarlane-lab: catalogue merge: level %d: %s\n", record->level, record->error->c_str());
    }
    return notPlayed > 0 ? kExitLevelsNotPlayed : 0;
}

}  // namespace

int runCatalogueCommand(int argc, char** argv) {
    std::string error;
    auto options = parseCatalogueArguments(argc, argv, error);
    if (!options) return usageError(error);
    return options->merge ? mergeShards(*options) : runCatalogue(*options);
}
