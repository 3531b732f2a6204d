/*
 * Checks that server processes sharing one PostgreSQL and one Redis act as one leaderboard, and
 * what they answer while Redis or the store is down or the ranks are half filled. Scores arrive
 * over HTTP, are kept in the store and are ranked in a Redis set that can be rebuilt from it. The
 * tests also reach past the servers, stopping services or editing the Redis keys directly, and
 * then compare the answers. Each test creates shared_ or own_ before StartServers, because the
 * server arguments come from it.
 */
#include "ServerFixture.h"

namespace backendtest {
namespace {

using nlohmann::json;

constexpr char kBoard[] =
    "/v1/leaderboards/world_allTime/results?limit=100&selectUserKeys=username";

// These keys must match the ones the servers use. The first is the sorted set of ranks, the second
// a mark holding the number of entries once a fill has finished, the third the lock held by
// whichever server is filling.
constexpr char kSet[] = "dungeon:board:world_allTime";
constexpr char kComplete[] = "dungeon:board:world_allTime:complete";
constexpr char kFilling[] = "dungeon:board:world_allTime:filling";

// Servers on one PostgreSQL and one Redis.
class Cluster : public ::testing::Test {
protected:
    // The servers put the statistics call's scores on the board as they come.
    void StartServers(std::vector<std::string> args, int count = 2) {
        // args is a copy, so the caller's list does not gain the flag.
        args.emplace_back(kUnverified);
        for (int i = 0; i < count; ++i) {
            // Each server has its own data folder and shares only the services named in args.
            // Servers and clients are appended together, so index i means the same server in both.
            dirs_.push_back(std::make_unique<TempDir>());
            servers_.push_back(std::make_unique<ServerProcess>(DUNGEON_BACKEND_BINARY,
                                                               dirs_.back()->Path(), args));
            clients_.push_back(servers_.back()->Client());
        }
    }

    // "name:value" per entry, best first, as server `i` answers.
    std::vector<std::string> Board(size_t i) {
        const ApiAnswer a = Call(*clients_[i], "GET", kBoard);
        EXPECT_EQ(a.status, 200) << a.raw;
        std::vector<std::string> rows;
        for (const json& e : a.body["results"])
            rows.push_back(e["user"]["username"].get<std::string>() + ":" +
                           e["statisticValue"].dump());
        return rows;
    }

    // Puts the HTTP status and the body into one value, so a single comparison covers both.
    json Health(size_t i) {
        const ApiAnswer a = Call(*clients_[i], "GET", "/v1/health");
        return {{"http", a.status}, {"body", a.body}};
    }

    // Declared ahead of the servers so that it is destroyed after them: clients go first, then
    // servers, folders and services.
    std::unique_ptr<BackingServices> shared_;
    // Services of the test's own, for one that stops Redis.
    std::unique_ptr<ClusterServices> own_;
    std::vector<std::unique_ptr<TempDir>> dirs_;
    std::vector<std::unique_ptr<ServerProcess>> servers_;
    std::vector<std::unique_ptr<httplib::Client>> clients_;
};

TEST_F(Cluster, WritesToEitherServerMakeOneBoard) {
    shared_ = std::make_unique<BackingServices>(Backing::kCluster);
    StartServers(shared_->ServerArgs());
    // Signed up on one server, signed in by session on the other.
    const TestUser ann = SignUp(*clients_[0], "ann");
    const TestUser bob = SignUp(*clients_[1], "bob");
    const TestUser cat = SignUp(*clients_[0], "cat");
    EXPECT_EQ(Call(*clients_[1], "GET", "/v1/users/me", std::nullopt, ann.token).status, 200);

    EXPECT_EQ(Submit(*clients_[1], bob, 300).status, 200);
    EXPECT_EQ(Submit(*clients_[0], ann, 200).status, 200);
    EXPECT_EQ(Submit(*clients_[0], cat, 300).status, 200);  // ties bob, later, elsewhere
    // Server 0 never saw bob's 300, yet it must answer 300 for his 10, so the best score has to
    // come from what the servers share.
    const ApiAnswer lower = Submit(*clients_[0], bob, 10);  // bob's best came through server 1
    EXPECT_EQ(lower.body["statistics"][0]["statisticValue"], 300);
    const std::vector<std::string> expected = {"bob:300", "cat:300", "ann:200"};
    EXPECT_EQ(Board(0), expected);
    EXPECT_EQ(Board(1), expected);
    // Ranks count from 0: bob is 0 and cat is 1. A tie does not share a rank; the earlier score
    // stays ahead.
    for (size_t i = 0; i < 2; ++i) {
        const ApiAnswer mine =
            Call(*clients_[i], "GET", "/v1/leaderboards/world_allTime/results/around-me?limit=1",
                 std::nullopt, cat.token);
        EXPECT_EQ(mine.body["results"][0]["rank"], 1) << "server " << i;
    }
}

TEST_F(Cluster, WithoutRedisRanksAnswer503AndScoresStillReachTheRecords) {
    own_ = std::make_unique<ClusterServices>();
    StartServers(own_->ServerArgs());
    const TestUser ann = SignUp(*clients_[0], "ann");
    const TestUser bob = SignUp(*clients_[0], "bob");
    EXPECT_EQ(Submit(*clients_[0], ann, 10).status, 200);

    // With Redis down a read is refused with 503, while a write through the other server still
    // succeeds, because the store alone is enough to keep a score.
    own_->StopRanks();
    const ApiAnswer board = Call(*clients_[1], "GET", kBoard);
    EXPECT_EQ(board.status, 503);
    EXPECT_EQ(board.body, json({{"code", 503}, {"error", "服务暂不可用"}}));
    const ApiAnswer write = Submit(*clients_[0], bob, 20);
    EXPECT_EQ(write.status, 200) << write.raw;
    EXPECT_EQ(write.body["statistics"][0]["statisticValue"], 20);

    // Redis comes back empty: each server fills it again from the records.
    own_->StartRanks();
    // bob's 20 was sent while Redis was down, so it can only come from the store.
    EXPECT_EQ(Board(1), (std::vector<std::string>{"bob:20", "ann:10"}));
    EXPECT_EQ(Board(0), (std::vector<std::string>{"bob:20", "ann:10"}));
}

TEST_F(Cluster, AFillCutShortIsFoundAndRanksComeFromTheStoreUntilItIsRepaired) {
    shared_ = std::make_unique<BackingServices>(Backing::kCluster);
    StartServers(shared_->ServerArgs(), 1);
    std::vector<TestUser> users;
    // The size is taken after the push, so the scores run from 10 for ann to 50 for eve.
    for (const char* name : {"ann", "bob", "cat", "dan", "eve"}) {
        users.push_back(SignUp(*clients_[0], name));
        EXPECT_EQ(Submit(*clients_[0], users.back(), 10.0 * users.size()).status, 200);
    }
    const std::vector<std::string> board = {"eve:50", "dan:40", "cat:30", "bob:20", "ann:10"};
    EXPECT_EQ(Board(0), board);
    // The board can be answered before the fill ends. Waiting for the log line makes sure the
    // complete mark is there to be checked.
    ASSERT_TRUE(servers_[0]->WaitForLog(".*rank index filled.*", std::chrono::seconds(20)));
    EXPECT_EQ(shared_->Redis(std::string("EXISTS ") + kComplete), "1");
    // The server must be gone before the keys are edited, or it could repair them meanwhile.
    // Clearing the clients as well makes index 0 mean the new server again.
    servers_.clear();
    clients_.clear();

    // What a server killed in the middle of a fill leaves: part of the set and no mark. The
    // lock is held as if another server were filling it now.
    shared_->Redis(std::string("ZREMRANGEBYRANK ") + kSet + " 0 1");
    // Two of the five members, ranks 0 and 1, have been removed. Without the mark, a server must
    // not take the remaining three for the whole board.
    shared_->Redis(std::string("DEL ") + kComplete);
    // The lock expires by itself after 60,000 ms, so the checks up to its deletion count on
    // finishing within that time.
    shared_->Redis(std::string("SET ") + kFilling + " another-server PX 60000");
    StartServers(shared_->ServerArgs(), 1);
    // All five rows come back though the set holds three, so the answer is read from the store.
    // Likewise dan gets rank 1 behind eve, and a count of 5.
    EXPECT_EQ(Board(0), board);
    const ApiAnswer mine =
        Call(*clients_[0], "GET", "/v1/leaderboards/world_allTime/results/around-me?limit=1",
             std::nullopt, users[3].token);
    EXPECT_EQ(mine.body["results"][0]["rank"], 1) << mine.raw;
    EXPECT_EQ(mine.body["count"], 5);
    // Filling still counts as healthy here because the store can answer for the ranks. With the
    // store down as well, the same state gives 503, as the health test below shows.
    EXPECT_EQ(Health(0), json::parse(R"({"http": 200, "body": {"status": "ok", "store": "ok",
                                        "ranks": "filling"}})"));
    EXPECT_EQ(shared_->Redis(std::string("ZCARD ") + kSet), "3") << "the lock's holder fills";

    // The holder is gone: this server fills the set and marks it complete.
    shared_->Redis(std::string("DEL ") + kFilling);
    ASSERT_TRUE(
        servers_[0]->WaitForLog(".*rank index filled from the store.*", std::chrono::seconds(20)));
    // The mark holds the number of entries, which must agree with the size of the set, and the
    // lock is released after the fill.
    EXPECT_EQ(shared_->Redis(std::string("GET ") + kComplete), "5");
    EXPECT_EQ(shared_->Redis(std::string("ZCARD ") + kSet), "5");
    EXPECT_EQ(shared_->Redis(std::string("EXISTS ") + kFilling), "0");
    EXPECT_EQ(Board(0), board);
    EXPECT_EQ(Health(0)["body"]["ranks"], "ok");
}

TEST_F(Cluster, HealthTellsWhichPartFails) {
    own_ = std::make_unique<ClusterServices>();
    StartServers(own_->ServerArgs(), 1);
    struct Step {
        std::function<void()> change;
        const char* health;
    };
    // The steps build on each other and their order matters: Redis stops, then the store, then
    // Redis alone returns. Each expected answer describes the state after all changes so far.
    const Step steps[] = {
        {[] {}, R"({"http": 200, "body": {"status": "ok", "store": "ok", "ranks": "ok"}})"},
        {[this] { own_->StopRanks(); },
         R"({"http": 503, "body": {"status": "failing", "store": "ok", "ranks": "failing"}})"},
        {[this] { own_->StopStore(); },
         R"({"http": 503, "body": {"status": "failing", "store": "failing", "ranks": "failing"}})"},
        // An empty Redis cannot be filled without the store.
        {[this] { own_->StartRanks(); },
         R"({"http": 503, "body": {"status": "failing", "store": "failing", "ranks": "filling"}})"},
    };
    for (const Step& step : steps) {
        step.change();
        EXPECT_EQ(Health(0), json::parse(step.health));
    }
}

}  // namespace
}  // namespace backendtest
