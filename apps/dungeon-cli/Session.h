#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend/HttpBackend.h"
#include "platform/storage/FolderLock.h"
#include "scene/HeadlessGame.h"

namespace cli {

struct Options {
    std::string command;
    uint64_t seed = 0;
    int floor = 1;
    std::string keys;
    bool haveKeys = false;
    float dt = 1.0f / 120.0f;
    float keyInterval = 0.35f;
    std::string dataDir;
    bool json = false;
    bool trace = false;
    bool check = false;                  // the grid check after every key of the script
    bool continueSave = false;           // take the saved run when the start screen offers one
    std::string saveSalt;                // the save digest's salt; the built-in one when empty
    std::string recordFile;              // the run record that `replay` plays
    std::optional<uint64_t> ticketSeed;  // a ranked run's seed that `replay` starts from
    bool recordRuns = false;             // every run leaves its record in the data folder
    bool digests = false;  // the records take down the state's digest after every frame
    // The back-end to play online against (offline when the server is empty), and the name
    // to sign up with when it knows no player of this data folder.
    platform::BackendConfig backend = Game::Settings{}.backend;
    std::string signUp;
    platform::HttpTimeouts timeouts;  // how long the back-end may take to answer
};

// What stops an online session: no answer from the back-end, or a sign-up it refused.
struct OnlineFailure {
    std::string message;
};

// Holds the data folder the tool was given, made if missing, for as long as the tool runs, so
// that a game on the same folder cannot write over what the tool keeps there; nothing without
// one (a throw-away folder is the tool's alone). Throws std::runtime_error when another game
// holds the folder or it cannot be made.
std::unique_ptr<platform::FolderLock> HoldDataFolder(const std::string& dataDir);

// One headless game driven the way a player drives it, with its log and, without a data
// folder, a throw-away one.
class Session {
public:
    // Throws std::runtime_error, with the reason, when the data folder cannot be made or held.
    explicit Session(const Options& options);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    void Frame();
    // Starts a run the way the start button does, and waits until it can be played. Online,
    // the launch first reaches the start screen, through the sign-up panel for a new player;
    // throws OnlineFailure when it cannot, and std::runtime_error when --sign-up names a new
    // player for a data folder that has one.
    void StartRun();
    // Why the launch plays offline, in English; empty while online.
    const std::string& OfflineReason() const;
    // Ticks until the back-end has answered everything asked of it (a score, a report).
    void WaitForBackend();
    // Goes down one floor through the run controller's next-floor sequence.
    void Descend();
    // Presses one key of the script and ticks to the end of its interval; after a key that
    // started a transition it waits until the transition is over. L R U D walk and l r u d throw
    // through the keyboard, . presses nothing; the rest press on-screen controls: S save, A the
    // floor-bonus advertisement (watched to the end), W the revive advertisement (watched to
    // the end), G give up the revive, N restart after the game over, T close the tip, M the
    // minimap.
    void PressKey(char key);
    // The keys PressKey knows.
    static bool IsKey(char key);
    bool InTransition() const;

    const Game::SceneRefs& Refs() const { return game_->Refs(); }
    Game::HeadlessGame& Game() { return *game_; }
    nlohmann::ordered_json State() const;
    // The text of the save in the data folder, when there is one the game would offer.
    std::optional<std::string> SavedRun() const;
    std::vector<std::string> Ascii() const;

private:
    int FramesFor(double seconds) const;
    void WaitTransition();
    // Ticks while the house advertisement plays, after giving it time to load and appear.
    void WatchAdvertisement();
    // Ticks until `done` holds, giving the back-end's answers time to arrive (at most 15 s).
    bool TickUntil(const std::function<bool()>& done);
    void SignUp();

    Options options_;
    std::unique_ptr<platform::FolderLock> lock_;
    std::vector<std::string> log_;
    int logSink_ = 0;
    std::filesystem::path tempDir_;
    std::unique_ptr<platform::HttpBackend> backend_;
    std::unique_ptr<Game::HeadlessGame> game_;
};

}  // namespace cli
