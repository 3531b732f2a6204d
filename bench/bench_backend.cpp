#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <fstream>
#include <map>
#include <memory>
#include <random>

#include "Api.h"
#include "ServerProcess.h"
#include "backend/Secrets.h"
#include "backend/SqliteStore.h"

namespace {

using backendtest::ApiAnswer;
using backendtest::ServerProcess;
using backendtest::TempDir;

constexpr int kSessions = 1000;
constexpr int kWriters = 64;
const std::vector<std::string> kNoWriteLimits = {"--writes-per-minute-user", "0",
                                                 "--writes-per-minute-address", "0"};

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
    sqlite3* db = nullptr;
    Check(db, sqlite3_open(path.c_str(), &db));
    Check(db, sqlite3_exec(db, "PRAGMA synchronous=OFF; BEGIN", nullptr, nullptr, nullptr));
    sqlite3_stmt* user = nullptr;
    sqlite3_stmt* score = nullptr;
    sqlite3_stmt* session = nullptr;
    Check(db, sqlite3_prepare_v2(db,
                                 "INSERT INTO users (id, object_id, username, name_key, "
                                 "password_hash, created_at) VALUES (?1, ?2, ?3, ?3, 'x', 0)",
                                 -1, &user, nullptr));
    Check(db, sqlite3_prepare_v2(db,
                                 "INSERT INTO statistics (statistic, user_id, value, seq, "
                                 "updated_at) VALUES ('world_allTime', ?1, ?2, ?1, 0)",
                                 -1, &score, nullptr));
    Check(db, sqlite3_prepare_v2(
                  db, "INSERT INTO sessions (token_hash, user_id, created_at) VALUES (?1, ?2, 0)",
                  -1, &session, nullptr));
    std::mt19937_64 random(users);
    // Scores as a run ends: whole numbers, many of them equal.
    std::uniform_int_distribution<int64_t> value(0, 200'000);
    std::vector<std::string> tokens;
    for (int64_t id = 1; id <= users; ++id) {
        const std::string objectId = "bench" + std::to_string(id);
        const std::string name = "player" + std::to_string(id);
        sqlite3_bind_int64(user, 1, id);
        sqlite3_bind_text(user, 2, objectId.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(user, 3, name.c_str(), -1, SQLITE_TRANSIENT);
        Check(db, sqlite3_step(user));
        sqlite3_reset(user);
        sqlite3_bind_int64(score, 1, id);
        sqlite3_bind_double(score, 2, static_cast<double>(value(random)));
        Check(db, sqlite3_step(score));
        sqlite3_reset(score);
        if (id <= sessions) {
            tokens.push_back(backend::RandomHex(32));
            const std::string hash = backend::Sha256Hex(tokens.back());
            sqlite3_bind_text(session, 1, hash.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(session, 2, id);
            Check(db, sqlite3_step(session));
            sqlite3_reset(session);
        }
    }
    sqlite3_finalize(user);
    sqlite3_finalize(score);
    sqlite3_finalize(session);
    Check(db, sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr));
    sqlite3_close(db);
    return tokens;
}

// The server's resident memory of its own (the heap, not the mapped database file), in bytes.
int64_t Resident(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("RssAnon:", 0) == 0) return std::stoll(line.substr(8)) * 1024;
    return 0;
}

// A running server on a seeded board, kept for every benchmark of the same size.
struct Board {
    explicit Board(int64_t users)
        : tokens(Seed(dir.Path(), users, static_cast<int>(std::min<int64_t>(users, kSessions)))),
          server(DUNGEON_BACKEND_BINARY, dir.Path(), kNoWriteLimits) {}

    TempDir dir;
    std::vector<std::string> tokens;
    ServerProcess server;
};

Board& BoardOf(int64_t users) {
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
        const auto at = [&](double q) { return ms_[static_cast<size_t>(q * (ms_.size() - 1))]; };
        state.counters["p50_ms"] = at(0.50);
        state.counters["p99_ms"] = at(0.99);
    }

private:
    std::vector<double> ms_;
};

// Boards of ten thousand to a million players, timed as the client waits.
void BoardSizes(benchmark::internal::Benchmark* b) {
    b->ArgName("users")->Arg(10'000)->Arg(100'000)->Arg(1'000'000);
    b->Unit(benchmark::kMicrosecond)->UseRealTime();
}

// A player's own entry on the board: what the leaderboard list asks for the last row.
void BM_OwnRank(benchmark::State& state) {
    Board& board = BoardOf(state.range(0));
    auto client = board.server.Client();
    std::mt19937 random(1);
    Latencies latencies;
    for (auto _ : state) {
        const std::string& token = board.tokens[random() % board.tokens.size()];
        const auto start = std::chrono::steady_clock::now();
        const ApiAnswer a =
            backendtest::Call(*client, "GET",
                              "/v1/leaderboards/world_allTime/results/around-me?memberType=_User&"
                              "version=-1&limit=1&selectUserKeys=username",
                              std::nullopt, token);
        latencies.Add(std::chrono::steady_clock::now() - start);
        if (a.status != 200 || a.body["results"].size() != 1) {
            state.SkipWithError(("own rank refused: " + a.raw).c_str());
            break;
        }
    }
    latencies.Report(state);
    state.counters["server_heap_bytes_per_user"] =
        static_cast<double>(Resident(board.server.Pid()) - Resident(BoardOf(0).server.Pid())) /
        static_cast<double>(state.range(0));
}
BENCHMARK(BM_OwnRank)->Apply(BoardSizes);

// A page of the top of the board with the players' names, as the leaderboard list shows it,
// from anywhere on the board.
void BM_Top100(benchmark::State& state) {
    const int64_t users = state.range(0);
    Board& board = BoardOf(users);
    auto client = board.server.Client();
    std::mt19937_64 random(2);
    Latencies latencies;
    for (auto _ : state) {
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
BENCHMARK(BM_Top100)->Apply(BoardSizes);

// Players finishing runs at once: each of 64 clients sends a better score than its last, and
// each answer comes only once the score is durable.
void BM_DurableScoreWrites(benchmark::State& state) {
    static Board board(kWriters);
    static std::array<std::atomic<int64_t>, kWriters> lastValue{};
    const auto thread = static_cast<size_t>(state.thread_index());
    auto client = board.server.Client();
    const backendtest::TestUser user{"", "", "", board.tokens[thread]};
    for (auto _ : state) {
        const int64_t value = ++lastValue[thread] + 1'000'000;
        const ApiAnswer a = backendtest::Submit(*client, user, static_cast<double>(value));
        if (a.status != 200 || a.body["statistics"][0]["statisticValue"] != value) {
            state.SkipWithError(("score refused: " + a.raw).c_str());
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DurableScoreWrites)->Threads(kWriters)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
