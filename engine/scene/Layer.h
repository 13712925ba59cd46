#pragma once
// Full-screen containers: Layer (content size = the design size) and
// LayerColor (a solid rectangle). Their position names the bottom-left
// corner; scale and rotation turn about the centre.

#include "engine/scene/Node.h"

namespace engine {

class Layer : public Node {
public:
    static Layer* create();
    bool init() override;

protected:
    Layer() = default;
};

class LayerColor : public Layer {
public:
    // Colour and opacity (alpha) from `color`; full-screen.
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    static LayerColor* create();

    void changeWidth(float width) { setContentSize(Size(width, getContentSize().height)); }
    void changeHeight(float height) { setContentSize(Size(getContentSize().width, height)); }
    void changeWidthAndHeight(float width, float height) { setContentSize(Size(width, height)); }
    void setBlendFunc(const BlendFunc& blend) {
        m_blend = blend;
        detail::markFrameDirty();
    }
    const BlendFunc& getBlendFunc() const { return m_blend; }

    void draw(DrawList& list, const DrawContext& context) override;
    bool hasContent() const override { return true; }

protected:
    LayerColor() = default;
    bool initWithColor(const Color4B& color, float width, float height);

private:
    BlendFunc m_blend = BlendFunc::ALPHA_NON_PREMULTIPLIED;
};

}  // namespace engine
