/*
 * Shows a string through a Label that the widget holds and draws itself. Text, font, size, colour
 * and alignment are kept here, and rebuild() makes a new label from them and takes over its size.
 * A new string or colour goes to the existing label instead, without a rebuild.
 */
#include "engine/ui/Text.h"

#include "engine/scene/Label.h"

namespace engine::ui {

Text* Text::create() {
    auto* text = new Text();
    if (!text->init()) {
        delete text;
        return nullptr;
    }
    text->autorelease();
    return text;
}

Text* Text::create(const std::string& text, const std::string& fontName, float fontSize) {
    Text* widget = create();
    if (!widget) return nullptr;
    // The fields are written directly so that one rebuild() covers all three, instead of one for
    // each setter.
    widget->m_text = text;
    widget->m_font = fontName;
    widget->m_fontSize = fontSize > 0.f ? fontSize : widget->m_fontSize;
    widget->rebuild();
    return widget;
}

bool Text::init() {
    if (!Widget::init()) return false;
    rebuild();
    return true;
}

void Text::setString(const std::string& text) {
    if (text == m_text) return;
    m_text = text;
    if (m_label) {
        m_label->setString(text);
        setContentSize(m_label->getContentSize());
        detail::markFrameDirty();
    } else {
        rebuild();
    }
}

void Text::setFontName(const std::string& fontName) {
    m_font = fontName;
    rebuild();
}

void Text::setFontSize(float size) {
    // Zero, negative and NaN sizes keep the previous size.
    if (size > 0.f) m_fontSize = size;
    rebuild();
}

void Text::setTextColor(const Color4B& color) {
    m_textColor = color;
    if (m_label) m_label->setTextColor(color);
    detail::markFrameDirty();
}

void Text::setTextHorizontalAlignment(TextHAlignment alignment) {
    m_align = alignment;
    rebuild();
}

// Replaces the label, so a pointer taken earlier from getRenderer() is no longer the one drawn.
// Colour and alignment must be applied again to each new label. If none can be made, the old
// content size stays, draw() adds nothing, and the next changed string tries again.
void Text::rebuild() {
    m_label = m_font.empty() ? Label::createWithSystemFont(m_text, "", m_fontSize)
                             : Label::createWithTTF(m_text, m_font, m_fontSize);
    if (m_label) {
        m_label->setTextColor(m_textColor);
        m_label->setAlignment(m_align);
        setContentSize(m_label->getContentSize());
    }
    detail::markFrameDirty();
}

void Text::draw(DrawList& list, const DrawContext& context) {
    if (m_label) m_label->draw(list, context);
}

}  // namespace engine::ui
