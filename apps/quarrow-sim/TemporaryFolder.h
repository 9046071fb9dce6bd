// A fresh folder in memory (/dev/shm) or else under the system's temporary folder, removed with
// everything in it when the object goes.
#pragma once

#include <string>

namespace sim {

class TemporaryFolder {
public:
    // `prefix` starts the folder's name. Empty path() when none could be made (logged).
    explicit TemporaryFolder(const std::string& prefix);
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    // Ends with '/'.
    const std::string& path() const { return _path; }

private:
    std::string _path;
};

}  // namespace sim
