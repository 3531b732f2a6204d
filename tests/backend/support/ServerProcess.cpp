/*
 * Starts and stops the processes the tests run against: the server itself, one-off programs, and
 * PostgreSQL and Redis. ServerProcess learns its port from the server's log, which a thread
 * collects into log_ under mutex_ and announces through changed_; Stop ends the process and then
 * that thread. BackingServices gives its user a PostgreSQL and a Redis database within services
 * the whole program shares, and for the embedded backing sets nothing up. Those services start on
 * first use, unless DUNGEON_TEST_SERVICES names the file with the addresses of running ones.
 */
#include "ServerProcess.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <hiredis.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <pqxx/pqxx>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace backendtest {
namespace {

constexpr auto kStartTimeout = std::chrono::seconds(60);
// A server stops within moments of SIGTERM, even under the sanitizers on a busy machine.
constexpr auto kStopTimeout = std::chrono::seconds(5);

constexpr char kCountRows[] =
    "SELECT (SELECT count(*) FROM users), (SELECT count(*) FROM sessions), (SELECT count(*) "
    "FROM objects), (SELECT count(*) FROM statistics)";

std::string ReadWhole(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Starts the program of `args` with its standard error, and its output when `withOutput`,
// going into a pipe; its process id, and the pipe's reading end in `readFd`.
pid_t Spawn(std::vector<std::string> args, bool withOutput, int& readFd) {
    // Built before the fork: the child of a program with several threads must not allocate memory
    // before execv, as another thread may have held the allocator's lock.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int pipeFds[2];
    if (pipe(pipeFds) != 0) throw std::runtime_error("pipe failed");
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        // Nothing of the test's own output goes to the server, so a server outliving a test
        // that crashed cannot keep the test runner waiting for that output's end.
        const int out = withOutput ? pipeFds[1] : open("/dev/null", O_WRONLY);
        if (out >= 0) dup2(out, STDOUT_FILENO);
        dup2(pipeFds[1], STDERR_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        execv(argv[0], argv.data());
        // Reached only when execv failed. _exit skips the exit handlers and buffered output the
        // child copied from the test program.
        _exit(127);
    }
    // While the parent held a writing end, reading the pipe would never come to its end.
    close(pipeFds[1]);
    readFd = pipeFds[0];
    return pid;
}

}  // namespace

ServerProcess::ServerProcess(const std::string& binary, const std::string& dataDir,
                             const std::vector<std::string>& extraArgs) {
    std::vector<std::string> args = {
        binary,     "--data-dir", dataDir,     "--port", "0",
        "--app-id", kAppId,       "--app-key", kAppKey,  "--password-memory-kib",
        "8192"};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    int logFd = -1;
    pid_ = Spawn(args, false, logFd);
    // Reads for as long as the server logs, since a full pipe would block the server's next line.
    reader_ = std::thread([this, logFd] { ReadLog(logFd); });

    static const std::regex listening("listening on https?://[^:]+:([0-9]+)");
    std::unique_lock lock(mutex_);
    // A closed log ends the wait too, so a server that dies at once is not waited for the full 60
    // seconds; port_ is then still negative.
    const bool up = changed_.wait_for(lock, kStartTimeout, [&] {
        for (const std::string& line : log_) {
            std::smatch m;
            if (std::regex_search(line, m, listening)) {
                port_ = std::stoi(m[1]);
                return true;
            }
        }
        return logClosed_;
    });
    if (!up || port_ < 0) {
        std::string log;
        for (const std::string& line : log_) log += line + "\n";
        // Stop joins the reader, which needs the mutex to finish, so holding it here would
        // deadlock. Stop has to be called by hand because a constructor that throws gets no
        // destructor run, and a thread destroyed unjoined ends the program.
        lock.unlock();
        Stop(SIGKILL);
        throw std::runtime_error("dungeon-backend did not start:\n" + log);
    }
}

ServerProcess::~ServerProcess() {
    Stop(SIGTERM);
}

void ServerProcess::ReadLog(int fd) {
    // Holds the start of a line whose end has not come yet: reading "a\nb" logs "a" and keeps "b"
    // for the next read.
    std::string pending;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        pending.append(buffer, static_cast<size_t>(n));
        std::lock_guard lock(mutex_);
        for (size_t nl; (nl = pending.find('\n')) != std::string::npos;) {
            log_.push_back(pending.substr(0, nl));
            pending.erase(0, nl + 1);
        }
        changed_.notify_all();
    }
    close(fd);
    std::lock_guard lock(mutex_);
    logClosed_ = true;
    changed_.notify_all();
}

std::unique_ptr<httplib::Client> ServerProcess::Client() const {
    auto client = std::make_unique<httplib::Client>("127.0.0.1", port_);
    client->set_default_headers({{"X-Dungeon-App-Id", kAppId}, {"X-Dungeon-App-Key", kAppKey}});
    client->set_connection_timeout(5);
    client->set_read_timeout(30);
    client->set_tcp_nodelay(true);
    return client;
}

// Gives the exit code, or the signal's number negated: -9 after SIGKILL. A second call returns 0
// at once, as pid_ is cleared below; signalling the old id could hit an unrelated process.
int ServerProcess::Stop(int signal) {
    if (pid_ <= 0) return 0;
    kill(pid_, signal);
    int status = 0;
    const auto end = std::chrono::steady_clock::now() + kStopTimeout;
    pid_t ended = 0;
    while ((ended = waitpid(pid_, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    if (ended == 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
    }
    pid_ = -1;
    // The reader sees the pipe's end once the server is gone, so the join comes after waitpid; it
    // also completes the log quoted below.
    if (reader_.joinable()) reader_.join();
    if (ended == 0) {
        std::string log;
        for (const std::string& line : Log()) log += line + "\n";
        // Recorded, not thrown, because the destructor comes through here as well.
        ADD_FAILURE() << "dungeon-backend did not stop within "
                      << std::chrono::seconds(kStopTimeout).count() << " s of signal " << signal
                      << " and was killed; its log:\n"
                      << log;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

std::vector<std::string> ServerProcess::Log() const {
    std::lock_guard lock(mutex_);
    return log_;
}

bool ServerProcess::WaitForLog(const std::string& pattern,
                               std::chrono::milliseconds timeout) const {
    // The pattern must fit a whole line, unlike the search in the constructor. The check reads
    // log_ and so runs only under the lock; it is made once more at the end because a closed log
    // stops the wait with or without a match.
    const std::regex wanted(pattern);
    const auto seen = [&] {
        return std::any_of(log_.begin(), log_.end(),
                           [&](const std::string& line) { return std::regex_match(line, wanted); });
    };
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, timeout, [&] { return logClosed_ || seen(); });
    return seen();
}

ProgramResult RunProgram(const std::vector<std::string>& args) {
    int outputFd = -1;
    const pid_t pid = Spawn(args, true, outputFd);
    ProgramResult result;
    char buffer[4096];
    // The output is drained before waitpid: a program with more to say than the pipe holds would
    // otherwise block and never exit.
    for (ssize_t n; (n = read(outputFd, buffer, sizeof buffer)) > 0;)
        result.output.append(buffer, static_cast<size_t>(n));
    close(outputFd);
    int status = 0;
    waitpid(pid, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    return result;
}

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "dungeon-backend-XXXXXX");
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

ClusterAddresses::ClusterAddresses(const std::string& envFile) {
    std::ifstream env(envFile);
    for (std::string line; std::getline(env, line);) {
        // Splitting at the first = keeps a value with one of its own whole: STORE_URL=a?b=c gives
        // a?b=c. Keys other than the three below are passed over.
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        if (key == "STORE_URL") store = value;
        if (key == "RANKS_URL") ranks = value;
        if (key == "REDIS_PORT") redisPort = value;
    }
    if (store.empty() || ranks.empty() || redisPort.empty())
        throw std::runtime_error(envFile + " holds no addresses");
}

void RunCluster(const std::string& command, const std::string& dir) {
    // The script's output goes to a file because std::system returns only a status; the folder is
    // put in single quotes and must not hold one itself.
    const std::string line = std::string(DUNGEON_CLUSTER_SCRIPT) + " " + command + " '" + dir +
                             "' > '" + dir + "/cluster.out' 2>&1";
    if (std::system(line.c_str()) != 0) {
        const std::string out = ReadWhole(dir + "/cluster.out");
        throw std::runtime_error("backend-cluster.sh " + command + " failed:\n" + out);
    }
}

ClusterServices::ClusterServices() {
    RunCluster("services", dir_.Path());
    addresses_ = std::make_unique<ClusterAddresses>(dir_.Path() + "/cluster.env");
}

ClusterServices::~ClusterServices() {
    try {
        RunCluster("stop", dir_.Path());
    } catch (const std::exception&) {
        // Nothing more to do: the folder goes with what is left in it.
    }
}

namespace {

// The PostgreSQL and Redis that every test of this run shares.
struct SharedServices {
    SharedServices()
        : own(std::getenv("DUNGEON_TEST_SERVICES") ? nullptr : std::make_unique<ClusterServices>()),
          addresses(own ? own->Addresses()
                        : ClusterAddresses(std::getenv("DUNGEON_TEST_SERVICES"))) {}
    // The answer of Redis to `command` in database `db`, as text; throws when it refuses.
    std::string Redis(const std::string& command, int db = 0) const {
        using Reply = std::unique_ptr<redisReply, void (*)(void*)>;
        const std::unique_ptr<redisContext, void (*)(redisContext*)> c(
            redisConnect("127.0.0.1", std::stoi(addresses.redisPort)), redisFree);
        if (!c || c->err)
            throw std::runtime_error("cannot reach redis on port " + addresses.redisPort);
        std::string answer;
        // Each call opens a new connection, which starts in database 0, so SELECT goes first; the
        // answer kept is the command's. redisCommand reads the line as a format and splits it at
        // spaces, so a command must hold no % and no value with spaces.
        for (const std::string& line : {"SELECT " + std::to_string(db), command}) {
            const Reply reply(static_cast<redisReply*>(redisCommand(c.get(), line.c_str())),
                              freeReplyObject);
            if (!reply || reply->type == REDIS_REPLY_ERROR)
                throw std::runtime_error("redis refused " + line);
            answer = reply->type == REDIS_REPLY_INTEGER ? std::to_string(reply->integer)
                     : reply->type == REDIS_REPLY_NIL   ? std::string()
                                                        : std::string(reply->str, reply->len);
        }
        return answer;
    }
    // Runs `statement` outside a transaction in the database the services started with.
    void Postgres(const std::string& statement) const {
        pqxx::connection c(addresses.store);
        // PostgreSQL refuses CREATE DATABASE and DROP DATABASE inside a transaction.
        pqxx::nontransaction tx(c);
        tx.exec0(statement);
    }

    // Must stay declared before addresses, whose initialiser reads it; null when
    // DUNGEON_TEST_SERVICES is set.
    const std::unique_ptr<ClusterServices> own;
    const ClusterAddresses addresses;
};

const SharedServices& Shared() {
    static const SharedServices services;
    return services;
}

// Redis's databases beyond the first, which keeps the count of databases handed out; the
// scripts start Redis with a thousand.
constexpr int kRedisDatabases = 999;

}  // namespace

BackingServices::BackingServices(Backing backing) {
    if (backing != Backing::kCluster) return;
    const SharedServices& shared = Shared();
    // INCR is atomic, so test processes sharing the services get different numbers. The PostgreSQL
    // name uses the number whole, while the Redis one wraps into 1 to 999: 998 gives 999, 999
    // gives 1, and database 0 with the counter is never handed out.
    const long long n = std::stoll(shared.Redis("INCR dungeon-test-databases"));
    redisDb_ = static_cast<int>(n % kRedisDatabases) + 1;
    database_ = "board_" + std::to_string(n);
    shared.Postgres("CREATE DATABASE " + database_);
    const ClusterAddresses& at = shared.addresses;
    // Replaces what follows the last slash: with n at 7, a URL ending in /main would end in
    // /board_7.
    store_ = at.store.substr(0, at.store.rfind('/') + 1) + database_;
    ranks_ = at.ranks + "/" + std::to_string(redisDb_);
    // Must come before FlushRanks, which does nothing while this is false.
    cluster_ = true;
    FlushRanks();  // left over from a run that handed out the same number
}

BackingServices::~BackingServices() {
    if (!cluster_) return;
    try {
        // FORCE ends sessions still open on the database, for which the drop would otherwise be
        // refused.
        Shared().Postgres("DROP DATABASE " + database_ + " WITH (FORCE)");
        FlushRanks();
    } catch (const std::exception&) {
        // The shared services go at the end of the run with whatever is left in them.
    }
}

std::vector<std::string> BackingServices::ServerArgs(std::vector<std::string> more) const {
    if (cluster_)
        for (const std::string& a :
             {std::string("--store"), store_, std::string("--ranks"), ranks_})
            more.push_back(a);
    return more;
}

std::string BackingServices::Redis(const std::string& command) const {
    return Shared().Redis(command, redisDb_);
}

bool BackingServices::FlushRanks() const {
    if (!cluster_) return false;
    Shared().Redis("FLUSHDB", redisDb_);
    return true;
}

std::array<int64_t, 4> BackingServices::Rows(const std::string& dataDir) const {
    std::array<int64_t, 4> rows{};
    if (cluster_) {
        pqxx::connection c(store_);
        pqxx::read_transaction tx(c);
        const pqxx::row counts = tx.exec1(kCountRows);
        for (size_t i = 0; i < rows.size(); ++i)
            rows[i] = counts[static_cast<int>(i)].as<int64_t>();
        return rows;
    }
    sqlite3* db = nullptr;
    const std::string path = dataDir + "/dungeon-backend.sqlite";
    // Read-only also means that a missing file is an error and is not created empty. SQLite
    // usually hands out a handle even when opening fails, and that needs closing too.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        throw std::runtime_error("cannot open " + path);
    }
    sqlite3_stmt* q = nullptr;
    sqlite3_prepare_v2(db, kCountRows, -1, &q, nullptr);
    if (sqlite3_step(q) == SQLITE_ROW)
        for (size_t i = 0; i < rows.size(); ++i)
            rows[i] = sqlite3_column_int64(q, static_cast<int>(i));
    sqlite3_finalize(q);
    sqlite3_close(db);
    return rows;
}

void BackingServices::Exec(const std::string& dataDir, const std::string& sql) const {
    if (cluster_) {
        pqxx::connection c(store_);
        pqxx::work tx(c);
        tx.exec(sql);
        tx.commit();
        return;
    }
    sqlite3* db = nullptr;
    const std::string path = dataDir + "/dungeon-backend.sqlite";
    char* error = nullptr;
    const bool done = sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
                      sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) == SQLITE_OK;
    // Copied first, since freeing error and closing db take the messages with them.
    const std::string why = error ? error : sqlite3_errmsg(db);
    sqlite3_free(error);
    sqlite3_close(db);
    if (!done) throw std::runtime_error(path + ": " + why);
}

std::string BackingName(Backing backing) {
    return backing == Backing::kCluster ? "PostgresqlAndRedis" : "Embedded";
}

}  // namespace backendtest
