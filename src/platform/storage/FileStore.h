#pragma once

#include <optional>
#include <string>

namespace platform {

// Whole-file text access, as the save file needs it. Failures are logged and reported by the
// return value; nothing throws.
class FileStore {
public:
    virtual ~FileStore() = default;

    virtual bool Exists(const std::string& path) const = 0;
    // The whole content; nothing when the file is missing or unreadable.
    virtual std::optional<std::string> Read(const std::string& path) const = 0;
    // Replaces the whole content atomically: a crash leaves the old text or the new one.
    virtual bool Write(const std::string& path, const std::string& text) = 0;
    // Writes the whole content straight into the file: cheaper, but a crash can leave it torn,
    // so only for a file that is checked against a digest before it is trusted.
    virtual bool WriteInPlace(const std::string& path, const std::string& text) = 0;
    // True when the file is gone afterwards, including when there was none.
    virtual bool Delete(const std::string& path) = 0;
    // Moves a file over another in one step: a crash leaves one or the other at `to`.
    virtual bool Rename(const std::string& from, const std::string& to) = 0;
    // Removes what writes into the folder left half done when the process was killed.
    virtual void RemoveUnfinishedWrites(const std::string& folder) = 0;
};

}  // namespace platform
