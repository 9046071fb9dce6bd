#include "apps/quarrow-sim/TemporaryFolder.h"

#include <stdlib.h>  // Required for: mkdtemp()

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "engine/core/Log.h"

namespace sim {

TemporaryFolder::TemporaryFolder(const std::string& prefix) {
    std::error_code error;
    const std::filesystem::path base = std::filesystem::temp_directory_path(error);
    std::string pattern = (error ? std::filesystem::path("/tmp") : base).string() + "/" + prefix + "XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) == nullptr) {
        engine::log("cannot make a temporary folder %s: %s", pattern.c_str(), std::strerror(errno));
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
