// One running game per save folder: two copies writing the same progress would overwrite each
// other's. The lock is the kernel's (flock on a file in the folder), so a copy that crashed or
// was killed holds nothing any more: there is never a stale lock to clear by hand.
#pragma once

#include <string>

namespace platform {

class SaveFolderLock {
public:
    static constexpr const char* kFileName = "quarrow.lock";

    // Tries to take the folder's lock; check isHeld(). Never waits.
    explicit SaveFolderLock(const std::string& folder);
    ~SaveFolderLock();
    SaveFolderLock(const SaveFolderLock&) = delete;
    SaveFolderLock& operator=(const SaveFolderLock&) = delete;

    bool isHeld() const { return _fd >= 0; }
    // Why the lock is not held: another copy runs (`heldElsewhere`), or the file cannot be made.
    const std::string& error() const { return _error; }
    bool heldElsewhere() const { return _heldElsewhere; }

private:
    int _fd = -1;
    bool _heldElsewhere = false;
    std::string _error;
};

}  // namespace platform
