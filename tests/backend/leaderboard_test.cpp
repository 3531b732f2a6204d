#include "ServerFixture.h"

namespace backendtest {
namespace {

using nlohmann::json;

// Each test starts with an empty board, kept by the embedded defaults or by PostgreSQL and
// Redis.
class Leaderboard : public ::testing::TestWithParam<Backing> {
protected:
    Leaderboard()
        : backing_(GetParam()),
          server_(DUNGEON_BACKEND_BINARY, dir_.Path(), backing_.ServerArgs({kUnverified})),
          client_(server_.Client()) {}

    // "name:value" per entry, best first, as the board answers.
    std::vector<std::string> Board(const std::string& query = "limit=100") {
        const ApiAnswer a = Call(*client_, "GET",
                                 "/v1/leaderboards/world_allTime/results?memberType=_User&"
                                 "version=-1&selectUserKeys=username&" +
                                     query);
        EXPECT_EQ(a.status, 200) << a.raw;
        std::vector<std::string> rows;
        int64_t expectedRank = -1;
        for (const json& e : a.body["results"]) {
            if (expectedRank < 0) expectedRank = e["rank"];
            EXPECT_EQ(e["rank"], expectedRank++) << "ranks run on without gaps";
            rows.push_back(e["user"]["username"].get<std::string>() + ":" +
                           e["statisticValue"].dump());
        }
        return rows;
    }

    json Mine(const TestUser& user, int limit = 1) {
        return Call(*client_, "GET",
                    "/v1/leaderboards/world_allTime/results/around-me?selectUserKeys=username&"
                    "limit=" +
                        std::to_string(limit),
                    std::nullopt, user.token)
            .body;
    }

    TempDir dir_;
    BackingServices backing_;
    ServerProcess server_;
    std::unique_ptr<httplib::Client> client_;
};

TEST_P(Leaderboard, HigherFirstTiesByWhoReachedFirstLowerChangesNothing) {
    const TestUser ann = SignUp(*client_, "ann");
    const TestUser bob = SignUp(*client_, "bob");
    const TestUser cat = SignUp(*client_, "cat");
    const TestUser dan = SignUp(*client_, "dan");

    EXPECT_EQ(Submit(*client_, bob, 300).status, 200);
    EXPECT_EQ(Submit(*client_, ann, 200).status, 200);
    EXPECT_EQ(Submit(*client_, cat, 300).status, 200);  // ties bob, later
    EXPECT_EQ(Board(), (std::vector<std::string>{"bob:300", "cat:300", "ann:200"}));

    // A lower value succeeds, answers the kept best and moves nothing.
    const ApiAnswer lower = Submit(*client_, bob, 10);
    EXPECT_EQ(lower.status, 200);
    EXPECT_EQ(lower.body["statistics"][0]["statisticValue"], 300);
    // Reaching the same value again does not make it "first" later on.
    EXPECT_EQ(Submit(*client_, bob, 300).body["statistics"][0]["statisticValue"], 300);
    // A higher value moves the entry up; ann now reached 300 last.
    EXPECT_EQ(Submit(*client_, ann, 300.5).body["statistics"][0]["statisticValue"], 300.5);
    EXPECT_EQ(Board(), (std::vector<std::string>{"ann:300.5", "bob:300", "cat:300"}));

    EXPECT_EQ(Board("skip=1&limit=1"), std::vector<std::string>{"bob:300"});
    EXPECT_TRUE(Board("skip=3").empty());

    const json mine = Mine(cat);
    ASSERT_EQ(mine["results"].size(), 1u);
    EXPECT_EQ(mine["results"][0]["rank"], 2);
    EXPECT_EQ(mine["results"][0]["user"]["username"], "cat");
    EXPECT_EQ(mine["count"], 3);
    // No entry yet: nothing around.
    EXPECT_EQ(Mine(dan)["results"], json::array());
    // Around the last entry, the window shifts inwards to stay full.
    EXPECT_EQ(Mine(cat, 2)["results"][0]["rank"], 1);
}

TEST_P(Leaderboard, EveryEntryAndItsOrderSurviveARestart) {
    const TestUser ann = SignUp(*client_, "ann");
    const TestUser bob = SignUp(*client_, "bob");
    Submit(*client_, ann, 50);
    Submit(*client_, bob, 50);
    const std::vector<std::string> before = Board();
    EXPECT_EQ(server_.Stop(SIGTERM), 0);
    ServerProcess again(DUNGEON_BACKEND_BINARY, dir_.Path(), backing_.ServerArgs({kUnverified}));
    client_ = again.Client();
    EXPECT_EQ(Board(), before);
    const TestUser cat = SignUp(*client_, "cat");
    Submit(*client_, cat, 50);
    EXPECT_EQ(Board(), (std::vector<std::string>{"ann:50", "bob:50", "cat:50"}));
}

INSTANTIATE_TEST_SUITE_P(Backings, Leaderboard, ::testing::ValuesIn(kBackings), NameOfBacking());

}  // namespace
}  // namespace backendtest
