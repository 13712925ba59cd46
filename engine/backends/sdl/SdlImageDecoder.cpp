#include "engine/backends/sdl/SdlImageDecoder.h"

#include <SDL.h>
#include <SDL_image.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>

namespace engine {
namespace {

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

uint32_t bigEndian32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// A PNG cut short or with a chunk whose checksum disagrees is refused before
// libpng sees it: libpng would print its own complaint on stderr, beside the
// cache's one line. Files that are not PNG are left to SDL_image.
bool pngIsWhole(const std::vector<uint8_t>& bytes) {
    static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.size() < 8 || std::memcmp(bytes.data(), kSignature, 8) != 0) return true;
    std::size_t at = 8;
    while (at + 12 <= bytes.size()) {
        const uint32_t length = bigEndian32(bytes.data() + at);
        if (length > bytes.size() - at - 12) return false;
        const uint8_t* typeAndData = bytes.data() + at + 4;
        const uLong crc = crc32(crc32(0L, Z_NULL, 0), typeAndData, uInt(length + 4));
        if (crc != bigEndian32(typeAndData + 4 + length)) return false;
        if (std::memcmp(typeAndData, "IEND", 4) == 0) return true;
        at += 12 + std::size_t(length);
    }
    return false;
}

}  // namespace

bool SdlImageDecoder::decode(const std::vector<uint8_t>& bytes, Image& out) {
    out = Image{};
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT32_MAX) || !pngIsWhole(bytes)) return false;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return false;
    SurfacePtr loaded(IMG_Load_RW(rw, 1));
    if (!loaded) return false;
    // ABGR8888 is R,G,B,A in memory order on little-endian machines; RGBA32
    // names that byte order on every machine.
    SurfacePtr rgba(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba || rgba->w <= 0 || rgba->h <= 0) return false;
    if (SDL_LockSurface(rgba.get()) != 0) return false;
    const std::size_t rowBytes = static_cast<std::size_t>(rgba->w) * 4;
    out.width = rgba->w;
    out.height = rgba->h;
    out.rgba.resize(rowBytes * static_cast<std::size_t>(rgba->h));
    const auto* src = static_cast<const uint8_t*>(rgba->pixels);
    for (int y = 0; y < rgba->h; ++y) {
        std::memcpy(out.rgba.data() + rowBytes * static_cast<std::size_t>(y),
                    src + static_cast<std::size_t>(rgba->pitch) * static_cast<std::size_t>(y), rowBytes);
    }
    SDL_UnlockSurface(rgba.get());
    return true;
}

bool SdlImageDecoder::resample(const Image& source, const Rect& part, int width, int height, Image& out) {
    out = Image{};
    const SDL_Rect from{int(part.origin.x), int(part.origin.y), int(part.size.width), int(part.size.height)};
    if (source.empty() || width <= 0 || height <= 0 || from.w <= 0 || from.h <= 0 || from.x < 0 || from.y < 0 ||
        from.x + from.w > source.width || from.y + from.h > source.height ||
        source.rgba.size() < std::size_t(source.width) * std::size_t(source.height) * 4) {
        return false;
    }
    // SDL only reads the source here, through a surface over the caller's pixels.
    SurfacePtr src(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(source.rgba.data()), source.width,
                                                      source.height, 32, source.width * 4, SDL_PIXELFORMAT_RGBA32));
    out.width = width;
    out.height = height;
    out.rgba.resize(std::size_t(width) * std::size_t(height) * 4);
    SurfacePtr dst(
        SDL_CreateRGBSurfaceWithFormatFrom(out.rgba.data(), width, height, 32, width * 4, SDL_PIXELFORMAT_RGBA32));
    if (!src || !dst || SDL_SoftStretchLinear(src.get(), &from, dst.get(), nullptr) != 0) {
        out = Image{};
        return false;
    }
    return true;
}

}  // namespace engine
