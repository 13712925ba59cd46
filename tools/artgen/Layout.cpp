/*
 * Builds layout documents as Json trees and turns them into text. Node builders make objects,
 * addChild nests them, addKey hangs keyframe tracks on them, and layoutDocument wraps the finished
 * root with a format name, version and optional timeline. Optional values are left out when they
 * hold their default. Trees are moved along, so finish a node before handing it on.
 */
#include "Layout.h"

namespace artgen {

std::string layoutFile(const std::string& gamePath) {
    const std::string ext = ".csb";
    // The strict comparison leaves a bare ".csb" unchanged, since it has no stem to keep.
    if (gamePath.size() > ext.size() &&
        gamePath.compare(gamePath.size() - ext.size(), ext.size(), ext) == 0) {
        return gamePath.substr(0, gamePath.size() - ext.size()) + ".layout.json";
    }
    return gamePath;
}

Json lnode(const std::string& kind, const std::string& name) {
    Json n = Json::object();
    n.set("kind", kind);
    if (!name.empty()) n.set("name", name);
    return n;
}

Json lsprite(const std::string& name, const std::string& picture, double x, double y, double scale) {
    Json n = lnode("sprite", name);
    if (!picture.empty()) n.set("picture", picture);
    n.set("position", Json::vec(x, y));
    if (scale != 1.0) n.set("scale", scale);
    return n;
}

Json& addChild(Json& parent, Json child) {
    // The array appears with the first child, so leaf nodes carry no "children" entry.
    if (!parent.has("children")) parent.set("children", Json::array());
    return parent["children"].push(std::move(child));
}

void addKey(Json& node, const std::string& property, int frame, Json value, const std::string& ease) {
    Json key = Json::object();
    key.set("frame", frame);
    key.set("value", std::move(value));
    if (!ease.empty()) key.set("ease", ease);
    // Tracks also appear on demand; keys are stored in call order, unsorted.
    if (!node.has("keyframes")) node.set("keyframes", Json::object());
    Json& tracks = node["keyframes"];
    if (!tracks.has(property)) tracks.set(property, Json::array());
    tracks[property].push(std::move(key));
}

std::string layoutDocument(Json root, const std::vector<Animation>& animations, int duration, int frameRate) {
    Json doc = Json::object();
    doc.set("format", "sugarlane-layout");
    doc.set("version", 1);
    doc.set("root", std::move(root));
    // A duration of 0 still writes a timeline; only a negative one counts as absent.
    if (!animations.empty() || duration >= 0) {
        Json timeline = Json::object();
        timeline.set("frameRate", frameRate);
        if (duration >= 0) timeline.set("duration", duration);
        Json list = Json::array();
        for (const Animation& a : animations) {
            Json entry = Json::object();
            entry.set("name", a.name).set("start", a.start).set("end", a.end);
            list.push(std::move(entry));
        }
        timeline.set("animations", std::move(list));
        doc.set("timeline", std::move(timeline));
    }
    return doc.dump() + "\n";
}

}  // namespace artgen
