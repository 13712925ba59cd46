#pragma once
// A text label widget. The content size follows the text. Fonts: a font file
// path, or "" for the default UI font (found through the system's fonts).

#include <string>

#include "engine/scene/Label.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

using engine::TextHAlignment;

class Text : public Widget {
public:
    static Text* create();
    static Text* create(const std::string& text, const std::string& fontName, float fontSize);

    void setString(const std::string& text);
    const std::string& getString() const { return m_text; }
    void setFontName(const std::string& fontName);
    const std::string& getFontName() const { return m_font; }
    void setFontSize(float size);
    float getFontSize() const { return m_fontSize; }
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return m_textColor; }
    void setTextHorizontalAlignment(TextHAlignment alignment);
    TextHAlignment getTextHorizontalAlignment() const { return m_align; }
    // The label that draws the text (not a child).
    Label* getRenderer() const { return m_label.get(); }

    bool init() override;
    void draw(DrawList& list, const DrawContext& context) override;
    bool hasContent() const override { return !m_text.empty(); }

protected:
    Text() = default;

private:
    void rebuild();

    Ptr<Label> m_label;
    std::string m_text, m_font;
    float m_fontSize = 24.f;
    Color4B m_textColor;
    TextHAlignment m_align = TextHAlignment::LEFT;
};

}  // namespace engine::ui
