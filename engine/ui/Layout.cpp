/*
 * Paints an optional flat colour behind a widget's children. The setters store or clear the colour
 * and mark the frame dirty; draw() turns it into one quad without a texture over the whole content
 * size, or adds nothing when no colour is set.
 */
#include "engine/ui/Layout.h"

#include "engine/render/DrawList.h"

namespace engine::ui {

Layout* Layout::create() {
    auto* layout = new Layout();
    if (!layout->init()) {
        delete layout;
        return nullptr;
    }
    layout->autorelease();
    return layout;
}

bool Layout::init() {
    if (!Widget::init()) return false;
    setAnchorPoint(Vec2::ZERO);
    return true;
}

void Layout::setBackGroundColor(const Color4B& color) {
    m_background = color;
    detail::markFrameDirty();
}

void Layout::removeBackGroundColor() {
    m_background.reset();
    detail::markFrameDirty();
}

// Each channel is scaled by the context's channel in integer arithmetic: 200 under a context value
// of 128 gives 200 * 128 / 255 = 100, and 255 leaves it unchanged.
void Layout::draw(DrawList& list, const DrawContext& context) {
    if (!m_background) return;
    const Size size = getContentSize();
    // The panel's own colour, faded and tinted like any picture.
    const Color4B c{uint8_t(m_background->r * context.color.r / 255), uint8_t(m_background->g * context.color.g / 255),
                    uint8_t(m_background->b * context.color.b / 255), uint8_t(m_background->a * context.color.a / 255)};
    const AffineTransform& t = context.toPixels;
    const Vertex quad[4] = {
        {t.apply({0.f, 0.f}), c, {0.f, 1.f}},
        {t.apply({size.width, 0.f}), c, {1.f, 1.f}},
        {t.apply({size.width, size.height}), c, {1.f, 0.f}},
        {t.apply({0.f, size.height}), c, {0.f, 0.f}},
    };
    list.addQuad(nullptr, quad, BlendFunc::ALPHA_NON_PREMULTIPLIED);
}

}  // namespace engine::ui
