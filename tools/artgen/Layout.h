// Helpers for writing layout files (".layout.json", the format the engine's
// layout loader reads): node builders, keyframes and the file envelope.
#pragma once

#include <string>
#include <vector>

#include "Json.h"

namespace artgen {

struct Animation {
    std::string name;
    int start = 0;
    int end = 0;
};

// The file a game path names: "animations/crow.csb" -> "animations/crow.layout.json".
std::string layoutFile(const std::string& gamePath);

Json lnode(const std::string& kind, const std::string& name);
Json lsprite(const std::string& name, const std::string& picture, double x, double y, double scale = 1.0);
Json& addChild(Json& parent, Json child);
// Appends a keyframe to `node`'s track `property` (frames must increase).
void addKey(Json& node, const std::string& property, int frame, Json value, const std::string& ease = "");
// The whole file: envelope, root, and the timeline when there are animations
// or a duration (duration < 0 leaves it to the loader).
std::string layoutDocument(Json root, const std::vector<Animation>& animations, int duration = -1,
                           int frameRate = 60);

}  // namespace artgen
