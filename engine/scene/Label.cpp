/*
 * Lays out and draws text in two ways: as lines rendered by the font rasteriser, and as fixed
 * cells cut from a glyph sheet. In Label, a change of text, font or box goes through relayout(),
 * which measures the lines, sets the content size and raises m_textureDirty; the next draw() then
 * has rasteriseLines() fill in the textures and places one quad per picture. Colour and alignment
 * are read at draw time, so changing them keeps the textures. LabelAtlas has no such step and
 * works out its quads from the string on each draw.
 */
#include "engine/scene/Label.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/DrawList.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"

namespace engine {

namespace {

// Counts code points by skipping continuation bytes, those of the form 10xxxxxx: "é" is stored as
// C3 A9, A9 is skipped, and the result is 1.
std::size_t utf8Length(const std::string& s) {
    std::size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// Both sides are rounded up to whole units: three characters at size 12 give 19.8 by 14.4,
// returned as 20 by 15.
Size estimateText(const std::string& text, float size) {
    return Size(std::ceil(0.55f * size * float(utf8Length(text))), std::ceil(1.2f * size));
}

// The result has one entry more than there are newlines, so it is never empty: "a\n\nb" gives "a",
// "" and "b", and a trailing newline adds an empty last line.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t nl = text.find('\n'); nl != std::string::npos; nl = text.find('\n', start)) {
        lines.push_back(text.substr(start, nl - start));
        start = nl + 1;
    }
    lines.push_back(text.substr(start));
    return lines;
}

}  // namespace

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    // A font file on the search path is used by its full path. Otherwise its
    // name without folder and extension ("fonts/Marker Felt.ttf" → "Marker
    // Felt") goes to fontconfig, which always finds some font.
    std::string font = FileUtils::getInstance().fullPathForFilename(fontFile);
    if (font.empty()) {
        font = fontFile.substr(fontFile.find_last_of('/') == std::string::npos ? 0 : fontFile.find_last_of('/') + 1);
        // With dot > 0, a name that merely starts with a dot is kept whole instead of being erased
        // to nothing.
        if (const auto dot = font.find_last_of('.'); dot != std::string::npos && dot > 0) font.erase(dot);
    }
    auto* label = new Label;
    label->initWithFont(text, font, fontSize, dimensions, hAlign, vAlign);
    label->autorelease();
    return label;
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    auto* label = new Label;
    label->initWithFont(text, fontName, fontSize, dimensions, hAlign, vAlign);
    label->autorelease();
    return label;
}

bool Label::initWithFont(const std::string& text, const std::string& font, float fontSize, const Size& dimensions,
                         TextHAlignment hAlign, TextVAlignment vAlign) {
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    m_text = text;
    m_fontName = font;
    m_fontSize = fontSize > 0.f ? fontSize : 12.f;
    m_dimensions = dimensions;
    m_hAlign = hAlign;
    m_vAlign = vAlign;
    relayout();
    return true;
}

// Rebuilds m_lines from scratch, which drops the old textures, so the fields it reads (text, font,
// size, dimensions) must be set before the call.
void Label::relayout() {
    m_textureDirty = true;
    m_lines.clear();
    m_textSize = Size(0.f, 0.f);
    if (!m_text.empty()) {
        FontRasterizer* fonts = Director::getInstance()->getFontRasterizer();
        if (!fonts) {
            log::errorOnce("label-no-fonts",
                           "no font rasteriser installed: text is measured by estimate and not drawn");
        }
        for (std::string& text : splitLines(m_text)) {
            Line line{std::move(text), Size(), nullptr};
            line.size = fonts ? fonts->measureText(line.text, m_fontName, m_fontSize)
                              : estimateText(line.text, m_fontSize);
            m_textSize.width = std::max(m_textSize.width, line.size.width);
            m_textSize.height += line.size.height;
            m_lines.push_back(std::move(line));
        }
    }
    // Each axis is boxed on its own: dimensions of 200 by 0 give a content width of 200 and the
    // height of the text.
    const bool boxed = m_dimensions.width > 0.f || m_dimensions.height > 0.f;
    setContentSize(boxed ? Size(m_dimensions.width > 0.f ? m_dimensions.width : m_textSize.width,
                                m_dimensions.height > 0.f ? m_dimensions.height : m_textSize.height)
                         : m_textSize);
    detail::markFrameDirty();
}

void Label::setString(const std::string& text) {
    // Setting the same string again, as a caller might do every frame, keeps the measured lines
    // and their textures.
    if (text == m_text) return;
    m_text = text;
    relayout();
}

void Label::setTextColor(const Color4B& color) {
    if (m_textColor == color) return;
    m_textColor = color;
    detail::markFrameDirty();
}

void Label::setAlignment(TextHAlignment hAlign, TextVAlignment vAlign) {
    m_hAlign = hAlign;
    m_vAlign = vAlign;
    detail::markFrameDirty();
}

void Label::setDimensions(float width, float height) {
    m_dimensions = Size(std::max(0.f, width), std::max(0.f, height));
    relayout();
}

void Label::setSystemFontSize(float size) {
    if (size <= 0.f || size == m_fontSize) return;
    m_fontSize = size;
    relayout();
}

void Label::setSystemFontName(const std::string& name) {
    if (name == m_fontName) return;
    m_fontName = name;
    relayout();
}

void Label::rasteriseLines() {
    Director* director = Director::getInstance();
    FontRasterizer* fonts = director->getFontRasterizer();
    if (!fonts) return;
    for (Line& line : m_lines) {
        // An empty line keeps a null texture; draw() skips its quad but still steps down by its
        // height.
        if (line.text.empty()) continue;
        Image image;
        if (fonts->renderText(line.text, m_fontName, m_fontSize, image) && !image.empty()) {
            line.texture = director->getRenderer()->createTexture(image, "label:" + line.text);
        } else {
            // Keyed as the rasteriser keys its own line about the font, so a
            // missing font is said once, by whichever of the two finds it first.
            log::errorOnce("font:" + m_fontName, "no font for \"" + m_fontName + "\": text not drawn");
        }
    }
}

void Label::draw(DrawList& list, const DrawContext& context) {
    if (m_text.empty()) return;
    if (m_textureDirty) {
        // Cleared before the attempt, so a line that fails is not retried on every frame; another
        // try needs a relayout().
        m_textureDirty = false;
        rasteriseLines();
    }
    // Each picture keeps its pixel size in design units; the block of lines
    // is placed in the box by the vertical alignment, each line by the
    // horizontal one.
    const Size box = getContentSize();
    // y grows upwards and top is the upper edge of the next line. BOTTOM keeps this first value,
    // which puts the block's lower edge at 0. With a box 100 high and text 40 high, CENTER gives
    // 70, so the block spans 30 to 70.
    float top = m_textSize.height;
    if (m_vAlign == TextVAlignment::TOP) top = box.height;
    if (m_vAlign == TextVAlignment::CENTER) top = (box.height + m_textSize.height) / 2.f;
    const Color4B c(mulChannel(m_textColor.r, context.color.r), mulChannel(m_textColor.g, context.color.g),
                    mulChannel(m_textColor.b, context.color.b), mulChannel(m_textColor.a, context.color.a));
    const AffineTransform& t = context.toPixels;
    for (const Line& line : m_lines) {
        if (line.texture) {
            const float w = float(line.texture->getPixelsWide()), h = float(line.texture->getPixelsHigh());
            float x = 0.f;
            // Text wider than the box sticks out evenly on both sides: a box of 50 and a picture
            // of 100 give x = -25.
            if (m_hAlign == TextHAlignment::CENTER) x = (box.width - w) / 2.f;
            if (m_hAlign == TextHAlignment::RIGHT) x = box.width - w;
            const float y = top - h;
            // v runs against y: the lower corners take v = 1 and the upper ones v = 0, so the
            // image's first row ends up on top.
            const Vertex quad[4] = {
                {t.apply({x, y}), c, {0.f, 1.f}},
                {t.apply({x + w, y}), c, {1.f, 1.f}},
                {t.apply({x + w, y + h}), c, {1.f, 0.f}},
                {t.apply({x, y + h}), c, {0.f, 0.f}},
            };
            list.addQuad(line.texture.get(), quad, m_blend);
        }
        // Steps by the measured height, not the picture's, so the spacing adds up to m_textSize
        // even where a line has no texture.
        top -= line.size.height;
    }
}

// ---- glyph sheet ------------------------------------------------------------------

LabelAtlas* LabelAtlas::create(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                               int startCharMap) {
    auto* label = new LabelAtlas;
    label->m_texture = Director::getInstance()->getTextureCache()->addImage(charMapFile);
    // At least 1 in each direction, because draw() divides the sheet's size by these values.
    label->m_itemWidth = std::max(1, itemWidth);
    label->m_itemHeight = std::max(1, itemHeight);
    label->m_startChar = startCharMap;
    // Comes after the item sizes, since setString() multiplies them into the content size.
    label->setString(text);
    label->autorelease();
    return label;
}

void LabelAtlas::setString(const std::string& text) {
    // An empty string is let through even when unchanged, so that create() with "" still sets the
    // content size (zero width, one item high).
    if (text == m_text && !m_text.empty()) return;
    m_text = text;
    // One cell per byte, not per character, which matches the byte loop in draw().
    setContentSize(Size(float(m_itemWidth) * float(text.size()), float(m_itemHeight)));
    detail::markFrameDirty();
}

void LabelAtlas::draw(DrawList& list, const DrawContext& context) {
    if (!m_texture) return;
    const int texW = m_texture->getPixelsWide(), texH = m_texture->getPixelsHigh();
    const int columns = texW / m_itemWidth, rows = texH / m_itemHeight;
    if (columns <= 0 || rows <= 0) return;
    const float w = float(m_itemWidth), h = float(m_itemHeight);
    const AffineTransform& t = context.toPixels;
    for (std::size_t i = 0; i < m_text.size(); ++i) {
        // The cast keeps bytes from 128 up positive where char is signed; without it they would
        // come out as negative glyph numbers.
        const int glyph = int(static_cast<unsigned char>(m_text[i])) - m_startChar;
        if (glyph < 0 || glyph >= columns * rows) continue;  // not on the sheet: a gap
        // Cells are numbered row by row from the top. On a 160 by 32 sheet of 16 by 32 items
        // starting at 48 ('0'), '7' is glyph 7: u runs from 112/160 = 0.7 to 0.8 and v from 0 to
        // 1.
        const float u0 = float((glyph % columns) * m_itemWidth) / float(texW);
        const float u1 = u0 + w / float(texW);
        const float v0 = float((glyph / columns) * m_itemHeight) / float(texH);
        const float v1 = v0 + h / float(texH);
        const float x = w * float(i);
        const Vertex quad[4] = {
            {t.apply({x, 0.f}), context.color, {u0, v1}},
            {t.apply({x + w, 0.f}), context.color, {u1, v1}},
            {t.apply({x + w, h}), context.color, {u1, v0}},
            {t.apply({x, h}), context.color, {u0, v0}},
        };
        list.addQuad(m_texture.get(), quad, m_blend);
    }
}

}  // namespace engine
