// The line of records a server plays again: no account holds it, and a replay cut short leaves
// nothing behind. A real dungeon-backend process on a free loopback port, with the game's own
// headless tool as its replayer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "Api.h"
#include "PlayedRuns.h"
#include "ServerProcess.h"
#include "persist/RunRecord.h"

namespace {

using backendtest::ServerProcess;
using backendtest::TempDir;
using clitest::Played;
using clitest::ServerArgs;
using Game::RunRecord;
using nlohmann::json;

backendtest::ApiAnswer Send(const ServerProcess& server, const backendtest::TestUser& user,
                            const RunRecord& record) {
    auto api = server.Client();
    return backendtest::Call(*api, "POST", "/v1/runs",
                             json{{"score", record.score}, {"record", record.ToJson()}}.dump(),
                             user.token);
}

class VerifyQueue : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DUNGEON_CLI")) GTEST_SKIP() << "DUNGEON_CLI does not name the tool";
        const TempDir played;
        scoring_ = Played(played, {"run", "--seed", "5", "--keys", clitest::kScoringKeys});
        ASSERT_GT(scoring_.score, 0);
    }
    RunRecord scoring_;
};

// One worker: while the flooding account's first record plays, its others are answered 429 at
// once with a time to come back, and the other account's record waits for that one replay only.
TEST_F(VerifyQueue, AnAccountsFloodIsAnswered429AndHoldsNoOtherAccountBack) {
    // The scoring run, then a long wait at the end: its replay takes about a second.
    const TempDir played;
    const RunRecord longRun =
        Played(played, {"run", "--seed", "5", "--key-interval", "10", "--keys",
                        std::string(clitest::kScoringKeys) + std::string(400, '.')});
    const TempDir data;
    std::vector<std::string> args = ServerArgs(60);
    args.insert(args.end(), {"--replay-workers", "1"});
    const ServerProcess server(DUNGEON_BACKEND_BINARY, data.Path(), args);
    auto api = server.Client();
    const auto flooder = backendtest::SignUp(*api, "flooder");
    const auto other = backendtest::SignUp(*api, "other");

    constexpr int kFlood = 6;
    std::vector<backendtest::ApiAnswer> flood(kFlood);
    std::vector<std::thread> senders;
    for (int k = 0; k < kFlood; ++k)
        senders.emplace_back(
            [&, k] { flood[static_cast<size_t>(k)] = Send(server, flooder, longRun); });
    const backendtest::ApiAnswer others = Send(server, other, scoring_);
    for (std::thread& t : senders) t.join();

    EXPECT_EQ(others.status, 200) << others.raw;
    EXPECT_TRUE(others.body.value("verified", false));
    int verified = 0;
    for (const backendtest::ApiAnswer& a : flood) {
        if (a.status == 200) {
            EXPECT_TRUE(a.body.value("verified", false)) << a.raw;
            ++verified;
            continue;
        }
        EXPECT_EQ(a.status, 429) << a.raw;
        EXPECT_EQ(a.body["code"], 429);
        const auto retry = a.headers.find("Retry-After");
        ASSERT_NE(retry, a.headers.end());
        EXPECT_GT(std::stoi(retry->second), 0);
    }
    EXPECT_EQ(verified, 1);
    // Once its record is through, the account is heard again.
    EXPECT_EQ(Send(server, flooder, scoring_).status, 200);
}

// The replayer works in a folder the server makes for each record and removes once the
// replayer has gone, whether it finished or was killed at its processor time.
TEST_F(VerifyQueue, AReplayLeavesNoTemporaryFileEvenWhenKilled) {
    const TempDir temp;
    const TempDir data;
    const char* before = std::getenv("TMPDIR");
    const std::string saved = before ? before : "";
    setenv("TMPDIR", temp.Path().c_str(), 1);
    const ServerProcess server(DUNGEON_BACKEND_BINARY, data.Path(), ServerArgs(1));
    if (before)
        setenv("TMPDIR", saved.c_str(), 1);
    else
        unsetenv("TMPDIR");
    auto api = server.Client();
    const auto user = backendtest::SignUp(*api, "tidy");

    EXPECT_EQ(Send(server, user, scoring_).status, 200);
    EXPECT_TRUE(std::filesystem::is_empty(temp.Path()));
    // Within the longest run a record may claim, but far more than a second of replay.
    RunRecord endless = scoring_;
    endless.endFrame = RunRecord::kMaxFrames;
    const auto killed = Send(server, user, endless);
    EXPECT_EQ(killed.status, 413) << killed.raw;
    EXPECT_EQ(killed.body["code"], 151);
    EXPECT_TRUE(std::filesystem::is_empty(temp.Path()));
}

}  // namespace
