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

// Writers stream rising values, each remembering what it sent and what the server answered;
// the server is stopped with `signal` in the middle, then started again on the same folder.
// Every answered value must be there, and nothing that was never sent.
void StopDuringWrites(int signal, int expectedStatus) {
    TempDir dir;
    const std::vector<std::string> noLimits = {"--writes-per-minute-user", "0",
                                               "--writes-per-minute-address", "0"};
    auto server = std::make_unique<ServerProcess>(DUNGEON_BACKEND_BINARY, dir.Path(), noLimits);
    std::vector<Stream> streams(kWriters);
    for (int i = 0; i < kWriters; ++i)
        streams[i].user = SignUp(*server->Client(), "writer" + std::to_string(i));

    std::atomic<int> acks{0};
    std::vector<std::thread> writers;
    for (Stream& s : streams) {
        writers.emplace_back([&s, &acks, &server] {
            auto client = server->Client();
            client->set_read_timeout(5);
            for (int n = 1; n <= kMaxWritesEach; ++n) {
                s.lastSent = n;
                const ApiAnswer a = Submit(*client, s.user, n);
                if (a.status != 200) return;  // the server has gone
                s.lastAcked = a.body["statistics"][0]["statisticValue"].get<double>();
                ++acks;
            }
        });
    }
    const auto start = std::chrono::steady_clock::now();
    while (acks < kAcksBeforeStop && std::chrono::steady_clock::now() - start < kMaxStream)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(server->Stop(signal), expectedStatus);
    for (std::thread& t : writers) t.join();
    ASSERT_GE(acks, kAcksBeforeStop);

    server = std::make_unique<ServerProcess>(DUNGEON_BACKEND_BINARY, dir.Path(), noLimits);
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
}

TEST(Durability, KillNineKeepsEveryAnsweredWrite) {
    StopDuringWrites(SIGKILL, -SIGKILL);
}

TEST(Durability, SigtermStopsCleanlyKeepingEveryAnsweredWrite) {
    StopDuringWrites(SIGTERM, 0);
}

TEST(RateLimits, AnsweredWith429AndNothingStored) {
    TempDir dir;
    ServerProcess server(DUNGEON_BACKEND_BINARY, dir.Path(),
                         {"--sign-up-per-minute", "2", "--sign-in-per-minute", "3",
                          "--writes-per-minute-user", "3"});
    auto client = server.Client();
    const TestUser ann = SignUp(*client, "ann", "right-password");
    SignUp(*client, "bob");
    const ApiAnswer third =
        Call(*client, "POST", "/v1/users", R"({"username":"cat","password":"secret1"})");
    EXPECT_EQ(third.status, 429);
    EXPECT_EQ(third.body, json({{"code", 429}, {"error", "请求过于频繁，请稍后再试"}}));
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

}  // namespace
}  // namespace backendtest
