// The particle effects of the diggers (the splash on entering water), behind one seam.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Vec2.h"

namespace engine {
class Node;
}

class PropParticles {
public:
    virtual ~PropParticles() = default;

    // A particle system from `file`, added to `parent` at z-order `z` and `position`, that
    // removes itself when it has finished. A null parent adds nothing.
    virtual void addOneShot(engine::Node* parent, const std::string& file, int z,
                            const engine::Vec2& position) = 0;

    static PropParticles& get();
    // Null goes back to the game's. Returns the previous stand-in.
    static std::unique_ptr<PropParticles> replace(std::unique_ptr<PropParticles> particles);
};
