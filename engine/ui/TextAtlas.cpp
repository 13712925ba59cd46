/*
 * Shows text from a character picture through a LabelAtlas that the widget holds and draws itself.
 * setProperty() makes that label and must come before setString(), which does nothing without one;
 * both then take over the label's size.
 */
#include "engine/ui/TextAtlas.h"

namespace engine::ui {

TextAtlas* TextAtlas::create() {
    auto* atlas = new TextAtlas();
    if (!atlas->init()) {
        delete atlas;
        return nullptr;
    }
    atlas->autorelease();
    return atlas;
}

TextAtlas* TextAtlas::create(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                             const std::string& startCharMap) {
    TextAtlas* atlas = create();
    if (atlas) atlas->setProperty(text, charMapFile, itemWidth, itemHeight, startCharMap);
    return atlas;
}

void TextAtlas::setProperty(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                            const std::string& startCharMap) {
    // Only the first byte counts. The unsigned cast keeps bytes from 0x80 up positive: 0xE9 gives
    // 233, where a signed char would give -23.
    const int start = startCharMap.empty() ? '0' : static_cast<unsigned char>(startCharMap[0]);
    m_label = LabelAtlas::create(text, charMapFile, itemWidth, itemHeight, start);
    if (m_label) setContentSize(m_label->getContentSize());
    detail::markFrameDirty();
}

void TextAtlas::setString(const std::string& text) {
    if (!m_label) return;
    m_label->setString(text);
    setContentSize(m_label->getContentSize());
}

// The result is a reference, so the case without a label needs a member to refer to, not a
// temporary.
const std::string& TextAtlas::getString() const { return m_label ? m_label->getString() : m_empty; }

void TextAtlas::draw(DrawList& list, const DrawContext& context) {
    if (m_label) m_label->draw(list, context);
}

}  // namespace engine::ui
