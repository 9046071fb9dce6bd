// Scenes and layers: full-window roots of the scene graph.
#pragma once

#include "engine/scene/Node.h"

namespace engine {

// The root of what the director runs; as large as the design area.
class Scene : public Node {
public:
    static Scene* create();
    bool init() override;

protected:
    Scene() = default;
};

// A full-window grouping node (the usual parent of a screen's content).
class Layer : public Node {
public:
    static Layer* create();
    bool init() override;

protected:
    Layer() = default;
};

}  // namespace engine
