/*
 * Reads a layout document from JSON text into a LayoutModel and refuses it at the first thing that
 * does not fit. parseLayout runs a fresh Parser, which checks the top-level keys, format and
 * version, walks the node tree while collecting a track per animated property, reads the timeline,
 * and last checks the names of animated nodes. The duration grows along the way from keyframes and
 * animations. The functions at the end also serve playback and the loader: easing, finding an
 * animation, and mapping a game path to its file.
 */
#include "engine/layout/LayoutModel.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <set>

#include "engine/actions/Easing.h"

namespace engine {

namespace {

using Value = rapidjson::Value;

// Counted from the root at depth 0, so a node at depth 64 is read and one at 65 is refused. This
// bounds the recursion of readNode, and with it that of the later walks over the finished tree.
constexpr int kMaxDepth = 64;
// Upper limit, inclusive, for keyframe frames, animation bounds and the explicit duration.
constexpr int kMaxFrame = 1000000;
// Compared for equality, so a file with a lower or a higher version is refused.
constexpr int kFormatVersion = 1;

struct EaseName {
    const char* name;
    Ease ease;
};
// Spellings are matched exactly, case included. A new ease needs an entry here and a case in
// applyEase. The ease of a keyframe shapes the stretch from it to the next one, so on the last
// keyframe of a track it has no effect.
constexpr EaseName kEaseNames[] = {
    {"linear", Ease::Linear},         {"constant", Ease::Constant},     {"sineIn", Ease::SineIn},
    {"sineOut", Ease::SineOut},       {"sineInOut", Ease::SineInOut},   {"quadIn", Ease::QuadIn},
    {"quadOut", Ease::QuadOut},       {"quadInOut", Ease::QuadInOut},   {"cubicIn", Ease::CubicIn},
    {"cubicOut", Ease::CubicOut},     {"cubicInOut", Ease::CubicInOut}, {"backIn", Ease::BackIn},
    {"backOut", Ease::BackOut},       {"backInOut", Ease::BackInOut},   {"elasticIn", Ease::ElasticIn},
    {"elasticOut", Ease::ElasticOut}, {"bounceIn", Ease::BounceIn},     {"bounceOut", Ease::BounceOut},
};

struct KindName {
    const char* name;
    LayoutNodeKind kind;
};
// A new kind needs an entry here, its keys in kindKeys, a case in readKindKeys and one in the
// loader's buildNode.
constexpr KindName kKindNames[] = {
    {"node", LayoutNodeKind::Node},     {"sprite", LayoutNodeKind::Sprite}, {"image", LayoutNodeKind::Image},
    {"button", LayoutNodeKind::Button}, {"text", LayoutNodeKind::Text},     {"digits", LayoutNodeKind::Digits},
    {"panel", LayoutNodeKind::Panel},   {"layout", LayoutNodeKind::Layout},
};

struct PropertyName {
    const char* name;
    TrackProperty property;
};
// A new property needs an entry here plus cases in readKeyValue, valueShape and the timeline's
// applyTrack.
constexpr PropertyName kPropertyNames[] = {
    {"position", TrackProperty::Position}, {"scale", TrackProperty::Scale},
    {"rotation", TrackProperty::Rotation}, {"opacity", TrackProperty::Opacity},
    {"visible", TrackProperty::Visible},   {"color", TrackProperty::Color},
    {"picture", TrackProperty::Picture},
};

struct BlendName {
    const char* name;
    uint32_t factor;
};
// These are the only factors a file may use; readBlend matches both names and numbers against this
// table.
constexpr BlendName kBlendNames[] = {
    {"ZERO", BlendFunc::ZERO},
    {"ONE", BlendFunc::ONE},
    {"SRC_COLOR", BlendFunc::SRC_COLOR},
    {"ONE_MINUS_SRC_COLOR", BlendFunc::ONE_MINUS_SRC_COLOR},
    {"SRC_ALPHA", BlendFunc::SRC_ALPHA},
    {"ONE_MINUS_SRC_ALPHA", BlendFunc::ONE_MINUS_SRC_ALPHA},
    {"DST_ALPHA", BlendFunc::DST_ALPHA},
    {"ONE_MINUS_DST_ALPHA", BlendFunc::ONE_MINUS_DST_ALPHA},
    {"DST_COLOR", BlendFunc::DST_COLOR},
    {"ONE_MINUS_DST_COLOR", BlendFunc::ONE_MINUS_DST_COLOR},
};

// Keys each kind accepts besides the common ones.
const std::set<std::string_view>& commonKeys() {
    // Must list each key that readNode, readCommon, readBlend and readKeyframes look up, because
    // checkKeys refuses whatever is missing here. The views point at string literals, so they stay
    // valid for the whole run.
    static const std::set<std::string_view> keys = {
        "kind", "name",    "tag",     "position", "scale",        "rotation",  "anchor",   "size",
        "visible", "opacity", "color", "z",       "globalZ",      "blend",     "touchEnabled",
        "keyframes", "children"};
    return keys;
}

// Must stay in step with readKindKeys: a key read there but not listed here makes the file fail,
// and a key listed here but not read there is accepted without effect.
const std::set<std::string_view>& kindKeys(LayoutNodeKind kind) {
    static const std::set<std::string_view> none;
    static const std::set<std::string_view> sprite = {"picture", "flipX", "flipY"};
    static const std::set<std::string_view> image = {"picture"};
    static const std::set<std::string_view> button = {"normal", "pressed",   "disabled",  "enabled",
                                                      "title",  "titleFont", "titleSize", "titleColor"};
    static const std::set<std::string_view> text = {"text", "font", "fontSize", "textColor", "align"};
    static const std::set<std::string_view> digits = {"text", "charMap", "itemWidth", "itemHeight",
                                                      "startChar"};
    static const std::set<std::string_view> panel = {"backgroundColor", "clip"};
    static const std::set<std::string_view> layout = {"file", "autoPlay", "animation", "loop", "speed"};
    switch (kind) {
        case LayoutNodeKind::Sprite: return sprite;
        case LayoutNodeKind::Image: return image;
        case LayoutNodeKind::Button: return button;
        case LayoutNodeKind::Text: return text;
        case LayoutNodeKind::Digits: return digits;
        case LayoutNodeKind::Panel: return panel;
        case LayoutNodeKind::Layout: return layout;
        case LayoutNodeKind::Node: break;
    }
    return none;
}

// Lets a file carry notes, such as "_note", next to real keys. An empty key is no comment and is
// refused as unknown wherever keys are checked.
bool isComment(std::string_view key) { return !key.empty() && key.front() == '_'; }

// Reads one layout document. The first fault stops the walk; `m_error` then
// holds the line that names where it was.
class Parser {
public:
    std::optional<LayoutModel> parse(std::string_view text);
    const std::string& error() const { return m_error; }

private:
    // Returning false lets a reader report and leave in one statement. With where "root/crow" the
    // line becomes "root/crow: ..."; an empty where, used for document-level faults, leaves out
    // the prefix.
    bool fail(const std::string& where, const std::string& what) {
        m_error = where.empty() ? what : where + ": " + what;
        return false;
    }

    // Scalars: each returns false (with the error set) when the member is
    // present but malformed, true when it is absent (out untouched) or good.
    bool readFloat(const Value& obj, const char* key, const std::string& where, float& out);
    // The limits lo and hi are both allowed values.
    bool readInt(const Value& obj, const char* key, const std::string& where, int& out, int lo, int hi);
    bool readBool(const Value& obj, const char* key, const std::string& where, bool& out);
    bool readString(const Value& obj, const char* key, const std::string& where, std::string& out);
    bool readVec2(const Value& obj, const char* key, const std::string& where, Vec2& out);
    bool readScale(const Value& obj, const char* key, const std::string& where, Vec2& out);
    bool readColor3(const Value& obj, const char* key, const std::string& where, Color3B& out);
    bool readColor4(const Value& obj, const char* key, const std::string& where, Color4B& out, bool rgbOk);

    // The converters below judge a bare value: they return false and leave `out` as it was when
    // the value does not fit, and they set no error, because only their caller knows the key and
    // the place to name.
    bool floatOf(const Value& v, float& out) const;
    bool intOf(const Value& v, int& out) const;
    bool vec2Of(const Value& v, Vec2& out) const;
    bool scaleOf(const Value& v, Vec2& out) const;
    bool byteOf(const Value& v, uint8_t& out) const;
    bool color3Of(const Value& v, Color3B& out) const;

    // `where` is text for error lines, while `path` holds the child names below the root that a
    // track later follows to its node. The root's path is therefore empty, which the timeline
    // resolves to its target itself.
    bool readNode(const Value& v, const std::string& where, std::vector<std::string>& path, int depth,
                  LayoutNodeModel& out);
    bool checkKeys(const Value& v, LayoutNodeKind kind, const std::string& where);
    bool readCommon(const Value& v, const std::string& where, LayoutNodeModel& out);
    bool readKindKeys(const Value& v, const std::string& where, LayoutNodeModel& out);
    bool readBlend(const Value& v, const std::string& where, LayoutNodeModel& out);
    bool readKeyframes(const Value& v, const std::string& where, const std::vector<std::string>& path);
    bool readTrack(const Value& frames, TrackProperty property, const std::string& where,
                   TimelineTrack& out);
    bool readKeyValue(const Value& v, TrackProperty property, Keyframe& out) const;
    bool checkUniqueAnimatedNames(const LayoutNodeModel& parent, const std::string& where,
                                  const std::set<const LayoutNodeModel*>& animated);
    bool readTimeline(const Value& v);

    // Filled in place during the walk and moved out at the end of parse, so one Parser serves one
    // document.
    LayoutModel m_model;
    std::string m_error;
    // Nodes carrying keyframes, checked for sibling-unique names afterwards.
    std::set<const LayoutNodeModel*> m_animated;
};

// Names a child as readNode does in its messages: "root/crow" when it has a name, "root/[2]" for
// an unnamed third child.
std::string childWhere(const std::string& where, const LayoutNodeModel& child, size_t index) {
    const std::string part = child.name.empty() ? "[" + std::to_string(index) + "]" : child.name;
    return where + "/" + part;
}

bool Parser::floatOf(const Value& v, float& out) const {
    if (!v.IsNumber()) return false;
    const double d = v.GetDouble();
    // The range is tested on the double, before the cast, because converting a value outside
    // float's range is undefined. 1e39 is refused here.
    if (!std::isfinite(d) || std::fabs(d) > FLT_MAX) return false;
    out = static_cast<float>(d);
    return true;
}

// Accepts a number written as a fraction or with an exponent as long as it is whole: 3.0 gives 3
// and 1e3 gives 1000, while 2.5 is refused.
bool Parser::intOf(const Value& v, int& out) const {
    if (v.IsInt()) {
        out = v.GetInt();
        return true;
    }
    if (!v.IsNumber()) return false;
    const double d = v.GetDouble();
    // Bounds are checked before the cast, which would be undefined for a double outside int.
    // 3000000000 is not an Int for rapidjson, arrives here as a double and is refused.
    if (!std::isfinite(d) || d != std::floor(d) || d < INT32_MIN || d > INT32_MAX) return false;
    out = static_cast<int>(d);
    return true;
}

bool Parser::vec2Of(const Value& v, Vec2& out) const {
    if (!v.IsArray() || v.Size() != 2) return false;
    // Converted into a local first, so [1, "x"] does not leave half a vector in `out`.
    Vec2 r;
    if (!floatOf(v[0], r.x) || !floatOf(v[1], r.y)) return false;
    out = r;
    return true;
}

// One number stands for both axes: 1.5 gives {1.5, 1.5}. Anything else has to pass as a pair.
bool Parser::scaleOf(const Value& v, Vec2& out) const {
    float s = 0.f;
    if (floatOf(v, s)) {
        out = {s, s};
        return true;
    }
    return vec2Of(v, out);
}

// Goes through intOf, so 255.0 passes while 256, -1 and 0.5 do not.
bool Parser::byteOf(const Value& v, uint8_t& out) const {
    int i = 0;
    if (!intOf(v, i) || i < 0 || i > 255) return false;
    out = static_cast<uint8_t>(i);
    return true;
}

bool Parser::color3Of(const Value& v, Color3B& out) const {
    if (!v.IsArray() || v.Size() != 3) return false;
    Color3B c;
    if (!byteOf(v[0], c.r) || !byteOf(v[1], c.g) || !byteOf(v[2], c.b)) return false;
    out = c;
    return true;
}

// Like the other readers, needs `obj` to be a JSON object already, since rapidjson's FindMember
// may not be called on other values; callers test IsObject first. An absent key keeps the value
// the caller put in `out`, which is how defaults work.
bool Parser::readFloat(const Value& obj, const char* key, const std::string& where, float& out) {
    const auto it = obj.FindMember(key);
    if (it == obj.MemberEnd()) return true;
    if (!floatOf(it->value, out)) return fail(where, "\"" + std::string(key) + "\" must be a finite number");
    return true;
}

bool Parser::readInt(const Value& obj, const char* key, const std::string& where, int& out, int lo, int hi) {
    const auto it = obj.FindMember(key);
    if (it == obj.MemberEnd()) return true;
    // Read into a local so that a whole number outside the limits does not reach `out`.
    int i = 0;
    if (!intOf(it->value, i) || i < lo || i > hi) {
        return fail(where, "\"" + std::string(key) + "\" must be an integer in " + std::to_string(lo) +
                               ".." + std::to_string(hi));
    }
    out = i;
    return true;
}

bool Parser::readBool(const Value& obj, const char* key, const std::string& where, bool& out) {
    const auto it = obj.FindMember(key);
    if (it == obj.MemberEnd()) return true;
    if (!it->value.IsBool()) return fail(where, "\"" + std::string(key) + "\" must be true or false");
    out = it->value.GetBool();
    return true;
}

bool Parser::readString(const Value& obj, const char* key, const std::string& where, std::string& out) {
    const auto it = obj.FindMember(key);
    if (it == obj.MemberEnd()) return true;
    if (!it->value.IsString()) return fail(where, "\"" + std::string(key) + "\" must be a string");
    // The length is passed along because a JSON string may contain a zero character, at which a
    // plain C string copy would stop.
    out.assign(it->value.GetString(), it->value.GetStringLength());
    return true;
}

bool Parser::readVec2(const Value& obj, const char* key, const std::string& where, Vec2& out) {
    const auto it = obj.FindMember(key);
    if (it == obj.MemberEnd()) return true;
    if (!vec2Of(it->value, out)) return fail(where, "\"" + std::string(key) + "\" must be [x, y]");
    return true;
}

bool Parser::readScale(const Value& obj, const char* key, const std::string& where, Vec2& out) {
    const auto it = obj.FindMember(key);
    if (it == obj.MemberEnd()) return true;
    if (!scaleOf(it->value, out)) {
        return fail(where, "\"" + std::string(key) + "\" must be a number or [sx, sy]");
    }
    return true;
}

bool Parser::readColor3(const Value& obj, const char* key, const std::string& where, Color3B& out) {
    const auto it = obj.FindMember(key);
    if (it == obj.MemberEnd()) return true;
    if (!color3Of(it->value, out)) return fail(where, "\"" + std::string(key) + "\" must be [r, g, b] in 0..255");
    return true;
}

// With `rgbOk` three numbers are enough and alpha becomes 255, so [255, 128, 0] is stored as (255,
// 128, 0, 255). Without it, as for a panel's background, the alpha must be written out. The flag
// also picks the matching error text.
bool Parser::readColor4(const Value& obj, const char* key, const std::string& where, Color4B& out,
                        bool rgbOk) {
    const auto it = obj.FindMember(key);
    if (it == obj.MemberEnd()) return true;
    const Value& v = it->value;
    Color3B rgb;
    if (rgbOk && color3Of(v, rgb)) {
        out = Color4B(rgb, 255);
        return true;
    }
    Color4B c;
    if (v.IsArray() && v.Size() == 4 && byteOf(v[0], c.r) && byteOf(v[1], c.g) && byteOf(v[2], c.b) &&
        byteOf(v[3], c.a)) {
        out = c;
        return true;
    }
    return fail(where, "\"" + std::string(key) + (rgbOk ? "\" must be [r, g, b] or [r, g, b, a] in 0..255"
                                                        : "\" must be [r, g, b, a] in 0..255"));
}

// The readers treat an absent key as "use the default", so a misspelt "postion" would go unnoticed
// without this pass. Keys of another kind fail too: "flipX" is good on a sprite but unknown on an
// image.
bool Parser::checkKeys(const Value& v, LayoutNodeKind kind, const std::string& where) {
    const auto& common = commonKeys();
    const auto& own = kindKeys(kind);
    for (auto it = v.MemberBegin(); it != v.MemberEnd(); ++it) {
        const std::string_view key(it->name.GetString(), it->name.GetStringLength());
        if (isComment(key) || common.contains(key) || own.contains(key)) continue;
        return fail(where, "unknown key \"" + std::string(key) + "\"");
    }
    return true;
}

// Anchor, size and touchEnabled are optional in the model, and their presence is noted separately
// from their value. The loader needs the difference: without an anchor it chooses one by kind, and
// without a size it leaves the node's own size alone.
bool Parser::readCommon(const Value& v, const std::string& where, LayoutNodeModel& out) {
    Vec2 anchor, size;
    const bool hasAnchor = v.HasMember("anchor");
    const bool hasSize = v.HasMember("size");
    bool touch = false;
    const bool hasTouch = v.HasMember("touchEnabled");
    // Read as an int because readInt works on ints; its limits 0..255 make the later cast to a
    // byte lossless. Without the key the node is fully opaque.
    int opacity = 255;
    // The chain stops at the first reader that fails, so the error it set is not overwritten by a
    // later one.
    const bool ok = readString(v, "name", where, out.name) && readInt(v, "tag", where, out.tag, INT32_MIN, INT32_MAX) &&
                    readVec2(v, "position", where, out.position) && readScale(v, "scale", where, out.scale) &&
                    readFloat(v, "rotation", where, out.rotation) && readVec2(v, "anchor", where, anchor) &&
                    readVec2(v, "size", where, size) && readBool(v, "visible", where, out.visible) &&
                    readInt(v, "opacity", where, opacity, 0, 255) && readColor3(v, "color", where, out.color) &&
                    readInt(v, "z", where, out.z, INT32_MIN, INT32_MAX) &&
                    readFloat(v, "globalZ", where, out.globalZ) && readBool(v, "touchEnabled", where, touch) &&
                    readBlend(v, where, out);
    if (!ok) return false;
    // Zero is allowed in either direction; [0, 0] is a valid size and differs from giving none.
    if (hasSize && (size.x < 0.f || size.y < 0.f)) return fail(where, "\"size\" must not be negative");
    out.opacity = static_cast<uint8_t>(opacity);
    if (hasAnchor) out.anchor = anchor;
    if (hasSize) out.size = Size(size.x, size.y);
    if (hasTouch) out.touchEnabled = touch;
    return true;
}

bool Parser::readBlend(const Value& v, const std::string& where, LayoutNodeModel& out) {
    const auto it = v.FindMember("blend");
    if (it == v.MemberEnd()) return true;
    const Value& b = it->value;
    // Unlike the member readers, this returns false for an absent key: a blend with only "src" is
    // a fault, because both factors are needed.
    const auto factorOf = [&](const char* key, uint32_t& factor) {
        const auto f = b.FindMember(key);
        if (f == b.MemberEnd()) return false;
        if (f->value.IsString()) {
            const std::string_view name(f->value.GetString(), f->value.GetStringLength());
            for (const auto& [n, value] : kBlendNames) {
                if (name == n) {
                    factor = value;
                    return true;
                }
            }
            return false;
        }
        int i = 0;
        if (!intOf(f->value, i)) return false;
        for (const auto& [n, value] : kBlendNames) {
            // The sign is tested as well, since the cast turns a negative number into a large
            // unsigned one: -1 becomes 4294967295.
            if (static_cast<uint32_t>(i) == value && i >= 0) {
                factor = value;
                return true;
            }
        }
        return false;
    };
    // Both factors are collected in a local, and the node's optional blend is set only when both
    // were recognised.
    BlendFunc blend;
    if (!b.IsObject() || !factorOf("src", blend.src) || !factorOf("dst", blend.dst)) {
        return fail(where, "\"blend\" must be {\"src\": factor, \"dst\": factor} with GL factor numbers or names");
    }
    out.blend = blend;
    return true;
}

// Relies on `out.kind`, which readNode sets first, and on checkKeys having refused foreign keys.
// Checks that need more than one value's type, such as a required key or a size above 0, follow
// the reads of their kind.
bool Parser::readKindKeys(const Value& v, const std::string& where, LayoutNodeModel& out) {
    switch (out.kind) {
        case LayoutNodeKind::Sprite:
            return readString(v, "picture", where, out.picture) && readBool(v, "flipX", where, out.flipX) &&
                   readBool(v, "flipY", where, out.flipY);
        case LayoutNodeKind::Image: return readString(v, "picture", where, out.picture);
        case LayoutNodeKind::Button:
            if (!(readString(v, "normal", where, out.normal) && readString(v, "pressed", where, out.pressed) &&
                  readString(v, "disabled", where, out.disabled) && readBool(v, "enabled", where, out.enabled) &&
                  readString(v, "title", where, out.title) && readString(v, "titleFont", where, out.titleFont) &&
                  readFloat(v, "titleSize", where, out.titleSize) &&
                  readColor3(v, "titleColor", where, out.titleColor))) {
                return false;
            }
            // Tested even when there is no title, so a button with "titleSize": 0 is refused
            // although the loader would not use the size.
            if (out.titleSize <= 0.f) return fail(where, "\"titleSize\" must be above 0");
            return true;
        case LayoutNodeKind::Text: {
            // Starts as "left", so an absent key passes the comparison below like a written one.
            std::string align = "left";
            if (!(readString(v, "text", where, out.text) && readString(v, "font", where, out.font) &&
                  readFloat(v, "fontSize", where, out.fontSize) &&
                  readColor4(v, "textColor", where, out.textColor, true) && readString(v, "align", where, align))) {
                return false;
            }
            if (out.fontSize <= 0.f) return fail(where, "\"fontSize\" must be above 0");
            if (align == "left") out.align = TextAlign::Left;
            else if (align == "center") out.align = TextAlign::Center;
            else if (align == "right") out.align = TextAlign::Right;
            else return fail(where, "\"align\" must be \"left\", \"center\" or \"right\"");
            return true;
        }
        case LayoutNodeKind::Digits: {
            // The default start character is the digit zero, used when the key is absent.
            std::string start = "0";
            if (!(readString(v, "text", where, out.text) && readString(v, "charMap", where, out.charMap) &&
                  readInt(v, "itemWidth", where, out.itemWidth, 1, 65536) &&
                  readInt(v, "itemHeight", where, out.itemHeight, 1, 65536) &&
                  readString(v, "startChar", where, start))) {
                return false;
            }
            if (out.charMap.empty()) return fail(where, "a digits node needs \"charMap\"");
            // readInt checks its limits only for a key that is present; this test also covers what
            // an absent key left in the field.
            if (out.itemWidth <= 0 || out.itemHeight <= 0) {
                return fail(where, "a digits node needs \"itemWidth\" and \"itemHeight\" above 0");
            }
            // The length counts bytes, so a character that takes several bytes in UTF-8, such as
            // an accented letter, is refused.
            if (start.size() != 1) return fail(where, "\"startChar\" must be one character");
            // Stored as a character code, "0" as 48; the loader turns it back into a string of one
            // character.
            out.startChar = static_cast<unsigned char>(start[0]);
            return true;
        }
        case LayoutNodeKind::Panel: {
            Color4B back;
            // The colour stays unset without the key, and the loader then does not touch the
            // panel's background.
            const bool hasBack = v.HasMember("backgroundColor");
            if (!(readColor4(v, "backgroundColor", where, back, false) && readBool(v, "clip", where, out.clip))) {
                return false;
            }
            if (hasBack) out.backgroundColor = back;
            return true;
        }
        // Only the form is checked here. The file is not opened and the animation name is not
        // looked up in it; the loader and the nested timeline meet a wrong one when the tree is
        // built, and handle it there.
        case LayoutNodeKind::Layout:
            if (!(readString(v, "file", where, out.file) && readBool(v, "autoPlay", where, out.autoPlay) &&
                  readString(v, "animation", where, out.animation) && readBool(v, "loop", where, out.loop) &&
                  readFloat(v, "speed", where, out.speed))) {
                return false;
            }
            if (out.file.empty()) return fail(where, "a layout node needs \"file\"");
            // Zero is allowed and makes the nested timeline advance by no frames.
            if (out.speed < 0.f) return fail(where, "\"speed\" must not be negative");
            return true;
        case LayoutNodeKind::Node: return true;
    }
    return true;
}

// Which field of the keyframe receives the value depends on the property, and applyTrack must read
// the same one: rotation and opacity share vec.x, position and scale fill both parts of vec. On
// false no error is set; readTrack builds the line with valueShape.
bool Parser::readKeyValue(const Value& v, TrackProperty property, Keyframe& out) const {
    switch (property) {
        case TrackProperty::Position: return vec2Of(v, out.vec);
        case TrackProperty::Scale: return scaleOf(v, out.vec);
        case TrackProperty::Rotation: return floatOf(v, out.vec.x);
        case TrackProperty::Opacity: {
            uint8_t b = 0;
            if (!byteOf(v, b)) return false;
            // A float holds each value from 0 to 255 exactly, so applyTrack gets the same byte
            // back when it casts.
            out.vec.x = b;
            return true;
        }
        case TrackProperty::Visible:
            if (!v.IsBool()) return false;
            out.visible = v.GetBool();
            return true;
        case TrackProperty::Color: return color3Of(v, out.color);
        case TrackProperty::Picture:
            if (!v.IsString()) return false;
            out.picture.assign(v.GetString(), v.GetStringLength());
            return true;
    }
    return false;
}

// Completes the sentence "value must be ..." in readTrack, so each text has to describe what
// readKeyValue accepts for that property.
const char* valueShape(TrackProperty property) {
    switch (property) {
        case TrackProperty::Position: return "[x, y]";
        case TrackProperty::Scale: return "a number or [sx, sy]";
        case TrackProperty::Rotation: return "a number";
        case TrackProperty::Opacity: return "an integer in 0..255";
        case TrackProperty::Visible: return "true or false";
        case TrackProperty::Color: return "[r, g, b] in 0..255";
        case TrackProperty::Picture: return "a path";
    }
    return "";
}

bool Parser::readTrack(const Value& frames, TrackProperty property, const std::string& where,
                       TimelineTrack& out) {
    // An empty track is refused because playback reads the first and last keyframe without asking
    // whether there are any.
    if (!frames.IsArray() || frames.Empty()) return fail(where, "must be a non-empty array of keyframes");
    // Starts below the lowest legal frame, so a first keyframe at 0 passes the increase test.
    int previous = -1;
    for (rapidjson::SizeType i = 0; i < frames.Size(); ++i) {
        const Value& k = frames[i];
        const std::string at = where + "[" + std::to_string(i) + "]";
        if (!k.IsObject()) return fail(at, "a keyframe must be an object");
        for (auto m = k.MemberBegin(); m != k.MemberEnd(); ++m) {
            const std::string_view key(m->name.GetString(), m->name.GetStringLength());
            if (key != "frame" && key != "value" && key != "ease" && !isComment(key)) {
                return fail(at, "unknown key \"" + std::string(key) + "\"");
            }
        }
        Keyframe frame;
        // Asked for separately because readInt takes an absent key as good and would leave the
        // default frame number.
        if (!k.HasMember("frame")) return fail(at, "a keyframe needs \"frame\"");
        if (!readInt(k, "frame", at, frame.frame, 0, kMaxFrame)) return false;
        // Playback finds its keyframe by binary search and divides by the distance to the next
        // one, so frames must be sorted and distinct. With 0, 10, 10 the third keyframe is
        // refused; it would give a distance of 0.
        if (frame.frame <= previous) return fail(at, "keyframe frames must strictly increase");
        previous = frame.frame;
        const auto value = k.FindMember("value");
        if (value == k.MemberEnd() || !readKeyValue(value->value, property, frame)) {
            return fail(at, std::string("\"value\" must be ") + valueShape(property));
        }
        // A keyframe without "ease" moves evenly towards the next one.
        std::string ease = "linear";
        if (!readString(k, "ease", at, ease)) return false;
        const auto* found = std::find_if(std::begin(kEaseNames), std::end(kEaseNames),
                                         [&](const EaseName& e) { return ease == e.name; });
        if (found == std::end(kEaseNames)) return fail(at, "unknown ease \"" + ease + "\"");
        frame.ease = found->ease;
        out.keyframes.push_back(std::move(frame));
    }
    out.property = property;
    // `previous` is now the track's last and highest frame. Tracks ending at 30 and 90 give a
    // duration of 90, whatever their order.
    m_model.duration = std::max(m_model.duration, previous);
    return true;
}

// Adds one track per animated property, so a node with "position" and "opacity" gives two tracks
// with the same path. Any property is accepted on any kind; a picture track on a text node, for
// example, loads but changes nothing when played.
bool Parser::readKeyframes(const Value& v, const std::string& where, const std::vector<std::string>& path) {
    const auto it = v.FindMember("keyframes");
    if (it == v.MemberEnd()) return true;
    const Value& k = it->value;
    if (!k.IsObject()) return fail(where, "\"keyframes\" must be an object of property tracks");
    for (auto m = k.MemberBegin(); m != k.MemberEnd(); ++m) {
        const std::string_view key(m->name.GetString(), m->name.GetStringLength());
        if (isComment(key)) continue;
        const auto* found = std::find_if(std::begin(kPropertyNames), std::end(kPropertyNames),
                                         [&](const PropertyName& p) { return key == p.name; });
        if (found == std::end(kPropertyNames)) {
            return fail(where, "unknown animated property \"" + std::string(key) + "\"");
        }
        TimelineTrack track;
        track.path = path;
        // Gives places such as "root/crow keyframes.position[2]" once readTrack has added the
        // index.
        if (!readTrack(m->value, found->property, where + " keyframes." + std::string(key), track)) return false;
        m_model.tracks.push_back(std::move(track));
    }
    return true;
}

bool Parser::readNode(const Value& v, const std::string& where, std::vector<std::string>& path, int depth,
                      LayoutNodeModel& out) {
    if (depth > kMaxDepth) return fail(where, "children nested deeper than " + std::to_string(kMaxDepth));
    if (!v.IsObject()) return fail(where, "a node must be an object");
    const auto kind = v.FindMember("kind");
    if (kind == v.MemberEnd() || !kind->value.IsString()) return fail(where, "a node needs \"kind\"");
    const std::string_view kindName(kind->value.GetString(), kind->value.GetStringLength());
    const auto* found = std::find_if(std::begin(kKindNames), std::end(kKindNames),
                                     [&](const KindName& k) { return kindName == k.name; });
    if (found == std::end(kKindNames)) return fail(where, "unknown kind \"" + std::string(kindName) + "\"");
    // Has to be known before the calls below, since both the permitted keys and the kind's own
    // readers depend on it.
    out.kind = found->kind;
    if (!checkKeys(v, out.kind, where) || !readCommon(v, where, out) || !readKindKeys(v, where, out) ||
        !readKeyframes(v, where, path)) {
        return false;
    }
    // Remembers the node by address for checkUniqueAnimatedNames. An empty "keyframes" object
    // counts too, so such a node needs a name although it has no track.
    if (v.HasMember("keyframes")) m_animated.insert(&out);

    const auto children = v.FindMember("children");
    if (children == v.MemberEnd()) return true;
    if (!children->value.IsArray()) return fail(where, "\"children\" must be an array");
    const Value& list = children->value;
    // Sized once before the loop and not changed afterwards, so the elements stay where they are.
    // Appending children one by one could move them and leave the addresses in m_animated pointing
    // at nothing.
    out.children.resize(list.Size());
    for (rapidjson::SizeType i = 0; i < list.Size(); ++i) {
        // The child's name is needed for its path before its keys are read.
        std::string name;
        if (list[i].IsObject()) {
            const auto n = list[i].FindMember("name");
            // A name that is not a string is left empty here; the recursive call reads the key
            // again and reports the fault.
            if (n != list[i].MemberEnd() && n->value.IsString()) name = n->value.GetString();
        }
        const std::string at = where + "/" + (name.empty() ? "[" + std::to_string(i) + "]" : name);
        path.push_back(name);
        const bool ok = readNode(list[i], at, path, depth + 1, out.children[i]);
        // Undone even when the child failed, so `path` again names the current node before the
        // next child adds its own part.
        path.pop_back();
        if (!ok) return false;
    }
    return true;
}

// Tracks find their nodes by names, so an animated node's name must pick
// exactly that node among its siblings.
bool Parser::checkUniqueAnimatedNames(const LayoutNodeModel& parent, const std::string& where,
                                      const std::set<const LayoutNodeModel*>& animated) {
    // Goes through the whole tree, since an animated node may sit below nodes without keyframes.
    // The root itself is not tested: its tracks have an empty path and need no name to find it.
    for (size_t i = 0; i < parent.children.size(); ++i) {
        const LayoutNodeModel& child = parent.children[i];
        const std::string at = childWhere(where, child, i);
        if (animated.contains(&child)) {
            if (child.name.empty()) return fail(at, "a node with keyframes needs a name");
            for (size_t j = 0; j < i; ++j) {
                if (parent.children[j].name == child.name) {
                    return fail(at, "a node with keyframes needs a name unique among its siblings");
                }
            }
        }
        if (!checkUniqueAnimatedNames(child, at, animated)) return false;
    }
    return true;
}

// Without a "timeline" the model keeps its default frame rate, and the duration is whatever the
// keyframes gave.
bool Parser::readTimeline(const Value& doc) {
    const auto it = doc.FindMember("timeline");
    if (it == doc.MemberEnd()) return true;
    const Value& t = it->value;
    const std::string where = "timeline";
    if (!t.IsObject()) return fail(where, "must be an object");
    for (auto m = t.MemberBegin(); m != t.MemberEnd(); ++m) {
        const std::string_view key(m->name.GetString(), m->name.GetStringLength());
        if (key != "frameRate" && key != "duration" && key != "animations" && !isComment(key)) {
            return fail(where, "unknown key \"" + std::string(key) + "\"");
        }
    }
    if (!readFloat(t, "frameRate", where, m_model.frameRate)) return false;
    // Also holds for the default when the key is absent. The lower limit of 1 keeps the rate
    // positive, as playback multiplies elapsed seconds by it.
    if (m_model.frameRate < 1.f || m_model.frameRate > 1000.f) return fail(where, "\"frameRate\" must be in 1..1000");
    // Marks "not given", because 0 is a legal duration.
    int duration = -1;
    if (!readInt(t, "duration", where, duration, 0, kMaxFrame)) return false;

    const auto anims = t.FindMember("animations");
    if (anims != t.MemberEnd()) {
        if (!anims->value.IsArray()) return fail(where, "\"animations\" must be an array");
        for (rapidjson::SizeType i = 0; i < anims->value.Size(); ++i) {
            const Value& a = anims->value[i];
            const std::string at = where + ".animations[" + std::to_string(i) + "]";
            if (!a.IsObject()) return fail(at, "an animation must be {\"name\", \"start\", \"end\"}");
            AnimationInfo info;
            info.endIndex = -1;
            // Presence is tested first because the readers accept absent keys, and an animation
            // without one of the three would get a default range or name.
            if (!a.HasMember("name") || !a.HasMember("start") || !a.HasMember("end")) {
                return fail(at, "an animation needs \"name\", \"start\" and \"end\"");
            }
            if (!readString(a, "name", at, info.name) || !readInt(a, "start", at, info.startIndex, 0, kMaxFrame) ||
                !readInt(a, "end", at, info.endIndex, 0, kMaxFrame)) {
                return false;
            }
            // An equal start and end is fine and gives an animation of a single frame.
            if (info.endIndex < info.startIndex) return fail(at, "\"end\" must not be before \"start\"");
            // findAnimation returns the first match, so a second animation of the same name could
            // not be reached.
            if (m_model.findAnimation(info.name)) return fail(at, "animation \"" + info.name + "\" defined twice");
            m_model.duration = std::max(m_model.duration, info.endIndex);
            m_model.animations.push_back(std::move(info));
        }
    }
    // The explicit duration can only lengthen the timeline. If the last keyframe or animation ends
    // at 90, a "duration" of 50 leaves 90 and one of 120 gives 120.
    if (duration >= 0) m_model.duration = std::max(m_model.duration, duration);
    return true;
}

// The checks run from the outside in, so a file of another format or version is refused before its
// tree is read. `text` need not end in a zero character, as its size is passed to rapidjson.
std::optional<LayoutModel> Parser::parse(std::string_view text) {
    rapidjson::Document doc;
    // Iterative parsing: deeply nested input must not exhaust the stack.
    doc.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    if (doc.HasParseError()) {
        fail("", "JSON parse error at offset " + std::to_string(doc.GetErrorOffset()) + ": " +
                     rapidjson::GetParseError_En(doc.GetParseError()));
        return std::nullopt;
    }
    if (!doc.IsObject()) {
        fail("", "a layout file must be a JSON object");
        return std::nullopt;
    }
    for (auto m = doc.MemberBegin(); m != doc.MemberEnd(); ++m) {
        const std::string_view key(m->name.GetString(), m->name.GetStringLength());
        if (key != "format" && key != "version" && key != "root" && key != "timeline" && !isComment(key)) {
            fail("", "unknown top-level key \"" + std::string(key) + "\"");
            return std::nullopt;
        }
    }
    std::string format;
    int version = 0;
    // When "format" is not a string, readString has already set an error; the call below replaces
    // it, so each way of getting the format wrong gives the same line. "version" works likewise.
    if (!doc.HasMember("format") || !readString(doc, "format", "", format) || format != "sugarlane-layout") {
        fail("", "\"format\" must be \"sugarlane-layout\"");
        return std::nullopt;
    }
    if (!doc.HasMember("version") || !readInt(doc, "version", "", version, INT32_MIN, INT32_MAX) ||
        version != kFormatVersion) {
        fail("", "\"version\" must be " + std::to_string(kFormatVersion));
        return std::nullopt;
    }
    const auto root = doc.FindMember("root");
    if (root == doc.MemberEnd()) {
        fail("", "a layout file needs \"root\"");
        return std::nullopt;
    }
    std::vector<std::string> path;
    // The name check has to come last of the three, because readNode fills the set of animated
    // nodes it works on and sets the names it compares.
    if (!readNode(root->value, "root", path, 0, m_model.root) || !readTimeline(doc) ||
        !checkUniqueAnimatedNames(m_model.root, "root", m_animated)) {
        return std::nullopt;
    }
    // A member is not moved by a plain return, which would copy the whole tree; the explicit move
    // avoids that. The addresses in m_animated have no use after this point.
    return std::move(m_model);
}

}  // namespace

// Maps the linear progress between two keyframes to the eased one. Only the input is limited to
// 0..1; the result is passed on as the curve gives it, and the timeline interpolates with that.
float applyEase(Ease ease, float t) {
    t = std::clamp(t, 0.f, 1.f);
    // Elastic keys carry no period of their own: the usual 0.3 applies.
    constexpr float kPeriod = 0.3f;
    switch (ease) {
        case Ease::Linear: return t;
        // Holds the first keyframe's value for the whole stretch and jumps when the next keyframe
        // is reached.
        case Ease::Constant: return t >= 1.f ? 1.f : 0.f;
        case Ease::SineIn: return easing::sineIn(t);
        case Ease::SineOut: return easing::sineOut(t);
        case Ease::SineInOut: return easing::sineInOut(t);
        case Ease::QuadIn: return t * t;
        case Ease::QuadOut: return t * (2.f - t);
        // Two parabolas that meet at 0.5: t = 0.25 gives 2 * 0.0625 = 0.125, and t = 0.75 gives -1
        // + 2.5 * 0.75 = 0.875.
        case Ease::QuadInOut: return t < 0.5f ? 2.f * t * t : -1.f + (4.f - 2.f * t) * t;
        case Ease::CubicIn: return t * t * t;
        case Ease::CubicOut: {
            // Shifts the cubic so that it ends flat at 1: t = 0.5 gives u = -0.5 and -0.125 + 1 =
            // 0.875.
            const float u = t - 1.f;
            return u * u * u + 1.f;
        }
        case Ease::CubicInOut:
            // The second half mirrors the first: t = 0.25 gives 0.0625 and t = 0.75 gives -0.0625
            // + 1 = 0.9375, with both halves at 0.5 in the middle.
            return t < 0.5f ? 4.f * t * t * t : (t - 1.f) * (2.f * t - 2.f) * (2.f * t - 2.f) + 1.f;
        case Ease::BackIn: return easing::backIn(t);
        case Ease::BackOut: return easing::backOut(t);
        case Ease::BackInOut: return easing::backInOut(t);
        case Ease::ElasticIn: return easing::elasticIn(t, kPeriod);
        case Ease::ElasticOut: return easing::elasticOut(t, kPeriod);
        case Ease::BounceIn: return easing::bounceIn(t);
        case Ease::BounceOut: return easing::bounceOut(t);
    }
    return t;
}

// Returns a pointer into `animations`, or null when no name matches exactly. It holds only as long
// as the model lives and the list is not changed.
const AnimationInfo* LayoutModel::findAnimation(std::string_view name) const {
    for (const auto& a : animations) {
        if (a.name == name) return &a;
    }
    return nullptr;
}

// The result has either a model or an error line. A fresh Parser per call keeps tracks, duration
// and animated nodes of one document out of the next.
LayoutParseResult parseLayout(std::string_view text) {
    LayoutParseResult result;
    try {
        Parser parser;
        result.model = parser.parse(text);
        if (!result.model) result.error = parser.error();
    } catch (const std::exception& e) {  // allocation failure on a huge input
        // Makes sure that a result carrying an error has no model.
        result.model.reset();
        result.error = std::string("cannot read layout: ") + e.what();
    }
    return result;
}

// Replaces a trailing ".csb" and returns any other path unchanged, so a name that already ends in
// ".layout.json" maps to itself; the loader's cycle test depends on that. The ending is matched
// with its case, so "A.CSB" stays as it is.
std::string layoutFileForPath(const std::string& gamePath) {
    constexpr std::string_view kCsb = ".csb";
    if (gamePath.size() >= kCsb.size() && gamePath.ends_with(kCsb)) {
        return gamePath.substr(0, gamePath.size() - kCsb.size()) + ".layout.json";
    }
    return gamePath;
}

}  // namespace engine
