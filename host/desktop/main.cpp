// The desktop program: parses the command line, sets up the asset search
// path and the seed, and runs the application in a window or headless.

#include <cstdio>
#include <string>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "DesktopRun.h"
#include "MakeApplication.h"
#include "Options.h"
#include "RunJournal.h"
#include "ScratchStore.h"
#include "engine/base/Clock.h"
#include "engine/platform/FileUtils.h"

int main(int argc, char** argv) {
#if defined(__GLIBC__)
    // Decoded pictures are large buffers freed as soon as they are uploaded.
    // glibc raises its mmap threshold to the size of the first one freed and
    // serves the rest from the heap, where the textures that outlive them
    // leave holes that are never given back: a fixed threshold keeps them
    // mapped and returns them (2 to 3 MB resident on the play screen).
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
    const sugarlane::ParseResult parsed = sugarlane::parseOptions(argc, argv);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "sugarlane: %s\n", parsed.error.c_str());
        return 2;
    }
    sugarlane::Options options = parsed.options;
    if (options.help) {
        std::printf("%s\n%s", sugarlane::usage(), sugarlane::helpText());
        return 0;
    }
    if (options.version) {
        std::printf("sugarlane %s\n", SUGARLANE_VERSION);
        return 0;
    }
    engine::FileUtils::getInstance().setDefaultSearchPaths(SUGARLANE_GENERATED_ASSETS, SUGARLANE_CONTENT_DIR,
                                                          SUGARLANE_DATA_FROM_PROGRAM);
    std::string error;
    sugarlane::RunJournal journal;
    if (!journal.prepare(options, error)) {
        std::fprintf(stderr, "sugarlane: %s\n", error.c_str());
        return 2;
    }
    if (options.seed) engine::WallClock::setSeedOverride(*options.seed);
    if (!sugarlane::prepareGame(options, error)) {
        std::fprintf(stderr, "sugarlane: %s\n", error.c_str());
        return 2;
    }
    sugarlane::ScratchStore scratch;
    // A dialog opened for looking may record a win or a gift, and a replay
    // plays from the progress it recorded: never on the player's store.
    const bool replaying = journal.replay() != nullptr;
    if ((!options.settings.empty() || !options.dialog.empty() || replaying) &&
        !scratch.open(options.settings, error, !replaying)) {
        std::fprintf(stderr, "sugarlane: %s\n", error.c_str());
        return 1;
    }
    if (!journal.begin(options, error)) {
        std::fprintf(stderr, "sugarlane: %s\n", error.c_str());
        return 1;
    }
    if (options.now) startClockAt(*options.now);
    const auto makeApp = [&options] { return sugarlane::makeApplication(options); };
    return options.headless ? sugarlane::runHeadless(options, makeApp, journal.replay())
                            : sugarlane::runWindow(options, makeApp, journal.replay());
}
