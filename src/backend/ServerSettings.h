#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace backend {

// Everything `dungeon-backend` can be told at start-up.
struct ServerSettings {
    std::string dataDir;       // holds the database and, by default, the settings file
    std::string settingsFile;  // default: dungeon-backend.json in the data folder
    std::string host = "127.0.0.1";
    int port = 8787;  // 0: any free port (the log says which)
    // The application the game identifies itself as; requests carrying other values get 401.
    std::string appId;
    std::string appKey;
    int threads = 64;  // worker pool the routes run on; open connections hold none
    std::string tlsCert;
    std::string tlsKey;
    // Seconds for a request line and its headers together, and the grace a body has before
    // it must arrive at minBodyRate bytes per second on average.
    int readTimeout = 10;
    int minBodyRate = 1024;
    int writeTimeout = 5;
    int keepAliveTimeout = 5;
    int connectionsPerAddress = 64;  // open at once from one client address
    // Without it /metrics answers loopback clients only; with it, whoever sends it as a bearer.
    std::string metricsToken;
    // Token buckets, requests per minute; 0 turns a limit off.
    double signUpPerMinute = 10;           // per client address
    double signInPerMinute = 20;           // per client address and per user name
    double writesPerMinuteAddress = 1200;  // statistic and object writes, per client address
    double writesPerMinuteUser = 120;      // statistic and object writes, per user
    // Each ticket is a seed the player may look at before playing it: tickets come at a
    // player's pace, so nobody draws seeds until one suits them.
    double ticketsPerMinuteUser = 4;
    // Seconds a session lasts unused; each use moves its end on.
    int64_t sessionLifetime = 30 * 24 * 3600;
    size_t passwordMemoryKib = 64 * 1024;  // argon2id memory of one password hash
    // Run records are played again by this program (the game's dungeon-cli) before their
    // score reaches the board; without it the server takes no records and puts scores on the
    // board unverified. By default the dungeon-cli that came with the server, when there is one.
    std::string replayer;
    int replayWorkers = 2;      // records played at once
    int replayCpuSeconds = 10;  // processor time any record may take
    int replayMemoryMib = 512;  // address space of one replay; 0 for no cap
    // Where records and ranks live: empty for the embedded defaults (SQLite in the data folder,
    // ranks in this process's memory), else postgresql://... and redis://host:port.
    std::string store;
    std::string ranks;

    std::string DatabasePath() const { return dataDir + "/dungeon-backend.sqlite"; }
};

struct ServerSettingsOutcome {
    ServerSettings settings;
    bool help = false;
    std::string error;                  // not empty: the server cannot start with these settings
    std::vector<std::string> warnings;  // values of the file or environment that were skipped
};

using EnvLookup = std::function<std::optional<std::string>(const std::string& name)>;

// What the settings are read for: an admin command works on the same records as the server
// but answers no requests, so it needs no application id and key.
enum class SettingsUse { kServe, kAdmin };

// The settings from, weakest first: the settings file, the environment (DUNGEON_SERVER_PORT,
// ...), the command line.
ServerSettingsOutcome LoadServerSettings(const std::vector<std::string>& args, const EnvLookup& env,
                                         SettingsUse use = SettingsUse::kServe);
// What `dungeon-backend --help` prints.
std::string ServerSettingsHelp();

}  // namespace backend
