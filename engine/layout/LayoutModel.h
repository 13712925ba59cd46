#pragma once
// The in-memory model of a layout file (docs/formats/layout.md): a node tree
// and its timeline. Pure data and a pure parser: text in, model or one error
// line out. No files, no scene nodes, no SDL; safe on any input (fuzzed).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Types.h"

namespace engine {

enum class LayoutNodeKind { Node, Sprite, Image, Button, Text, Digits, Panel, Layout };

enum class TextAlign { Left, Center, Right };

// Easing of the way from one keyframe to the next.
enum class Ease {
    Linear,
    Constant,  // hold the keyframe's value, jump at the next keyframe
    SineIn,
    SineOut,
    SineInOut,
    QuadIn,
    QuadOut,
    QuadInOut,
    CubicIn,
    CubicOut,
    CubicInOut,
    BackIn,
    BackOut,
    BackInOut,
    ElasticIn,
    ElasticOut,
    BounceIn,
    BounceOut,
};

// Eased progress for t in [0, 1] (t is clamped). Constant gives 0 below 1.
float applyEase(Ease ease, float t);

enum class TrackProperty { Position, Scale, Rotation, Opacity, Visible, Color, Picture };

struct Keyframe {
    int frame = 0;
    Ease ease = Ease::Linear;
    Vec2 vec;             // position; scale (x, y); rotation in x; opacity 0..255 in x
    Color3B color;        // color
    bool visible = true;  // visible
    std::string picture;  // picture (asset path)
};

// One animated property of one node, found from the timeline's target by the
// chain of child names in `path` (empty = the target itself).
struct TimelineTrack {
    std::vector<std::string> path;
    TrackProperty property = TrackProperty::Position;
    std::vector<Keyframe> keyframes;  // frames strictly increasing, never empty
};

// A named frame range, both ends inclusive.
struct AnimationInfo {
    std::string name;
    int startIndex = 0;
    int endIndex = 0;
};

struct LayoutNodeModel {
    LayoutNodeKind kind = LayoutNodeKind::Node;
    std::string name;
    int tag = -1;
    Vec2 position;
    Vec2 scale{1.f, 1.f};
    float rotation = 0.f;             // degrees, clockwise
    std::optional<Vec2> anchor;       // none = the kind's default
    std::optional<Size> size;         // none = the picture's size (or zero)
    bool visible = true;
    uint8_t opacity = 255;
    Color3B color = Color3B::WHITE;
    int z = 0;
    float globalZ = 0.f;
    std::optional<BlendFunc> blend;
    std::optional<bool> touchEnabled;  // none = the kind's default

    std::string picture;  // sprite, image
    bool flipX = false;   // sprite
    bool flipY = false;

    std::string normal, pressed, disabled;  // button pictures ("" = normal's)
    bool enabled = true;
    std::string title, titleFont;
    float titleSize = 24.f;
    Color3B titleColor = Color3B::WHITE;

    std::string text;  // text, digits
    std::string font;
    float fontSize = 24.f;
    Color4B textColor;
    TextAlign align = TextAlign::Left;

    std::string charMap;  // digits
    int itemWidth = 0;
    int itemHeight = 0;
    int startChar = '0';

    std::optional<Color4B> backgroundColor;  // panel
    bool clip = false;

    std::string file;  // layout (nested file, as the game names it)
    bool autoPlay = false;
    std::string animation;  // "" = whole timeline
    bool loop = true;
    float speed = 1.f;

    std::vector<LayoutNodeModel> children;
};

struct LayoutModel {
    LayoutNodeModel root;
    float frameRate = 60.f;  // frames per second at time speed 1
    int duration = 0;        // index of the last frame
    std::vector<AnimationInfo> animations;
    std::vector<TimelineTrack> tracks;

    // Null when no animation has that name.
    const AnimationInfo* findAnimation(std::string_view name) const;
};

struct LayoutParseResult {
    std::optional<LayoutModel> model;  // set on success
    std::string error;                 // one line, set on failure
};

// Parses the text of a layout file. Never throws; any input gives either a
// model or an error line naming the node path and the fault.
LayoutParseResult parseLayout(std::string_view text);

// The file a game layout path maps to: a trailing ".csb" becomes
// ".layout.json" ("animations/crow.csb" -> "animations/crow.layout.json");
// any other path is returned unchanged.
std::string layoutFileForPath(const std::string& gamePath);

}  // namespace engine
