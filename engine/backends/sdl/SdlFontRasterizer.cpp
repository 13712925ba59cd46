#include "engine/backends/sdl/SdlFontRasterizer.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {
namespace {

constexpr const char* kDefaultFont = "DejaVu Sans";

// fontconfig's best match for a family name or pattern; "" when none.
// fontconfig's configuration and font caches are let go after each match
// (FcFini): the game matches a few names, keeps their files' paths and never
// asks again, and they would stay mapped and allocated for the whole run.
std::string matchWithFontconfig(const std::string& pattern) {
    struct Finish {
        ~Finish() { FcFini(); }
    } finish;
    if (!FcInit()) return {};
    FcPattern* query = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
    if (!query) return {};
    FcConfigSubstitute(nullptr, query, FcMatchPattern);
    FcDefaultSubstitute(query);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, query, &result);
    std::string file;
    FcChar8* path = nullptr;
    if (match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path) {
        file = reinterpret_cast<const char*>(path);
    }
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(query);
    return file;
}

bool looksLikeFontFile(const std::string& name) {
    const auto dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    std::string ext = name.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext == "ttf" || ext == "otf" || ext == "ttc";
}

std::string familyFromFileName(const std::string& name) {
    std::string stem = name.substr(name.find_last_of('/') == std::string::npos ? 0 : name.find_last_of('/') + 1);
    const auto dot = stem.rfind('.');
    if (dot != std::string::npos) stem.resize(dot);
    return stem;
}

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        const auto nl = text.find('\n', start);
        lines.push_back(text.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return lines;
}

}  // namespace

struct SdlFontRasterizer::OpenFont {
    TTF_Font* font = nullptr;
    int size = 0;  // pixels
    // Sizes measured before, by text: a HUD remeasures the same few
    // numbers all the time, and shaping a line is most of a label's update.
    std::unordered_map<std::string, Size> measured;
    ~OpenFont() {
        if (font) TTF_CloseFont(font);
    }
};

SdlFontRasterizer::SdlFontRasterizer() {
    // SDL_ttf counts its inits; each rasterizer takes one and gives it back, so
    // one dying never shuts the library under another.
    m_ttfReady = TTF_Init() == 0;
    if (!m_ttfReady) log::error("text is not drawn: SDL_ttf failed to start: %s", TTF_GetError());
}

SdlFontRasterizer::~SdlFontRasterizer() {
    m_fonts.clear();
    if (m_ttfReady) TTF_Quit();
}

std::string SdlFontRasterizer::resolveFontFile(const std::string& fontName) {
    if (auto it = m_resolved.find(fontName); it != m_resolved.end()) return it->second;
    std::string file;
    if (!fontName.empty() && looksLikeFontFile(fontName)) {
        file = FileUtils::getInstance().fullPathForFilename(fontName);
        // No font files ship with the game: a named file falls back to its family.
        if (file.empty()) file = matchWithFontconfig(familyFromFileName(fontName));
    } else if (!fontName.empty()) {
        file = matchWithFontconfig(fontName);
    }
    if (file.empty()) file = matchWithFontconfig(kDefaultFont);
    if (file.empty()) log::errorOnce("font:" + fontName, "no font found for \"" + fontName + "\" (is fonts-dejavu-core installed?)");
    m_resolved[fontName] = file;
    return file;
}

SdlFontRasterizer::OpenFont* SdlFontRasterizer::fontFor(const std::string& fontName, float pixelSize) {
    if (!m_ttfReady) return nullptr;
    const std::string file = resolveFontFile(fontName);
    if (file.empty()) return nullptr;
    const int size = std::clamp(int(std::lround(pixelSize)), 1, 1000);
    // A face per size: setting one face to another size drops its glyph cache,
    // and labels of two sizes side by side would reload every glyph each time.
    const std::string key = file + '@' + std::to_string(size);
    if (auto it = m_fonts.find(key); it != m_fonts.end()) return it->second.get();
    auto open = std::make_unique<OpenFont>();
    open->font = TTF_OpenFont(file.c_str(), size);
    if (!open->font) {
        log::errorOnce("fontopen:" + file, "cannot open font " + file + ": " + TTF_GetError());
        return nullptr;
    }
    open->size = size;
    return m_fonts.emplace(key, std::move(open)).first->second.get();
}

Size SdlFontRasterizer::measureText(const std::string& text, const std::string& fontName, float pixelSize) {
    OpenFont* f = fontFor(fontName, pixelSize);
    if (!f) return Size::ZERO;
    constexpr std::size_t kMeasuredKept = 4096;
    if (auto it = f->measured.find(text); it != f->measured.end()) return it->second;
    if (f->measured.size() >= kMeasuredKept) f->measured.clear();
    const Size size = measureLines(*f, text);
    f->measured.emplace(text, size);
    return size;
}

Size SdlFontRasterizer::measureLines(OpenFont& font, const std::string& text) {
    const auto lines = splitLines(text);
    int widest = 0;
    for (const auto& line : lines) {
        int w = 0, h = 0;
        if (!line.empty() && TTF_SizeUTF8(font.font, line.c_str(), &w, &h) == 0) widest = std::max(widest, w);
    }
    const int lineSkip = TTF_FontLineSkip(font.font);
    const int height = TTF_FontHeight(font.font) + lineSkip * int(lines.size() - 1);
    return Size(float(widest), float(height));
}

bool SdlFontRasterizer::renderText(const std::string& text, const std::string& fontName, float pixelSize, Image& out) {
    out = Image{};
    OpenFont* f = fontFor(fontName, pixelSize);
    if (!f) return false;
    const Size size = measureText(text, fontName, pixelSize);
    if (size.width <= 0 || size.height <= 0) return true;  // nothing visible: empty picture
    Image image;
    image.width = int(size.width);
    image.height = int(size.height);
    image.rgba.assign(std::size_t(image.width) * std::size_t(image.height) * 4, 0);
    const SDL_Color white{255, 255, 255, 255};
    const int lineSkip = TTF_FontLineSkip(f->font);
    int top = 0;
    for (const auto& line : splitLines(text)) {
        if (!line.empty()) {
            SDL_Surface* rendered = TTF_RenderUTF8_Blended(f->font, line.c_str(), white);
            SDL_Surface* rgba = rendered ? SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
            if (rgba && SDL_LockSurface(rgba) == 0) {
                const int rows = std::min(rgba->h, image.height - top);
                const int cols = std::min(rgba->w, image.width);
                for (int y = 0; y < rows; ++y) {
                    std::memcpy(image.rgba.data() + (std::size_t(top + y) * std::size_t(image.width)) * 4,
                                static_cast<const uint8_t*>(rgba->pixels) + std::size_t(y) * std::size_t(rgba->pitch),
                                std::size_t(cols) * 4);
                }
                SDL_UnlockSurface(rgba);
            }
            if (rgba) SDL_FreeSurface(rgba);
            if (rendered) SDL_FreeSurface(rendered);
        }
        top += lineSkip;
    }
    out = std::move(image);
    return true;
}

}  // namespace engine
