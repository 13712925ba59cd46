#pragma once
// A label drawn from a glyph sheet: glyphs of itemWidth x itemHeight pixels,
// row by row, the first one being `startCharMap`. A missing sheet draws
// nothing (logged once) and keeps the size the text would have.

#include <string>

#include "engine/scene/Label.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

class TextAtlas : public Widget {
public:
    static TextAtlas* create();
    static TextAtlas* create(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                             const std::string& startCharMap);

    void setProperty(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                     const std::string& startCharMap);
    void setString(const std::string& text);
    const std::string& getString() const;
    // The glyph label that draws the text (not a child).
    LabelAtlas* getRenderer() const { return m_label.get(); }

    void draw(DrawList& list, const DrawContext& context) override;
    bool hasContent() const override { return m_label && m_label->hasContent(); }

protected:
    TextAtlas() = default;

private:
    Ptr<LabelAtlas> m_label;
    std::string m_empty;
};

}  // namespace engine::ui
