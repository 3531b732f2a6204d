#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <thread>

#include "Api.h"
#include "ServerProcess.h"
#include "backend/PgStore.h"
#include "backend/Secrets.h"
#include "backend/SqliteStore.h"

namespace {

using backendtest::ApiAnswer;
using backendtest::ServerProcess;
using backendtest::TempDir;

constexpr int kSessions = 1000;
constexpr int kWriters = 64;
// The scores written go onto the board as they come: the writes timed are the board's own.
const std::vector<std::string> kNoWriteLimits = {
    backendtest::kUnverified, "--writes-per-minute-user", "0", "--writes-per-minute-address", "0"};

// One check serves every kind of call: open, exec and prepare succeed with SQLITE_OK, a step with
// SQLITE_DONE or SQLITE_ROW.
void Check(sqlite3* db, int rc) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(std::string("seeding the board: ") + sqlite3_errmsg(db));
}

// Writes `users` players with a score each, and sessions for the first `sessions` of them,
// straight into a fresh server database: signing a million players up through the server
// would mean hashing a million passwords before anything is timed.
std::vector<std::string> Seed(const std::string& dataDir, int64_t users, int sessions) {
    const std::string path = dataDir + "/dungeon-backend.sqlite";
    { backend::SqliteStore schema(path); }
    // The store above lives only for its own block: it leaves the tables behind and is gone before
    // this second connection opens the file.
    sqlite3* db = nullptr;
    Check(db, sqlite3_open(path.c_str(), &db));
    Check(db, sqlite3_exec(db, "PRAGMA synchronous=OFF; BEGIN", nullptr, nullptr, nullptr));
    sqlite3_stmt* user = nullptr;
    sqlite3_stmt* score = nullptr;
    sqlite3_stmt* session = nullptr;
    // ?3 is bound once and fills both username and name_key. The hash is a mere filler, as these
    // players act through seeded sessions and never log in.
    Check(db, sqlite3_prepare_v2(db,
                                 "INSERT INTO users (id, object_id, username, name_key, "
                                 "password_hash, created_at) VALUES (?1, ?2, ?3, ?3, 'x', 0)",
                                 -1, &user, nullptr));
    // ?1 is both the user and seq, so seq differs from row to row and follows the order of the
    // ids.
    Check(db, sqlite3_prepare_v2(db,
                                 "INSERT INTO statistics (statistic, user_id, value, seq, "
                                 "updated_at) VALUES ('world_allTime', ?1, ?2, ?1, 0)",
                                 -1, &score, nullptr));
    Check(db, sqlite3_prepare_v2(
                  db, "INSERT INTO sessions (token_hash, user_id, created_at) VALUES (?1, ?2, 0)",
                  -1, &session, nullptr));
    // Seeding the generator with the board's size gives boards of one size the same scores in
    // every run.
    std::mt19937_64 random(users);
    // Scores as a run ends: whole numbers, many of them equal.
    std::uniform_int_distribution<int64_t> value(0, 200'000);
    std::vector<std::string> tokens;
    for (int64_t id = 1; id <= users; ++id) {
        const std::string objectId = "bench" + std::to_string(id);
        const std::string name = "player" + std::to_string(id);
        sqlite3_bind_int64(user, 1, id);
        // SQLITE_TRANSIENT makes SQLite copy the text; a binding outlives the reset, while these
        // strings end with the loop pass.
        sqlite3_bind_text(user, 2, objectId.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(user, 3, name.c_str(), -1, SQLITE_TRANSIENT);
        Check(db, sqlite3_step(user));
        // A stepped statement must be reset before it can be bound again for the next player.
        sqlite3_reset(user);
        sqlite3_bind_int64(score, 1, id);
        sqlite3_bind_double(score, 2, static_cast<double>(value(random)));
        Check(db, sqlite3_step(score));
        sqlite3_reset(score);
        if (id <= sessions) {
            // The database gets only the hash, the caller the token itself. Ids start at 1, so
            // tokens[0] belongs to player 1.
            tokens.push_back(backend::RandomHex(32));
            const std::string hash = backend::Sha256Hex(tokens.back());
            sqlite3_bind_text(session, 1, hash.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(session, 2, id);
            Check(db, sqlite3_step(session));
            sqlite3_reset(session);
        }
    }
    // The statements are finalized first, since sqlite3_close refuses to close a connection that
    // still has some.
    sqlite3_finalize(user);
    sqlite3_finalize(score);
    sqlite3_finalize(session);
    Check(db, sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr));
    sqlite3_close(db);
    return tokens;
}

// The server's resident memory of its own (the heap, not the mapped database file), in bytes.
int64_t Resident(pid_t pid) {
    // The line gives kilobytes: "RssAnon: 2048 kB" yields 2048 * 1024 = 2097152. The 8 characters
    // of the label are cut off, and stoll skips the blanks and stops at the unit. A process
    // without such a line counts as 0.
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("RssAnon:", 0) == 0) return std::stoll(line.substr(8)) * 1024;
    return 0;
}

// Waits until the server answers ranks from its rank index, which it fills from the store
// after it has begun to listen: a query timed before would measure the store instead.
void WaitUntilIndexed(const ServerProcess& server) {
    const auto client = server.Client();
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (backendtest::Call(*client, "GET", "/v1/health").body.value("ranks", "") != "ok") {
        if (std::chrono::steady_clock::now() > end)
            throw std::runtime_error("the rank index was not filled");
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// A running server on a seeded board, kept for every benchmark of the same size.
struct Board {
    explicit Board(int64_t users)
        : tokens(Seed(dir.Path(), users, static_cast<int>(std::min<int64_t>(users, kSessions)))),
          server(DUNGEON_BACKEND_BINARY, dir.Path(), kNoWriteLimits) {
        WaitUntilIndexed(server);
    }

    // The order of these members matters: the folder exists before it is seeded, and seeding ends
    // before the server starts. Destruction runs the other way, so the server goes before its
    // folder.
    TempDir dir;
    std::vector<std::string> tokens;
    ServerProcess server;
};

Board& BoardOf(int64_t users) {
    // Nothing locks this map, so it is for single-threaded benchmarks only. The boards are held by
    // pointer, so a returned reference stays valid when other sizes are added.
    static std::map<int64_t, std::unique_ptr<Board>> boards;
    auto& board = boards[users];
    if (!board) board = std::make_unique<Board>(users);
    return *board;
}

// Each request's time, for the percentiles a mean hides.
class Latencies {
public:
    void Add(std::chrono::steady_clock::duration d) {
        ms_.push_back(std::chrono::duration<double, std::milli>(d).count());
    }
    void Report(benchmark::State& state) {
        if (ms_.empty()) return;
        std::sort(ms_.begin(), ms_.end());
        // Takes the sample at or just below the quantile, so the vector must be sorted: with 1000
        // samples p99 is index 0.99 * 999 = 989.01, cut to 989.
        const auto at = [&](double q) { return ms_[static_cast<size_t>(q * (ms_.size() - 1))]; };
        state.counters["p50_ms"] = at(0.50);
        state.counters["p99_ms"] = at(0.99);
    }

private:
    std::vector<double> ms_;
};

// A player's own entry on the board: what the leaderboard list asks for the last row.
void OwnRanks(benchmark::State& state, ServerProcess& server,
              const std::vector<std::string>& tokens) {
    auto client = server.Client();
    // A fixed seed asks for the same sequence of players in each run, which keeps runs comparable.
    std::mt19937 random(1);
    Latencies latencies;
    for (auto _ : state) {
        const std::string& token = tokens[random() % tokens.size()];
        const auto start = std::chrono::steady_clock::now();
        const ApiAnswer a =
            backendtest::Call(*client, "GET",
                              "/v1/leaderboards/world_allTime/results/around-me?memberType=_User&"
                              "version=-1&limit=1&selectUserKeys=username",
                              std::nullopt, token);
        latencies.Add(std::chrono::steady_clock::now() - start);
        if (a.status != 200 || a.body["results"].size() != 1) {
            state.SkipWithError(("own rank refused: " + a.raw).c_str());
            // SkipWithError only marks the run as failed; a range-based loop has to be left by
            // hand.
            break;
        }
    }
    latencies.Report(state);
}

// A page of the top of the board with the players' names, as the leaderboard list shows it,
// from anywhere on the board.
void TopPages(benchmark::State& state, ServerProcess& server, int64_t users) {
    auto client = server.Client();
    std::mt19937_64 random(2);
    Latencies latencies;
    for (auto _ : state) {
        // Leaves a full page after any skip: with 10,000 users it runs from 0 to 9899, and the
        // last page ends at entry 9999. The board must hold more than 100 players, or the modulus
        // is zero or wraps.
        const int64_t skip = static_cast<int64_t>(random() % static_cast<uint64_t>(users - 100));
        const auto start = std::chrono::steady_clock::now();
        const ApiAnswer a = backendtest::Call(
            *client, "GET",
            "/v1/leaderboards/world_allTime/results?memberType=_User&version=-1&limit=100&"
            "selectUserKeys=username&skip=" +
                std::to_string(skip));
        latencies.Add(std::chrono::steady_clock::now() - start);
        if (a.status != 200 || a.body["results"].size() != 100) {
            state.SkipWithError(("top 100 refused: " + a.raw.substr(0, 200)).c_str());
            break;
        }
    }
    latencies.Report(state);
}

// Players finishing runs at once: each of 64 clients sends a better score than its last, to
// the servers in turn, and each answer comes only once the score is durable.
void ScoreWrites(benchmark::State& state, const std::vector<ServerProcess*>& servers,
                 const std::vector<std::string>& tokens) {
    // Static, because the library calls the benchmark again with other iteration counts and a
    // player's score must keep rising across those calls.
    static std::array<std::atomic<int64_t>, kWriters> lastValue{};
    const auto thread = static_cast<size_t>(state.thread_index());
    // Threads are dealt out evenly: with 4 servers each gets 16 of the 64 clients.
    auto client = servers[thread % servers.size()]->Client();
    const backendtest::TestUser user{"", "", "", tokens[thread]};
    for (auto _ : state) {
        // Seeded scores stay at or below 200,000, so starting from 1,000,001 makes even the first
        // write an improvement.
        const int64_t value = ++lastValue[thread] + 1'000'000;
        const ApiAnswer a = backendtest::Submit(*client, user, static_cast<double>(value));
        if (a.status != 200 || a.body["statistics"][0]["statisticValue"] != value) {
            state.SkipWithError(("score refused: " + a.raw).c_str());
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

// Boards of ten thousand to a million players, timed as the client waits.
void BoardSizes(benchmark::internal::Benchmark* b) {
    b->ArgName("users")->Arg(10'000)->Arg(100'000)->Arg(1'000'000);
    b->Unit(benchmark::kMicrosecond)->UseRealTime();
}

void BM_OwnRank(benchmark::State& state) {
    Board& board = BoardOf(state.range(0));
    OwnRanks(state, board.server, board.tokens);
    // The heap of a server on an empty board is taken off first, leaving what the players cost: a
    // difference of 50,000,000 bytes over 1,000,000 users reports 50. Resident is read after the
    // timed loop, so memory taken up by the requests is included.
    state.counters["server_heap_bytes_per_user"] =
        static_cast<double>(Resident(board.server.Pid()) - Resident(BoardOf(0).server.Pid())) /
        static_cast<double>(state.range(0));
}
BENCHMARK(BM_OwnRank)->Apply(BoardSizes);

void BM_Top100(benchmark::State& state) {
    Board& board = BoardOf(state.range(0));
    TopPages(state, board.server, state.range(0));
}
BENCHMARK(BM_Top100)->Apply(BoardSizes);

void BM_DurableScoreWrites(benchmark::State& state) {
    // All 64 threads arrive here together; the language lets one build the static while the rest
    // wait. BoardOf has no such protection for its map entries.
    static Board board(kWriters);
    ScoreWrites(state, {&board.server}, board.tokens);
}
BENCHMARK(BM_DurableScoreWrites)->Threads(kWriters)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The same on PostgreSQL and Redis: `users` players written straight into PostgreSQL, and
// `processes` servers, the first of which fills Redis from the records as it starts.
struct ClusterBoard {
    ClusterBoard(int64_t users, int processes) {
        const std::vector<std::string> args = services.ServerArgs();
        const std::string url = args[1];
        { backend::PgStore schema(url); }
        pqxx::connection db(url);
        pqxx::work tx(db);
        tx.exec(
            "INSERT INTO users SELECT g, 'bench' || g, 'player' || g, 'player' || g, 'x', 0 "
            "FROM generate_series(1, " +
            std::to_string(users) + ") g");
        tx.exec("SELECT setval('users_id_seq', " + std::to_string(users) + ")");
        tx.exec(
            "INSERT INTO statistics SELECT 'world_allTime', g, floor(random() * 200000), g, 0 "
            "FROM generate_series(1, " +
            std::to_string(users) + ") g");
        db.prepare("session", "INSERT INTO sessions VALUES ($1, $2, 0)");
        for (int64_t id = 1; id <= std::min<int64_t>(users, kSessions); ++id) {
            tokens.push_back(backend::RandomHex(32));
            tx.exec_prepared("session", backend::Sha256Hex(tokens.back()), id);
        }
        tx.commit();
        std::vector<std::string> serverArgs = kNoWriteLimits;
        serverArgs.insert(serverArgs.end(), args.begin(), args.end());
        for (int i = 0; i < processes; ++i) {
            dirs.push_back(std::make_unique<TempDir>());
            servers.push_back(std::make_unique<ServerProcess>(DUNGEON_BACKEND_BINARY,
                                                              dirs.back()->Path(), serverArgs));
        }
        for (const auto& server : servers) WaitUntilIndexed(*server);
    }
    std::vector<ServerProcess*> Servers() const {
        std::vector<ServerProcess*> out;
        for (const auto& s : servers) out.push_back(s.get());
        return out;
    }

    // Declared first and so destroyed last: the servers stop before the PostgreSQL and Redis they
    // use go away, and before their folders do.
    backendtest::ClusterServices services;
    std::vector<std::string> tokens;
    std::vector<std::unique_ptr<TempDir>> dirs;
    std::vector<std::unique_ptr<ServerProcess>> servers;
};

constexpr int64_t kClusterUsers = 1'000'000;

ClusterBoard& ReadCluster() {
    // Both read benchmarks share this board, so the million players are seeded once.
    static ClusterBoard board(kClusterUsers, 1);
    return board;
}

void BM_ClusterOwnRank(benchmark::State& state) {
    OwnRanks(state, *ReadCluster().servers[0], ReadCluster().tokens);
}
BENCHMARK(BM_ClusterOwnRank)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_ClusterTop100(benchmark::State& state) {
    TopPages(state, *ReadCluster().servers[0], kClusterUsers);
}
BENCHMARK(BM_ClusterTop100)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_ClusterDurableScoreWrites(benchmark::State& state) {
    static std::map<int64_t, std::unique_ptr<ClusterBoard>> boards;
    static std::mutex mutex;
    ClusterBoard* board = nullptr;
    {
        // The first of the 64 threads builds the board for this process count while the others
        // wait. The lock is dropped before the timed loop, and the plain pointer stays good
        // because the map owns the board through a unique_ptr.
        std::lock_guard lock(mutex);
        auto& b = boards[state.range(0)];
        if (!b) b = std::make_unique<ClusterBoard>(kWriters, static_cast<int>(state.range(0)));
        board = b.get();
    }
    ScoreWrites(state, board->Servers(), board->tokens);
}
BENCHMARK(BM_ClusterDurableScoreWrites)
    ->ArgName("processes")
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Threads(kWriters)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
