/*
 * Draws frames into a memory surface, and only when a picture is asked for. render() stores the
 * draw list and marks it as not yet drawn; readPixels() and savePng() go through
 * rasteriseLastFrame(), which draws it at most once. With a kept frame, the full drawing is
 * reduced to the damaged rectangles before it replaces the surface. Direct access to the pixels
 * needs SDL's queued drawing flushed first.
 */
#include "engine/backends/headless/SoftwareRenderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/backends/sdl/SdlRenderer.h"
#include "engine/base/Log.h"

namespace engine {

// Sizes below 1 become 1. On failure m_inner stays null, which is what isReady() reports, and the
// destructor frees whatever was made.
SoftwareRenderer::SoftwareRenderer(int widthPixels, int heightPixels)
    : m_width(widthPixels > 0 ? widthPixels : 1), m_height(heightPixels > 0 ? heightPixels : 1) {
    // RGBA32 means the bytes lie in the order R, G, B, A on any machine, so rows can be copied
    // straight into an Image.
    m_surface = SDL_CreateRGBSurfaceWithFormat(0, m_width, m_height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!m_surface) {
        log::error("headless renderer: cannot make a %dx%d surface: %s", m_width, m_height, SDL_GetError());
        return;
    }
    m_sdlRenderer = SDL_CreateSoftwareRenderer(m_surface);
    if (!m_sdlRenderer) {
        log::error("headless renderer: cannot make the software renderer: %s", SDL_GetError());
        return;
    }
    m_inner = std::make_unique<SdlRenderer>(m_sdlRenderer);
}

SoftwareRenderer::~SoftwareRenderer() {
    // Teardown runs from user to used: the stored list, the drawing code, the SDL renderer, then
    // the surface it draws on.
    m_lastFrame.clear();
    m_inner.reset();
    if (m_sdlRenderer) SDL_DestroyRenderer(m_sdlRenderer);
    if (m_surface) SDL_FreeSurface(m_surface);
}

Ptr<Texture> SoftwareRenderer::createTexture(const Image& image, const std::string& key) {
    if (!m_inner) return nullptr;
    return m_inner->createTexture(image, key);
}

bool SoftwareRenderer::render(const DrawList& list, Size framePixels, Color4B clearColor) {
    (void)framePixels;
    // Submitting 60 frames and reading only the last counts 60 here and 1 in m_framesRasterised.
    // The result says the frame was accepted, not that it was drawn.
    ++m_framesSubmitted;
    // Copy-assignment reuses the vectors' storage, so this costs a memcpy per frame.
    m_lastFrame = list;
    m_lastClear = clearColor;
    m_rasterised = false;
    return m_inner != nullptr;
}

void SoftwareRenderer::setKeepsFrame(bool keeps) {
    m_keepsFrame = keeps;
    // Frames drawn whole do not update the damage tracker, so what it remembers may no longer
    // match the surface when the mode changes.
    m_damage.invalidate();
}

bool SoftwareRenderer::rasteriseLastFrame() {
    if (!m_inner) return false;
    // A second read of the same frame reuses the surface. The flag starts out true, so a read
    // before any render() returns the surface as it was made.
    if (m_rasterised) return true;
    const Size frame{float(m_width), float(m_height)};
    bool ok = true;
    if (m_keepsFrame) {
        // Skipped frames never reach the tracker. If frames 5 and 9 are read, the damage covers
        // the whole change from 5 to 9.
        m_lastDamage = m_damage.update(m_lastFrame, frame, m_lastClear);
        ok = redrawDamage();
    } else {
        m_lastDamage.assign(1, Rect(0.f, 0.f, frame.width, frame.height));
        ok = m_inner->render(m_lastFrame, frame, m_lastClear);
    }
    m_rasterised = true;
    ++m_framesRasterised;
    return ok;
}

bool SoftwareRenderer::redrawDamage() {
    if (m_lastDamage.empty()) return true;
    // SDL's software blitter samples a scaled picture differently once a clip
    // cuts it, so clipped drawing is not the picture a full draw makes. The
    // frame is drawn whole and only the damage is taken from it: what lies
    // outside stays as kept, so a change the damage missed still shows.
    SDL_RenderFlush(m_sdlRenderer);
    // kept takes the previous picture with its row padding, since pitch may exceed width * 4.
    if (SDL_LockSurface(m_surface) != 0) return false;
    const auto pitch = std::size_t(m_surface->pitch);
    std::vector<uint8_t> kept(static_cast<const uint8_t*>(m_surface->pixels),
                              static_cast<const uint8_t*>(m_surface->pixels) + pitch * std::size_t(m_height));
    SDL_UnlockSurface(m_surface);
    const bool ok = m_inner->render(m_lastFrame, Size{float(m_width), float(m_height)}, m_lastClear);
    SDL_RenderFlush(m_sdlRenderer);
    if (SDL_LockSurface(m_surface) != 0) return false;
    auto* pixels = static_cast<uint8_t*>(m_surface->pixels);
    for (const Rect& r : m_lastDamage) {
        // Rectangles are cut to the surface: on a width of 100, x from 90 to 120 becomes 90 to
        // 100, so 40 bytes are copied per row.
        const int x0 = std::max(0, int(r.getMinX())), x1 = std::min(m_width, int(r.getMaxX()));
        const int y0 = std::max(0, int(r.getMinY())), y1 = std::min(m_height, int(r.getMaxY()));
        // The x1 > x0 test matters for a rectangle beside the surface, whose negative width would
        // turn into a huge size_t in memcpy.
        for (int y = y0; y < y1 && x1 > x0; ++y) {
            const std::size_t at = std::size_t(y) * pitch + std::size_t(x0) * 4;
            std::memcpy(kept.data() + at, pixels + at, std::size_t(x1 - x0) * 4);
        }
    }
    // kept now holds the old picture with the damaged parts renewed, and it replaces the full
    // drawing.
    std::memcpy(pixels, kept.data(), kept.size());
    SDL_UnlockSurface(m_surface);
    return ok;
}

bool SoftwareRenderer::readPixels(Image& out) {
    if (!rasteriseLastFrame()) return false;
    SDL_RenderFlush(m_sdlRenderer);
    Image image;
    image.width = m_width;
    image.height = m_height;
    image.rgba.resize(std::size_t(m_width) * std::size_t(m_height) * 4);
    if (SDL_LockSurface(m_surface) != 0) return false;
    // Copied row by row because Image rows are packed while surface rows may be padded. out is
    // assigned only after success, so a failed read leaves it unchanged.
    for (int y = 0; y < m_height; ++y) {
        std::memcpy(image.rgba.data() + std::size_t(y) * std::size_t(m_width) * 4,
                    static_cast<const uint8_t*>(m_surface->pixels) + std::size_t(y) * std::size_t(m_surface->pitch),
                    std::size_t(m_width) * 4);
    }
    SDL_UnlockSurface(m_surface);
    out = std::move(image);
    return true;
}

bool SoftwareRenderer::savePng(const std::string& path) {
    if (!rasteriseLastFrame()) {
        log::error("cannot write %s: the headless renderer is not available", path.c_str());
        return false;
    }
    // IMG_SavePNG reads the surface directly, so pending drawing has to land there first.
    SDL_RenderFlush(m_sdlRenderer);
    if (IMG_SavePNG(m_surface, path.c_str()) != 0) {
        log::error("cannot write %s: %s", path.c_str(), IMG_GetError());
        return false;
    }
    return true;
}

}  // namespace engine
