/*
 * Replaces the process image through execv, so code after that call runs only when it failed.
 */
#include "platform/desktop/ProcessRestart.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/core/Log.h"

namespace platform {

void restartProcess(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv = arguments;
    if (argv.empty()) argv.emplace_back("quarrow");
    std::vector<char*> pointers;
    // The pointers lead into argv's own strings, so argv must not grow or change from here until
    // execv.
    for (auto& argument : argv) pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    // Buffered output would be lost with the old process image.
    std::fflush(nullptr);
    ::execv("/proc/self/exe", pointers.data());
    engine::logWarning("reboot: could not restart %s: %s", argv.front().c_str(), std::strerror(errno));
}

}  // namespace platform
