/*
 * Finds which parts of the window to repaint by comparing this frame's draw items with those of
 * the previous call. Items are paired by signature, and the longest set of pairs in the same
 * painting order on both sides counts as unchanged. The boxes of the rest, old and new, are
 * rounded out to pixels, merged where they touch, and replaced by one box or the whole frame when
 * they are too many or too large. The frame is then stored as the next comparison's base, so call
 * update once per painted frame, in order.
 */
#include "engine/render/FrameDamage.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {
namespace {

// Indices into `values` of a longest strictly increasing subsequence, in order.
std::vector<std::size_t> longestIncreasing(const std::vector<int64_t>& values) {
    // For values 2, 0, 1 the 0 replaces the 2 as the best end of length one, then 1 extends it,
    // giving positions 1 and 2.
    std::vector<std::size_t> tails;  // index of the smallest tail of each length
    std::vector<std::ptrdiff_t> previous(values.size(), -1);
    for (std::size_t i = 0; i < values.size(); ++i) {
        // A negative value marks an item without a partner, which can never be kept.
        if (values[i] < 0) continue;
        auto it = std::lower_bound(tails.begin(), tails.end(), values[i],
                                   [&](std::size_t t, int64_t v) { return values[t] < v; });
        // The link is stored now because a later, smaller value may overwrite that tail.
        if (it != tails.begin()) previous[i] = std::ptrdiff_t(*(it - 1));
        if (it == tails.end()) tails.push_back(i);
        else *it = i;
    }
    std::vector<std::size_t> out;
    for (std::ptrdiff_t i = tails.empty() ? -1 : std::ptrdiff_t(tails.back()); i >= 0; i = previous[std::size_t(i)])
        out.push_back(std::size_t(i));
    std::reverse(out.begin(), out.end());
    return out;
}

// Rounds outward with one more pixel on each side, cut to the frame: 10.3 to 20.2 becomes 9 to 22.
// A rectangle outside the frame comes out with zero size.
Rect wholePixels(const Rect& r, Size frame) {
    const float x0 = std::max(0.f, std::floor(r.getMinX()) - 1.f), y0 = std::max(0.f, std::floor(r.getMinY()) - 1.f);
    const float x1 = std::min(frame.width, std::ceil(r.getMaxX()) + 1.f);
    const float y1 = std::min(frame.height, std::ceil(r.getMaxY()) + 1.f);
    return Rect(x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0));
}

Rect unite(const Rect& a, const Rect& b) {
    const float x0 = std::min(a.getMinX(), b.getMinX()), y0 = std::min(a.getMinY(), b.getMinY());
    const float x1 = std::max(a.getMaxX(), b.getMaxX()), y1 = std::max(a.getMaxY(), b.getMaxY());
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

// Shared edges count, so 0 to 10 and 10 to 20 touch.
bool touching(const Rect& a, const Rect& b) {
    return a.getMinX() <= b.getMaxX() && b.getMinX() <= a.getMaxX() && a.getMinY() <= b.getMaxY() &&
           b.getMinY() <= a.getMaxY();
}

// Merges touching rectangles until none touch (their union may cover a little more).
void mergeTouching(std::vector<Rect>& rects) {
    // The scan restarts after a merge, because the larger rectangle may now touch one already
    // passed. Each merge removes a rectangle, so the loop ends.
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < rects.size() && !merged; ++i)
            for (std::size_t j = i + 1; j < rects.size(); ++j)
                if (touching(rects[i], rects[j])) {
                    rects[i] = unite(rects[i], rects[j]);
                    rects.erase(rects.begin() + std::ptrdiff_t(j));
                    merged = true;
                    break;
                }
    }
}

}  // namespace

// An empty result means nothing needs repainting.
std::vector<Rect> FrameDamage::update(const DrawList& list, Size frame, Color4B clear) {
    const std::vector<DrawItem>& items = list.items();
    const bool whole = !m_valid || frame.width != m_frame.width || frame.height != m_frame.height || clear != m_clear;
    std::vector<Rect> damage;
    if (whole) {
        damage.push_back(Rect(0.f, 0.f, frame.width, frame.height));
    } else {
        // Each new item is paired with the first unused old item of the same
        // signature; the pairs in increasing order on both sides are kept.
        // Old items by signature, each run of equal signatures in order
        // (sorted pairs instead of a map: no allocation in a steady frame).
        std::vector<std::pair<uint64_t, std::size_t>>& oldBySignature = m_scratchPairs;
        oldBySignature.clear();
        for (std::size_t i = 0; i < m_items.size(); ++i) oldBySignature.emplace_back(m_items[i].signature, i);
        std::sort(oldBySignature.begin(), oldBySignature.end());
        std::vector<std::size_t>& nextOfRun = m_scratchNext;  // per pair: how many of its run are taken
        nextOfRun.assign(oldBySignature.size(), 0);
        std::vector<int64_t> oldIndex(items.size(), -1);
        for (std::size_t i = 0; i < items.size(); ++i) {
            // Index 0 sorts before any other of the same signature, so this finds the start of the
            // run, where its taken count is kept. If old items 1 and 4 share a signature, the
            // first two new items with it get 1 and 4, and a third stays at -1.
            auto it = std::lower_bound(oldBySignature.begin(), oldBySignature.end(),
                                       std::make_pair(items[i].signature, std::size_t(0)));
            if (it == oldBySignature.end() || it->first != items[i].signature) continue;
            const auto first = std::size_t(it - oldBySignature.begin());
            const std::size_t taken = nextOfRun[first];
            if (first + taken >= oldBySignature.size() || oldBySignature[first + taken].first != items[i].signature) continue;
            oldIndex[i] = int64_t(oldBySignature[first + taken].second);
            ++nextOfRun[first];
        }
        std::vector<bool> newKept(items.size(), false), oldKept(m_items.size(), false);
        // Matching pixels are not enough, since overlapping items paint differently in another
        // order. When A, B, C becomes B, A, C the old indices are 1, 0, 2: A and C are kept and B
        // is damaged.
        for (std::size_t i : longestIncreasing(oldIndex)) {
            newKept[i] = true;
            oldKept[std::size_t(oldIndex[i])] = true;
        }
        auto add = [&](const DrawItem& item) {
            if (item.bounds.size.width <= 0.f || item.bounds.size.height <= 0.f) return;
            const Rect r = wholePixels(item.bounds, frame);
            if (r.size.width > 0.f && r.size.height > 0.f) damage.push_back(r);
        };
        // A moved item needs both places: its new box to be drawn, and its old box to uncover what
        // was behind it.
        for (std::size_t i = 0; i < items.size(); ++i)
            if (!newKept[i]) add(items[i]);
        for (std::size_t i = 0; i < m_items.size(); ++i)
            if (!oldKept[i]) add(m_items[i]);
        mergeTouching(damage);
        if (damage.size() > kMaxRects) {
            Rect box = damage.front();
            for (const Rect& r : damage) box = unite(box, r);
            damage.assign(1, box);
        }
        // After merging, the rectangles do not overlap, so the sum counts no pixel twice.
        float area = 0.f;
        for (const Rect& r : damage) area += r.size.width * r.size.height;
        if (area > kFullFrameShare * frame.width * frame.height) {
            damage.assign(1, Rect(0.f, 0.f, frame.width, frame.height));
        }
    }
    m_items = items;
    // Signatures contain texture addresses. Holding these references until the next comparison
    // stops a new texture from taking an old one's address and matching its signature.
    m_textures = list.keptTextures();
    m_frame = frame;
    m_clear = clear;
    m_valid = true;
    return damage;
}

}  // namespace engine
