#include "DesktopRun.h"

#include <cstdio>
#include <memory>

#include "engine/audio/SimpleAudioEngine.h"
#include "engine/backends/headless/HeadlessHost.h"
#include "engine/backends/sdl/SdlAudioBackend.h"
#include "engine/backends/sdl/SdlWindowHost.h"
#include "engine/director/Director.h"

namespace sugarlane {

int runWindow(const Options& options, const ApplicationFactory& makeApp) {
    engine::WindowOptions windowOptions;
    windowOptions.width = options.width;
    windowOptions.height = options.height;
    windowOptions.reportFirstFrame = options.reportFirstFrame;
    windowOptions.maxFrames = uint64_t(options.frames);
    engine::SdlWindowHost host(windowOptions);
    if (!host.open()) return 1;
    // A window plays sound; without a device the backend is silent. Headless
    // runs keep the recording null backend.
    engine::SimpleAudioEngine::getInstance()->setBackend(std::make_unique<engine::SdlAudioBackend>());
    std::unique_ptr<engine::Application> app = makeApp();
    const int status = host.run(*app);
    // Scenes leave while the application they may call still exists.
    engine::Director::resetForTests();
    app.reset();
    engine::SimpleAudioEngine::end();
    return status;
}

int runHeadless(const Options& options, const ApplicationFactory& makeApp) {
    engine::HeadlessHost::Options hostOptions;
    hostOptions.width = options.width;
    hostOptions.height = options.height;
    // Without a screenshot nothing is ever looked at: simulate only.
    hostOptions.mode = options.screenshot.empty() ? engine::HeadlessHost::Mode::Simulation
                                                  : engine::HeadlessHost::Mode::Screenshots;
    engine::HeadlessHost host(hostOptions);
    std::unique_ptr<engine::Application> app = makeApp();
    if (!host.launch(*app)) {
        std::fprintf(stderr, "sugarlane: the game failed to start\n");
        return 1;
    }
    host.step(options.frames);
    int status = 0;
    if (!options.screenshot.empty() && !host.saveScreenshot(options.screenshot)) status = 1;
    engine::Director::resetForTests();
    app.reset();
    return status;
}

}  // namespace sugarlane
