/*
 * Drives the Director by hand in place of a window and its event loop. Construction resets the
 * Director and installs the decoder, the font rasterizer and, in Screenshots mode, the renderer;
 * launch() then starts the application and step() runs frames. Window changes are noted in the
 * input journal before they are applied, while touches, mouse moves and keys go to the shared
 * input functions. The Director is one shared object, so hosts must not overlap.
 */
#include "engine/backends/headless/HeadlessHost.h"

#include <SDL.h>

#include <cstdlib>

#include "engine/backends/headless/SoftwareRenderer.h"
#include "engine/backends/sdl/SdlFontRasterizer.h"
#include "engine/backends/sdl/SdlImageDecoder.h"
#include "engine/backends/sdl/SdlInput.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/input/InputJournal.h"
#include "engine/platform/Application.h"

namespace engine {

HeadlessHost::HeadlessHost() : HeadlessHost(Options{}) {}

HeadlessHost::HeadlessHost(Options options) : m_options(options) {
    // Anything that opens SDL devices later (the audio engine) finds no
    // hardware and stays silent instead of failing.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    // The final 0 tells setenv not to overwrite, so a driver already chosen in the environment
    // wins.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // Each side falls back by itself: 0 x 300 becomes 1024 x 300.
    if (m_options.width <= 0) m_options.width = 1024;
    if (m_options.height <= 0) m_options.height = 576;

    // The reset comes first so that nothing from an earlier run mixes with the backends installed
    // below. The Director gets raw pointers; this host keeps ownership.
    Director::resetForTests();
    Director* director = Director::getInstance();
    m_decoder = std::make_unique<SdlImageDecoder>();
    m_fonts = std::make_unique<SdlFontRasterizer>();
    director->setImageDecoder(m_decoder.get());
    director->setFontRasterizer(m_fonts.get());
    if (m_options.mode == Mode::Screenshots) {
        m_renderer = std::make_unique<SoftwareRenderer>(m_options.width, m_options.height);
        // A renderer that failed to start is not installed but still sits in m_renderer, so the
        // reading methods test isReady() as well as null.
        if (m_renderer->isReady()) director->setRenderer(m_renderer.get());
    }
    director->setFrameSize(m_options.width, m_options.height);
}

// The body runs before the unique_ptr members are destroyed, which gives the order needed here.
HeadlessHost::~HeadlessHost() {
    // Scenes and cached textures go before the backends that made them.
    Director::resetForTests();
}

bool HeadlessHost::launch(Application& app) {
    // Stored before the callback and kept even when launching fails, so later window changes still
    // reach the application. It is not owned and must outlive those calls.
    m_app = &app;
    return app.applicationDidFinishLaunching();
}

void HeadlessHost::step(int frames) {
    Director* director = Director::getInstance();
    // A count of zero or less runs no frame.
    for (int i = 0; i < frames; ++i) director->mainLoop();
}

uint64_t HeadlessHost::frame() const { return Director::getInstance()->getTotalFrames(); }

bool HeadlessHost::readFrame(Image& out) {
    if (!m_renderer || !m_renderer->isReady()) return false;
    Director* director = Director::getInstance();
    // The list is rebuilt so the picture shows changes made since the last step. render() only
    // stores it; readPixels() does the drawing.
    director->buildDrawList();
    m_renderer->render(director->getDrawList(), director->getFrameSize(), director->getClearColor());
    return m_renderer->readPixels(out);
}

bool HeadlessHost::saveScreenshot(const std::string& path) {
    if (!m_renderer || !m_renderer->isReady()) {
        log::error("cannot write %s: this headless run does not rasterise", path.c_str());
        return false;
    }
    Director* director = Director::getInstance();
    director->buildDrawList();
    m_renderer->render(director->getDrawList(), director->getFrameSize(), director->getClearColor());
    return m_renderer->savePng(path);
}

// Sizes of zero or less are dropped before anything is noted. The Director gets the new size
// before the application is told, so the callback already sees it there.
void HeadlessHost::resize(int widthPixels, int heightPixels) {
    if (widthPixels <= 0 || heightPixels <= 0) return;
    InputEvent change;
    change.kind = InputEvent::Kind::Resize;
    change.width = widthPixels;
    change.height = heightPixels;
    journal::note(change);
    Director::getInstance()->setFrameSize(widthPixels, heightPixels);
    if (m_app) m_app->applicationScreenSizeChanged(widthPixels, heightPixels);
}

void HeadlessHost::enterBackground() {
    journal::note(InputEvent{0, InputEvent::Kind::Background});
    if (m_app) m_app->applicationDidEnterBackground();
}

void HeadlessHost::enterForeground() {
    journal::note(InputEvent{0, InputEvent::Kind::Foreground});
    if (m_app) m_app->applicationWillEnterForeground();
}

// Replays a change through the same methods a live one uses; other event kinds are ignored.
void HeadlessHost::applyWindowChange(const InputEvent& change) {
    if (change.kind == InputEvent::Kind::Resize) resize(change.width, change.height);
    else if (change.kind == InputEvent::Kind::Background) enterBackground();
    else if (change.kind == InputEvent::Kind::Foreground) enterForeground();
}

void HeadlessHost::touchBegan(int id, Vec2 p) { input::touchBegan(id, p); }
void HeadlessHost::touchMoved(int id, Vec2 p) { input::touchMoved(id, p); }
void HeadlessHost::touchEnded(int id, Vec2 p) { input::touchEnded(id, p); }
void HeadlessHost::mouseMoved(Vec2 p) { input::mouseMoved(p); }

void HeadlessHost::keyPress(const std::string& sdlKeyName) {
    const SDL_Keycode code = SDL_GetKeyFromName(sdlKeyName.c_str());
    if (code == SDLK_UNKNOWN) {
        log::error("unknown key name \"%s\"", sdlKeyName.c_str());
        return;
    }
    // Press and release come in one call with no frame between them, so code that polls for a held
    // key during a step will not see it.
    input::key(code, true);
    input::key(code, false);
}

}  // namespace engine
