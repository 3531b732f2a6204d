#include "ServerFixture.h"

namespace backendtest {
namespace {

using nlohmann::json;

constexpr char kBoard[] =
    "/v1/leaderboards/world_allTime/results?limit=100&selectUserKeys=username";

// Two servers on one PostgreSQL and one Redis.
class Cluster : public ::testing::Test {
protected:
    // The servers put the statistics call's scores on the board as they come.
    void StartServers(std::vector<std::string> args) {
        args.emplace_back(kUnverified);
        for (int i = 0; i < 2; ++i) {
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
    const ApiAnswer lower = Submit(*clients_[0], bob, 10);  // bob's best came through server 1
    EXPECT_EQ(lower.body["statistics"][0]["statisticValue"], 300);
    const std::vector<std::string> expected = {"bob:300", "cat:300", "ann:200"};
    EXPECT_EQ(Board(0), expected);
    EXPECT_EQ(Board(1), expected);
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

    own_->StopRanks();
    const ApiAnswer board = Call(*clients_[1], "GET", kBoard);
    EXPECT_EQ(board.status, 503);
    EXPECT_EQ(board.body, json({{"code", 503}, {"error", "服务暂不可用"}}));
    const ApiAnswer write = Submit(*clients_[0], bob, 20);
    EXPECT_EQ(write.status, 200) << write.raw;
    EXPECT_EQ(write.body["statistics"][0]["statisticValue"], 20);

    // Redis comes back empty: each server fills it again from the records.
    own_->StartRanks();
    EXPECT_EQ(Board(1), (std::vector<std::string>{"bob:20", "ann:10"}));
    EXPECT_EQ(Board(0), (std::vector<std::string>{"bob:20", "ann:10"}));
}

}  // namespace
}  // namespace backendtest
