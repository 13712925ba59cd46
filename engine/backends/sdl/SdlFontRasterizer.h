#pragma once
// TTF text through SDL_ttf. Fonts are found by file (an existing path, or a
// path through FileUtils) or else by name through fontconfig; "" and any name
// fontconfig cannot place give the default UI font ("DejaVu Sans", from
// Debian's fonts-dejavu-core). Open fonts are cached per file and pixel size.
// Main thread only.

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "engine/render/Renderer.h"

namespace engine {

class SdlFontRasterizer : public FontRasterizer {
public:
    SdlFontRasterizer();
    ~SdlFontRasterizer() override;
    SdlFontRasterizer(const SdlFontRasterizer&) = delete;
    SdlFontRasterizer& operator=(const SdlFontRasterizer&) = delete;

    // Lines split at '\n'; each line is left-aligned in the picture.
    bool renderText(const std::string& text, const std::string& fontName, float pixelSize, Image& out) override;
    Size measureText(const std::string& text, const std::string& fontName, float pixelSize) override;

    // The font file `fontName` resolves to ("" when none is found).
    std::string resolveFontFile(const std::string& fontName);

private:
    struct OpenFont;
    OpenFont* fontFor(const std::string& fontName, float pixelSize);
    static Size measureLines(OpenFont& font, const std::string& text);

    bool m_ttfReady = false;
    std::map<std::string, std::string> m_resolved;  // name -> file
    // One open face per file, switched to the size asked for: every size of its
    // own would keep a copy of the font's tables and shaping data each.
    std::map<std::string, std::unique_ptr<OpenFont>> m_fonts;  // by file and pixel size
};

}  // namespace engine
