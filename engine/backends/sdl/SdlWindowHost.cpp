#include "engine/backends/sdl/SdlWindowHost.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/backends/sdl/SdlFontRasterizer.h"
#include "engine/backends/sdl/SdlImageDecoder.h"
#include "engine/backends/sdl/SdlInput.h"
#include "engine/backends/sdl/SdlRenderer.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/input/InputJournal.h"
#include "engine/platform/Application.h"
#include "engine/platform/MessageBox.h"

namespace engine {
namespace {

// SDL's message box with one button per answer; the fallback is both the
// Return and the Escape key. A box that cannot be shown gives the fallback.
int askInWindow(SDL_Window* window, const std::string& title, const std::string& question,
                const std::vector<std::string>& buttons, int fallback) {
    std::vector<SDL_MessageBoxButtonData> data;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        Uint32 flags = 0;
        if (static_cast<int>(i) == fallback) {
            flags = SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        }
        data.push_back({flags, static_cast<int>(i), buttons[i].c_str()});
    }
    const SDL_MessageBoxData box{SDL_MESSAGEBOX_INFORMATION, window, title.c_str(), question.c_str(),
                                 static_cast<int>(data.size()), data.data(), nullptr};
    int pressed = -1;
    if (SDL_ShowMessageBox(&box, &pressed) != 0) return fallback;
    return pressed < 0 ? fallback : pressed;
}

// A stall longer than this (a debugger, a dragged window) is not caught up:
// the game slows down instead of running a burst of frames.
constexpr double kMaxCatchUpSeconds = 0.25;
// Longest sleep while the director is idle: ten wake-ups a second cost next
// to nothing, and a function queued from another thread still runs soon.
constexpr int kIdleWaitMillis = 100;
// A screen that has not changed for this many frames is at rest: the loop
// then wakes only every kRestWaitMillis (or on input) and steps the frames
// owed in one go, up to the first one that changes the picture. That frame
// shows at most one wait late; the game's clock simply lags the wall clock
// by as much, so no animation skips a frame.
constexpr uint64_t kRestAfterFrames = 12;
constexpr int kRestWaitMillis = 100;
// A frame that changes only ambient motion is shown once this many frames
// have passed since the last one shown: a pulse or an idle figure alone is
// drawn at 20 frames a second, anything else that moves at the full rate.
// A slow pulse or sway shows no steps at that rate, and it is what a
// thinking player looks at longest.
constexpr uint64_t kAmbientFrames = 3;

double secondsNow() {
    return double(SDL_GetPerformanceCounter()) / double(SDL_GetPerformanceFrequency());
}

}  // namespace

SdlWindowHost::SdlWindowHost(WindowOptions options) : m_options(std::move(options)) {}

SdlWindowHost::~SdlWindowHost() {
    MessageBox::setPresenter(nullptr);
    MessageBox::setQuestionPresenter(nullptr);
    Director* director = Director::getInstance();
    if (director->getRenderer() == m_renderer.get()) director->setRenderer(nullptr);
    if (director->getImageDecoder() == m_decoder.get()) director->setImageDecoder(nullptr);
    if (director->getFontRasterizer() == m_fonts.get()) director->setFontRasterizer(nullptr);
    m_fonts.reset();
    m_renderer.reset();
    if (m_target) SDL_DestroyTexture(m_target);
    if (m_sdlRenderer) SDL_DestroyRenderer(m_sdlRenderer);
    if (m_window) SDL_DestroyWindow(m_window);
    if (m_sdlStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool SdlWindowHost::open() {
    // Without a display server SDL would try every driver it knows and print
    // their complaints; one line says it better. SDL_VIDEODRIVER still forces a driver.
    const bool displayNamed = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") || std::getenv("SDL_VIDEODRIVER");
    if (!displayNamed) {
        std::fprintf(stderr, "sugarlane: no display available (neither DISPLAY nor WAYLAND_DISPLAY is set); "
                             "run with --headless to play without a window\n");
        return false;
    }
    // With only an X display named, probing Wayland just prints noise.
    if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("WAYLAND_DISPLAY")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "sugarlane: no display available (%s); run with --headless to play without a window\n",
                     SDL_GetError());
        return false;
    }
    m_sdlStarted = true;
    // SDL falls back to its invisible "offscreen" driver when no display answers.
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool invisible = driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
    if (invisible && !std::getenv("SDL_VIDEODRIVER")) {
        std::fprintf(stderr, "sugarlane: no display available (cannot reach the display server); "
                             "run with --headless to play without a window\n");
        return false;
    }
    // The drawing surface the game asks for: 8 bits per channel with alpha,
    // a 24-bit depth and an 8-bit stencil buffer, no multisampling. Only
    // OpenGL renderers read these; others ignore them.
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
    m_window = SDL_CreateWindow(m_options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                m_options.width, m_options.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!m_window) {
        std::fprintf(stderr, "sugarlane: cannot open a window (%s)\n", SDL_GetError());
        return false;
    }
    m_sdlRenderer = SDL_CreateRenderer(m_window, -1, 0);
    if (!m_sdlRenderer) {
        std::fprintf(stderr, "sugarlane: cannot make a renderer for the window (%s)\n", SDL_GetError());
        return false;
    }
    m_renderer = std::make_unique<SdlRenderer>(m_sdlRenderer);
    const char* redraw = std::getenv("SUGARLANE_REDRAW");
    const std::string redrawMode = redraw ? redraw : "";
    m_keepFrame = redrawMode != "whole";
    // SDL's software blitter samples a clipped scaled picture a little off, so
    // without a GPU driver the window draws whole frames, as it always did.
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(m_sdlRenderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0) m_keepFrame = false;
    if (m_keepFrame && redrawMode != "texture") findSubBufferCopy();
    m_decoder = std::make_unique<SdlImageDecoder>();
    m_fonts = std::make_unique<SdlFontRasterizer>();
    Director* director = Director::getInstance();
    director->setRenderer(m_renderer.get());
    director->setImageDecoder(m_decoder.get());
    director->setFontRasterizer(m_fonts.get());
    // Frames that are not shown (ambient ones in between, a rest's) need no draw list.
    director->setDrawListOnDemand(true);
    MessageBox::setPresenter([this](const std::string& title, const std::string& message) {
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, title.c_str(), message.c_str(), m_window);
    });
    MessageBox::setQuestionPresenter([this](const std::string& title, const std::string& question,
                                            const std::vector<std::string>& buttons, int fallback) {
        return askInWindow(m_window, title, question, buttons, fallback);
    });
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(m_sdlRenderer, &w, &h);
    director->setFrameSize(w, h);
    return true;
}

void SdlWindowHost::reportFrameSize(Application& app) {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(m_sdlRenderer, &w, &h) != 0 || w <= 0 || h <= 0) return;
    const Size current = Director::getInstance()->getFrameSize();
    if (int(current.width) == w && int(current.height) == h) return;
    if (journal::isReplaying() && !replayOver()) return;  // the recording sets the frame size
    InputEvent change;
    change.kind = InputEvent::Kind::Resize;
    change.width = w;
    change.height = h;
    journal::note(change);
    setFrameSize(w, h, app);
}

void SdlWindowHost::setFrameSize(int w, int h, Application& app) {
    Director::getInstance()->setFrameSize(w, h);
    app.applicationScreenSizeChanged(w, h);
    m_needsPresent = true;
    // A resized back buffer holds nothing we drew: draw and show it whole.
    m_damage.invalidate();
    m_showWholeBuffer = true;
}

void SdlWindowHost::handleWindowEvent(const SDL_Event& event, Application& app) {
    switch (event.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
            reportFrameSize(app);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            if (!m_minimised) {
                m_minimised = true;
                if (journal::isReplaying() && !replayOver()) break;
                journal::note(InputEvent{0, InputEvent::Kind::Background});
                app.applicationDidEnterBackground();
            }
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED:
            if (m_minimised) {
                m_minimised = false;
                if (!journal::isReplaying() || replayOver()) {
                    journal::note(InputEvent{0, InputEvent::Kind::Foreground});
                    app.applicationWillEnterForeground();
                }
            }
            reportFrameSize(app);
            m_needsPresent = true;
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            m_needsPresent = true;
            m_showWholeBuffer = true;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            if (m_mouseDown) {
                m_mouseDown = false;
                input::touchCancelled(0, input::lastTouchPixels());
            }
            break;
        default:
            break;
    }
}

void SdlWindowHost::handleEvent(const SDL_Event& event, Application& app) {
    // Mouse positions are in window points; the draw list is in output pixels.
    auto toPixels = [this](int x, int y) {
        int ww = 1, wh = 1, pw = 1, ph = 1;
        SDL_GetWindowSize(m_window, &ww, &wh);
        SDL_GetRendererOutputSize(m_sdlRenderer, &pw, &ph);
        return Vec2(float(x) * float(pw) / float(std::max(ww, 1)), float(y) * float(ph) / float(std::max(wh, 1)));
    };
    switch (event.type) {
        case SDL_QUIT:
            m_quit = true;
            break;
        case SDL_WINDOWEVENT:
            handleWindowEvent(event, app);
            break;
        case SDL_RENDER_TARGETS_RESET:
            m_needsPresent = true;  // the picture on screen was lost; the draw list is still there
            m_damage.invalidate();
            m_showWholeBuffer = true;
            break;
        case SDL_RENDER_DEVICE_RESET:
            m_needsPresent = true;
            m_damage.invalidate();
            log::errorOnce("render-device-reset", "the graphics device was reset; pictures may be missing until they reload");
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONUP:
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (journal::isReplaying() && !replayOver() &&
                !((event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) && event.key.keysym.sym == SDLK_F11)) {
                m_inputThisTurn = true;
                return;  // a replay plays the recorded input; the player's own waits for its end
            }
            handleInput(event, toPixels);
            break;
        default:
            return;  // not input: no reason to wake the frame loop
    }
    m_inputThisTurn = true;
}

void SdlWindowHost::handleInput(const SDL_Event& event, const std::function<Vec2(int, int)>& toPixels) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT && !m_mouseDown) {
                m_mouseDown = true;
                input::touchBegan(0, toPixels(event.button.x, event.button.y));
            }
            break;
        case SDL_MOUSEMOTION:
            if (m_mouseDown) input::touchMoved(0, toPixels(event.motion.x, event.motion.y));
            else input::mouseMoved(toPixels(event.motion.x, event.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT && m_mouseDown) {
                m_mouseDown = false;
                input::touchEnded(0, toPixels(event.button.x, event.button.y));
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (event.key.keysym.sym == SDLK_F11) {
                if (event.type == SDL_KEYDOWN && !event.key.repeat) toggleFullscreen();
                break;
            }
            if (!event.key.repeat) input::key(event.key.keysym.sym, event.type == SDL_KEYDOWN);
            break;
        default:
            break;
    }
}

bool SdlWindowHost::replayOver() const {
    return Director::getInstance()->getTotalFrames() >= journal::replayEndFrame();
}

void SdlWindowHost::applyWindowChange(const InputEvent& change, Application& app) {
    if (change.kind == InputEvent::Kind::Resize) {
        // The window follows the recorded frame size; its own size event then finds nothing changed.
        SDL_SetWindowSize(m_window, change.width, change.height);
        setFrameSize(change.width, change.height, app);
    } else if (change.kind == InputEvent::Kind::Background) {
        app.applicationDidEnterBackground();
    } else if (change.kind == InputEvent::Kind::Foreground) {
        app.applicationWillEnterForeground();
    }
}

void SdlWindowHost::toggleFullscreen() {
    // Desktop fullscreen: the window covers the screen at the desktop's own
    // mode, so nothing switches video modes and other windows stay as they were.
    const bool full = (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (SDL_SetWindowFullscreen(m_window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        log::errorOnce("fullscreen", std::string("cannot switch fullscreen: ") + SDL_GetError());
    }
    m_needsPresent = true;
}

void SdlWindowHost::findSubBufferCopy() {
    SDL_RendererInfo info{};
    const char* driver = SDL_GetCurrentVideoDriver();
    if (SDL_GetRendererInfo(m_sdlRenderer, &info) != 0 || !info.name || std::strcmp(info.name, "opengl") != 0 || !driver ||
        std::strcmp(driver, "x11") != 0) {
        return;
    }
    // The renderer's context is current, so these reach its display and window.
    using Extensions = const char* (*)(void*, int);
    auto extensions = reinterpret_cast<Extensions>(SDL_GL_GetProcAddress("glXQueryExtensionsString"));
    SubBufferCopy found;
    found.display = reinterpret_cast<void* (*)()>(SDL_GL_GetProcAddress("glXGetCurrentDisplay"));
    found.drawable = reinterpret_cast<unsigned long (*)()>(SDL_GL_GetProcAddress("glXGetCurrentDrawable"));
    found.copy = reinterpret_cast<void (*)(void*, unsigned long, int, int, int, int)>(
        SDL_GL_GetProcAddress("glXCopySubBufferMESA"));
    if (!extensions || !found.display || !found.drawable || !found.copy || !found.display() || !found.drawable()) return;
    const char* list = extensions(found.display(), 0);
    if (!list || !std::strstr(list, "GLX_MESA_copy_sub_buffer")) return;
    m_subBuffer = found;
}

void SdlWindowHost::drawKeptBackBuffer() {
    Director* director = Director::getInstance();
    const Size frame = director->getFrameSize();
    const std::vector<Rect> damage = m_damage.update(director->getDrawList(), frame, director->getClearColor());
    if (!damage.empty()) m_renderer->renderDamage(director->getDrawList(), director->getClearColor(), damage);
    SDL_RenderFlush(m_sdlRenderer);
    void* display = m_subBuffer.display();
    const unsigned long drawable = m_subBuffer.drawable();
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(m_sdlRenderer, &w, &h);
    if (m_showWholeBuffer) {
        m_subBuffer.copy(display, drawable, 0, 0, w, h);
        m_showWholeBuffer = false;
        return;
    }
    // The driver counts rows from the bottom. The window may have changed size
    // since the frame was laid out (its event comes later): a rectangle is cut
    // to the buffer as it is now, since X refuses a copy that leaves it.
    for (const Rect& r : damage) {
        const int x0 = std::clamp(int(r.getMinX()), 0, w), x1 = std::clamp(int(r.getMaxX()), 0, w);
        const int y0 = std::clamp(int(r.getMinY()), 0, h), y1 = std::clamp(int(r.getMaxY()), 0, h);
        if (x1 > x0 && y1 > y0) m_subBuffer.copy(display, drawable, x0, h - y1, x1 - x0, y1 - y0);
    }
}

bool SdlWindowHost::ensureTarget(int width, int height) {
    if (!m_keepFrame) return false;
    if (m_target && m_targetWidth == width && m_targetHeight == height) return true;
    if (m_target) SDL_DestroyTexture(m_target);
    m_target = SDL_CreateTexture(m_sdlRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    m_damage.invalidate();
    if (!m_target) {
        log::errorOnce("render-target", std::string("cannot keep the frame in a texture (") + SDL_GetError() +
                                            "); every frame is drawn whole");
        m_keepFrame = false;
        return false;
    }
    SDL_SetTextureBlendMode(m_target, SDL_BLENDMODE_NONE);
    m_targetWidth = width;
    m_targetHeight = height;
    return true;
}

void SdlWindowHost::drawFrame() {
    Director* director = Director::getInstance();
    director->ensureDrawList();
    const Size frame = director->getFrameSize();
    const DrawList& list = director->getDrawList();
    int outputWidth = 0, outputHeight = 0;
    SDL_GetRendererOutputSize(m_sdlRenderer, &outputWidth, &outputHeight);
    if (m_subBuffer.copy && m_shownWidth == 0) {
        m_shownWidth = outputWidth;
        m_shownHeight = outputHeight;
    }
    if (m_subBuffer.copy && (outputWidth != m_shownWidth || outputHeight != m_shownHeight)) {
        // Mesa's software driver learns that the window changed size only when
        // the buffers are swapped: until then its back buffer (and the shared
        // memory X reads it from) keeps the old size, and a copy of part of it
        // at the new size is an X error that ends the program. One whole frame
        // is swapped, so the driver takes the new size at the next draw; the
        // frame is then drawn whole into the new back buffer and copied as usual.
        m_renderer->render(list, frame, director->getClearColor());
        m_renderer->present();
        m_shownWidth = outputWidth;
        m_shownHeight = outputHeight;
        m_damage.invalidate();
        m_showWholeBuffer = true;
    }
    if (m_subBuffer.copy) {
        drawKeptBackBuffer();
    } else if (ensureTarget(int(frame.width), int(frame.height))) {
        const std::vector<Rect> damage = m_damage.update(list, frame, director->getClearColor());
        if (!damage.empty()) {
            SDL_SetRenderTarget(m_sdlRenderer, m_target);
            m_renderer->renderDamage(list, director->getClearColor(), damage);
            SDL_SetRenderTarget(m_sdlRenderer, nullptr);
        }
        SDL_RenderSetClipRect(m_sdlRenderer, nullptr);
        SDL_RenderCopy(m_sdlRenderer, m_target, nullptr, nullptr);
        m_renderer->present();
    } else {
        m_renderer->render(list, frame, director->getClearColor());
        m_renderer->present();
    }
    ++m_framesPresented;
    reportFirstPicture();
    m_needsPresent = false;
    m_ambientPending = false;
    m_framesSinceShown = 0;
}

bool SdlWindowHost::atRest() const {
    return m_quietFrames >= kRestAfterFrames && !m_needsPresent && !m_ambientPending;
}

void SdlWindowHost::reportFirstPicture() {
    if (m_pictureShown) return;
    m_pictureShown = true;
    if (!m_options.reportFirstFrame) return;
    using namespace std::chrono;
    const double t = duration<double>(system_clock::now().time_since_epoch()).count();
    std::printf("first-frame-at %.6f\n", t);
    std::fflush(stdout);
}

void SdlWindowHost::showLoadingFrame() {
    const Color4B c = m_options.loadingColour;
    SDL_RenderSetClipRect(m_sdlRenderer, nullptr);
    SDL_SetRenderDrawBlendMode(m_sdlRenderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(m_sdlRenderer, c.r, c.g, c.b, c.a);
    SDL_RenderClear(m_sdlRenderer);
    if (m_subBuffer.copy) {
        // The back buffer is the kept frame and is never swapped: show it by copying.
        SDL_RenderFlush(m_sdlRenderer);
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(m_sdlRenderer, &w, &h);
        m_subBuffer.copy(m_subBuffer.display(), m_subBuffer.drawable(), 0, 0, w, h);
    } else {
        m_renderer->present();
    }
    reportFirstPicture();
}

int SdlWindowHost::waitMillis(double accumulator, double interval) const {
    Director* director = Director::getInstance();
    if (m_needsPresent) return 0;
    if (!director->isAnimationRunning() || (director->isIdle() && !m_inputThisTurn)) return kIdleWaitMillis;
    if (atRest() && !m_inputThisTurn) return kRestWaitMillis;
    const double left = interval - accumulator;
    return std::max(0, int(std::ceil(left * 1000.0)));
}

int SdlWindowHost::run(Application& app) {
    Director* director = Director::getInstance();
    // The game reads its files while the window already shows the loading colour.
    showLoadingFrame();
    if (!app.applicationDidFinishLaunching()) {
        std::fprintf(stderr, "sugarlane: the game failed to start\n");
        return 1;
    }
    // The first picture is the game's first frame, not an empty clear.
    director->mainLoop();
    ++m_framesStepped;
    drawFrame();
    double last = secondsNow();
    double accumulator = 0.0;
    while (!m_quit && !director->isEnded() &&
           (m_options.maxFrames == 0 || m_framesStepped < m_options.maxFrames)) {
        const double interval = director->getAnimationInterval();
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, waitMillis(accumulator, interval))) {
            handleEvent(event, app);
            while (SDL_PollEvent(&event)) handleEvent(event, app);
        }
        // Input may start something a few frames on: keep the frame pace.
        if (m_inputThisTurn) m_quietFrames = 0;
        const double now = secondsNow();
        accumulator = std::min(accumulator + (now - last), kMaxCatchUpSeconds);
        last = now;
        // Frames owed to the wall clock are stepped even after an idle wait, so
        // the frame count keeps pace with real time; an idle frame costs little.
        const bool resting = atRest();
        while (accumulator >= interval && director->isAnimationRunning()) {
            accumulator -= interval;
            director->mainLoop();
            ++m_framesStepped;
            m_inputThisTurn = false;
            ++m_framesSinceShown;
            if (director->needsRedraw()) {
                if (director->onlyAmbientChanged()) m_ambientPending = true;
                else m_needsPresent = true;
                m_quietFrames = 0;
                // The rest is over: this frame shows now, the game's clock
                // falls behind by the frames still owed instead of running them unseen.
                if (resting) accumulator = 0.0;
            } else {
                ++m_quietFrames;
            }
            if (m_ambientPending && m_framesSinceShown >= kAmbientFrames) m_needsPresent = true;
            if (m_options.maxFrames != 0 && m_framesStepped >= m_options.maxFrames) break;
        }
        // A replayed run in the background still gets its recorded return to the foreground.
        if (!director->isAnimationRunning() && journal::isReplaying()) director->mainLoop();
        if (!director->isAnimationRunning()) accumulator = 0.0;  // the background owes no frames
        if (m_needsPresent && !m_minimised) drawFrame();
    }
    return 0;
}

}  // namespace engine
