// How the map views make their pictures: sheet frames where a loaded sheet has them, picture
// files otherwise, and particle effects that clean up after themselves.
#pragma once

#include <string>

namespace engine {
class Node;
class ParticleSystem;
class Sprite;
}  // namespace engine

namespace view_pictures {

// The frame of that name from the loaded sheets, else the picture file (a missing one gives an
// empty sprite and a log line).
engine::Sprite* frameOrPicture(const std::string& name);
// `name` without its extension (up to the last ".") followed by `suffix`.
std::string withStem(const std::string& name, const std::string& suffix);
// A one-shot particle effect added to `parent`, removing itself when finished, its particles
// moving with the parent. Null (logged by the engine) when the file cannot be read.
engine::ParticleSystem* addEffect(engine::Node* parent, const std::string& plist, int zOrder, float x,
                                  float y);
// A uniform random number in [0, 1) from the C library's 48-bit generator.
float random01();

}  // namespace view_pictures
