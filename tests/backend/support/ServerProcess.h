#pragma once

#include <httplib.h>
#include <sys/types.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace backendtest {

// The application id and key every test server is started with.
inline constexpr char kAppId[] = "test-app-0123456789abcdefghij-test";
inline constexpr char kAppKey[] = "testkey0123456789abcdefg";

// The flag of a server whose board takes scores as the statistics call brings them, unverified;
// without it a server of the build tree plays run records again with the tree's dungeon-cli.
inline constexpr char kUnverified[] = "--no-replayer";

// A real `dungeon-backend` process on a free loopback port, with its log collected. Stopped
// with SIGTERM when this goes, unless it was killed before.
class ServerProcess {
public:
    ServerProcess(const std::string& binary, const std::string& dataDir,
                  const std::vector<std::string>& extraArgs = {});
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    int Port() const { return port_; }
    pid_t Pid() const { return pid_; }
    // A client that sends the application id and key with every request.
    std::unique_ptr<httplib::Client> Client() const;
    // Stops the process with `signal` and returns its exit status (-signal when it died of
    // one). A process still there a few seconds later is killed, and that fails the test.
    int Stop(int signal);
    std::vector<std::string> Log() const;
    // Whether a line of the log matches `pattern` within `timeout`: a request's line is
    // written once its answer has gone out, so it may come a moment after the answer.
    bool WaitForLog(const std::string& pattern, std::chrono::milliseconds timeout) const;

private:
    void ReadLog(int fd);

    pid_t pid_ = -1;
    int port_ = -1;
    std::thread reader_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<std::string> log_;
    bool logClosed_ = false;
};

// What a program run to its end printed (its standard output and error together) and its exit
// status (-signal when it died of one).
struct ProgramResult {
    int status = 0;
    std::string output;
};
ProgramResult RunProgram(const std::vector<std::string>& args);

// A fresh folder under the system's temporary folder, removed with everything in it when this
// goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// Runs scripts/backend-cluster.sh COMMAND DIR; throws with its output when it fails.
void RunCluster(const std::string& command, const std::string& dir);

// Where backend-cluster.sh's services listen, as it writes them to its cluster.env.
struct ClusterAddresses {
    explicit ClusterAddresses(const std::string& envFile);
    std::string store;
    std::string ranks;
    std::string redisPort;
};

// A throwaway PostgreSQL and redis-server from scripts/backend-cluster.sh, on free loopback
// ports, stopped and removed when this goes.
class ClusterServices {
public:
    ClusterServices();
    ~ClusterServices();
    ClusterServices(const ClusterServices&) = delete;
    ClusterServices& operator=(const ClusterServices&) = delete;

    const ClusterAddresses& Addresses() const { return *addresses_; }
    // What a server is started with to use them.
    std::vector<std::string> ServerArgs() const {
        return {"--store", addresses_->store, "--ranks", addresses_->ranks};
    }
    // Stops Redis, or starts it again (empty) on the same port.
    void StopRanks() const { RunCluster("redis-stop", dir_.Path()); }
    void StartRanks() const { RunCluster("redis-start", dir_.Path()); }
    // Stops PostgreSQL for good.
    void StopStore() const { RunCluster("pg-stop", dir_.Path()); }

private:
    TempDir dir_;
    std::unique_ptr<ClusterAddresses> addresses_;
};

// Where a test's servers keep their records and ranks: the embedded defaults (SQLite in the
// data folder, ranks in memory) or PostgreSQL and Redis.
enum class Backing { kEmbedded, kCluster };

// The services of a backing (none for the embedded one) and the arguments its servers take.
// PostgreSQL and Redis are shared by every test of a run, each test with a database of its
// own in both, made for it and dropped again: the pair CTest started for the run
// (DUNGEON_TEST_SERVICES names its cluster.env), or one that this process starts at its first
// need and stops at its end.
class BackingServices {
public:
    explicit BackingServices(Backing backing);
    ~BackingServices();
    BackingServices(const BackingServices&) = delete;
    BackingServices& operator=(const BackingServices&) = delete;

    std::vector<std::string> ServerArgs(std::vector<std::string> more = {}) const;
    // Empties the test's rank index; false for the embedded backing, which has none.
    bool FlushRanks() const;
    // Redis's answer to `command` (words split at spaces) in the test's database: its text,
    // or its number as text; empty for none.
    std::string Redis(const std::string& command) const;
    // Rows of users, sessions, objects and statistics, read from the records themselves: the
    // database file in the data folder of a server, or the PostgreSQL database.
    std::array<int64_t, 4> Rows(const std::string& dataDir) const;
    // Whether this is PostgreSQL and Redis rather than the embedded records.
    bool Cluster() const { return cluster_; }
    // Runs SQL on the records a server of `dataDir` would use, before it starts; throws when
    // they refuse it.
    void Exec(const std::string& dataDir, const std::string& sql) const;

private:
    bool cluster_ = false;
    std::string store_;
    std::string ranks_;
    int redisDb_ = 0;
    std::string database_;
};

std::string BackingName(Backing backing);

// Every backing, and the name a test runs under with it.
inline const std::vector<Backing> kBackings = {Backing::kEmbedded, Backing::kCluster};
struct NameOfBacking {
    template <class Info>
    std::string operator()(const Info& info) const {
        return BackingName(info.param);
    }
};

}  // namespace backendtest
