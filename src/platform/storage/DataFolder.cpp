/*
 * Picks the folder for the game's data from the setting or the environment, creates it, and names
 * the lock file inside it. Locking does not create the folder, so it has to be resolved first.
 */
#include "platform/storage/DataFolder.h"

#include <cstdlib>
#include <filesystem>

#include "platform/engine/Log.h"

namespace platform {
namespace {

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    // A null pointer must not reach std::string, so an unset variable reads the same as an empty
    // one.
    return value ? value : "";
}

// Stops at one character, so "/" stays the root instead of becoming empty; "/data//" gives
// "/data".
std::string WithoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

std::string DefaultFolder() {
    // An empty XDG_DATA_HOME counts as unset, as the XDG rules say.
    if (auto xdg = Env("XDG_DATA_HOME"); !xdg.empty())
        return WithoutTrailingSlash(xdg) + "/dungeon";
    if (auto home = Env("HOME"); !home.empty())
        return WithoutTrailingSlash(home) + "/.local/share/dungeon";
    engine::Log::Write("no HOME set, keeping data in the current folder");
    return "dungeon";
}

}  // namespace

std::string ResolveDataFolder(const std::string& setting, std::string* problem) {
    std::string folder = setting.empty() ? DefaultFolder() : WithoutTrailingSlash(setting);
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        const std::string line = "cannot create data folder: " + engine::Log::Printable(folder) +
                                 " (" + ec.message() + ")";
        engine::Log::Write(line);
        if (problem) *problem = line;
    }
    return folder;
}

std::unique_ptr<FolderLock> LockDataFolder(const std::string& folder) {
    return std::make_unique<FolderLock>(folder + "/dungeon.lock", FolderLock::Mode::kAlone);
}

}  // namespace platform
