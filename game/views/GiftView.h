// A gift lying in the ground: the treasure-box armature, idling.
#pragma once

#include <string>

#include "engine/scene/Node.h"

class GiftView : public engine::Node {
public:
    static GiftView* create();
    // The box looks the same for every gift: neither argument changes it.
    void initGift(const std::string& image, int index);

protected:
    GiftView() = default;
};
