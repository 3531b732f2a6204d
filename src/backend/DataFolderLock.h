#pragma once

#include <string>

#include "platform/storage/FolderLock.h"

namespace backend {

// The lock file dungeon-backend.lock in the data folder: every server holds it shared while it
// runs, and an admin command that would change what a server keeps in memory takes it alone,
// so that it never changes the records under a running server's feet.
class DataFolderLock : public platform::FolderLock {
public:
    enum class Mode { kServer, kAdmin };

    // kServer waits for an admin command to end; kAdmin does not wait, see Held. Throws
    // std::runtime_error when the file cannot be opened.
    DataFolderLock(const std::string& dataDir, Mode mode)
        : FolderLock(dataDir + "/dungeon-backend.lock",
                     mode == Mode::kServer ? FolderLock::Mode::kShared : FolderLock::Mode::kAlone) {
    }
};

}  // namespace backend
