/*
 * Draws a button from three sprites and an optional title label, which it holds itself and draws
 * by hand. Loading a picture fills one sprite and, for the pressed and disabled ones, records
 * whether it worked; drawing turns the widget's state into a look, and the look into a sprite.
 * init() must succeed before any load, because the loaders dereference the sprites unchecked.
 */
#include "engine/ui/Button.h"

#include "engine/scene/Label.h"
#include "engine/ui/ImageView.h"

namespace engine::ui {

namespace {

// Loads `path` into `sprite`; returns whether it now shows a picture.
bool loadInto(Sprite& sprite, const std::string& path) {
    if (path.empty()) {
        // The cast picks the texture overload, as a bare nullptr could also convert to a string.
        sprite.setTexture(static_cast<Texture*>(nullptr));
        return false;
    }
    sprite.setTexture(path);  // logs a missing picture once
    return sprite.hasContent();
}

}  // namespace

Button* Button::create() {
    auto* button = new Button();
    if (!button->init()) {
        delete button;
        return nullptr;
    }
    button->autorelease();
    return button;
}

Button* Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled) {
    Button* button = create();
    if (button) button->loadTextures(normal, pressed, disabled);
    return button;
}

// Called through create(), which deletes the button if any sprite is missing, so the other methods
// can rely on all three.
bool Button::init() {
    if (!Widget::init()) return false;
    m_normal = Sprite::create();
    m_pressed = Sprite::create();
    m_disabled = Sprite::create();
    if (!m_normal || !m_pressed || !m_disabled) return false;
    setTouchEnabled(true);
    return true;
}

void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled) {
    loadTextureNormal(normal);
    loadTexturePressed(pressed);
    loadTextureDisabled(disabled);
}

void Button::loadTextureNormal(const std::string& path) {
    // Calls the base setter because the button's own override would turn adapting off. A failed
    // load keeps the old size.
    if (loadInto(*m_normal, path) && m_adaptToPicture) Widget::setContentSize(m_normal->getContentSize());
    rebuildTitle();
    detail::markFrameDirty();
}

void Button::loadTexturePressed(const std::string& path) {
    m_hasPressed = loadInto(*m_pressed, path);
    detail::markFrameDirty();
}

void Button::loadTextureDisabled(const std::string& path) {
    m_hasDisabled = loadInto(*m_disabled, path);
    detail::markFrameDirty();
}

void Button::setContentSize(const Size& size) {
    m_adaptToPicture = false;
    Widget::setContentSize(size);
}

// Disabled wins over highlighted.
Button::Look Button::getLook() const {
    if (!isEnabled()) return Look::Disabled;
    return isHighlighted() ? Look::Pressed : Look::Normal;
}

// The flags follow the latest load, so a failed or empty one brings the normal picture back for
// that look.
Sprite* Button::spriteFor(Look look) const {
    if (look == Look::Disabled && m_hasDisabled) return m_disabled.get();
    if (look == Look::Pressed && m_hasPressed) return m_pressed.get();
    return m_normal.get();
}

void Button::draw(DrawList& list, const DrawContext& context) {
    drawStretched(*spriteFor(getLook()), getContentSize(), list, context);
    if (!m_title) return;
    const Size size = getContentSize();
    const Size text = m_title->getContentSize();
    AffineTransform centre;
    // A 200 wide button with an 80 wide title gives an offset of 60. A title wider than the button
    // gets a negative offset and sticks out equally on both sides.
    centre.tx = (size.width - text.width) * 0.5f;
    centre.ty = (size.height - text.height) * 0.5f;
    DrawContext titled = context;
    titled.toPixels = context.toPixels * centre;
    m_title->draw(list, titled);
}

// ---- title ----------------------------------------------------------------------

void Button::setTitleText(const std::string& text) {
    m_titleText = text;
    rebuildTitle();
}

std::string Button::getTitleText() const { return m_titleText; }

void Button::setTitleFontName(const std::string& fontFile) {
    m_titleFont = fontFile;
    rebuildTitle();
}

void Button::setTitleFontSize(float size) {
    // Zero, negative and NaN sizes keep the previous one.
    m_titleSize = size > 0.f ? size : m_titleSize;
    rebuildTitle();
}

void Button::setTitleColor(const Color3B& color) {
    m_titleColor = color;
    if (m_title) m_title->setTextColor(Color4B(color, 255));
    detail::markFrameDirty();
}

// Replaces the label rather than editing it, so a pointer from getTitleRenderer() should not be
// kept across title text, font or size changes, or a normal picture load.
void Button::rebuildTitle() {
    detail::markFrameDirty();
    if (m_titleText.empty()) {
        m_title.reset();
        return;
    }
    m_title = m_titleFont.empty() ? Label::createWithSystemFont(m_titleText, "", m_titleSize)
                                  : Label::createWithTTF(m_titleText, m_titleFont, m_titleSize);
    // A new label knows nothing of the stored colour, so it is applied again here.
    if (m_title) m_title->setTextColor(Color4B(m_titleColor, 255));
}

}  // namespace engine::ui
