#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The whole content of a regular file; nothing when it is missing or cannot be read. Callers
// decide what a missing file means, so this does not log.
std::optional<std::string> ReadFileText(const std::string& path);

// Replaces the file's content so that a reader, or the next launch after a crash, sees either
// the old content or the new one, never a mix: the text goes to a temporary file in the same
// folder, is flushed to the disk, and is then renamed over the old file. Failures are logged.
bool WriteFileAtomically(const std::string& path, std::string_view text);

}  // namespace platform
