// The whole continue path on any text: it stands as the save file, signed with the game's
// salt as the game signs its own saves, and the game is launched, continues it and plays a
// few keys. Whatever the text, nothing crashes or hangs, and after every key the grid and the
// object table agree.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "Session.h"
#include "StateDump.h"
#include "core/PrefKeys.h"
#include "core/Services.h"
#include "persist/Md5.h"

namespace {

const std::filesystem::path& Folder() {
    static const std::filesystem::path folder = [] {
        const auto f = std::filesystem::temp_directory_path() /
                       ("dungeon-fuzz-continue-" + std::to_string(::getpid()));
        std::filesystem::create_directories(f);
        return f;
    }();
    return folder;
}

void Put(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string digest = Game::Md5::DashedHex(text + Game::Settings{}.saveSalt);
    Put(Folder() / "savedata.json", text);
    Put(Folder() / "prefs.json", nlohmann::json{{Game::PrefKeys::saveKey, digest}}.dump());
    cli::Options o;
    o.command = "run";
    o.seed = 1;
    o.dataDir = Folder().string();
    o.continueSave = true;
    // Long frames and short keys: the same path in fewer ticks.
    o.dt = 0.05f;
    o.keyInterval = 0.2f;
    cli::Session session(o);
    session.StartRun();
    for (const char key : std::string("LRUDlrud.S")) {
        session.PressKey(key);
        if (!cli::GridProblems(session.Refs()).empty()) __builtin_trap();
    }
    return 0;
}
