// Reads our skeletal-animation JSON (.ExportJson) into armature data. The format is described in
// docs/formats.md; problems are logged with the file name and the part that is skipped.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/armature/ArmatureData.h"

namespace engine {

struct ArmatureFile {
    // The sprite sheets the displays come from, as listed in the file (loaded by the app like
    // any sheet; the parser only reports them).
    std::vector<std::string> sheets;
    std::vector<ArmatureData> armatures;
};

// Empty (with a log line) when the text is not JSON or its root is not an object. Bad parts
// inside a good file are skipped one by one with a log line each.
std::optional<ArmatureFile> parseArmatureFile(const std::string& text, const std::string& fileName);

}  // namespace engine
