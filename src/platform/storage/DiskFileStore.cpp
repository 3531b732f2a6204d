/*
 * Carries out the file store's operations through the FileIo functions and std::filesystem, adding
 * log lines where those report a failure only by their result.
 */
#include "platform/storage/DiskFileStore.h"

#include <filesystem>

#include "platform/engine/Log.h"
#include "platform/storage/FileIo.h"

namespace platform {

bool DiskFileStore::Exists(const std::string& path) const {
    std::error_code ec;
    // A folder at the path, or an error while looking, counts as no file.
    return std::filesystem::is_regular_file(path, ec);
}

std::optional<std::string> DiskFileStore::Read(const std::string& path) const {
    auto text = ReadFileText(path);
    if (!text) engine::Log::Write("cannot read file: " + path);
    return text;
}

bool DiskFileStore::Write(const std::string& path, const std::string& text) {
    return WriteFileAtomically(path, text);
}

bool DiskFileStore::WriteInPlace(const std::string& path, const std::string& text) {
    return WriteFileInPlace(path, text);
}

bool DiskFileStore::Delete(const std::string& path) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
    // The result of remove is not used: it is false for a missing file, which counts as deleted
    // here. Only the error code tells a failure.
    if (!ec) return true;
    engine::Log::Write("cannot delete file: " + path + " (" + ec.message() + ")");
    return false;
}

bool DiskFileStore::Rename(const std::string& from, const std::string& to) {
    return RenameFile(from, to);
}

void DiskFileStore::RemoveUnfinishedWrites(const std::string& folder) {
    // The namespace is needed, since the bare name would find this member instead of the free
    // function.
    if (const int removed = platform::RemoveUnfinishedWrites(folder); removed > 0)
        engine::Log::Write("removed " + std::to_string(removed) +
                           " files of writes cut short: " + folder);
}

}  // namespace platform
