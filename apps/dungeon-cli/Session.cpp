#include "Session.h"

#include <unistd.h>

#include <atomic>
#include <cmath>
#include <string_view>

#include "StateDump.h"
#include "core/GameMain.h"
#include "platform/engine/Log.h"
#include "scene/KeyScript.h"

namespace cli {

Session::Session(const Options& o) : options_(o) {
    engine::Log::SetStderr(false);
    logSink_ = engine::Log::AddSink([this](const std::string& l) { log_.push_back(l); });
    std::string folder = o.dataDir;
    if (folder.empty()) {
        static std::atomic<int> counter{0};
        tempDir_ = std::filesystem::temp_directory_path() /
                   ("dungeon-cli-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        folder = tempDir_.string();
    }
    std::filesystem::create_directories(folder);
    Game::HeadlessGame::Options go;
    go.seed = o.seed;
    go.dataFolder = folder;
    go.persistentPrefs = !o.dataDir.empty();
    go.saveSalt = o.saveSalt;
    game_ = std::make_unique<Game::HeadlessGame>(go);
}

Session::~Session() {
    game_.reset();
    engine::Log::RemoveSink(logSink_);
    if (!tempDir_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(tempDir_, ec);
    }
}

void Session::Frame() {
    game_->GetScene().Tick(options_.dt);
}

int Session::FramesFor(double seconds) const {
    return std::max(1, static_cast<int>(std::lround(seconds / options_.dt)));
}

bool Session::InTransition() const {
    return Game::KeyScript::InTransition(*Refs().game);
}

void Session::WaitTransition() {
    for (int n = FramesFor(60); n > 0 && InTransition(); --n) Frame();
}

void Session::StartRun() {
    Frame();  // the objects start; the offline launch opens the start screen
    game_->PressStart(options_.dt, options_.continueSave);
}

void Session::WatchAdvertisement() {
    for (int n = FramesFor(10); n > 0 && !game_->Shown("HouseAdPanel"); --n) Frame();
    for (int n = FramesFor(60); n > 0 && game_->Shown("HouseAdPanel"); --n) Frame();
}

bool Session::IsKey(char key) {
    return std::string_view("LRUDlrud.SAWGNT").find(key) != std::string_view::npos;
}

void Session::Descend() {
    Game::GameMain& g = *Refs().game;
    g.SetOnLoad(true);
    g.StartRoutine(g.NextLevel());
    Frame();
    WaitTransition();
}

void Session::PressKey(char key) {
    if (Game::KeyScript::IsValid(std::string(1, key))) {
        Game::KeyScript script(std::string(1, key), FramesFor(options_.keyInterval), FramesFor(60));
        engine::Input& in = game_->GetScene().GetInput();
        while (script.Feed(in, InTransition())) Frame();
        return;
    }
    switch (key) {
        case 'S':
            game_->Click("SaveButton");
            break;
        case 'G':
            game_->Click("GiveUpButton");
            break;
        case 'N':
            game_->Click("RestartButton");
            break;
        case 'T':
            game_->Click("CloseGuidButton");
            break;
        case 'A':
            game_->Click("AdButton");  // opens the floor-bonus panel...
            Frame();
            game_->Click("ShowAdButton");  // ...whose button asks for the advertisement
            Frame();
            WatchAdvertisement();
            game_->Click("RewardOkButton");
            game_->Click("CloseAdCanvasButton");
            break;
        case 'W':
            game_->Click("RebornWatchButton");
            Frame();
            WatchAdvertisement();
            break;
        default:
            break;
    }
    for (int n = FramesFor(options_.keyInterval); n > 0; --n) Frame();
    if (InTransition()) WaitTransition();
}

nlohmann::ordered_json Session::State() const {
    return DumpState(Refs(), options_.seed, log_);
}

std::vector<std::string> Session::Ascii() const {
    return AsciiMap(Refs(), true);
}

}  // namespace cli
