#pragma once

#include <string>

namespace platform {

// A lock file held through flock for the life of the object; the lock goes with the process,
// so a game or server that crashes leaves none behind.
class FolderLock {
public:
    // kShared waits while someone holds the file alone; kAlone does not wait, see Held.
    enum class Mode { kShared, kAlone };

    // Throws std::runtime_error when the file cannot be opened or locked.
    FolderLock(const std::string& path, Mode mode);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // False when kAlone found the file held by someone else.
    bool Held() const { return held_; }

private:
    int fd_ = -1;
    bool held_ = false;
};

}  // namespace platform
