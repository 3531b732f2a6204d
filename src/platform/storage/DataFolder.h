#pragma once

#include <memory>
#include <string>

#include "platform/storage/FolderLock.h"

namespace platform {

// The per-application data folder, without a trailing slash: `setting` when it is not empty,
// else "$XDG_DATA_HOME/dungeon", else "$HOME/.local/share/dungeon". The folder and its parents
// are created when missing; a folder that cannot be created is logged and returned all the
// same, so the writes that follow fail and are logged rather than the game stopping here; the
// logged line also goes to `problem` when given.
std::string ResolveDataFolder(const std::string& setting = "", std::string* problem = nullptr);

// The lock a game holds on its data folder for as long as it runs ("dungeon.lock" there): two
// games on one folder would write over each other's save and preferences, and each would sweep
// away the files the other leaves waiting. Not held: another game has the folder. Throws
// std::runtime_error when the lock file cannot be opened.
std::unique_ptr<FolderLock> LockDataFolder(const std::string& folder);

}  // namespace platform
