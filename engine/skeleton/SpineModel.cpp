/*
 * Builds skeleton data from Spine JSON text, and evaluates the curves and looks up the names
 * stored in it. parseSkeletonJson parses the text and hands the root to a SkeletonReader, whose
 * steps run section by section and resolve names against what earlier sections stored. References
 * to bones and slots become vector indices on the way, and positions and sizes are multiplied by
 * the scale. The first fault stops the reading and its message goes into the result; otherwise the
 * finished data is moved out.
 */
#include "engine/skeleton/SpineModel.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <cmath>
#include <cstdio>
#include <exception>

namespace engine::spine {
namespace {

using rapidjson::Value;

// Coordinates, times and angles beyond this are damage, not art.
constexpr double kMaxMagnitude = 1.0e7;

float clamp01(float v) {
    return v < 0.f ? 0.f : (v > 1.f ? 1.f : v);
}

// Gives -1 for anything but a hex digit, so callers can test the sign; 'c' gives 2 + 10 = 12.
int hexDigit(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
}

// "RRGGBBAA" or "RRGGBB".
bool parseColor(std::string_view s, Color4F& out) {
    if (s.size() != 8 && s.size() != 6) return false;
    // Starting at 1 leaves the alpha opaque when only six digits are given.
    float c[4] = {1.f, 1.f, 1.f, 1.f};
    for (std::size_t i = 0; i < s.size() / 2; ++i) {
        const int hi = hexDigit(s[2 * i]), lo = hexDigit(s[2 * i + 1]);
        if (hi < 0 || lo < 0) return false;
        // The pair "80" gives 8 * 16 + 0 = 128, about 0.502.
        c[i] = float(hi * 16 + lo) / 255.f;
    }
    // Written only after every digit has passed, so a bad text leaves the caller's colour as it
    // was.
    out = {c[0], c[1], c[2], c[3]};
    return true;
}

// Collects one skeleton in m_data. Data and error are not reset between reads, so one instance
// serves one root. After a failed read the data may be half filled and only the error is of use.
class SkeletonReader {
public:
    explicit SkeletonReader(float scale) : m_scale(scale) {}

    bool read(const Value& root) {
        if (!root.IsObject()) return fail("", "the root is not an object");
        // The order is binding: the header's version selects the curve format, slots name bones,
        // skins name slots, and animations name both. The chain stops at the first section that
        // fails.
        if (!readHeader(root) || !readBones(root) || !readSlots(root) || !readSkins(root) ||
            !readAnimations(root)) {
            return false;
        }
        return true;
    }

    // Leaves the reader's data moved from, so call it once, after read has returned true.
    SkeletonData take() { return std::move(m_data); }
    const std::string& error() const { return m_error; }

private:
    // Keeps the first message and returns false, so a caller can report and leave in one
    // statement. An outer step that failed because of an inner one cannot overwrite the more exact
    // message.
    bool fail(const std::string& where, const std::string& what) {
        if (m_error.empty()) m_error = where.empty() ? what : where + ": " + what;
        return false;
    }

    // An optional number member; false (error set) when present but not a sane number.
    bool number(const Value& obj, const char* key, float fallback, float& out, const std::string& where) {
        // An explicit null counts as absent, here and in string().
        const auto it = obj.FindMember(key);
        if (it == obj.MemberEnd() || it->value.IsNull()) {
            out = fallback;
            return true;
        }
        if (!it->value.IsNumber()) return fail(where, std::string("\"") + key + "\" is not a number");
        const double v = it->value.GetDouble();
        // Tested on the double, before narrowing to float. The limit itself passes; 2e7 is
        // refused.
        if (!std::isfinite(v) || std::fabs(v) > kMaxMagnitude) {
            return fail(where, std::string("\"") + key + "\" is out of range");
        }
        out = float(v);
        return true;
    }

    // An absent optional member leaves `out` untouched, so what the caller put there is the
    // default, as with "region" in readAttachment. `required` refuses an absent or null member,
    // but not an empty string.
    bool string(const Value& obj, const char* key, std::string& out, const std::string& where,
                bool required = false) {
        const auto it = obj.FindMember(key);
        if (it == obj.MemberEnd() || it->value.IsNull()) {
            if (required) return fail(where, std::string("\"") + key + "\" is missing");
            return true;
        }
        if (!it->value.IsString()) return fail(where, std::string("\"") + key + "\" is not a string");
        // The explicit length keeps text after an embedded null character.
        out.assign(it->value.GetString(), it->value.GetStringLength());
        return true;
    }

    bool color(const Value& obj, const char* key, Color4F& out, const std::string& where) {
        std::string text;
        if (!string(obj, key, text, where)) return false;
        // Absent and empty texts both keep the colour the caller passed in.
        if (!text.empty() && !parseColor(text, out)) return fail(where, "bad colour \"" + text + "\"");
        return true;
    }

    bool readHeader(const Value& root) {
        const auto it = root.FindMember("skeleton");
        // Without a header the version fields keep their defaults, and the curves are read by
        // those.
        if (it == root.MemberEnd()) return true;
        if (!it->value.IsObject()) return fail("skeleton", "not an object");
        std::string version;
        if (!string(it->value, "spine", version, "skeleton")) return false;
        if (!version.empty()) {
            int major = 0, minor = 0;
            // One number is enough: "3.8.99" gives 3 and 8, and "4" gives 4 and 0. The major
            // version has to be 2 to 9.
            if (std::sscanf(version.c_str(), "%d.%d", &major, &minor) < 1 || major < 2 || major > 9) {
                return fail("skeleton", "unknown version \"" + version + "\"");
            }
            m_data.versionMajor = major;
            m_data.versionMinor = minor;
        }
        float w = 0.f, h = 0.f;
        if (!number(it->value, "width", 0.f, w, "skeleton") ||
            !number(it->value, "height", 0.f, h, "skeleton")) {
            return false;
        }
        m_data.width = w * m_scale;
        m_data.height = h * m_scale;
        return true;
    }

    bool readBones(const Value& root) {
        const auto it = root.FindMember("bones");
        if (it == root.MemberEnd()) return fail("bones", "missing");
        if (!it->value.IsArray() || it->value.Empty()) return fail("bones", "not a non-empty array");
        for (const Value& b : it->value.GetArray()) {
            // Each earlier entry has been stored or has ended the reading, so the count so far is
            // this entry's index in the file.
            const std::string where = "bones[" + std::to_string(m_data.bones.size()) + "]";
            if (!b.IsObject()) return fail(where, "not an object");
            BoneData bone;
            std::string parent, transform;
            if (!string(b, "name", bone.name, where, true) || !string(b, "parent", parent, where) ||
                !string(b, "transform", transform, where)) {
                return false;
            }
            // Lookup returns the first match, so a second bone of the same name could not be
            // reached by name.
            if (m_data.findBone(bone.name) >= 0) return fail(where, "bone \"" + bone.name + "\" twice");
            if (!parent.empty()) {
                // Only bones already stored can be found, so a parent's index is lower than its
                // child's. SkeletonPose::updateWorldTransform relies on this for its single pass.
                // A bone naming itself fails here as well.
                bone.parent = m_data.findBone(parent);
                if (bone.parent < 0) return fail(where, "parent \"" + parent + "\" is not an earlier bone");
            } else if (!m_data.bones.empty()) {
                // An empty parent name counts as none. The skeleton therefore has exactly one
                // root, at index 0.
                return fail(where, "only the first bone may lack a parent");
            }
            // Any other transform value, or none, means that rotation and scale are both
            // inherited.
            bone.inheritRotationAndScale = transform != "onlyTranslation";
            if (!number(b, "x", 0.f, bone.x, where) || !number(b, "y", 0.f, bone.y, where) ||
                !number(b, "rotation", 0.f, bone.rotation, where) ||
                !number(b, "scaleX", 1.f, bone.scaleX, where) ||
                !number(b, "scaleY", 1.f, bone.scaleY, where) ||
                !number(b, "shearX", 0.f, bone.shearX, where) ||
                !number(b, "shearY", 0.f, bone.shearY, where)) {
                return false;
            }
            // Of the bone's values only the position is a length; angles, shear and scale factors
            // stay as written.
            bone.x *= m_scale;
            bone.y *= m_scale;
            m_data.bones.push_back(std::move(bone));
        }
        return true;
    }

    bool readSlots(const Value& root) {
        const auto it = root.FindMember("slots");
        if (it == root.MemberEnd()) return true;
        if (!it->value.IsArray()) return fail("slots", "not an array");
        for (const Value& s : it->value.GetArray()) {
            const std::string where = "slots[" + std::to_string(m_data.slots.size()) + "]";
            if (!s.IsObject()) return fail(where, "not an object");
            SlotData slot;
            std::string bone, blend;
            if (!string(s, "name", slot.name, where, true) || !string(s, "bone", bone, where, true) ||
                !string(s, "attachment", slot.attachment, where) || !string(s, "blend", blend, where) ||
                !color(s, "color", slot.color, where)) {
                return false;
            }
            if (m_data.findSlot(slot.name) >= 0) return fail(where, "slot \"" + slot.name + "\" twice");
            // The index stays right because no bone is added once readBones has finished.
            slot.bone = m_data.findBone(bone);
            if (slot.bone < 0) return fail(where, "unknown bone \"" + bone + "\"");
            // An unknown or absent blend name is no error; the slot keeps SlotData's default.
            if (blend == "additive")
                slot.blend = SlotBlend::Additive;
            else if (blend == "multiply")
                slot.blend = SlotBlend::Multiply;
            else if (blend == "screen")
                slot.blend = SlotBlend::Screen;
            m_data.slots.push_back(std::move(slot));
        }
        return true;
    }

    bool readSkins(const Value& root) {
        const auto it = root.FindMember("skins");
        if (it == root.MemberEnd()) return true;
        if (it->value.IsObject()) {  // up to 3.7: { "skinName": { slot: { attachment: {...} } } }
            for (const auto& m : it->value.GetObject()) {
                // The explicit length keeps names whole even with an embedded null character.
                if (!readSkin(std::string(m.name.GetString(), m.name.GetStringLength()), m.value))
                    return false;
            }
            return true;
        }
        if (!it->value.IsArray()) return fail("skins", "neither an object nor an array");
        for (const Value& s : it->value.GetArray()) {  // 3.8 on: [ { name, attachments } ]
            const std::string where = "skins[" + std::to_string(m_data.skins.size()) + "]";
            if (!s.IsObject()) return fail(where, "not an object");
            std::string name;
            if (!string(s, "name", name, where, true)) return false;
            const auto att = s.FindMember("attachments");
            // A skin without attachments is still stored, so it can be chosen by name. A rapidjson
            // Value cannot be copied, so the fallback is an object of its own to which the
            // reference can bind.
            static const Value kEmpty(rapidjson::kObjectType);
            if (!readSkin(name, att == s.MemberEnd() ? kEmpty : att->value)) return false;
        }
        return true;
    }

    bool readSkin(const std::string& name, const Value& slots) {
        const std::string where = "skin \"" + name + "\"";
        if (!slots.IsObject()) return fail(where, "not an object");
        // Both skin layouts end up here, so the check for duplicates covers both.
        if (m_data.findSkin(name) >= 0) return fail(where, "listed twice");
        Skin skin;
        skin.name = name;
        // One map for each slot, in slot order, even where the skin adds nothing: Skin::find
        // indexes this vector by slot. The slots have to be complete by now.
        skin.attachments.resize(m_data.slots.size());
        for (const auto& s : slots.GetObject()) {
            const std::string slotName(s.name.GetString(), s.name.GetStringLength());
            const int slot = m_data.findSlot(slotName);
            if (slot < 0) return fail(where, "unknown slot \"" + slotName + "\"");
            if (!s.value.IsObject()) return fail(where, "slot \"" + slotName + "\" is not an object");
            for (const auto& a : s.value.GetObject()) {
                const std::string key(a.name.GetString(), a.name.GetStringLength());
                if (!readAttachment(where + " " + slotName + "/" + key, key, a.value,
                                    skin.attachments[std::size_t(slot)])) {
                    return false;
                }
            }
        }
        // Stored only when every attachment has been read, so no half-read skin enters the data.
        m_data.skins.push_back(std::move(skin));
        return true;
    }

    bool readAttachment(const std::string& where, const std::string& key, const Value& a,
                        std::map<std::string, RegionAttachment, std::less<>>& into) {
        if (!a.IsObject()) return fail(where, "not an object");
        std::string type = "region", name, path;
        if (!string(a, "type", type, where) || !string(a, "name", name, where) ||
            !string(a, "path", path, where)) {
            return false;
        }
        // Other kinds are counted and left out instead of failing the file. A lookup of such a key
        // then finds nothing in this skin.
        if (type != "region") {
            ++m_data.skippedAttachments;
            return true;
        }
        RegionAttachment r;
        // The path wins over the name, and the name over the key: key "arm" with name "body/arm"
        // and no path gives "body/arm".
        r.path = !path.empty() ? path : (!name.empty() ? name : key);
        if (!number(a, "x", 0.f, r.x, where) || !number(a, "y", 0.f, r.y, where) ||
            !number(a, "rotation", 0.f, r.rotation, where) || !number(a, "scaleX", 1.f, r.scaleX, where) ||
            !number(a, "scaleY", 1.f, r.scaleY, where) || !number(a, "width", 0.f, r.width, where) ||
            !number(a, "height", 0.f, r.height, where) || !color(a, "color", r.color, where)) {
            return false;
        }
        // The attachment's own scale factors stay as written; scaling them as well would apply the
        // scale twice.
        r.x *= m_scale;
        r.y *= m_scale;
        r.width *= m_scale;
        r.height *= m_scale;
        // Stored under the JSON key, not the path, because slots and attachment timelines refer to
        // it by that key.
        into[key] = std::move(r);
        return true;
    }

    bool readAnimations(const Value& root) {
        const auto it = root.FindMember("animations");
        if (it == root.MemberEnd()) return true;
        if (!it->value.IsObject()) return fail("animations", "not an object");
        for (const auto& m : it->value.GetObject()) {
            AnimationData anim;
            anim.name.assign(m.name.GetString(), m.name.GetStringLength());
            const std::string where = "animation \"" + anim.name + "\"";
            if (!m.value.IsObject()) return fail(where, "not an object");
            if (m_data.findAnimation(anim.name) >= 0) return fail(where, "listed twice");
            // Both steps also raise anim.duration to their latest key time, so the length of an
            // animation comes from its stored timelines.
            if (!readBoneTimelines(where, m.value, anim) || !readSlotTimelines(where, m.value, anim))
                return false;
            m_data.animations.push_back(std::move(anim));
        }
        return true;
    }

    bool readBoneTimelines(const std::string& where, const Value& anim, AnimationData& out) {
        const auto it = anim.FindMember("bones");
        if (it == anim.MemberEnd()) return true;
        if (!it->value.IsObject()) return fail(where, "\"bones\" is not an object");
        for (const auto& b : it->value.GetObject()) {
            const std::string boneName(b.name.GetString(), b.name.GetStringLength());
            const int bone = m_data.findBone(boneName);
            // An unknown bone fails the whole file, while an unknown timeline type below is only
            // passed over.
            if (bone < 0) return fail(where, "unknown bone \"" + boneName + "\"");
            if (!b.value.IsObject()) return fail(where, "bone \"" + boneName + "\" is not an object");
            for (const auto& t : b.value.GetObject()) {
                const std::string type(t.name.GetString(), t.name.GetStringLength());
                BoneTimeline timeline;
                timeline.bone = bone;
                if (type == "rotate")
                    timeline.type = BoneTimelineType::Rotate;
                else if (type == "translate")
                    timeline.type = BoneTimelineType::Translate;
                else if (type == "scale")
                    timeline.type = BoneTimelineType::Scale;
                else
                    continue;  // shear and the 4.x per-axis timelines are not played
                if (!readValueKeys(where + " " + boneName + "/" + type, t.value, timeline, out.duration)) {
                    return false;
                }
                // A timeline without keys would never move its bone, so it is dropped.
                if (!timeline.keys.empty()) out.bones.push_back(std::move(timeline));
            }
        }
        return true;
    }

    // Works in two passes: the first stores times and values, the second reads the curves, which
    // may need the key that follows.
    bool readValueKeys(const std::string& where, const Value& keys, BoneTimeline& timeline, float& duration) {
        if (!keys.IsArray()) return fail(where, "not an array");
        const bool rotate = timeline.type == BoneTimelineType::Rotate;
        // A component left out takes the value that changes nothing: factor 1 for scale, offset 0
        // otherwise.
        const float fallback = timeline.type == BoneTimelineType::Scale ? 1.f : 0.f;
        const float lengthScale = timeline.type == BoneTimelineType::Translate ? m_scale : 1.f;
        for (const Value& k : keys.GetArray()) {
            if (!k.IsObject()) return fail(where, "a key is not an object");
            ValueKey key;
            if (!number(k, "time", 0.f, key.time, where)) return false;
            if (rotate) {
                // Both spellings of the rotation value are accepted; "value" wins when both are
                // present.
                const char* name = k.HasMember("value") ? "value" : "angle";
                if (!number(k, name, 0.f, key.value[0], where)) return false;
            } else {
                if (!number(k, "x", fallback, key.value[0], where) ||
                    !number(k, "y", fallback, key.value[1], where)) {
                    return false;
                }
                key.value[0] *= lengthScale;
                key.value[1] *= lengthScale;
            }
            // Equal times pass. Falling times would break keyAt in SkeletonPose.cpp, which stops
            // at the first later key.
            if (!timeline.keys.empty() && key.time < timeline.keys.back().time) {
                return fail(where, "keys are not in time order");
            }
            timeline.keys.push_back(key);
        }
        // Curves need the next key (4.x writes them in absolute times and values).
        const int values = rotate ? 1 : 2;
        const auto& arr = keys.GetArray();
        // Every array element has produced one key by now, so the same index fits both lists.
        for (std::size_t i = 0; i < timeline.keys.size(); ++i) {
            const ValueKey* next = i + 1 < timeline.keys.size() ? &timeline.keys[i + 1] : nullptr;
            if (!readCurves(where, arr[rapidjson::SizeType(i)], values, timeline.keys[i], next)) return false;
        }
        // Keys are in order, so the last one is the latest. Timelines ending at 1.5 and 2 seconds
        // make a duration of 2.
        if (!timeline.keys.empty() && timeline.keys.back().time > duration)
            duration = timeline.keys.back().time;
        return true;
    }

    bool readCurves(const std::string& where, const Value& k, int values, ValueKey& key,
                    const ValueKey* next) {
        const auto it = k.FindMember("curve");
        // Without a curve the key keeps the default that ValueKey gives it.
        if (it == k.MemberEnd()) return true;
        const Value& c = it->value;
        if (c.IsString()) {
            const std::string kind(c.GetString(), c.GetStringLength());
            if (kind == "stepped") {
                // Both components are set, also for a rotation, which uses only the first.
                key.curve[0].kind = key.curve[1].kind = Curve::Kind::Stepped;
            } else if (kind != "linear") {
                return fail(where, "unknown curve \"" + kind + "\"");
            }
            return true;
        }
        // From version 4 on control points are absolute and have to be related to the next key;
        // older files give them as fractions of the span.
        if (m_data.versionMajor >= 4) return absoluteCurves(where, c, values, key, next);
        Curve curve;
        curve.kind = Curve::Kind::Bezier;
        if (c.IsNumber()) {  // 3.8: "curve": cx1, "c2": cy1, "c3": cx2, "c4": cy2
            // The members c2, c3 and c4 may be left out and then count as 0, 1 and 1.
            if (!number(k, "curve", 0.f, curve.cx1, where) || !number(k, "c2", 0.f, curve.cy1, where) ||
                !number(k, "c3", 1.f, curve.cx2, where) || !number(k, "c4", 1.f, curve.cy2, where)) {
                return false;
            }
        } else if (c.IsArray() && c.Size() == 4) {  // up to 3.7: [cx1, cy1, cx2, cy2]
            float v[4];
            for (rapidjson::SizeType i = 0; i < 4; ++i) {
                if (!c[i].IsNumber() || !std::isfinite(c[i].GetDouble()) ||
                    std::fabs(c[i].GetDouble()) > kMaxMagnitude) {
                    return fail(where, "bad curve");
                }
                v[i] = float(c[i].GetDouble());
            }
            curve.cx1 = v[0];
            curve.cy1 = v[1];
            curve.cx2 = v[2];
            curve.cy2 = v[3];
        } else {
            return fail(where, "bad curve");
        }
        // Only x is clamped, since the bisection in Curve::apply needs x to rise steadily. y may
        // leave 0 to 1, which lets a value overshoot its keys.
        curve.cx1 = clamp01(curve.cx1);
        curve.cx2 = clamp01(curve.cx2);
        // In these formats one curve serves both components.
        key.curve[0] = key.curve[1] = curve;
        return true;
    }

    // 4.x: four numbers per value, control points in absolute time and value.
    bool absoluteCurves(const std::string& where, const Value& c, int values, ValueKey& key,
                        const ValueKey* next) {
        // A rotation needs 4 numbers; translation and scale need 8, those for x first and then
        // those for y.
        if (!c.IsArray() || c.Size() != rapidjson::SizeType(4 * values)) return fail(where, "bad curve");
        // Checked before the test for a next key, so bad numbers are refused on the last key too.
        for (rapidjson::SizeType i = 0; i < c.Size(); ++i) {
            if (!c[i].IsNumber() || !std::isfinite(c[i].GetDouble()) ||
                std::fabs(c[i].GetDouble()) > kMaxMagnitude) {
                return fail(where, "bad curve");
            }
        }
        if (!next) return true;  // the last key leads nowhere
        const float span = next->time - key.time;
        for (int v = 0; v < values; ++v) {
            const float delta = next->value[v] - key.value[v];
            Curve& curve = key.curve[v];
            // Both are divisors below, so zero has to be ruled out first.
            if (span <= 0.f || delta == 0.f) continue;  // a constant value: linear is exact
            // The numbers of component v start at 4 * v; for v = 1, at(2) reads element 6.
            const auto at = [&](int i) { return float(c[rapidjson::SizeType(4 * v + i)].GetDouble()); };
            curve.kind = Curve::Kind::Bezier;
            // Turns absolute control points into fractions of the span. For rotation keys of 10
            // degrees at 1 second and 30 degrees at 3 seconds, a first control point at 1.5
            // seconds and 20 degrees gives cx1 = 0.5 / 2 = 0.25 and cy1 = 10 / 20 = 0.5.
            curve.cx1 = clamp01((at(0) - key.time) / span);
            curve.cy1 = (at(1) - key.value[v]) / delta;
            curve.cx2 = clamp01((at(2) - key.time) / span);
            curve.cy2 = (at(3) - key.value[v]) / delta;
        }
        return true;
    }

    bool readSlotTimelines(const std::string& where, const Value& anim, AnimationData& out) {
        const auto it = anim.FindMember("slots");
        if (it == anim.MemberEnd()) return true;
        if (!it->value.IsObject()) return fail(where, "\"slots\" is not an object");
        for (const auto& s : it->value.GetObject()) {
            const std::string slotName(s.name.GetString(), s.name.GetStringLength());
            const int slot = m_data.findSlot(slotName);
            if (slot < 0) return fail(where, "unknown slot \"" + slotName + "\"");
            if (!s.value.IsObject()) return fail(where, "slot \"" + slotName + "\" is not an object");
            for (const auto& t : s.value.GetObject()) {
                const std::string type(t.name.GetString(), t.name.GetStringLength());
                const std::string at = where + " " + slotName + "/" + type;
                // Types other than these pass without an error, so a file that uses them still
                // loads.
                if (type == "attachment") {
                    if (!readAttachmentKeys(at, t.value, slot, out)) return false;
                } else if (type == "color" || type == "rgba") {
                    if (!readColorKeys(at, t.value, slot, out)) return false;
                }
            }
        }
        return true;
    }

    bool readAttachmentKeys(const std::string& where, const Value& keys, int slot, AnimationData& out) {
        if (!keys.IsArray()) return fail(where, "not an array");
        AttachmentTimeline timeline;
        timeline.slot = slot;
        for (const Value& k : keys.GetArray()) {
            if (!k.IsObject()) return fail(where, "a key is not an object");
            AttachmentKey key;
            std::string name;
            if (!number(k, "time", 0.f, key.time, where) || !string(k, "name", name, where)) return false;
            const auto n = k.FindMember("name");
            // An absent or null name leaves key.name unset, which SkeletonPose::apply takes as an
            // order to show nothing. The local string alone could not tell an absent name from an
            // empty one.
            if (n != k.MemberEnd() && n->value.IsString()) key.name = name;
            if (!timeline.keys.empty() && key.time < timeline.keys.back().time) {
                return fail(where, "keys are not in time order");
            }
            timeline.keys.push_back(std::move(key));
        }
        // Has to come before back(), which is undefined on an empty vector.
        if (timeline.keys.empty()) return true;
        if (timeline.keys.back().time > out.duration) out.duration = timeline.keys.back().time;
        out.attachments.push_back(std::move(timeline));
        return true;
    }

    bool readColorKeys(const std::string& where, const Value& keys, int slot, AnimationData& out) {
        if (!keys.IsArray()) return fail(where, "not an array");
        ColorTimeline timeline;
        timeline.slot = slot;
        for (const Value& k : keys.GetArray()) {
            if (!k.IsObject()) return fail(where, "a key is not an object");
            ColorKey key;
            if (!number(k, "time", 0.f, key.time, where) || !color(k, "color", key.color, where))
                return false;
            // Only "stepped" is taken from the file; with any other curve the key keeps ColorKey's
            // default.
            const auto c = k.FindMember("curve");
            if (c != k.MemberEnd() && c->value.IsString() &&
                std::string_view(c->value.GetString()) == "stepped") {
                key.curve.kind = Curve::Kind::Stepped;
            }
            if (!timeline.keys.empty() && key.time < timeline.keys.back().time) {
                return fail(where, "keys are not in time order");
            }
            timeline.keys.push_back(key);
        }
        if (timeline.keys.empty()) return true;
        if (timeline.keys.back().time > out.duration) out.duration = timeline.keys.back().time;
        out.colors.push_back(std::move(timeline));
        return true;
    }

    // Positive and finite, as parseSkeletonJson refuses other scales before it builds a reader.
    float m_scale;
    SkeletonData m_data;
    // Empty until the first fail(), which uses that to keep later messages out.
    std::string m_error;
};

// Returns the first match or -1. The reader refuses duplicate names, so in data it has built the
// first match is the only one.
template <class T>
int indexByName(const std::vector<T>& items, std::string_view name) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].name == name) return int(i);
    }
    return -1;
}

}  // namespace

// Maps the fraction of time between two keys to the fraction of their value change.
// SkeletonPose::apply multiplies the result by the difference of the keys.
float Curve::apply(float t) const {
    t = clamp01(t);
    if (kind == Kind::Linear) return t;
    // Holds the earlier key's value right up to the next key: 0.99 still gives 0.
    if (kind == Kind::Stepped) return t >= 1.f ? 1.f : 0.f;
    // Solve x(s) = t by bisection (x is monotonic with cx in [0, 1]), then take y(s).
    auto bez = [](float s, float p1, float p2) {
        // A cubic Bezier from 0 to 1 with p1 and p2 as its inner control values; the term of the
        // start point is zero and left out.
        const float u = 1.f - s;
        return 3.f * u * u * s * p1 + 3.f * u * s * s * p2 + s * s * s;
    };
    float lo = 0.f, hi = 1.f, s = t;
    // Halving 24 times narrows s to about 6e-8, near the limit of a float. With cx1 = 0.25, cx2 =
    // 0.75 and both cy at 1, t = 0.5 leads to s = 0.5 and a result of 0.875.
    for (int i = 0; i < 24; ++i) {
        s = 0.5f * (lo + hi);
        if (bez(s, cx1, cx2) < t)
            lo = s;
        else
            hi = s;
    }
    return bez(s, cy1, cy2);
}

// Returns null for a slot outside the skin as well as for an unknown name. The pointer leads into
// the skin's own map, so it is valid only as long as the skin is.
const RegionAttachment* Skin::find(int slot, std::string_view name) const {
    if (slot < 0 || std::size_t(slot) >= attachments.size()) return nullptr;
    const auto& map = attachments[std::size_t(slot)];
    // The map's std::less<> lets it search by string_view without building a string.
    const auto it = map.find(name);
    return it == map.end() ? nullptr : &it->second;
}

// This and the lookups below compare names one by one, so keep the index where a name is needed
// often.
int SkeletonData::findBone(std::string_view name) const {
    return indexByName(bones, name);
}
int SkeletonData::findSlot(std::string_view name) const {
    return indexByName(slots, name);
}
int SkeletonData::findSkin(std::string_view name) const {
    return indexByName(skins, name);
}
int SkeletonData::findAnimation(std::string_view name) const {
    return indexByName(animations, name);
}

// The result carries either a skeleton or an error text, not both. Failures are reported there,
// and standard exceptions are turned into an error text as well.
SkeletonParseResult parseSkeletonJson(std::string_view text, float scale) {
    SkeletonParseResult result;
    // NaN fails the first test, so it cannot slip past the comparison with zero.
    if (!std::isfinite(scale) || scale <= 0.f) {
        result.error = "scale must be a positive number";
        return result;
    }
    try {
        rapidjson::Document doc;
        // Iterative parsing: a deeply nested file cannot exhaust the stack.
        doc.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
        if (doc.HasParseError()) {
            result.error = "JSON parse error at offset " + std::to_string(doc.GetErrorOffset()) + ": " +
                           rapidjson::GetParseError_En(doc.GetParseError());
            return result;
        }
        // The reader copies names and numbers out of the document, so the skeleton does not depend
        // on it after this block.
        SkeletonReader reader(scale);
        if (reader.read(doc)) {
            result.skeleton = reader.take();
        } else {
            result.error = reader.error();
        }
    } catch (const std::exception& e) {
        // Clears whatever was stored before the exception, so that no skeleton comes with an
        // error.
        result.skeleton.reset();
        result.error = std::string("cannot read skeleton: ") + e.what();
    }
    return result;
}

}  // namespace engine::spine
