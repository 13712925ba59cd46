#include "DesktopRun.h"

#include <cstdio>
#include <memory>

#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/backends/headless/HeadlessHost.h"
#include "engine/backends/sdl/SdlAudioBackend.h"
#include "engine/backends/sdl/SdlWindowHost.h"
#include "engine/director/Director.h"

namespace sugarlane {
namespace {

// Runs until the director has counted `frames` frames. A frame asked for in
// the background counts none, so a recording that went to the background
// gets as many extra turns as it has events to bring it back.
void runFramesCounted(engine::HeadlessHost& host, uint64_t frames, std::size_t events) {
    for (uint64_t turns = 0; host.frame() < frames && turns < frames + events + 1; ++turns) host.step(1);
}

}  // namespace

int runWindow(const Options& options, const ApplicationFactory& makeApp, const engine::InputRecording* replay) {
    engine::WindowOptions windowOptions;
    windowOptions.width = options.width;
    windowOptions.height = options.height;
    windowOptions.reportFirstFrame = options.reportFirstFrame;
    // The splash's pink, so the loading frame runs into the first screen.
    windowOptions.loadingColour = engine::Color4B(255, 214, 234, 255);
    windowOptions.maxFrames = uint64_t(options.frames);
    engine::SdlWindowHost host(windowOptions);
    if (!host.open()) return 1;
    // A window plays sound; without a device the backend is silent. Headless
    // runs play nothing and record nothing.
    engine::SimpleAudioEngine::getInstance()->setBackend(std::make_unique<engine::SdlAudioBackend>());
    std::unique_ptr<engine::Application> app = makeApp();
    if (replay) {
        engine::journal::startReplay(*replay, [&host, &app](const engine::InputEvent& change) {
            host.applyWindowChange(change, *app);
        });
    }
    const int status = host.run(*app);
    engine::journal::stopReplay();
    engine::journal::stopRecording();
    // Scenes leave while the application they may call still exists.
    engine::Director::resetForTests();
    app.reset();
    engine::SimpleAudioEngine::end();
    return status;
}

int runHeadless(const Options& options, const ApplicationFactory& makeApp, const engine::InputRecording* replay) {
    engine::HeadlessHost::Options hostOptions;
    hostOptions.width = options.width;
    hostOptions.height = options.height;
    // Without a screenshot nothing is ever looked at: simulate only.
    hostOptions.mode = options.screenshot.empty() ? engine::HeadlessHost::Mode::Simulation
                                                  : engine::HeadlessHost::Mode::Screenshots;
    engine::HeadlessHost host(hostOptions);
    engine::SimpleAudioEngine::getInstance()->setBackend(
        std::make_unique<engine::NullAudioBackend>(engine::NullAudioBackend::Record::Nothing));
    std::unique_ptr<engine::Application> app = makeApp();
    if (!host.launch(*app)) {
        std::fprintf(stderr, "sugarlane: the game failed to start\n");
        return 1;
    }
    if (replay) {
        engine::journal::startReplay(*replay, [&host](const engine::InputEvent& change) { host.applyWindowChange(change); });
        runFramesCounted(host, uint64_t(options.frames), replay->events.size());
        engine::journal::stopReplay();
        std::printf("replayed %zu events in %llu frames\n", replay->events.size(),
                    static_cast<unsigned long long>(host.frame()));
    } else {
        host.step(options.frames);
    }
    engine::journal::stopRecording();
    int status = 0;
    if (!options.screenshot.empty() && !host.saveScreenshot(options.screenshot)) status = 1;
    engine::Director::resetForTests();
    app.reset();
    engine::SimpleAudioEngine::end();
    return status;
}

}  // namespace sugarlane
