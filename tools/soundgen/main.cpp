// sugarlane-soundgen: composes, synthesises and encodes every music track
// and sound effect of the game into OUTDIR (music/*.ogg, the stage-clear
// jingle as MP3, sounds/*.mp3). The same sources give the same bytes; the
// tracks are made in parallel.
//
// usage: sugarlane-soundgen [--jobs N] OUTDIR

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Effects.h"
#include "Encode.h"
#include "Music.h"

namespace fs = std::filesystem;
using namespace soundgen;

namespace {

// One output file: its path below OUTDIR and the function that fills its bytes, or returns false
// with the reason in the string. make runs on a worker thread.
struct Job {
    std::string path;
    std::function<bool(Bytes&, std::string&)> make;
};

// A stream serial of the path's own: fixed from run to run, distinct per file.
uint32_t serialFor(const std::string& path) {
    uint32_t h = 2166136261u;
    for (unsigned char c : path) h = (h ^ c) * 16777619u;
    return h;
}

std::vector<Job> allJobs() {
    std::vector<Job> jobs;
    for (const MusicTrack& track : musicTracks()) {
        const std::string path = track.path;
        // The length test comes first because size() - 4 would wrap around for a shorter path.
        const bool mp3 = path.size() > 4 && path.compare(path.size() - 4, 4, ".mp3") == 0;
        // The path is copied because the local ends with this pass of the loop. The track is held
        // by reference, so the list must outlive the jobs.
        jobs.push_back({path, [&track, path, mp3](Bytes& out, std::string& error) {
                            const Stereo samples = renderTrack(track);
                            return mp3 ? encodeMp3(samples, out, error) : encodeOgg(samples, serialFor(path), out, error);
                        }});
    }
    for (const EffectRecipe& recipe : effectRecipes()) {
        jobs.push_back({std::string("sounds/") + recipe.stem + ".mp3", [&recipe](Bytes& out, std::string& error) {
                            return encodeMp3(renderEffect(recipe), out, error);
                        }});
    }
    return jobs;
}

// Written beside its place and renamed over it, so a reader never sees half a file.
bool writeFile(const fs::path& file, const Bytes& bytes, std::string& error) {
    // A failure here is not reported at once: the stream below then cannot open, and that gives
    // the error.
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    const fs::path part = file.string() + ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            error = "cannot write " + part.string();
            return false;
        }
    }
    // The inner block has closed the stream by now. The part file sits in the same directory, so
    // the rename need not cross file systems.
    fs::rename(part, file, ec);
    if (ec) error = "cannot rename " + part.string() + ": " + ec.message();
    return !ec;
}

// Leaves jobs at the caller's default unless --jobs is given. A second directory, an unknown
// option or a --jobs with no number after it ends in the refusing branch.
bool parseArgs(int argc, char** argv, fs::path& outDir, unsigned& jobs) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--jobs" && i + 1 < argc) {
            char* end = nullptr;
            const long n = std::strtol(argv[++i], &end, 10);
            // Text after the digits, as in 4x, fails on *end; an empty argument parses as 0 and
            // fails the range.
            if (!end || *end || n < 1 || n > 256) return false;
            jobs = static_cast<unsigned>(n);
        } else if (!arg.empty() && arg[0] != '-' && outDir.empty()) {
            outDir = arg;
        } else {
            return false;
        }
    }
    return !outDir.empty();
}

}  // namespace

int main(int argc, char** argv) {
    fs::path outDir;
    // hardware_concurrency() may return 0 when the count is unknown.
    unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    if (!parseArgs(argc, argv, outDir, threads)) {
        std::cerr << "usage: sugarlane-soundgen [--jobs N] OUTDIR\n";
        return 2;
    }
    const std::vector<Job> jobs = allJobs();
    std::atomic<std::size_t> next{0};
    std::atomic<bool> ok{true};
    std::mutex reportMutex;
    auto work = [&] {
        // The atomic counter hands each index to one worker. Each worker stops at its first index
        // past the end: with 3 jobs and 2 threads, those are 3 and 4.
        for (std::size_t i = next++; i < jobs.size(); i = next++) {
            Bytes bytes;
            std::string error;
            // A job that fails to encode is not written, and the others still run; the failure
            // shows in the exit code.
            if (!jobs[i].make(bytes, error) || !writeFile(outDir / jobs[i].path, bytes, error)) {
                std::lock_guard<std::mutex> lock(reportMutex);
                std::cerr << "sugarlane-soundgen: " << jobs[i].path << ": " << error << "\n";
                ok = false;
            }
        }
    };
    std::vector<std::thread> pool;
    // More threads than jobs would find nothing to do.
    threads = std::min<unsigned>(threads, static_cast<unsigned>(jobs.size()));
    for (unsigned t = 0; t < threads; ++t) pool.emplace_back(work);
    // The workers use jobs, next, ok and the mutex by reference, so all must finish before ok is
    // read or main returns.
    for (std::thread& t : pool) t.join();
    if (!ok) return 1;
    std::cout << "sugarlane-soundgen: wrote " << jobs.size() << " files to " << outDir.string() << "\n";
    return 0;
}
