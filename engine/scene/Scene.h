#pragma once
// The root of a screen: full-screen (content size = the design size). The
// director runs one scene at a time.

#include "engine/scene/Node.h"

namespace engine {

class Scene : public Node {
public:
    static Scene* create();
    bool init() override;

protected:
    Scene() = default;
};

}  // namespace engine
