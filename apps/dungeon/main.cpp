// The desktop game.
#include <iostream>
#include <stdexcept>

#include "AppSettings.h"
#include "DesktopGame.h"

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
        desktop::DesktopGame game(outcome.settings);
        return game.Run();
    } catch (const std::exception& e) {
        std::cerr << "dungeon: " << e.what() << "\n";
        return 1;
    }
}
