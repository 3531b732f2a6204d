/*
 * Drives a headless game for the tool: it prepares the data folder, builds the game on it, and
 * turns key characters into clicks and frames. Game time passes only through Frame, in steps of
 * options_.dt, while waits for the back-end are also bounded by the real clock. StartRun comes
 * before any key, and WaitForBackend after the last one, because it ends the run that is still
 * open. A session without a data folder works in a temporary one, which the destructor removes.
 */
#include "Session.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string_view>
#include <thread>

#include "StateDump.h"
#include "core/GameMain.h"
#include "core/Texts.h"
#include "dungeon/MapControler.h"
#include "online/Login.h"
#include "persist/SaveFile.h"
#include "platform/engine/Log.h"
#include "platform/storage/DataFolder.h"
#include "scene/KeyScript.h"
#include "scene/RunRecorder.h"

namespace cli {

namespace {

// The given data folder, or else a fresh one among the temporary files (kept in `temp` for
// removal), created if missing. Throws when there is none to be had.
std::string MakeFolder(const std::string& given, std::filesystem::path& temp) {
    std::error_code ec;
    std::string folder = given;
    if (folder.empty()) {
        // The process id keeps tools running side by side apart, and the counter does so for
        // sessions within one process: the first ends in -0, the next in -1.
        static std::atomic<int> counter{0};
        const std::filesystem::path temps = std::filesystem::temp_directory_path(ec);
        if (ec) throw std::runtime_error("no folder for temporary files (" + ec.message() + ")");
        temp =
            temps / ("dungeon-cli-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        folder = temp.string();
    }
    // A folder that already exists is no error here, so the same call serves new and used data
    // folders.
    std::filesystem::create_directories(folder, ec);
    if (ec)
        throw std::runtime_error("cannot create data folder: " + engine::Log::Printable(folder) +
                                 " (" + ec.message() + ")");
    return folder;
}

}  // namespace

std::unique_ptr<platform::FolderLock> HoldDataFolder(const std::string& dataDir) {
    // Without a given folder the session makes its own, which no other game shares, so there is
    // nothing to lock and the result is null.
    if (dataDir.empty()) return nullptr;
    std::filesystem::path none;
    std::unique_ptr<platform::FolderLock> lock =
        platform::LockDataFolder(MakeFolder(dataDir, none));
    if (!lock->Held())
        throw std::runtime_error("another game is using the data folder " +
                                 engine::Log::Printable(dataDir));
    return lock;
}

// The lock is taken in the initializer list, so when another game holds the folder the constructor
// throws before it changes the log or builds anything.
Session::Session(const Options& o) : options_(o), lock_(HoldDataFolder(o.dataDir)) {
    const std::string folder = MakeFolder(o.dataDir, tempDir_);
    // Log lines go to log_ instead of stderr, and State reports them from there. The sink captures
    // this, so the destructor has to remove it.
    engine::Log::SetStderr(false);
    logSink_ = engine::Log::AddSink([this](const std::string& l) { log_.push_back(l); });
    Game::HeadlessGame::Options go;
    go.seed = o.seed;
    go.dataFolder = folder;
    go.persistentPrefs = !o.dataDir.empty();
    go.saveSalt = o.saveSalt;
    if (!o.backend.server.empty()) {
        // The game gets a plain pointer while the session keeps ownership, so backend_ must live
        // longer than game_.
        backend_ = std::make_unique<platform::HttpBackend>(folder, o.timeouts);
        go.backend = backend_.get();
        go.backendConfig = o.backend;
    }
    go.recordRuns = o.recordRuns;
    go.digestRuns = o.digests;
    game_ = std::make_unique<Game::HeadlessGame>(go);
}

Session::~Session() {
    // The game goes first: it may still use the back-end, the log sink and the files while it
    // closes. The temporary folder follows last, and a failure to remove it is ignored.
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
    // With a dt of 0.02, 0.3 s makes 15 frames. 0.001 s would round to 0, so at least one frame is
    // returned and each wait moves the game on.
    return std::max(1, static_cast<int>(std::lround(seconds / options_.dt)));
}

bool Session::InTransition() const {
    return Game::KeyScript::InTransition(*Refs().game);
}

void Session::WaitTransition() {
    // Limited to 60 s of game time, so a transition that does not end cannot hang the tool. The
    // caller is not told when the limit is reached.
    for (int n = FramesFor(60); n > 0 && InTransition(); --n) Frame();
}

// Runs frames until done() holds, or returns false after 15 s of real time. The condition is
// tested first, so one that already holds costs no frame.
bool Session::TickUntil(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        // The answers come in real time; the game needs only a frame once they are there.
        if (backend_ && backend_->Pending() > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        Frame();
    }
    return true;
}

void Session::StartRun() {
    Frame();  // the objects start; the offline launch opens the start screen
    if (backend_) {
        if (!TickUntil(
                [&] { return game_->Shown("gameStartPanel") || game_->Shown("loginPanel"); }))
            throw OnlineFailure{"the launch did not finish"};
        if (game_->Shown("loginPanel")) {
            SignUp();
        } else if (const auto& user = Refs().game->user; user && !options_.signUp.empty()) {
            throw std::runtime_error("--sign-up " + engine::Log::Printable(options_.signUp) +
                                     ": this data folder already has a player, " +
                                     engine::Log::Printable(user->username));
        }
        // A signed-in player's run is ranked once the server's ticket for it is in hand.
        TickUntil([&] { return Refs().game->ticket.has_value() || backend_->Pending() == 0; });
    }
    // The result of the ticket wait is not looked at: when the time runs out, the run starts
    // without one.
    game_->PressStart(options_.dt, options_.continueSave);
}

const std::string& Session::OfflineReason() const {
    return Refs().game->offlineReason;
}

// Signs up the way a player does on the panel: types the name and presses the button.
void Session::SignUp() {
    if (options_.signUp.empty())
        throw OnlineFailure{
            "the back-end knows no player of this data folder: sign up with "
            "--sign-up NAME"};
    auto* login = Refs().game->loginPanel->GetComponent<Game::Login>();
    login->input->text = options_.signUp;
    // A refusal left from before would end the wait below at once.
    login->refusal.reset();
    game_->Click("SignUpButton");
    if (!TickUntil([&] { return game_->Shown("gameStartPanel") || login->refusal; }))
        throw OnlineFailure{"no answer to the sign-up"};
    if (game_->Shown("gameStartPanel")) return;
    // The panel's words, in English whatever the screens speak.
    const int code = login->refusal->code;
    const std::string_view words = Game::Texts::Of(Game::Language::English)
                                       .ui[static_cast<size_t>(Game::Login::RefusalText(code))];
    throw OnlineFailure{"sign-up refused: " + Game::Texts::Format(words, {std::to_string(code)})};
}

void Session::WaitForBackend() {
    // Without a back-end the run is left as it stands and is not cut off.
    if (!backend_) return;
    // The run the script leaves unfinished ends here, so that its record goes now, not at the
    // next launch.
    if (engine::Node* node = game_->GetScene().FindByName("RunRecorder"))
        if (auto* recorder = node->GetComponent<Game::RunRecorder>()) recorder->CutOff();
    if (!TickUntil([&] { return backend_->Pending() == 0; }))
        throw OnlineFailure{"the back-end did not answer in time"};
}

void Session::WatchAdvertisement() {
    using Game::KeyScript;
    // Waits for the panel to open, then for it to close, each within its own limit. If it never
    // opens, the second loop ends at once.
    for (int n = FramesFor(KeyScript::kAdOpenSeconds); n > 0 && !game_->Shown(KeyScript::kAdPanel);
         --n)
        Frame();
    for (int n = FramesFor(KeyScript::kAdPlaySeconds); n > 0 && game_->Shown(KeyScript::kAdPanel);
         --n)
        Frame();
}

bool Session::IsKey(char key) {
    return Game::KeyScript::IsValid(std::string(1, key));
}

// Goes down a floor without a key, by starting the game's own NextLevel routine and running frames
// until the transition is over.
void Session::Descend() {
    Game::GameMain& g = *Refs().game;
    g.SetOnLoad(true);
    g.StartRoutine(g.NextLevel());
    Frame();
    WaitTransition();
}

void Session::PressKey(char key) {
    using Step = Game::KeyScript::ControlStep;
    const std::vector<Step>& control = Game::KeyScript::ControlOf(key);
    // Keys without control steps are fed to a one-key KeyScript. It is given its waits as frame
    // counts, so both depend on dt.
    if (control.empty()) {
        Game::KeyScript script(std::string(1, key), FramesFor(options_.keyInterval), FramesFor(60));
        while (script.Feed(game_->GetScene(), InTransition())) Frame();
        return;
    }
    for (const Step& step : control) {
        switch (step.kind) {
            case Step::Kind::WaitForAd:
                // When the time runs out, the steps go on even if the advertisement is not ready.
                for (int n = FramesFor(Game::KeyScript::kAdOpenSeconds);
                     n > 0 && !Game::KeyScript::AdReady(step.ad); --n)
                    Frame();
                break;
            case Step::Kind::Click:
                game_->Click(step.node);
                break;
            case Step::Kind::Frame:
                Frame();
                break;
            case Step::Kind::WatchAd:
                WatchAdvertisement();
                break;
        }
    }
    // Control keys take the key interval too: 0.1 s at a dt of 0.02 is 5 frames. A transition the
    // key began is then finished, so the next key meets a settled floor.
    for (int n = FramesFor(options_.keyInterval); n > 0; --n) Frame();
    if (InTransition()) WaitTransition();
}

nlohmann::ordered_json Session::State() const {
    return DumpState(Refs(), options_.seed, log_);
}

std::optional<std::string> Session::SavedRun() const {
    const Game::SaveFile saves = Game::MapControler::Saves();
    // No save gives nullopt, which lets Replay leave the saved field out of its JSON.
    if (!saves.CheckSaveData()) return std::nullopt;
    return game_->GetServices().files.Read(saves.SaveFilePath());
}

std::vector<std::string> Session::Ascii() const {
    return AsciiMap(Refs(), true);
}

}  // namespace cli
