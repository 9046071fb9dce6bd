// Draws the engine demo's pictures, sheet and particle file (flat shapes, 3-unit darker outline,
// one highlight) so that the committed assets can be rebuilt with `engine-demo --make-assets`.
#pragma once

#include <string>

namespace demo {

// Writes every asset into `folder`; false (logged) when a file cannot be written.
bool writeAssets(const std::string& folder);

}  // namespace demo
