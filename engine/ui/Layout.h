#pragma once
// A panel: a widget of a fixed size that groups others, with an optional
// background colour and optional clipping of its children to its size.
// Touch is off by default.

#include <optional>

#include "engine/ui/Widget.h"

namespace engine::ui {

class Layout : public Widget {
public:
    static Layout* create();

    // Solid colour under the children; none = transparent.
    void setBackGroundColor(const Color4B& color);
    void removeBackGroundColor();
    std::optional<Color4B> getBackGroundColor() const { return m_background; }
    // Children drawn only inside the panel's rectangle.
    void setClippingEnabled(bool enabled) { setClippingToBounds(enabled); }
    bool isClippingEnabled() const { return isClippingToBounds(); }

    bool init() override;
    void draw(DrawList& list, const DrawContext& context) override;
    bool hasContent() const override { return m_background.has_value(); }

protected:
    Layout() = default;

private:
    std::optional<Color4B> m_background;
};

}  // namespace engine::ui
