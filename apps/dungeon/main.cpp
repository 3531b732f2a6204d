// The desktop game.
#include <iostream>
#include <stdexcept>

#include "AppSettings.h"
#include "DesktopGame.h"
#include "ReplayWindow.h"
#include "persist/RunRecord.h"

namespace {

// Returns 2 when the record cannot be loaded, with the reason on stderr; otherwise the window's
// own status is passed on.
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

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const desktop::SettingsOutcome outcome = desktop::LoadSettings(args, desktop::ProcessEnv);
    // Help is handled before the error, so asking for it wins over a bad option.
    if (outcome.help) {
        std::cout << desktop::SettingsHelp();
        return 0;
    }
    if (!outcome.error.empty()) {
        std::cerr << "dungeon: " << outcome.error << "\n(dungeon --help lists the options)\n";
        return 2;
    }
    // Both front-ends throw from their constructors when no window can be opened; that ends here
    // as a message and status 1 instead of a terminated process.
    try {
        if (!outcome.settings.replay.empty()) return Replay(outcome.settings);
        desktop::DesktopGame game(outcome.settings);
        return game.Run();
    } catch (const std::exception& e) {
        std::cerr << "dungeon: " << e.what() << "\n";
        return 1;
    }
}
