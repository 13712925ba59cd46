#include "engine/backends/sdl/SdlRenderer.h"

#include <SDL.h>

#include <cmath>

#include "engine/base/Log.h"

namespace engine {
namespace {

struct SdlTextureResource : Texture::BackendResource {
    SdlTextureResource(SDL_Texture* t, std::shared_ptr<bool> alive) : texture(t), rendererAlive(std::move(alive)) {}
    ~SdlTextureResource() override {
        // SDL_DestroyRenderer frees its textures itself; a second free would crash.
        if (*rendererAlive) SDL_DestroyTexture(texture);
    }
    SDL_Texture* texture;
    std::shared_ptr<bool> rendererAlive;
};

bool toSdlFactor(uint32_t gl, SDL_BlendFactor& out) {
    switch (gl) {
        case BlendFunc::ZERO: out = SDL_BLENDFACTOR_ZERO; return true;
        case BlendFunc::ONE: out = SDL_BLENDFACTOR_ONE; return true;
        case BlendFunc::SRC_COLOR: out = SDL_BLENDFACTOR_SRC_COLOR; return true;
        case BlendFunc::ONE_MINUS_SRC_COLOR: out = SDL_BLENDFACTOR_ONE_MINUS_SRC_COLOR; return true;
        case BlendFunc::SRC_ALPHA: out = SDL_BLENDFACTOR_SRC_ALPHA; return true;
        case BlendFunc::ONE_MINUS_SRC_ALPHA: out = SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA; return true;
        case BlendFunc::DST_ALPHA: out = SDL_BLENDFACTOR_DST_ALPHA; return true;
        case BlendFunc::ONE_MINUS_DST_ALPHA: out = SDL_BLENDFACTOR_ONE_MINUS_DST_ALPHA; return true;
        case BlendFunc::DST_COLOR: out = SDL_BLENDFACTOR_DST_COLOR; return true;
        case BlendFunc::ONE_MINUS_DST_COLOR: out = SDL_BLENDFACTOR_ONE_MINUS_DST_COLOR; return true;
        default: return false;
    }
}

SDL_BlendMode fixedFallback(BlendFunc blend) {
    if (blend.dst == BlendFunc::ONE) return SDL_BLENDMODE_ADD;
    if (blend.src == BlendFunc::DST_COLOR || blend.dst == BlendFunc::SRC_COLOR) return SDL_BLENDMODE_MUL;
    return SDL_BLENDMODE_BLEND;
}

uint64_t blendKey(BlendFunc b) { return (uint64_t(b.src) << 32) | b.dst; }

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer) : m_renderer(renderer), m_alive(std::make_shared<bool>(true)) {
    m_probeTexture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 1, 1);
}

SdlRenderer::~SdlRenderer() {
    if (m_probeTexture) SDL_DestroyTexture(m_probeTexture);
    // Textures that outlive us must not touch the renderer again.
    *m_alive = false;
}

SDL_Texture* SdlRenderer::sdlTexture(const Texture* texture) {
    if (!texture) return nullptr;
    auto* resource = dynamic_cast<SdlTextureResource*>(texture->getResource());
    return resource ? resource->texture : nullptr;
}

Ptr<Texture> SdlRenderer::createTexture(const Image& image, const std::string& key) {
    if (image.empty() || image.rgba.size() < std::size_t(image.width) * std::size_t(image.height) * 4) {
        log::error("cannot make texture %s: empty or short image", key.c_str());
        return nullptr;
    }
    SDL_Texture* t =
        SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, image.width, image.height);
    if (!t) {
        log::error("cannot make texture %s (%dx%d): %s", key.c_str(), image.width, image.height, SDL_GetError());
        return nullptr;
    }
    SDL_UpdateTexture(t, nullptr, image.rgba.data(), image.width * 4);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    auto resource = std::make_unique<SdlTextureResource>(t, m_alive);
    return makeRef<Texture>(image.width, image.height, std::move(resource), key);
}

SdlRenderer::BlendChoice SdlRenderer::chooseBlend(BlendFunc blend) {
    if (blend == BlendFunc::ALPHA_NON_PREMULTIPLIED || blend == BlendFunc::ALPHA_PREMULTIPLIED) {
        return {SDL_BLENDMODE_BLEND, true};
    }
    if (blend == BlendFunc::ADDITIVE) return {SDL_BLENDMODE_ADD, true};
    if (blend == BlendFunc::DISABLE) return {SDL_BLENDMODE_NONE, true};
    SDL_BlendFactor src, dst;
    if (toSdlFactor(blend.src, src) && toSdlFactor(blend.dst, dst)) {
        // The destination alpha is kept as normal blending keeps it.
        const SDL_BlendMode custom = SDL_ComposeCustomBlendMode(src, dst, SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                                                SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                                                SDL_BLENDOPERATION_ADD);
        SDL_BlendMode previous = SDL_BLENDMODE_NONE;
        SDL_GetRenderDrawBlendMode(m_renderer, &previous);
        const bool drawOk = SDL_SetRenderDrawBlendMode(m_renderer, custom) == 0;
        SDL_SetRenderDrawBlendMode(m_renderer, previous);
        const bool textureOk = !m_probeTexture || SDL_SetTextureBlendMode(m_probeTexture, custom) == 0;
        if (drawOk && textureOk) return {uint32_t(custom), true};
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(m_renderer, &info);
    log::errorOnce("blend:" + std::to_string(blendKey(blend)),
                   "renderer " + std::string(info.name ? info.name : "?") + " cannot blend (" +
                       std::to_string(blend.src) + ", " + std::to_string(blend.dst) + "); drawing a fixed mode instead");
    return {uint32_t(fixedFallback(blend)), false};
}

uint32_t SdlRenderer::blendModeFor(BlendFunc blend) {
    const uint64_t key = blendKey(blend);
    auto it = m_blendCache.find(key);
    if (it == m_blendCache.end()) it = m_blendCache.emplace(key, chooseBlend(blend)).first;
    return it->second.mode;
}

bool SdlRenderer::isBlendExact(BlendFunc blend) {
    blendModeFor(blend);
    return m_blendCache[blendKey(blend)].exact;
}

bool SdlRenderer::drawCommand(const DrawList& list, const DrawCommand& command) {
    const auto& vertices = list.vertices();
    const auto& indices = list.indices();
    if (command.indexCount == 0 || vertices.empty()) return true;
    if (std::size_t(command.firstIndex) + command.indexCount > indices.size()) return false;

    if (command.clip >= 0 && std::size_t(command.clip) < list.clips().size()) {
        const Rect& c = list.clips()[std::size_t(command.clip)];
        const int x0 = int(std::floor(c.getMinX())), y0 = int(std::floor(c.getMinY()));
        const int x1 = int(std::ceil(c.getMaxX())), y1 = int(std::ceil(c.getMaxY()));
        if (x1 <= x0 || y1 <= y0) return true;  // clipped away entirely
        const SDL_Rect r{x0, y0, x1 - x0, y1 - y0};
        SDL_RenderSetClipRect(m_renderer, &r);
    } else {
        SDL_RenderSetClipRect(m_renderer, nullptr);
    }

    const auto mode = static_cast<SDL_BlendMode>(blendModeFor(command.blend));
    SDL_Texture* texture = sdlTexture(command.texture);
    if (texture) {
        SDL_SetTextureBlendMode(texture, mode);
    } else {
        SDL_SetRenderDrawBlendMode(m_renderer, mode);
    }
    const Vertex& v0 = vertices.front();
    constexpr int stride = int(sizeof(Vertex));
    return SDL_RenderGeometryRaw(m_renderer, texture, &v0.position.x, stride,
                                 reinterpret_cast<const SDL_Color*>(&v0.color), stride,
                                 texture ? &v0.texCoord.x : nullptr, texture ? stride : 0, int(vertices.size()),
                                 indices.data() + command.firstIndex, int(command.indexCount), 4) == 0;
}

bool SdlRenderer::render(const DrawList& list, Size framePixels, Color4B clearColor) {
    (void)framePixels;  // the draw list is already in output pixels
    SDL_RenderSetClipRect(m_renderer, nullptr);
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(m_renderer, clearColor.r, clearColor.g, clearColor.b, clearColor.a);
    SDL_RenderClear(m_renderer);
    bool ok = true;
    for (const DrawCommand& command : list.commands()) {
        if (!drawCommand(list, command)) ok = false;
    }
    SDL_RenderSetClipRect(m_renderer, nullptr);
    if (!ok) log::errorOnce("render-failed", std::string("drawing failed: ") + SDL_GetError());
    return ok;
}

void SdlRenderer::present() { SDL_RenderPresent(m_renderer); }

bool SdlRenderer::readPixels(Image& out) {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(m_renderer, &w, &h) != 0 || w <= 0 || h <= 0) return false;
    Image image;
    image.width = w;
    image.height = h;
    image.rgba.resize(std::size_t(w) * std::size_t(h) * 4);
    if (SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, image.rgba.data(), w * 4) != 0) return false;
    out = std::move(image);
    return true;
}

}  // namespace engine
