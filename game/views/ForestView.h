// The surface scene above the hole: the ground armature, with the forest music playing while
// it is near the screen.
#pragma once

#include <string>

#include "engine/scene/Node.h"

class ForestView : public engine::Node {
public:
    static ForestView* create();
    bool init() override;
    void onExit() override;
    // The surface has one look; the item's picture is not used.
    void setImage(const std::string& image);

protected:
    ForestView() = default;
};
