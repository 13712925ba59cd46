/*
 * Draws a DrawList through SDL_RenderGeometryRaw, either over the whole frame or only inside
 * damaged rectangles. Both paths meet in drawCommands(), which hands each command to drawCommand()
 * for blending, texture and clipping. With SDL's software renderer the geometry is first rewritten
 * by prepareSoftwareQuads() into the m_split members, whose ranges match the list's commands by
 * index, so they must come from the same list. Blend choices are probed once per factor pair and
 * cached. m_limit is set only while a damaged rectangle is being redrawn.
 */
#include "engine/backends/sdl/SdlRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"

namespace engine {
namespace {

// Owns one SDL texture on behalf of an engine Texture, which may live longer than the SdlRenderer
// that made it.
struct SdlTextureResource : Texture::BackendResource {
    SdlTextureResource(SDL_Texture* t, std::shared_ptr<bool> alive) : texture(t), rendererAlive(std::move(alive)) {}
    ~SdlTextureResource() override {
        // SDL_DestroyRenderer frees its textures itself; a second free would crash.
        if (*rendererAlive) SDL_DestroyTexture(texture);
    }
    SDL_Texture* texture;
    // Shared with the renderer and all its textures, so the flag can still be read after the
    // renderer is gone.
    std::shared_ptr<bool> rendererAlive;
};

// Returns false and leaves out untouched for a factor with no SDL counterpart; chooseBlend() then
// falls back to a fixed mode.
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

// The nearest built-in mode for a pair the renderer refuses. The first match wins: (DST_COLOR,
// ONE) adds, though its source factor alone would mean multiply.
SDL_BlendMode fixedFallback(BlendFunc blend) {
    if (blend.dst == BlendFunc::ONE) return SDL_BLENDMODE_ADD;
    if (blend.src == BlendFunc::DST_COLOR || blend.dst == BlendFunc::SRC_COLOR) return SDL_BLENDMODE_MUL;
    return SDL_BLENDMODE_BLEND;
}

// Source in the high 32 bits and destination in the low ones, so different pairs get different
// keys.
uint64_t blendKey(BlendFunc b) { return (uint64_t(b.src) << 32) | b.dst; }

// The corners of two triangles that share an edge, ordered around the quad
// (top left, top right, bottom right, bottom left on screen), when they make
// an axis-aligned rectangle on screen.
bool axisAlignedQuad(const std::vector<Vertex>& vertices, const uint32_t* first, const uint32_t* second,
                     uint32_t out[4]) {
    // Takes the first triangle's corners, then the one corner of the second that is not shared:
    // {0,1,2} and {0,2,3} share two and give 0,1,2,3. Vertices are matched by index, so two
    // triangles with their own copies of the same points do not pair.
    uint32_t corners[4];
    int count = 0;
    for (int i = 0; i < 3; ++i) corners[count++] = first[i];
    int shared = 0;
    for (int i = 0; i < 3; ++i) {
        if (second[i] == first[0] || second[i] == first[1] || second[i] == first[2]) {
            ++shared;
        } else if (count < 4) {
            // The count test keeps a triangle that shares too few corners from writing past the
            // array.
            corners[count++] = second[i];
        }
    }
    if (shared != 2 || count != 4) return false;
    float minX = vertices[corners[0]].position.x, maxX = minX;
    float minY = vertices[corners[0]].position.y, maxY = minY;
    for (uint32_t c : corners) {
        minX = std::min(minX, vertices[c].position.x), maxX = std::max(maxX, vertices[c].position.x);
        minY = std::min(minY, vertices[c].position.y), maxY = std::max(maxY, vertices[c].position.y);
    }
    // A flat quad has no distinct left and right, or top and bottom, to sort its corners by.
    if (minX == maxX || minY == maxY) return false;
    bool filled[4] = {false, false, false, false};
    for (uint32_t c : corners) {
        const Vec2 p = vertices[c].position;
        // Compared exactly: each corner must sit on two sides of the bounding box, so a quad
        // rotated even slightly is refused.
        if ((p.x != minX && p.x != maxX) || (p.y != minY && p.y != maxY)) return false;
        // Clockwise from the top left, with y down: for a box from (0,0) to (10,5), the point
        // (10,5) goes to slot 2 and (0,5) to slot 3.
        const int slot = p.y == minY ? (p.x == minX ? 0 : 1) : (p.x == maxX ? 2 : 3);
        // Two corners in one slot leave another slot empty, so the shape is no rectangle. By then
        // out may be partly written; it counts only when true is returned.
        if (filled[slot]) return false;
        filled[slot] = true;
        out[slot] = c;
    }
    return true;
}

// Whether the picture on an axis-aligned quad is turned by a quarter turn:
// texture u then runs along the screen's y (a rectangle copy, which can only
// flip, would draw it unturned).
bool quarterTurned(const std::vector<Vertex>& vertices, const uint32_t corners[4]) {
    // Upright or flipped, v is constant along the top edge and u down the left one. With (0,0) at
    // the top left and (0,1) at the top right, v changes along the top, so the picture is turned.
    const Vec2 topLeft = vertices[corners[0]].texCoord, topRight = vertices[corners[1]].texCoord;
    const Vec2 bottomLeft = vertices[corners[3]].texCoord;
    return topLeft.y != topRight.y || topLeft.x != bottomLeft.x;
}

// Rounds to a whole pixel. Two pictures that meet at a half pixel reach it
// through different transforms (a turned one through sine and cosine), a hair
// apart; settling on a 1/64 pixel grid first sends both the same way.
float toWholePixel(float v) { return std::round(std::round(v * 64.f) / 64.f); }

// Appends a quad as four triangles around its centre, which SDL draws as
// triangles (mapped exactly) instead of a rectangle copy.
void appendFan(std::vector<Vertex>& vertices, std::vector<uint32_t>& indices, const uint32_t corners[4]) {
    // The centre is the mean of the four corners in position, texture coordinate and colour;
    // alphas of 255, 255, 0 and 0 give 128.
    Vertex centre{};
    float colour[4] = {0.f, 0.f, 0.f, 0.f};
    for (int i = 0; i < 4; ++i) {
        const Vertex& v = vertices[corners[i]];
        centre.position = centre.position + v.position * 0.25f;
        centre.texCoord = centre.texCoord + v.texCoord * 0.25f;
        colour[0] += v.color.r, colour[1] += v.color.g, colour[2] += v.color.b, colour[3] += v.color.a;
    }
    centre.color = Color4B(uint8_t(std::lround(colour[0] / 4.f)), uint8_t(std::lround(colour[1] / 4.f)),
                           uint8_t(std::lround(colour[2] / 4.f)), uint8_t(std::lround(colour[3] / 4.f)));
    // Taken before the push, so it is the index the centre is about to get.
    const auto c = uint32_t(vertices.size());
    vertices.push_back(centre);
    for (int i = 0; i < 4; ++i) {
        // The modulo closes the fan: the last triangle joins corner 3 to corner 0. A quad becomes
        // 12 indices instead of 6.
        indices.insert(indices.end(), {c, corners[i], corners[(i + 1) % 4]});
    }
}

}  // namespace

// Rewrites the list into m_splitVertices, m_splitIndices and one m_splitRanges entry per command,
// empty commands included. Triangles keep their order, because later ones blend over earlier ones.
void SdlRenderer::prepareSoftwareQuads(const DrawList& list) {
    const auto& indices = list.indices();
    const auto& source = list.vertices();
    uint32_t corners[4];
    // A full copy, so the list's own indices stay valid and fan centres can be appended behind
    // them. Shapes are tested on the unrounded source, so rounding one quad cannot change how the
    // next is recognised.
    m_splitVertices = source;
    m_splitIndices.clear();
    m_splitRanges.clear();
    for (const DrawCommand& command : list.commands()) {
        const auto start = uint32_t(m_splitIndices.size());
        const uint32_t end = command.firstIndex + command.indexCount;
        // Pairs triangles the way SDL does: each with the one before it, unless
        // that one has already made a quad with its own predecessor.
        const uint32_t* pending = nullptr;
        // An incomplete triangle at the end of a command is left out.
        for (uint32_t i = command.firstIndex; i + 3 <= end; i += 3) {
            const uint32_t* triangle = &indices[i];
            if (!pending) {
                pending = triangle;
                continue;
            }
            // Untextured pairs pass through unchanged, without rounding.
            if (command.texture && axisAlignedQuad(source, pending, triangle, corners)) {
                // Corners go to whole pixels first: SDL's rectangle copy cuts
                // its position and size to whole pixels separately, which
                // opens gaps between tiles (and between a copied tile and a
                // filled one); rounded corners meet exactly.
                for (uint32_t c : corners) {
                    Vec2& p = m_splitVertices[c].position;
                    // For example, 10.4999 snaps to 10.5 and then rounds to 11, just like a
                    // neighbour at exactly 10.5; rounding it directly would give 10. A corner
                    // shared with another quad may come here twice, which changes nothing more.
                    p = Vec2(toWholePixel(p.x), toWholePixel(p.y));
                }
                if (quarterTurned(source, corners)) {
                    appendFan(m_splitVertices, m_splitIndices, corners);
                } else {
                    // Split along the top-left to bottom-right diagonal: SDL
                    // then takes the pair as a rectangle copy.
                    m_splitIndices.insert(m_splitIndices.end(),
                                          {corners[0], corners[1], corners[2], corners[0], corners[2], corners[3]});
                }
                pending = nullptr;
                continue;
            }
            // No quad with its predecessor: that one goes out as it is, and this triangle waits
            // for the next. If A and B do not pair but B and C do, the result is A, then the quad.
            m_splitIndices.insert(m_splitIndices.end(), pending, pending + 3);
            pending = triangle;
        }
        // The last triangle had no partner left.
        if (pending) m_splitIndices.insert(m_splitIndices.end(), pending, pending + 3);
        m_splitRanges.push_back({start, uint32_t(m_splitIndices.size()) - start});
    }
}

SdlRenderer::SdlRenderer(SDL_Renderer* renderer) : m_renderer(renderer), m_alive(std::make_shared<bool>(true)) {
    // A single pixel that is never drawn; chooseBlend() sets blend modes on it to learn whether
    // textures accept them.
    m_probeTexture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 1, 1);
    SDL_RendererInfo info{};
    // If SDL cannot describe the renderer, it is treated as hardware and the geometry is not
    // rewritten.
    m_software = SDL_GetRendererInfo(m_renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

SdlRenderer::~SdlRenderer() {
    // The SDL renderer is not destroyed here and must still exist at this point.
    if (m_probeTexture) SDL_DestroyTexture(m_probeTexture);
    // Textures that outlive us must not touch the renderer again.
    *m_alive = false;
}

// Null for a missing texture or one whose resource is not from this backend; drawCommand() then
// draws with vertex colours alone.
SDL_Texture* SdlRenderer::sdlTexture(const Texture* texture) {
    if (!texture) return nullptr;
    auto* resource = dynamic_cast<SdlTextureResource*>(texture->getResource());
    return resource ? resource->texture : nullptr;
}

Ptr<Texture> SdlRenderer::createTexture(const Image& image, const std::string& key) {
    // SDL reads width * height * 4 bytes from the buffer, 8192 for a 64x32 image, so a shorter one
    // would be read past its end.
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

// Common pairs map straight to built-in modes. Others are composed as a custom mode and tried on
// the renderer, and a refusal ends in the closest fixed mode, marked as not exact.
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
        // The trial changes the renderer's draw mode, so the old one is saved and put back.
        SDL_GetRenderDrawBlendMode(m_renderer, &previous);
        const bool drawOk = SDL_SetRenderDrawBlendMode(m_renderer, custom) == 0;
        SDL_SetRenderDrawBlendMode(m_renderer, previous);
        // Plain shapes use the draw mode and pictures the texture mode, so both must accept it.
        // Without a probe texture only the draw mode decides.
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
    // The probe and any warning run only the first time a pair is seen.
    if (it == m_blendCache.end()) it = m_blendCache.emplace(key, chooseBlend(blend)).first;
    return it->second.mode;
}

bool SdlRenderer::isBlendExact(BlendFunc blend) {
    // Fills the cache entry first; without this, the lookup below would insert a default one.
    blendModeFor(blend);
    return m_blendCache[blendKey(blend)].exact;
}

// Draws one command from the given arrays, either the list's own or the rewritten ones. False
// means a bad index range or an SDL failure; having nothing to draw counts as success.
bool SdlRenderer::drawCommand(const DrawList& list, const DrawCommand& command, const std::vector<Vertex>& vertices,
                              const std::vector<uint32_t>& indices, uint32_t firstIndex, uint32_t indexCount) {
    if (indexCount == 0 || vertices.empty()) return true;
    if (m_limit && (command.maxX < float(m_limit->x) || command.minX > float(m_limit->x + m_limit->w) ||
                    command.maxY < float(m_limit->y) || command.minY > float(m_limit->y + m_limit->h))) {
        return true;  // nothing of it inside the part being redrawn
    }
    // Added as size_t, so two large 32-bit values cannot wrap around and pass the test.
    if (std::size_t(firstIndex) + indexCount > indices.size()) return false;

    const auto mode = static_cast<SDL_BlendMode>(blendModeFor(command.blend));
    SDL_Texture* texture = sdlTexture(command.texture);
    // SDL takes the blend mode from the texture when there is one, and from the renderer
    // otherwise.
    if (texture) {
        SDL_SetTextureBlendMode(texture, mode);
    } else {
        SDL_SetRenderDrawBlendMode(m_renderer, mode);
    }
    const Vertex& v0 = vertices.front();
    constexpr int stride = int(sizeof(Vertex));
    // Positions, colours and texture coordinates are read in place from the Vertex array, one
    // stride apart, so Color4B must be laid out as SDL_Color. The final 4 is the size of an index
    // in bytes.
    auto draw = [&] {
        return SDL_RenderGeometryRaw(m_renderer, texture, &v0.position.x, stride,
                                     reinterpret_cast<const SDL_Color*>(&v0.color), stride,
                                     texture ? &v0.texCoord.x : nullptr, texture ? stride : 0, int(vertices.size()),
                                     indices.data() + firstIndex, int(indexCount), 4) == 0;
    };
    // A negative clip means no region. Only m_limit applies then, and when it is null clipping is
    // switched off.
    if (command.clip < 0) {
        SDL_RenderSetClipRect(m_renderer, m_limit);
        return draw();
    }
    // A region is drawn once inside each of its rectangles. Edges are rounded,
    // not widened, so two rectangles that meet share their edge pixel column
    // instead of both drawing it.
    bool ok = true;
    for (const Rect& c : list.clipRects(command.clip)) {
        // Two rectangles meeting at x = 10.4 both round to 10: one ends before column 10 and the
        // other starts on it.
        int x0 = int(std::lround(c.getMinX())), y0 = int(std::lround(c.getMinY()));
        int x1 = int(std::lround(c.getMaxX())), y1 = int(std::lround(c.getMaxY()));
        if (m_limit) {
            // Cut to the damaged part, so nothing outside it is drawn over a second time.
            x0 = std::max(x0, m_limit->x), y0 = std::max(y0, m_limit->y);
            x1 = std::min(x1, m_limit->x + m_limit->w), y1 = std::min(y1, m_limit->y + m_limit->h);
        }
        if (x1 <= x0 || y1 <= y0) continue;
        const SDL_Rect r{x0, y0, x1 - x0, y1 - y0};
        SDL_RenderSetClipRect(m_renderer, &r);
        if (!draw()) ok = false;
    }
    return ok;
}

bool SdlRenderer::render(const DrawList& list, Size framePixels, Color4B clearColor) {
    (void)framePixels;  // the draw list is already in output pixels
    SDL_RenderSetClipRect(m_renderer, nullptr);
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(m_renderer, clearColor.r, clearColor.g, clearColor.b, clearColor.a);
    SDL_RenderClear(m_renderer);
    return drawCommands(list);
}

// Redraws only the given rectangles and leaves the other pixels as they are. Each is cleared and
// then drawn in full, so overlapping rectangles do not blend twice.
bool SdlRenderer::renderDamage(const DrawList& list, Color4B clearColor, std::span<const Rect> damage) {
    bool ok = true;
    // Done once here, since the rewritten geometry is the same for each rectangle.
    if (m_software) prepareSoftwareQuads(list);
    for (const Rect& d : damage) {
        // Fractions are cut off, so callers should pass whole pixels: x 2.5 with width 3.5 becomes
        // 2 to 5, though it reaches 6.
        const SDL_Rect limit{int(d.getMinX()), int(d.getMinY()), int(d.size.width), int(d.size.height)};
        if (limit.w <= 0 || limit.h <= 0) continue;
        SDL_RenderSetClipRect(m_renderer, &limit);
        // Without blending, the fill replaces old colour and alpha. It is a fill because
        // SDL_RenderClear ignores the clip rectangle and would wipe the whole target.
        SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(m_renderer, clearColor.r, clearColor.g, clearColor.b, clearColor.a);
        SDL_RenderFillRect(m_renderer, &limit);
        m_limit = &limit;
        if (!drawCommands(list, false)) ok = false;
        // limit is local to this pass, so the pointer must not outlive it.
        m_limit = nullptr;
    }
    SDL_RenderSetClipRect(m_renderer, nullptr);
    return ok;
}

bool SdlRenderer::drawCommands(const DrawList& list, bool prepare) {
    bool ok = true;
    const auto& commands = list.commands();
    if (m_software) {
        if (prepare) prepareSoftwareQuads(list);
        for (std::size_t i = 0; i < commands.size(); ++i) {
            const auto [first, count] = m_splitRanges[i];
            // A failed command does not stop the rest; it only makes the result false.
            if (!drawCommand(list, commands[i], m_splitVertices, m_splitIndices, first, count)) ok = false;
        }
    } else {
        for (const DrawCommand& command : commands) {
            if (!drawCommand(list, command, list.vertices(), list.indices(), command.firstIndex, command.indexCount)) {
                ok = false;
            }
        }
    }
    // The last command's clip must not carry over into later drawing.
    SDL_RenderSetClipRect(m_renderer, nullptr);
    if (!ok) log::errorOnce("render-failed", std::string("drawing failed: ") + SDL_GetError());
    return ok;
}

void SdlRenderer::present() { SDL_RenderPresent(m_renderer); }

// Call this before present(), as SDL leaves the back buffer's contents undefined afterwards. The
// pixels go into a local image first, so out is unchanged on failure.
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
