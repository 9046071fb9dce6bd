// The whole check of a resource folder: load the documents, derive what they and the code name,
// and run every rule family.
#pragma once

#include <filesystem>

#include "check/References.h"
#include "check/Report.h"

namespace quarrow_check {

// `code` is what the game's code names; tests pass a small set of their own.
Report checkContent(const std::filesystem::path& assetsRoot, const References& code);
inline Report checkContent(const std::filesystem::path& assetsRoot) {
    return checkContent(assetsRoot, gameReferences());
}

}  // namespace quarrow_check
