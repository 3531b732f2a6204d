// The desktop game.
#include <iostream>
#include <memory>
#include <stdexcept>

#include "AppSettings.h"
#include "DesktopGame.h"
#include "FolderBusyWindow.h"
#include "ReplayWindow.h"
#include "persist/RunRecord.h"
#include "platform/engine/Log.h"
#include "platform/storage/DataFolder.h"

namespace {

// A record that does not load ends with status 2 before any window opens. Otherwise the status is
// the replay's own. No folder lock is taken here, since the replay plays in a folder of its own.
int Replay(const desktop::AppSettings& settings) {
    std::string why;
    std::optional<Game::RunRecord> record = Game::RunRecord::Load(settings.replay, &why);
    if (!record) {
        std::cerr << "dungeon: " << settings.replay << ": " << why << "\n";
        return 2;
    }
    desktop::ReplayWindow window(settings, std::move(*record));
    return window.Run();
}

// The game holds its data folder while it runs; a second game on the folder writes nothing
// there and tells the player so.
int Play(desktop::AppSettings settings) {
    // Declared before the game, the lock is destroyed after it, so the folder stays held until the
    // game's destructor has finished.
    std::unique_ptr<platform::FolderLock> lock;
    if (settings.dataFolderProblem.empty()) {
        try {
            lock = platform::LockDataFolder(settings.game.dataFolder);
        } catch (const std::runtime_error& e) {
            // A lock that could not be tried does not stop the game: it starts with the reason in
            // its settings and lock left null.
            settings.dataFolderProblem = e.what();
        }
    }
    // Null means no lock was obtained or tried, and the game still runs; only a lock that exists
    // but is not held means another game has the folder.
    if (lock && !lock->Held()) {
        std::cerr << "dungeon: another game is using the data folder "
                  << engine::Log::Printable(settings.game.dataFolder) << "\n";
        desktop::FolderBusyWindow window(settings);
        return window.Run();
    }
    desktop::DesktopGame game(settings);
    return game.Run();
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const desktop::SettingsOutcome outcome = desktop::LoadSettings(args, desktop::ProcessEnv);
    if (outcome.help) {
        std::cout << desktop::SettingsHelp();
        return 0;
    }
    if (!outcome.error.empty()) {
        std::cerr << "dungeon: " << outcome.error << "\n(dungeon --help lists the options)\n";
        return 2;
    }
    try {
        if (!outcome.settings.replay.empty()) return Replay(outcome.settings);
        return Play(outcome.settings);
    } catch (const std::exception& e) {
        // A window that cannot be opened, in any of the modes, ends up here as status 1.
        std::cerr << "dungeon: " << e.what() << "\n";
        return 1;
    }
}
