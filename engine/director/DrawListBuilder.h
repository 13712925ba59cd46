#pragma once
// Turns the scene graph into the frame's draw list: walks the tree in
// drawing order (local z), then paints in global-z order (stable: equal global
// z keeps the walk's order), replaying the clips the walk recorded.
// Reuses its buffers, so a steady scene allocates nothing per frame.

#include <cstdint>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/scene/Node.h"

namespace engine {

class DrawListBuilder : public SceneVisitor {
public:
    // Clears `list` and fills it with `root`'s subtree (root may be null).
    void build(Node* root, const AffineTransform& designToPixels, DrawList& list);

    void visitNode(Node& node, const DrawContext& context) override;
    void pushClip(const Rect& framePixels) override;
    void pushClipRegion(const std::vector<Rect>& framePixels) override;
    void popClip() override;

private:
    struct Item {
        float globalZ;
        uint32_t sequence;
        int clip;
        Node* node;
        DrawContext context;
    };
    std::vector<Item> m_items;
    DrawList* m_list = nullptr;
    bool m_anyGlobalZ = false;
};

}  // namespace engine
