#include "apps/quarrow-sim/TemporaryFolder.h"

#include <stdlib.h>  // Required for: mkdtemp()
#include <unistd.h>  // Required for: access()

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "engine/core/Log.h"

namespace sim {

namespace {

// Memory first: the game saves its user data in every frame that changed it, each save made
// safe with a flush to the disk, and on a disk those flushes would be most of a run's time.
std::filesystem::path baseFolder() {
    std::error_code error;
    if (std::filesystem::is_directory("/dev/shm", error) && access("/dev/shm", W_OK) == 0) return "/dev/shm";
    const std::filesystem::path system = std::filesystem::temp_directory_path(error);
    return error ? std::filesystem::path("/tmp") : system;
}

}  // namespace

TemporaryFolder::TemporaryFolder(const std::string& prefix) {
    const std::string pattern = baseFolder().string() + "/" + prefix + "XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) == nullptr) {
        engine::logError("cannot make a temporary folder %s: %s", pattern.c_str(), std::strerror(errno));
        return;
    }
    _path = std::string(name.data()) + "/";
}

TemporaryFolder::~TemporaryFolder() {
    if (_path.empty()) return;
    std::error_code error;
    std::filesystem::remove_all(_path, error);
}

}  // namespace sim
