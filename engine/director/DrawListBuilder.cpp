/*
 * Draws in two passes: root->visit() calls back into visitNode() and the clip methods, which only
 * record, and build() then has the recorded nodes draw themselves in their final order.
 */
#include "engine/director/DrawListBuilder.h"

#include <algorithm>

namespace engine {

void DrawListBuilder::build(Node* root, const AffineTransform& designToPixels, DrawList& list) {
    list.clear();
    m_items.clear();
    m_anyGlobalZ = false;
    m_list = &list;
    if (root) root->visit(*this, designToPixels, Color4B(255, 255, 255, 255));
    // With every global z at zero the walk's order already holds, so the sort is skipped.
    // std::sort is not stable, hence the tie-break on sequence.
    if (m_anyGlobalZ) {
        std::sort(m_items.begin(), m_items.end(), [](const Item& a, const Item& b) {
            return a.globalZ != b.globalZ ? a.globalZ < b.globalZ : a.sequence < b.sequence;
        });
    }
    for (const Item& item : m_items) {
        list.setActiveClip(item.clip);
        list.beginItem();
        item.node->draw(list, item.context);
        list.endItem();
    }
    list.setActiveClip(-1);
    m_list = nullptr;
}

void DrawListBuilder::visitNode(Node& node, const DrawContext& context) {
    if (!node.hasContent()) return;
    const float z = node.getGlobalZOrder();
    if (z != 0.f) m_anyGlobalZ = true;
    // The clip is kept with the node because sorting may move it away from its neighbours.
    m_items.push_back(Item{z, uint32_t(m_items.size()), m_list->currentClip(), &node, context});
}

void DrawListBuilder::pushClip(const Rect& framePixels) { m_list->pushClip(framePixels); }

void DrawListBuilder::pushClipRegion(const std::vector<Rect>& framePixels) { m_list->pushClipRegion(framePixels); }

void DrawListBuilder::popClip() { m_list->popClip(); }

}  // namespace engine
