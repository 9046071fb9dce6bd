#include "game/props/PropParticles.h"

#include <utility>

#include "game/base/StandIn.h"
#include "game/nodes/ViewPictures.h"

namespace {

// The engine's particle systems, one burst each, gone when their particles are.
class EngineParticles final : public PropParticles {
public:
    void addOneShot(engine::Node* parent, const std::string& file, int z,
                    const engine::Vec2& position) override {
        if (parent == nullptr) return;
        view_pictures::addEffect(parent, file, z, position.x, position.y);
    }
};

}  // namespace

PropParticles& PropParticles::get() { return standInOr<PropParticles, EngineParticles>(); }

// Ownership of the new object goes in and that of the previous one comes out, so a caller can put
// it back later.
std::unique_ptr<PropParticles> PropParticles::replace(std::unique_ptr<PropParticles> particles) {
    return replaceStandIn(std::move(particles));
}
