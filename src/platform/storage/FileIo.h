#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Far above any file the game writes, yet small enough that a hostile one cannot fill memory.
inline constexpr size_t kMaxReadBytes = size_t{16} << 20;

// The whole content of a regular file of at most `maxBytes`; nothing when it is missing, is not
// a regular file (a pipe, a device or a folder is refused at once, never waited on), is larger
// or cannot be read, with a short reason in `why`. Callers decide what a missing file means, so
// this does not log.
std::optional<std::string> ReadFileText(const std::string& path, size_t maxBytes = kMaxReadBytes,
                                        std::string* why = nullptr);

// Why the path cannot take a file written there: empty when nothing stands there yet or a
// regular file does; otherwise a pipe, a device or a folder stands there, which a writer
// would wait on or fail at.
std::string WhyNotWritableFile(const std::string& path);

// Replaces the file's content so that a reader, or the next launch after a crash, sees either
// the old content or the new one, never a mix: the text goes to a temporary file in the same
// folder, is flushed to the disk, and is then renamed over the old file. Failures are logged.
bool WriteFileAtomically(const std::string& path, std::string_view text);

// Writes the text straight into the file, created or emptied first, and flushes it and the
// folder's entry for it to the disk. A crash can leave part of the text behind, so this is only
// for a file whose reader checks it whole (against a digest) before trusting it; a write that
// fails removes what it wrote. Failures are logged.
bool WriteFileInPlace(const std::string& path, std::string_view text);

// Moves `from` over `to` in one step and makes the move last through a power cut. Failures
// are logged.
bool RenameFile(const std::string& from, const std::string& to);

// Removes the temporary files that writes into `folder` leave behind when the process is killed
// halfway; returns how many. Only for a folder no other running game writes to.
int RemoveUnfinishedWrites(const std::string& folder);

}  // namespace platform
