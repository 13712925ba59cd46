#pragma once
// The board's use of layout files and digit labels, in one place: a layout
// node with its timeline, and the score-number label. Missing files give an
// empty node (never null) and a last-frame callback that still fires on the
// next frame, so the board runs the same with or without the art.

#include <functional>
#include <string>

struct CellInfo;
namespace engine {
class Node;
class Sprite;
}

namespace BoardMedia {

// The picture of a piece type: "pic/jewels_common/" + its catalogue code + ".png",
// resolved for the screen's resolution.
std::string piecePicture(int type);

// The layout at `path` ("animations/crow.csb"); an empty node when missing.
engine::Node* loadLayout(const std::string& path);

// Plays the layout's timeline on `node`: the named animation, or from frame 0
// when `animation` is empty; `onLastFrame` (may be empty) runs when it ends.
void playLayout(engine::Node* node, const std::string& path, const std::string& animation, bool loop, float speed = 1.f,
                std::function<void()> onLastFrame = {});

// Like playLayout, on the timeline kept as the node's user object: it is made
// (and run on the node) on first use, or when the node's actions were stopped
// or the kept one belongs to another file, so a piece that plays one layout
// again and again shows one timeline, not a pile of them. An empty
// `onLastFrame` drops the callback the previous run set.
void playKeptLayout(engine::Node* node, const std::string& path, const std::string& animation, bool loop, float speed = 1.f,
                    std::function<void()> onLastFrame = {});

// Stands the kept timeline (see playKeptLayout) on the first frame of the
// named animation: the look a piece has before that animation plays.
void standKeptLayout(engine::Node* node, const std::string& path, const std::string& animation);

// Length in seconds of the layout's named animation (the whole timeline when
// `animation` is empty) at `speed`; 0 when the file or the animation is missing.
float animationSeconds(const std::string& path, const std::string& animation, float speed = 1.f);

// A digit label from a glyph strip (glyphs itemWidth by itemHeight pixels,
// first glyph `startChar`); a missing strip gives a label that draws nothing.
engine::Node* createDigitLabel(const std::string& text, const std::string& stripPath, int itemWidth, int itemHeight,
                               char startChar);

// The arrow beside a cell where pieces leave the board (exit) or enter it
// from outside (entry), turned to the cell's fall direction, to be placed at
// the cell's centre; null when the cell has neither or the picture is missing.
engine::Sprite* fallMarker(const CellInfo& cell);

}  // namespace BoardMedia
