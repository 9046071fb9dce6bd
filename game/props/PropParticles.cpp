#include "game/props/PropParticles.h"

#include <utility>

namespace {

// The engine's particle systems are not in yet: the splash is skipped.
class NoParticles final : public PropParticles {
public:
    void addOneShot(engine::Node*, const std::string&, int, const engine::Vec2&) override {}
};

std::unique_ptr<PropParticles>& standIn() {
    static std::unique_ptr<PropParticles> particles;
    return particles;
}

}  // namespace

PropParticles& PropParticles::get() {
    if (const auto& replaced = standIn()) return *replaced;
    static NoParticles game;
    return game;
}

std::unique_ptr<PropParticles> PropParticles::replace(std::unique_ptr<PropParticles> particles) {
    return std::exchange(standIn(), std::move(particles));
}
