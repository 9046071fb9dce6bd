// Restarts the running program in place with the arguments it was started with.
#pragma once

#include <string>
#include <vector>

namespace platform {

// Replaces this process with a fresh run of its own executable; `arguments` is the whole
// argv, the program name first. Returns only on failure (logged).
void restartProcess(const std::vector<std::string>& arguments);

}  // namespace platform
