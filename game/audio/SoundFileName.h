// How the game names its sound files: callers give a bare name, the audio wrappers add the
// extension of the format the game ships.
#pragma once

#include <string>

// `name` followed by ".ogg".
std::string addSuffix(const std::string& name);
