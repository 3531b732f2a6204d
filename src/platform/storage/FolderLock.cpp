/*
 * Opens or creates the lock file and takes a flock on it, keeping the descriptor open until
 * destruction.
 */
#include "platform/storage/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace platform {

FolderLock::FolderLock(const std::string& path, Mode mode) {
    fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) throw std::runtime_error("cannot open " + path + ": " + std::strerror(errno));
    const int how = mode == Mode::kShared ? LOCK_SH : LOCK_EX | LOCK_NB;
    int rc = 0;
    while ((rc = flock(fd_, how)) != 0 && errno == EINTR) {
    }
    held_ = rc == 0;
    if (!held_ && errno != EWOULDBLOCK) {
        // Copied before close, which may change errno; the destructor does not run when a
        // constructor throws, so the descriptor is closed here.
        const std::string why = std::strerror(errno);
        close(fd_);
        throw std::runtime_error("cannot lock " + path + ": " + why);
    }
}

FolderLock::~FolderLock() {
    close(fd_);  // and with it the lock
}

}  // namespace platform
