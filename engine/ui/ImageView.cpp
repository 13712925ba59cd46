/*
 * Shows one sprite scaled to the widget's content size, through a stretch helper that buttons use
 * as well. Loading may set the content size from the picture; drawing then derives the scale from
 * both sizes, so a resize needs no change to the sprite.
 */
#include "engine/ui/ImageView.h"

namespace engine::ui {

void drawStretched(Sprite& sprite, const Size& size, DrawList& list, const DrawContext& context) {
    const Size own = sprite.getContentSize();
    // Avoids dividing by zero below; a sprite without a size draws nothing.
    if (own.width <= 0.f || own.height <= 0.f) return;
    AffineTransform stretch;
    // A 64x32 picture over 128x96 gets factors 2 and 3, so proportions are not kept.
    stretch.a = size.width / own.width;
    stretch.d = size.height / own.height;
    DrawContext stretched = context;
    stretched.toPixels = context.toPixels * stretch;
    sprite.draw(list, stretched);
}

ImageView* ImageView::create() {
    auto* image = new ImageView();
    if (!image->init()) {
        delete image;
        return nullptr;
    }
    image->autorelease();
    return image;
}

ImageView* ImageView::create(const std::string& picturePath) {
    ImageView* image = create();
    if (image && !picturePath.empty()) image->loadTexture(picturePath);
    return image;
}

bool ImageView::init() {
    if (!Widget::init()) return false;
    m_picture = Sprite::create();
    return m_picture != nullptr;
}

void ImageView::loadTexture(const std::string& picturePath) {
    m_path = picturePath;
    m_picture->setTexture(picturePath);
    if (m_adaptToPicture && m_picture->hasContent()) Widget::setContentSize(m_picture->getContentSize());
    detail::markFrameDirty();
}

void ImageView::setContentSize(const Size& size) {
    // Later loads keep this size until ignoreContentAdaptWithSize(true).
    m_adaptToPicture = false;
    Widget::setContentSize(size);
}

void ImageView::draw(DrawList& list, const DrawContext& context) {
    drawStretched(*m_picture, getContentSize(), list, context);
}

}  // namespace engine::ui
