#include "platform/storage/FileIo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/engine/Log.h"

namespace platform {
namespace {

bool LogWriteFailure(const std::string& path, const char* step, int error) {
    engine::Log::Write("cannot write file: " + path + " (" + step + ": " + std::strerror(error) +
                       ")");
    return false;
}

bool WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) errno = EIO;
        if (n <= 0) return false;
        text.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// The step that failed (errno tells why), or nullptr once the text is safely on the disk.
const char* FillAndClose(int fd, std::string_view text) {
    const char* failed = nullptr;
    if (!WriteAll(fd, text))
        failed = "write";
    else if (::fsync(fd) != 0)
        failed = "sync";
    int error = errno;
    if (::close(fd) != 0 && !failed) return "close";
    errno = error;
    return failed;
}

// Closes the descriptor on every way out of the read.
class FdCloser {
public:
    explicit FdCloser(int fd) : fd_(fd) {}
    FdCloser(const FdCloser&) = delete;
    FdCloser& operator=(const FdCloser&) = delete;
    FdCloser(FdCloser&&) = delete;
    FdCloser& operator=(FdCloser&&) = delete;
    ~FdCloser() { ::close(fd_); }

private:
    int fd_;
};

// The rename itself lives in the folder's entry list; without this a power cut could bring
// the old file back.
void SyncFolder(const std::filesystem::path& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

std::optional<std::string> ReadFileText(const std::string& path, size_t maxBytes,
                                        std::string* why) {
    const auto refuse = [why](std::string reason) -> std::optional<std::string> {
        if (why) *why = std::move(reason);
        return std::nullopt;
    };
    // Without blocking, so that a pipe or a device standing at the path is refused, not waited on.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return refuse(std::strerror(errno));
    const FdCloser closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0) return refuse(std::strerror(errno));
    if (!S_ISREG(info.st_mode)) return refuse("not a regular file");
    const auto size = static_cast<uintmax_t>(info.st_size);
    const std::string tooLarge = "larger than " + std::to_string(maxBytes) + " bytes";
    if (size > maxBytes) return refuse(tooLarge);
    // One byte past the size the file has now shows whether it grew while it was read, up to
    // one byte past the cap.
    std::string text(std::max<size_t>(static_cast<size_t>(size) + 1, 4096), '\0');
    size_t filled = 0;
    for (;;) {
        if (filled > maxBytes) return refuse(tooLarge);
        if (filled == text.size()) text.resize(std::min(2 * text.size(), maxBytes + 1));
        const ssize_t n = ::read(fd, text.data() + filled, text.size() - filled);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return refuse(std::strerror(errno));
        if (n == 0) break;
        filled += static_cast<size_t>(n);
    }
    text.resize(filled);
    return text;
}

std::string WhyNotWritableFile(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode)) return {};
    return S_ISDIR(info.st_mode) ? "a folder, not a file" : "not a regular file";
}

// A write's temporary file: the target's name, this, and six letters that make it unique.
constexpr std::string_view kTempMark = ".tmp-";
constexpr size_t kTempUnique = 6;

bool WriteFileInPlace(const std::string& path, std::string_view text) {
    // Owner-only, as the temporary files of the atomic writes are.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return LogWriteFailure(path, "create", errno);
    if (const char* failed = FillAndClose(fd, text)) {
        int error = errno;
        ::unlink(path.c_str());
        return LogWriteFailure(path, failed, error);
    }
    SyncFolder(std::filesystem::path(path).parent_path());
    return true;
}

bool WriteFileAtomically(const std::string& path, std::string_view text) {
    // A unique temporary name, so two writers never share one half-written file.
    std::string temp = path + std::string(kTempMark) + std::string(kTempUnique, 'X');
    int fd = ::mkstemp(temp.data());
    if (fd < 0) return LogWriteFailure(path, "create", errno);

    const char* failed = FillAndClose(fd, text);
    if (!failed && ::rename(temp.data(), path.c_str()) != 0) failed = "rename";
    if (failed) {
        int error = errno;
        ::unlink(temp.data());
        return LogWriteFailure(path, failed, error);
    }
    SyncFolder(std::filesystem::path(path).parent_path());
    return true;
}

bool RenameFile(const std::string& from, const std::string& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) {
        engine::Log::Write("cannot rename file: " + from + " to " + to + " (" +
                           std::strerror(errno) + ")");
        return false;
    }
    SyncFolder(std::filesystem::path(to).parent_path());
    return true;
}

int RemoveUnfinishedWrites(const std::string& folder) {
    int removed = 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        const size_t mark = name.size() - std::min(name.size(), kTempMark.size() + kTempUnique);
        if (name.size() <= kTempMark.size() + kTempUnique ||
            name.compare(mark, kTempMark.size(), kTempMark) != 0 || !entry.is_regular_file(ec))
            continue;
        if (std::filesystem::remove(entry.path(), ec)) ++removed;
    }
    return removed;
}

}  // namespace platform
