#pragma once
// Text. Label draws TTF text through the director's FontRasterizer (font files
// are looked up on the search path, other names go to fontconfig; "" = the
// default UI font). The text is rasterised lazily, on the first frame that
// draws it; simulation-only runs only measure it. Without a rasteriser the
// size is estimated (0.55 × font size per character, 1.2 × font size high)
// and nothing is drawn. A string is split into lines at "\n", stacked top to
// bottom, each placed by the horizontal alignment; there is no wrapping.
// LabelAtlas draws digits (or any run of characters) from a glyph sheet.

#include <string>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

namespace engine {

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

class Label : public Node {
public:
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size::ZERO, TextHAlignment hAlign = TextHAlignment::LEFT,
                                TextVAlignment vAlign = TextVAlignment::TOP);
    static Label* createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                       const Size& dimensions = Size::ZERO,
                                       TextHAlignment hAlign = TextHAlignment::LEFT,
                                       TextVAlignment vAlign = TextVAlignment::TOP);
    static Label* create() { return createWithSystemFont("", "", 12.f); }

    void setString(const std::string& text);
    const std::string& getString() const { return m_text; }
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return m_textColor; }
    void setAlignment(TextHAlignment hAlign) { setAlignment(hAlign, m_vAlign); }
    void setAlignment(TextHAlignment hAlign, TextVAlignment vAlign);
    void setHorizontalAlignment(TextHAlignment hAlign) { setAlignment(hAlign, m_vAlign); }
    void setVerticalAlignment(TextVAlignment vAlign) { setAlignment(m_hAlign, vAlign); }
    TextHAlignment getHorizontalAlignment() const { return m_hAlign; }
    TextVAlignment getVerticalAlignment() const { return m_vAlign; }
    // A box of this size (design units) holds the text; zero = fit the text.
    void setDimensions(float width, float height);
    Size getDimensions() const { return m_dimensions; }
    void setSystemFontSize(float size);
    float getSystemFontSize() const { return m_fontSize; }
    void setSystemFontName(const std::string& name);
    const std::string& getSystemFontName() const { return m_fontName; }
    void setBlendFunc(const BlendFunc& blend) {
        m_blend = blend;
        detail::markFrameDirty();
    }

    // Size of the text itself (without the dimensions box): the widest line
    // by the sum of the lines' heights.
    Size getTextSize() const { return m_textSize; }

    void draw(DrawList& list, const DrawContext& context) override;
    bool hasContent() const override { return !m_text.empty(); }

protected:
    Label() = default;
    bool initWithFont(const std::string& text, const std::string& font, float fontSize, const Size& dimensions,
                      TextHAlignment hAlign, TextVAlignment vAlign);

private:
    // One line of the text, measured when the text changes and rasterised on
    // the first frame that draws it (an empty line only takes up its height).
    struct Line {
        std::string text;
        Size size;
        Ptr<Texture> texture;
    };

    void relayout();
    void rasteriseLines();

    std::string m_text;
    std::vector<Line> m_lines;
    std::string m_fontName;
    float m_fontSize = 12.f;
    Size m_dimensions;
    Size m_textSize;
    TextHAlignment m_hAlign = TextHAlignment::LEFT;
    TextVAlignment m_vAlign = TextVAlignment::TOP;
    Color4B m_textColor{255, 255, 255, 255};
    BlendFunc m_blend = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    bool m_textureDirty = true;
};

class LabelAtlas : public Node {
public:
    // Glyphs of itemWidth × itemHeight texture pixels, left to right then top
    // to bottom, the first being `startCharMap`. A missing sheet logs once and
    // gives a label that keeps its size but draws nothing (never null).
    static LabelAtlas* create(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                              int startCharMap);

    void setString(const std::string& text);
    const std::string& getString() const { return m_text; }
    void setBlendFunc(const BlendFunc& blend) {
        m_blend = blend;
        detail::markFrameDirty();
    }

    void draw(DrawList& list, const DrawContext& context) override;
    bool hasContent() const override { return m_texture && !m_text.empty(); }

protected:
    LabelAtlas() = default;

private:
    std::string m_text;
    Ptr<Texture> m_texture;
    int m_itemWidth = 0;
    int m_itemHeight = 0;
    int m_startChar = 0;
    BlendFunc m_blend = BlendFunc::ALPHA_NON_PREMULTIPLIED;
};

}  // namespace engine
