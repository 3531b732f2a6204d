#include <signal.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "ServerFixture.h"

namespace backendtest {
namespace {

using nlohmann::json;

constexpr int kWriters = 4;
constexpr int kAcksBeforeStop = 200;
constexpr int kMaxWritesEach = 5000;
constexpr auto kMaxStream = std::chrono::seconds(10);

struct Stream {
    TestUser user;
    double lastSent = 0;
    double lastAcked = 0;
};

using Servers = std::vector<std::unique_ptr<ServerProcess>>;

// The whole board as one server answers it: "rank:objectId:value" per entry.
std::vector<std::string> Board(ServerProcess& server) {
    const ApiAnswer a =
        Call(*server.Client(), "GET", "/v1/leaderboards/world_allTime/results?limit=100");
    EXPECT_EQ(a.status, 200) << a.raw;
    std::vector<std::string> rows;
    for (const json& e : a.body["results"])
        rows.push_back(e["rank"].dump() + ":" + e["user"]["objectId"].get<std::string>() + ":" +
                       e["statisticValue"].dump());
    return rows;
}

// Writers stream rising values, each remembering what it sent and what the server answered;
// with PostgreSQL and Redis there are two servers and each writer alternates between them.
// The first server is stopped with `signal` in the middle; then every server is started again
// on the same folders (with Redis emptied first, so the board must come back from the
// records). Every answered value must be there, on every server alike, and nothing that was
// never sent; after a clean stop the rebuilt board is the one before.
void StopDuringWrites(Backing backing, int signal, int expectedStatus) {
    const BackingServices services(backing);
    const std::vector<std::string> args = services.ServerArgs(
        {kUnverified, "--writes-per-minute-user", "0", "--writes-per-minute-address", "0"});
    const size_t count = backing == Backing::kCluster ? 2 : 1;
    std::vector<std::unique_ptr<TempDir>> dirs;
    Servers servers;
    for (size_t i = 0; i < count; ++i) {
        dirs.push_back(std::make_unique<TempDir>());
        servers.push_back(
            std::make_unique<ServerProcess>(DUNGEON_BACKEND_BINARY, dirs[i]->Path(), args));
    }
    std::vector<Stream> streams(kWriters);
    for (int i = 0; i < kWriters; ++i)
        streams[i].user = SignUp(*servers[0]->Client(), "writer" + std::to_string(i));

    std::atomic<int> acks{0};
    std::vector<std::thread> writers;
    for (Stream& s : streams) {
        writers.emplace_back([&s, &acks, &servers] {
            std::vector<std::unique_ptr<httplib::Client>> clients;
            for (const auto& server : servers) {
                clients.push_back(server->Client());
                clients.back()->set_read_timeout(5);
            }
            for (int n = 1; n <= kMaxWritesEach; ++n) {
                s.lastSent = n;
                const ApiAnswer a = Submit(*clients[n % clients.size()], s.user, n);
                if (a.status != 200) return;  // the server has gone
                s.lastAcked = a.body["statistics"][0]["statisticValue"].get<double>();
                ++acks;
            }
        });
    }
    const auto start = std::chrono::steady_clock::now();
    while (acks < kAcksBeforeStop && std::chrono::steady_clock::now() - start < kMaxStream)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(servers[0]->Stop(signal), expectedStatus);
    for (std::thread& t : writers) t.join();
    ASSERT_GE(acks, kAcksBeforeStop);

    // A write that was durable but never answered, when the first server was killed, may not
    // have reached Redis yet; after a clean stop the board is complete.
    std::vector<std::string> before;
    if (count > 1 && signal == SIGTERM) before = Board(*servers[1]);
    for (auto& server : servers) server->Stop(SIGTERM);
    services.FlushRanks();
    for (size_t i = 0; i < count; ++i)
        servers[i] = std::make_unique<ServerProcess>(DUNGEON_BACKEND_BINARY, dirs[i]->Path(), args);
    for (const auto& server : servers) {
        auto client = server->Client();
        for (const Stream& s : streams) {
            const ApiAnswer mine =
                Call(*client, "GET", "/v1/leaderboards/world_allTime/results/around-me?limit=1",
                     std::nullopt, s.user.token);
            ASSERT_EQ(mine.status, 200) << mine.raw;
            ASSERT_EQ(mine.body["results"].size(), 1u) << s.user.name;
            const double kept = mine.body["results"][0]["statisticValue"].get<double>();
            EXPECT_GE(kept, s.lastAcked) << s.user.name << " lost an answered write";
            EXPECT_LE(kept, s.lastSent) << s.user.name;
        }
        if (!before.empty()) {
            EXPECT_EQ(Board(*server), before) << "the board rebuilt is the same board";
        }
        EXPECT_EQ(Board(*server), Board(*servers[0])) << "every server answers the same board";
    }
}

class Durability : public ::testing::TestWithParam<Backing> {};

TEST_P(Durability, KillNineKeepsEveryAnsweredWrite) {
    StopDuringWrites(GetParam(), SIGKILL, -SIGKILL);
}

TEST_P(Durability, SigtermStopsCleanlyKeepingEveryAnsweredWrite) {
    StopDuringWrites(GetParam(), SIGTERM, 0);
}

INSTANTIATE_TEST_SUITE_P(Backings, Durability, ::testing::ValuesIn(kBackings), NameOfBacking());

// A client that keeps its connection open for the next request does not hold the stop up for
// the keep-alive time (which would make the stop fail as a hang here).
TEST(Stopping, AnIdleKeptAliveConnectionEndsAtOnce) {
    TempDir dir;
    ServerProcess server(DUNGEON_BACKEND_BINARY, dir.Path(), {"--keep-alive-timeout", "300"});
    auto client = server.Client();
    client->set_keep_alive(true);
    ASSERT_EQ(Call(*client, "GET", "/v1/health").status, 200);
    EXPECT_EQ(server.Stop(SIGTERM), 0);
}

class RateLimits : public ::testing::TestWithParam<Backing> {};

TEST_P(RateLimits, AnsweredWith429AndNothingStored) {
    TempDir dir;
    const BackingServices services(GetParam());
    ServerProcess server(
        DUNGEON_BACKEND_BINARY, dir.Path(),
        services.ServerArgs({kUnverified, "--sign-up-per-minute", "2", "--sign-in-per-minute", "3",
                             "--writes-per-minute-user", "3"}));
    auto client = server.Client();
    const TestUser ann = SignUp(*client, "ann", "right-password");
    SignUp(*client, "bob");
    const std::array<int64_t, 4> twoUsers = services.Rows(dir.Path());
    const ApiAnswer third =
        Call(*client, "POST", "/v1/users", R"({"username":"cat","password":"secret1"})");
    EXPECT_EQ(third.status, 429);
    EXPECT_EQ(third.body, json({{"code", 429}, {"error", "请求过于频繁，请稍后再试"}}));
    EXPECT_EQ(services.Rows(dir.Path()), twoUsers) << "the refused sign-up left nothing";
    const std::string wrong = R"({"username":"ann","password":"wrong-password"})";
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Call(*client, "POST", "/v1/login", wrong).status, 401);
    // Once the bucket is empty, even the right password waits.
    EXPECT_EQ(
        Call(*client, "POST", "/v1/login", R"({"username":"ann","password":"right-password"})")
            .status,
        429);

    for (int v = 1; v <= 3; ++v) EXPECT_EQ(Submit(*client, ann, v).status, 200);
    EXPECT_EQ(Submit(*client, ann, 100).status, 429);
    const ApiAnswer mine =
        Call(*client, "GET", "/v1/leaderboards/world_allTime/results/around-me?limit=1",
             std::nullopt, ann.token);
    EXPECT_EQ(mine.body["results"][0]["statisticValue"], 3) << "the refused write left nothing";
    const ApiAnswer board = Call(*client, "GET", "/v1/leaderboards/world_allTime/results");
    EXPECT_EQ(board.body["count"], 1);
}

INSTANTIATE_TEST_SUITE_P(Backings, RateLimits, ::testing::ValuesIn(kBackings), NameOfBacking());

}  // namespace
}  // namespace backendtest
