/*
 * Declares the FileStore that works on real files; it holds no state, so each call stands on its
 * own and depends only on its arguments and the disk.
 */
#pragma once

#include "platform/storage/FileStore.h"

namespace platform {

// Files on the machine's own file system.
class DiskFileStore : public FileStore {
public:
    bool Exists(const std::string& path) const override;
    std::optional<std::string> Read(const std::string& path) const override;
    bool Write(const std::string& path, const std::string& text) override;
    bool WriteInPlace(const std::string& path, const std::string& text) override;
    bool Delete(const std::string& path) override;
    bool Rename(const std::string& from, const std::string& to) override;
    void RemoveUnfinishedWrites(const std::string& folder) override;
};

}  // namespace platform
