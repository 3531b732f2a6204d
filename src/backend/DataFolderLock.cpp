/*
 * Takes an flock on one file in the data folder, shared for a server and exclusive for an admin
 * command, and keeps it until the object is destroyed.
 */
#include "backend/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace backend {

DataFolderLock::DataFolderLock(const std::string& dataDir, Mode mode) {
    const std::string path = dataDir + "/dungeon-backend.lock";
    fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) throw std::runtime_error("cannot open " + path + ": " + std::strerror(errno));
    const int how = mode == Mode::kServer ? LOCK_SH : LOCK_EX | LOCK_NB;
    int rc = 0;
    // A signal can interrupt the wait, so EINTR tries again; EWOULDBLOCK alone leaves held_ false
    // without throwing.
    while ((rc = flock(fd_, how)) != 0 && errno == EINTR) {
    }
    held_ = rc == 0;
    if (!held_ && errno != EWOULDBLOCK) {
        // The reason is read before close, which may change errno.
        const std::string why = std::strerror(errno);
        close(fd_);
        throw std::runtime_error("cannot lock " + path + ": " + why);
    }
}

DataFolderLock::~DataFolderLock() {
    close(fd_);  // and with it the lock
}

}  // namespace backend
