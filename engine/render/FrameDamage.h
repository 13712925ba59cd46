#pragma once
// Which parts of the window a new frame changes, from the draw items of the
// frame kept in the target and those of the new one. Items that match in
// order (same signature) paint the same pixels wherever no other item
// differs, so only the bounds of the items that appear or disappear need
// redrawing (any common subsequence gives a correct answer; the longest one
// the smallest). The result is whole pixels, grown by one for filtering at
// the edges, merged where rectangles touch; a frame that changes most of the
// window, or a first frame, is redrawn whole.

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/render/DrawList.h"
#include "engine/render/Texture.h"

namespace engine {

class FrameDamage {
public:
    // The rectangles (window pixels, y down) to redraw so that the kept
    // picture of the last frame becomes `list`; empty when nothing changed.
    // Remembers `list` as the kept frame.
    std::vector<Rect> update(const DrawList& list, Size framePixels, Color4B clearColor);
    // The kept picture is lost (a new target, an exposed window): the next update redraws all.
    void invalidate() { m_valid = false; }

    // More rectangles than this are merged into their bounding box.
    static constexpr std::size_t kMaxRects = 8;
    // Damage covering more than this share of the frame is drawn as one full frame.
    static constexpr float kFullFrameShare = 0.6f;

private:
    std::vector<DrawItem> m_items;
    // The kept frame's textures stay alive, so a texture made later cannot
    // reuse an address that a kept item's signature names.
    std::vector<Ptr<Texture>> m_textures;
    std::vector<std::pair<uint64_t, std::size_t>> m_scratchPairs;
    std::vector<std::size_t> m_scratchNext;
    Size m_frame;
    Color4B m_clear;
    bool m_valid = false;
};

}  // namespace engine
