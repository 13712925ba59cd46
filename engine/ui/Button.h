#pragma once
// A push button: normal, pressed and disabled pictures (a missing pressed or
// disabled picture shows the normal one), an optional title, children such as
// labels drawn over it. Touch is enabled from the start; the click listener
// runs when a press is released inside the button.

#include <string>

#include "engine/scene/Sprite.h"
#include "engine/ui/Widget.h"

namespace engine {
class Label;
}

namespace engine::ui {

class Button : public Widget {
public:
    static Button* create();
    // Never null: missing pictures leave their state without a picture of its
    // own (logged once); "" = none.
    static Button* create(const std::string& normal, const std::string& pressed = "",
                          const std::string& disabled = "");

    void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled = "");
    void loadTextureNormal(const std::string& path);
    void loadTexturePressed(const std::string& path);
    void loadTextureDisabled(const std::string& path);
    // true (default): the size follows the normal picture; false: it stays.
    void ignoreContentAdaptWithSize(bool ignore) { m_adaptToPicture = ignore; }
    void setContentSize(const Size& size) override;

    // ---- title (a label centred on the button, drawn under its children) ----------
    void setTitleText(const std::string& text);
    std::string getTitleText() const;
    void setTitleFontName(const std::string& fontFile);
    void setTitleFontSize(float size);
    float getTitleFontSize() const { return m_titleSize; }
    void setTitleColor(const Color3B& color);
    Label* getTitleRenderer() const { return m_title.get(); }

    // Which picture shows now (tests and the layout loader).
    enum class Look { Normal, Pressed, Disabled };
    Look getLook() const;
    Sprite* getRendererNormal() const { return m_normal.get(); }
    // The picture drawn for the present look (the normal one where that look has none).
    Sprite* getShownRenderer() const { return spriteFor(getLook()); }

    bool init() override;
    void draw(DrawList& list, const DrawContext& context) override;
    bool hasContent() const override { return true; }

protected:
    Button() = default;
    void onHighlightChanged() override { detail::markFrameDirty(); }
    void onEnabledChanged() override { detail::markFrameDirty(); }

private:
    void rebuildTitle();
    Sprite* spriteFor(Look look) const;

    Ptr<Sprite> m_normal, m_pressed, m_disabled;
    bool m_hasPressed = false, m_hasDisabled = false;
    bool m_adaptToPicture = true;
    Ptr<Label> m_title;
    std::string m_titleText, m_titleFont;
    float m_titleSize = 24.f;
    Color3B m_titleColor = Color3B::WHITE;
};

}  // namespace engine::ui
