#pragma once
// A picture widget whose picture can be changed (loadTexture). The picture is
// stretched over the content size, which follows the picture unless a size
// was set. A missing picture leaves it empty (logged once) with its size kept.

#include <string>

#include "engine/scene/Sprite.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

class ImageView : public Widget {
public:
    static ImageView* create();
    // Never null: a missing file gives an empty image (logged once).
    static ImageView* create(const std::string& picturePath);

    // Changes the picture; the content size follows it unless setContentSize
    // fixed it (ignoreContentAdaptWithSize(false)).
    void loadTexture(const std::string& picturePath);
    const std::string& getTexturePath() const { return m_path; }
    // true (default): the size follows the picture; false: the size stays.
    void ignoreContentAdaptWithSize(bool ignore) { m_adaptToPicture = ignore; }
    void setContentSize(const Size& size) override;

    void setBlendFunc(const BlendFunc& blend) { m_picture->setBlendFunc(blend); }
    const BlendFunc& getBlendFunc() const { return m_picture->getBlendFunc(); }
    void setFlippedX(bool flipped) { m_picture->setFlippedX(flipped); }
    void setFlippedY(bool flipped) { m_picture->setFlippedY(flipped); }
    // The sprite that draws the picture (not a child).
    Sprite* getRenderer() const { return m_picture.get(); }

    bool init() override;
    void draw(DrawList& list, const DrawContext& context) override;
    bool hasContent() const override { return m_picture && m_picture->hasContent(); }

protected:
    ImageView() = default;

private:
    Ptr<Sprite> m_picture;
    std::string m_path;
    bool m_adaptToPicture = true;
};

// Draws `sprite` stretched over `size` in the node space of `context`.
void drawStretched(Sprite& sprite, const Size& size, DrawList& list, const DrawContext& context);

}  // namespace engine::ui
