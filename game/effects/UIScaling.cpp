#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"
#include "game/catalogue/GameGlobals.h"
#include "game/effects/UIUtils.h"

namespace {

// Portrait dialogs are authored for a 324-unit-wide column and fill 70% of the width.
constexpr float DIALOG_PORTRAIT_COLUMN = 324.f;
constexpr float DIALOG_PORTRAIT_FILL = 0.7f;

float screenWidth() { return static_cast<float>(SCREEN_WIDTH); }
float screenHeight() { return static_cast<float>(SCREEN_HEIGHT); }

// Children keep their size (which follows the height) but spread their x over
// the full width, then move clear of the banner.
void spreadChildrenOverWidth(engine::Node* node, float scale) {
    // A child's setPosition may change the list; walk a held copy.
    std::vector<engine::Ptr<engine::Node>> children(node->getChildren().begin(), node->getChildren().end());
    for (const engine::Ptr<engine::Node>& child : children) {
        child->setPositionX(child->getPositionX() * screenWidth() / static_cast<float>(VIRT_WIDTH) / scale);
        child->setPosition(getPostionWithAdmobWidth(node, child->getPosition()));
    }
}

}  // namespace

void fixScale(engine::Node* node, SCREEN_SCALE_MODE mode) {
    if (!node) return;
    switch (mode) {
        case SCALE_FIT_WIDTH: {
            const float scale = screenWidth() / static_cast<float>(VIRT_WIDTH);
            node->setScale(scale);
            node->setPositionY((screenHeight() - scale * static_cast<float>(VIRT_HEIGHT)) * 0.5f);
            break;
        }
        case SCALE_FIT_HEIGHT: {
            const float scale = screenHeight() / static_cast<float>(VIRT_HEIGHT);
            node->setScale(scale);
            if (scale > 0.f) spreadChildrenOverWidth(node, scale);
            break;
        }
        case SCALE_DIALOG:
            node->setScale(g_ScreenOrientation == 1
                               ? screenWidth() / DIALOG_PORTRAIT_COLUMN * DIALOG_PORTRAIT_FILL
                               : screenHeight() / static_cast<float>(VIRT_HEIGHT));
            break;
    }
    node->setPositionX(0.f);
}

engine::Vec2 getPostionWithAdmobWidth(engine::Node* node, engine::Vec2 position) {
    const auto toWorld = [node](engine::Vec2 p) { return node ? node->convertToWorldSpace(p) : p; };
    const auto toNode = [node](engine::Vec2 p) { return node ? node->convertToNodeSpace(p) : p; };
    const float banner = static_cast<float>(ADMOB_BANNER_SIZE);

    engine::Vec2 world = toWorld(position);
    if (g_ScreenOrientation == 1) {
        const float height = screenHeight();
        const float bannerInNode = toNode(engine::Vec2(0.f, banner)).y;
        // Compress the span from the top edge down to the point so the layout
        // ends above the banner.
        if (height > 0.f) world.y = height - (height - world.y) * (height - bannerInNode) / height;
    } else {
        const float width = screenWidth();
        if (width > 0.f) world.x = world.x * (width - banner) / width;
    }
    return toNode(world);
}

void goCenter(engine::Node* node) {
    if (!node) return;
    node->setPosition(static_cast<float>(SCREEN_WIDTH / 2), static_cast<float>(SCREEN_HEIGHT / 2));
    node->setPosition(getPostionWithAdmobWidth(node->getParent(), node->getPosition()));
}
