#pragma once
// Screen fitting for the one virtual canvas (VIRT_WIDTH by VIRT_HEIGHT) on any
// aspect ratio, the 70-unit banner allowance, and small text and geometry
// helpers. All stateless; the fitting functions read SCREEN_WIDTH,
// SCREEN_HEIGHT and g_ScreenOrientation as GameApp last set them.

#include <string>
#include <vector>

#include "engine/base/Types.h"

namespace engine {
class Node;
}

// How a screen's root node is fitted to the visible design area.
enum SCREEN_SCALE_MODE : int {
    SCALE_FIT_WIDTH = 0,   // canvas width fills the screen, centred vertically
    SCALE_FIT_HEIGHT = 1,  // size follows the height, children spread over the width
    SCALE_DIALOG = 3,      // dialogs and the start screens
};

// Design units kept free for the banner: along the bottom in portrait, along
// the right edge in landscape.
constexpr int ADMOB_BANNER_SIZE = 70;

// Scales and places a screen's root node for `mode`; its x position ends at 0.
// Null nodes are ignored.
void fixScale(engine::Node* node, SCREEN_SCALE_MODE mode);

// `position` (in `node`'s space) pulled inward so that it stays clear of the
// banner allowance; the result is in `node`'s space too. A null node is taken
// as the world.
engine::Vec2 getPostionWithAdmobWidth(engine::Node* node, engine::Vec2 position);

// Puts `node` at the centre of the screen (in its parent's space), then pulls
// it clear of the banner allowance. Null nodes are ignored.
void goCenter(engine::Node* node);

// The non-empty pieces of `text` between exact occurrences of `separator`, in
// order: "a,,b," gives {"a", "b"}; "" gives {}. An empty separator gives the
// whole text as one piece (when not empty).
std::vector<std::string> componentsSeparatedByString(const std::string& text, const std::string& separator);

// Asset path as the engine should load it (unchanged on this platform).
std::string getResPath(const std::string& path);

// Direction from `from` to `to` in degrees in [0, 360), counter-clockwise
// from the positive x axis; 0 when the points coincide.
float watchAngle(engine::Vec2 from, engine::Vec2 to);

// `value` in decimal with "," between groups of three digits ("1,234,567").
// Meant for the non-negative counts the player sees; a negative value keeps
// its sign in front ("-1,000").
std::string getCommaStr(int value);
