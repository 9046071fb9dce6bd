#include "platform/desktop/SaveFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace platform {

SaveFolderLock::SaveFolderLock(const std::string& folder) {
    std::string path = folder;
    if (!path.empty() && path.back() != '/') path += '/';
    path += kFileName;
    // Close-on-exec: a restart through exec must not carry the lock into the new image, which
    // takes it afresh.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        _error = "cannot open " + path + ": " + std::strerror(errno);
        return;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        _heldElsewhere = errno == EWOULDBLOCK;
        _error = _heldElsewhere ? "another copy of the game is using " + folder
                                : "cannot lock " + path + ": " + std::strerror(errno);
        ::close(fd);
        return;
    }
    // The holder's process id, for a person who wonders which copy it is.
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) == 0 && ::write(fd, pid.data(), pid.size()) < 0) {
        // Only informative; the lock itself holds.
    }
    _fd = fd;
}

SaveFolderLock::~SaveFolderLock() {
    if (_fd >= 0) ::close(_fd);
}

}  // namespace platform
