// The sound generator's output: exactly the manifest, the same bytes on
// every run, every file decoding through the game's own audio backend, each
// of the length and loudness its use asks for, and loops that run into
// their start without a click.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "AssetManifest.h"
#include "engine/backends/sdl/SdlAudioBackend.h"
#include "engine/platform/FileUtils.h"

namespace fs = std::filesystem;
using namespace assets_test;

namespace {

using Decoded = engine::SdlAudioBackend::DecodedSound;

double seconds(const Decoded& d) { return double(d.samples.size()) / d.channels / d.rate; }
int peak(const Decoded& d) {
    int p = 0;
    for (int16_t s : d.samples) p = std::max(p, std::abs(int(s)));
    return p;
}

// The play screen, the menu and the map loop; the unused modes loop too.
const std::set<std::string> LOOPS = {"music/menu.ogg", "music/bg_mode_penguin.ogg", "music/bg_mode_sundae.ogg",
                                     "music/bg_mode_fishing.ogg", "music/bg_mode_boss.ogg"};

// Each test runs in a process of its own, so each makes only what it reads:
// fresh runs of the generator, or the decoded files of the build's assets.
class GeneratedSounds : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_tool = fs::path(SUGARLANE_BINARY_DIR) / "tools/soundgen/sugarlane-soundgen";
        s_base = fs::temp_directory_path() / ("sugarlane-sounds-" + std::to_string(getpid()));
        fs::remove_all(s_base);
        s_manifest = readManifest(readFile(fs::path(SUGARLANE_SOURCE_DIR) / "tools/soundgen/manifest.txt"));
    }
    static void TearDownTestSuite() {
        std::error_code ec;
        fs::remove_all(s_base, ec);
    }
    void SetUp() override {
        ASSERT_TRUE(fs::exists(s_tool)) << s_tool << " is not built (are libvorbis-dev and libmp3lame-dev there?)";
    }

    // A fresh run of the generator into a folder of its own.
    static fs::path generate(const std::string& name) {
        const fs::path dir = s_base / name;
        const std::string cmd = "\"" + s_tool.string() + "\" \"" + dir.string() + "\" > /dev/null";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << "the generator failed";
        return dir;
    }
    // The build's music and sounds, as the game finds them, decoded by the
    // game's own backend (SDL's dummy driver: no sound card needed).
    static const std::map<std::string, Decoded>& decoded() {
        static std::map<std::string, Decoded> files = [] {
            std::map<std::string, Decoded> out;
            setenv("SDL_AUDIODRIVER", "dummy", 0);
            const fs::path root = SUGARLANE_GENERATED_ASSETS;
            const std::vector<std::string> saved = engine::FileUtils::getInstance().getSearchPaths();
            engine::FileUtils::getInstance().setSearchPaths({root.string()});
            {
                engine::SdlAudioBackend audio;
                for (const std::string& path : expandRows(s_manifest)) {
                    Decoded d;
                    if (audio.decodeWhole(path, d)) out[path] = std::move(d);
                }
            }
            engine::FileUtils::getInstance().setSearchPaths(saved);
            return out;
        }();
        return files;
    }

    static inline fs::path s_tool, s_base;
    static inline Manifest s_manifest;
};

TEST_F(GeneratedSounds, WritesExactlyTheManifest) {
    ASSERT_TRUE(s_manifest.error.empty()) << s_manifest.error.front();
    const std::vector<std::string> rows = expandRows(s_manifest);
    const std::set<std::string> expected(rows.begin(), rows.end());
    const std::vector<std::string> written = listFiles(generate("first"));
    const std::set<std::string> produced(written.begin(), written.end());
    for (const std::string& p : expected) EXPECT_TRUE(produced.count(p)) << "listed but not generated: " << p;
    for (const std::string& p : produced) EXPECT_TRUE(expected.count(p)) << "generated but not listed: " << p;
    EXPECT_EQ(s_manifest.sets["effect"].size(), 46u);
}

TEST_F(GeneratedSounds, TwoRunsWriteTheSameBytes) {
    const fs::path first = generate("first"), second = generate("second");
    const std::vector<std::string> a = listFiles(first), b = listFiles(second);
    ASSERT_EQ(a, b);
    ASSERT_FALSE(a.empty());
    for (const std::string& f : a) {
        SCOPED_TRACE(f);
        EXPECT_TRUE(readFile(first / f) == readFile(second / f));
    }
}

// What each file is for decides its length; none clips, none is too quiet
// to hear.
TEST_F(GeneratedSounds, EveryFileDecodesToTheLengthAndLoudnessItsUseNeeds) {
    struct Case {
        const char* path;
        double minSeconds, maxSeconds;
    };
    const Case music[] = {
        {"music/menu.ogg", 30, 60},          {"music/bg_mode_penguin.ogg", 30, 60}, {"music/bg_mode_sundae.ogg", 8, 30},
        {"music/bg_mode_fishing.ogg", 8, 30}, {"music/bg_mode_boss.ogg", 8, 30},    {"music/snd_9.ogg", 1.5, 6},
        {"music/SOUND_STAGE_CLEAR.mp3", 1.5, 6},
    };
    for (const Case& c : music) {
        SCOPED_TRACE(c.path);
        ASSERT_TRUE(decoded().count(c.path)) << "does not decode";
        const Decoded& d = decoded().at(c.path);
        EXPECT_GE(seconds(d), c.minSeconds);
        EXPECT_LE(seconds(d), c.maxSeconds);
        EXPECT_LT(peak(d), 32000) << "clips";
        EXPECT_GT(peak(d), 12000) << "too quiet";
    }
    int shortOnes = 0;
    for (const std::string& stem : s_manifest.sets["effect"]) {
        const std::string path = "sounds/" + stem + ".mp3";
        SCOPED_TRACE(path);
        ASSERT_TRUE(decoded().count(path)) << "does not decode";
        const Decoded& d = decoded().at(path);
        EXPECT_GT(seconds(d), 0.03);
        EXPECT_LE(seconds(d), 1.5 + 0.06) << "an effect is at most 1.5 s (plus the decoder's frame)";
        shortOnes += seconds(d) < 0.6;
        EXPECT_LT(peak(d), 32000) << "clips";
        EXPECT_GT(peak(d), 12000) << "too quiet";
        if (d.channels == 2) {
            bool same = true;
            for (std::size_t i = 0; same && i + 1 < d.samples.size(); i += 2) same = d.samples[i] == d.samples[i + 1];
            EXPECT_TRUE(same) << "an effect is mono (both channels alike)";
        }
    }
    EXPECT_GT(shortOnes, 23) << "most effects are under 0.6 s";
}

// A loop's last samples lead into its first as smoothly as any two
// neighbouring samples inside it, and the music plays across the seam.
TEST_F(GeneratedSounds, LoopsRunIntoTheirStartWithoutAClick) {
    for (const std::string& path : LOOPS) {
        SCOPED_TRACE(path);
        ASSERT_TRUE(decoded().count(path));
        const Decoded& d = decoded().at(path);
        const int ch = d.channels;
        const std::size_t frames = d.samples.size() / ch;
        ASSERT_GT(frames, 1000u);
        for (int c = 0; c < ch; ++c) {
            std::vector<int> steps;
            for (std::size_t i = 0; i + 1 < frames; ++i)
                steps.push_back(std::abs(d.samples[(i + 1) * ch + c] - d.samples[i * ch + c]));
            std::nth_element(steps.begin(), steps.begin() + steps.size() * 999 / 1000, steps.end());
            const int usual = steps[steps.size() * 999 / 1000];
            const int seam = std::abs(d.samples[c] - d.samples[(frames - 1) * ch + c]);
            EXPECT_LE(seam, usual) << "channel " << c << ": a click where the loop starts again";
            double endEnergy = 0, startEnergy = 0;
            const std::size_t window = std::size_t(d.rate) / 20;
            for (std::size_t i = 0; i < window; ++i) {
                startEnergy += std::pow(d.samples[i * ch + c], 2);
                endEnergy += std::pow(d.samples[(frames - 1 - i) * ch + c], 2);
            }
            EXPECT_GT(std::sqrt(startEnergy / window), 150) << "silence at the loop's start";
            EXPECT_GT(std::sqrt(endEnergy / window), 150) << "silence at the loop's end";
        }
    }
}

}  // namespace
