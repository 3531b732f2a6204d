#pragma once

#include <string>

namespace platform {

// The per-application data folder, without a trailing slash: `setting` when it is not empty,
// else "$XDG_DATA_HOME/dungeon", else "$HOME/.local/share/dungeon". The folder and its parents
// are created when missing; a folder that cannot be created is logged and returned all the
// same, so the writes that follow fail and are logged rather than the game stopping here; the
// logged line also goes to `problem` when given.
std::string ResolveDataFolder(const std::string& setting = "", std::string* problem = nullptr);

}  // namespace platform
