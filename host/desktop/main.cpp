// The desktop program: parses the command line, sets up the asset search
// path and the seed, and runs the application in a window or headless.

#include <cstdio>
#include <string>

#include "DesktopRun.h"
#include "MakeApplication.h"
#include "Options.h"
#include "ScratchStore.h"
#include "engine/base/Clock.h"
#include "engine/platform/FileUtils.h"

int main(int argc, char** argv) {
    const sugarlane::ParseResult parsed = sugarlane::parseOptions(argc, argv);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "sugarlane: %s\n", parsed.error.c_str());
        return 2;
    }
    const sugarlane::Options& options = parsed.options;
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
    if (options.seed) engine::WallClock::setSeedOverride(*options.seed);
    std::string error;
    if (!sugarlane::prepareGame(options, error)) {
        std::fprintf(stderr, "sugarlane: %s\n", error.c_str());
        return 2;
    }
    sugarlane::ScratchStore scratch;
    // A dialog opened for looking may record a win or a gift: never on the player's store.
    if ((!options.settings.empty() || !options.dialog.empty()) && !scratch.open(options.settings, error)) {
        std::fprintf(stderr, "sugarlane: %s\n", error.c_str());
        return 1;
    }
    if (options.now) startClockAt(*options.now);
    const auto makeApp = [&options] { return sugarlane::makeApplication(options); };
    return options.headless ? sugarlane::runHeadless(options, makeApp) : sugarlane::runWindow(options, makeApp);
}
