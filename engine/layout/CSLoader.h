#pragma once
// Builds scene nodes and timelines from layout files (docs/formats/layout.md).
// Paths are the game's names: "animations/crow.csb" reads
// "animations/crow.layout.json" through the asset search path.
//
// Each file is read and parsed once and kept (also when it failed, so a
// missing file costs one lookup and one log line); every createNode builds a
// fresh tree from the kept model, every createTimeline a fresh timeline.
//
// Failure: never null. A missing or malformed file gives an empty Node (and a
// timeline that plays nothing), with one log line naming the file and fault.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/layout/ActionTimeline.h"
#include "engine/layout/LayoutModel.h"
#include "engine/scene/Node.h"

namespace engine {

class CSLoader {
public:
    static CSLoader* getInstance();

    // The layout's node tree, autoreleased.
    static Node* createNode(const std::string& path);
    // The layout's timeline, autoreleased, not yet running.
    static ActionTimeline* createTimeline(const std::string& path);

    // The parsed file, or null when it is missing or malformed (logged once).
    std::shared_ptr<const LayoutModel> loadModel(const std::string& path);
    // Forgets every kept file (tests; assets changed on disk).
    void purge();
    std::size_t getCachedFileCount() const { return m_models.size(); }

private:
    CSLoader() = default;
    Node* buildTree(const std::string& path);
    Node* buildNode(const LayoutNodeModel& model);
    Node* buildNested(const LayoutNodeModel& model);

    std::unordered_map<std::string, std::shared_ptr<const LayoutModel>> m_models;
    std::vector<std::string> m_building;  // files being built, outermost first
};

}  // namespace engine
