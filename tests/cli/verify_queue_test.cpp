// The line of records a server plays again: no account holds it, and a replay cut short leaves
// nothing behind. A real dungeon-backend process on a free loopback port, with the game's own
// headless tool as its replayer.
#include <gtest/gtest.h>

#include <chrono>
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
#include "platform/backend/BackendClient.h"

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

// A ticket of the user's, and the record of a run played from its seed by `keys`.
RunRecord Ticketed(httplib::Client& api, const backendtest::TestUser& user,
                   std::vector<std::string> args) {
    const auto a = backendtest::Call(api, "POST", "/v1/tickets", "{}", user.token);
    EXPECT_EQ(a.status, 201) << a.raw;
    const platform::RunTicket ticket{
        a.body.value("ticket", std::string()),
        std::stoull(a.body.value("seed", std::string("0")), nullptr, 16)};
    args.insert(args.begin() + 1, {"--seed", std::to_string(ticket.seed)});
    const TempDir played;
    RunRecord r = Played(played, std::move(args));
    r.ticket = ticket;
    return r;
}

class VerifyQueue : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DUNGEON_CLI")) GTEST_SKIP() << "DUNGEON_CLI does not name the tool";
    }
};

// One worker: while the flooding account's first record plays, its others are answered 429 at
// once with a time to come back, and the other account's record waits for that one replay only.
TEST_F(VerifyQueue, AnAccountsFloodIsAnswered429AndHoldsNoOtherAccountBack) {
    const TempDir data;
    std::vector<std::string> args = ServerArgs(60);
    args.insert(args.end(), {"--replay-workers", "1"});
    const ServerProcess server(DUNGEON_BACKEND_BINARY, data.Path(), args);
    auto api = server.Client();
    const auto flooder = backendtest::SignUp(*api, "flooder");
    const auto other = backendtest::SignUp(*api, "other");
    // A run with a long wait at its end: its replay takes about a second.
    const RunRecord longRun = Ticketed(
        *api, flooder, {"run", "--key-interval", "10", "--keys", "RRDD" + std::string(400, '.')});
    constexpr int kFlood = 5;
    std::vector<RunRecord> more;
    for (int k = 0; k < kFlood; ++k)
        more.push_back(Ticketed(*api, flooder, {"run", "--keys", "RR"}));
    const RunRecord others = Ticketed(*api, other, {"run", "--keys", "RRDD"});

    backendtest::ApiAnswer first;
    std::thread long_([&] { first = Send(server, flooder, longRun); });
    // The long record is playing before the flood comes.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::vector<backendtest::ApiAnswer> flood(kFlood);
    std::vector<std::thread> senders;
    for (int k = 0; k < kFlood; ++k)
        senders.emplace_back([&, k] {
            flood[static_cast<size_t>(k)] = Send(server, flooder, more[static_cast<size_t>(k)]);
        });
    const backendtest::ApiAnswer othersAnswer = Send(server, other, others);
    for (std::thread& t : senders) t.join();
    long_.join();

    EXPECT_EQ(othersAnswer.status, 200) << othersAnswer.raw;
    EXPECT_TRUE(othersAnswer.body.value("verified", false));
    EXPECT_EQ(first.status, 200) << first.raw;
    EXPECT_TRUE(first.body.value("verified", false)) << first.raw;
    for (const backendtest::ApiAnswer& a : flood) {
        EXPECT_EQ(a.status, 429) << a.raw;
        EXPECT_EQ(a.body["code"], 429);
        const auto retry = a.headers.find("Retry-After");
        ASSERT_NE(retry, a.headers.end());
        EXPECT_GT(std::stoi(retry->second), 0);
    }
    // Once its record is through, the account is heard again, and a record turned away for
    // now still has its ticket.
    const auto again = Send(server, flooder, more[0]);
    EXPECT_EQ(again.status, 200) << again.raw;
    EXPECT_TRUE(again.body.value("verified", false)) << again.raw;
    // The operator sees the same on the metrics page.
    const std::string page = backendtest::Call(*api, "GET", "/metrics").raw;
    for (const char* line : {"dungeon_verification_queue_depth 0",
                             "dungeon_verification_outcomes_total{outcome=\"busy\"} 5",
                             "dungeon_verification_outcomes_total{outcome=\"reproduced\"} 3"})
        EXPECT_NE(page.find(line), std::string::npos) << line << "\n" << page;
}

// The replayer works in a folder the server makes for each record and removes once the
// replayer has gone, whether it finished or was killed at its processor time.
TEST_F(VerifyQueue, AReplayLeavesNoTemporaryFileEvenWhenKilled) {
    const TempDir temp;
    const TempDir data;
    const char* before = std::getenv("TMPDIR");
    const std::string saved = before ? before : "";
    setenv("TMPDIR", temp.Path().c_str(), 1);
    // Enough for a short run under the sanitizers, far too little for the longest.
    const ServerProcess server(DUNGEON_BACKEND_BINARY, data.Path(), ServerArgs(3));
    if (before)
        setenv("TMPDIR", saved.c_str(), 1);
    else
        unsetenv("TMPDIR");
    auto api = server.Client();
    const auto user = backendtest::SignUp(*api, "tidy");

    EXPECT_EQ(Send(server, user, Ticketed(*api, user, {"run", "--keys", "RRDD"})).status, 200);
    EXPECT_TRUE(std::filesystem::is_empty(temp.Path()));
    // Within the longest run a record may claim, but far more than a second of replay.
    RunRecord endless = Ticketed(*api, user, {"run", "--keys", "RRDD"});
    endless.endFrame = RunRecord::kMaxFrames;
    const auto killed = Send(server, user, endless);
    EXPECT_EQ(killed.status, 413) << killed.raw;
    EXPECT_EQ(killed.body["code"], 151);
    EXPECT_TRUE(std::filesystem::is_empty(temp.Path()));
}

}  // namespace
