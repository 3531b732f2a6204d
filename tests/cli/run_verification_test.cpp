// The server plays a run record again, with the game's own headless tool, before its score
// reaches the board: a real dungeon-backend process on a free loopback port.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Api.h"
#include "PlayedRuns.h"
#include "ServerProcess.h"
#include "persist/RunRecord.h"
#include "platform/backend/HttpBackend.h"

namespace {

using backendtest::ServerProcess;
using backendtest::TempDir;
using clitest::kScoringKeys;
using clitest::Played;
using clitest::ServerArgs;
using Game::RunRecord;
using nlohmann::json;

class RunVerification : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!std::getenv("DUNGEON_CLI")) return;
        const TempDir played;
        scoring_ = std::make_unique<RunRecord>(
            Played(played, {"run", "--seed", "5", "--keys", kScoringKeys}));
        serverData_ = std::make_unique<TempDir>();
        server_ = std::make_unique<ServerProcess>(DUNGEON_BACKEND_BINARY, serverData_->Path(),
                                                  ServerArgs(60));
    }
    static void TearDownTestSuite() {
        server_.reset();
        serverData_.reset();
        scoring_.reset();
    }
    void SetUp() override {
        if (!server_) GTEST_SKIP() << "DUNGEON_CLI does not name the headless tool";
        api_ = server_->Client();
    }

    backendtest::ApiAnswer Send(const backendtest::TestUser& user, int64_t score,
                                const std::string& record) {
        return backendtest::Call(*api_, "POST", "/v1/runs",
                                 json{{"score", score}, {"record", record}}.dump(), user.token);
    }
    // The user's row of the board, as the top of the board shows it.
    json Row(const backendtest::TestUser& user) {
        const auto top =
            backendtest::Call(*api_, "GET", "/v1/leaderboards/world_allTime/results?limit=100");
        for (const json& row : top.body["results"])
            if (row["user"]["objectId"] == user.objectId) return row;
        return nullptr;
    }

    // The words of every ServerReport, read from the server's database itself.
    static std::vector<std::string> Reports() {
        std::vector<std::string> words;
        sqlite3* db = nullptr;
        const std::string path = serverData_->Path() + "/dungeon-backend.sqlite";
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* q = nullptr;
            sqlite3_prepare_v2(db,
                               "SELECT words FROM objects WHERE class_name = 'ServerReport' "
                               "ORDER BY id",
                               -1, &q, nullptr);
            while (sqlite3_step(q) == SQLITE_ROW)
                words.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(q, 0)));
            sqlite3_finalize(q);
        }
        sqlite3_close(db);
        return words;
    }

    static inline std::unique_ptr<RunRecord> scoring_;
    static inline std::unique_ptr<TempDir> serverData_;
    static inline std::unique_ptr<ServerProcess> server_;
    std::unique_ptr<httplib::Client> api_;
};

TEST_F(RunVerification, AReproducedScoreReachesTheBoardMarkedVerified) {
    ASSERT_GT(scoring_->score, 0);
    const auto user = backendtest::SignUp(*api_, "verified");
    const auto answer = Send(user, scoring_->score, scoring_->ToJson());
    ASSERT_EQ(answer.status, 200) << answer.raw;
    EXPECT_TRUE(answer.body["verified"].get<bool>());
    EXPECT_EQ(answer.body["statisticValue"], scoring_->score);
    const json row = Row(user);
    ASSERT_FALSE(row.is_null());
    EXPECT_EQ(row["statisticValue"], scoring_->score);
    EXPECT_TRUE(row["verified"].get<bool>());
}

// The player's entry stays as an earlier verified run left it, whatever the record claims.
TEST_F(RunVerification, ARecordThatDoesNotReproduceItsClaimIsReportedAndLeavesTheBoard) {
    struct Case {
        const char* name;
        int64_t claim;  // 0: the record's own score
        void (*edit)(RunRecord&);
        int64_t replayed;
    };
    const int64_t score = scoring_->score;
    const Case cases[] = {
        {"a higher claim", 999, [](RunRecord&) {}, score},
        {"the inputs edited", 0, [](RunRecord& r) { r.events.resize(r.events.size() / 2); }, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto user = backendtest::SignUp(*api_, "edited " + std::to_string(&c - cases));
        ASSERT_TRUE(Send(user, score, scoring_->ToJson()).body["verified"].get<bool>());
        RunRecord edited = *scoring_;
        c.edit(edited);
        const auto answer = Send(user, c.claim ? c.claim : score, edited.ToJson());
        ASSERT_EQ(answer.status, 200) << answer.raw;
        EXPECT_FALSE(answer.body["verified"].get<bool>());
        if (c.replayed >= 0) {
            EXPECT_EQ(answer.body["replayedScore"], c.replayed);
        }
        const json row = Row(user);
        ASSERT_FALSE(row.is_null());
        EXPECT_EQ(row["statisticValue"], score);
        EXPECT_TRUE(row["verified"].get<bool>());
    }
    const std::vector<std::string> reports = Reports();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].rfind("claimed 999, replayed " + std::to_string(score), 0), 0u)
        << reports[0];
}

// Records a player could write by hand, each refused before a replay could run long, allocate
// much or loop: a run over the longest a record may claim is too long to verify (413), and
// one with numbers no record holds cannot be played (400). Nothing reaches the board.
TEST_F(RunVerification, ARecordOverTheCapsOrHoldingHostileNumbersIsRefused) {
    const std::string record = scoring_->ToJson();
    auto with = [&](const std::string& from, const std::string& to) {
        std::string t = record;
        t.replace(t.find(from), from.size(), to);
        return t;
    };
    auto edited = [&](void (*edit)(RunRecord&)) {
        RunRecord r = *scoring_;
        edit(r);
        return r.ToJson();
    };
    auto withDigests = [&](const std::string& digests) {
        return record.substr(0, record.size() - 1) + ",\"digests\":\"" + digests + "\"}";
    };
    struct Case {
        const char* name;
        std::string record;
        int status;
        int code;
    };
    const Case cases[] = {
        {"over the body cap", std::string(300 * 1024, 'x'), 413, 413},
        {"not a record", "not a record", 400, 150},
        {"a trillion frames", edited([](RunRecord& r) { r.endFrame = 1000000000000; }), 413, 151},
        {"one frame past six hours",
         edited([](RunRecord& r) { r.endFrame = RunRecord::kMaxFrames + 1; }), 413, 151},
        {"an end frame past 64 bits",
         with("\"frame\":" + std::to_string(scoring_->endFrame), "\"frame\":18446744073709551615"),
         413, 151},
        {"digests claiming 250 million frames", withDigests("250000000c0ffee00"), 400, 150},
        {"a digest run of 2^64 - 1", withDigests("18446744073709551615c0ffee00"), 400, 150},
        {"an event 2^63 - 1 frames on",
         with("\"events\":\"", "\"events\":\"9223372036854775807+L "), 400, 150},
        {"a map stream that stands still, on which the layout would loop", edited([](RunRecord& r) {
             r.floors[0].streams.map = {0, 0};
         }),
         400, 150},
    };
    const auto user = backendtest::SignUp(*api_, "capped");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto answer = Send(user, scoring_->score, c.record);
        EXPECT_EQ(answer.status, c.status) << answer.raw;
        EXPECT_EQ(answer.body["code"], c.code);
        EXPECT_TRUE(Row(user).is_null());
    }
}

// The game's own client: signs up, sends the record with its score, and hears it verified.
TEST_F(RunVerification, TheGamesClientSendsARecordAndHearsItVerified) {
    const TempDir folder;
    platform::HttpBackend client(folder.Path(), {1000, 5000});
    std::optional<platform::BackendError> error;
    int answers = 0;
    auto wait = [&](int count) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (answers < count && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            client.DeliverAnswers();
        }
        return answers == count;
    };
    auto done = [&](std::optional<platform::BackendError> e) {
        error = e;
        ++answers;
    };
    client.Initialize({backendtest::kAppId, backendtest::kAppKey,
                       "http://127.0.0.1:" + std::to_string(server_->Port())},
                      done);
    ASSERT_TRUE(wait(1));
    client.SignUp("client run", "", done);
    ASSERT_TRUE(wait(2));
    ASSERT_FALSE(error) << error->message;
    std::optional<platform::BackendUser> user;
    client.CurrentUser(
        [&](std::optional<platform::BackendError> e, std::optional<platform::BackendUser> u) {
            error = e;
            user = u;
            ++answers;
        });
    ASSERT_TRUE(wait(3));
    ASSERT_TRUE(user);
    bool verified = false;
    client.SubmitRun(*user, scoring_->score, scoring_->ToJson(),
                     [&](std::optional<platform::BackendError> e, bool v) {
                         error = e;
                         verified = v;
                         ++answers;
                     });
    ASSERT_TRUE(wait(4));
    EXPECT_FALSE(error) << error->message;
    EXPECT_TRUE(verified);
}

TEST_F(RunVerification, AContinuedRunVerifies) {
    const TempDir folder;
    Played(folder, {"run", "--seed", "5", "--keys", "UURUUUUUUURRRRrrS"});
    const RunRecord continued =
        Played(folder, {"run", "--seed", "9", "--continue", "--keys", "RDDDDDRDDDDDDdd"});
    ASSERT_TRUE(continued.continuedSave);
    const auto user = backendtest::SignUp(*api_, "continued");
    const auto answer = Send(user, continued.score, continued.ToJson());
    ASSERT_EQ(answer.status, 200) << answer.raw;
    EXPECT_TRUE(answer.body["verified"].get<bool>());
}

// The statistics call of a run's end still happens, but on a server that verifies runs its
// value waits for the run's record: on either backing, only the record that reproduces the
// score puts it on the board.
class PendingStatistics : public ::testing::TestWithParam<backendtest::Backing> {};

TEST_P(PendingStatistics, AScoreReachesTheBoardOnlyWithTheRecordThatReproducesIt) {
    const char* cli = std::getenv("DUNGEON_CLI");
    if (!cli) GTEST_SKIP() << "DUNGEON_CLI does not name the headless tool";
    const TempDir played;
    const RunRecord record = Played(played, {"run", "--seed", "5", "--keys", kScoringKeys});
    ASSERT_GT(record.score, 0);
    const backendtest::BackingServices backing(GetParam());
    const TempDir data;
    ServerProcess server(DUNGEON_BACKEND_BINARY, data.Path(), backing.ServerArgs(ServerArgs(60)));
    auto api = server.Client();
    auto statistic = [&](const backendtest::TestUser& user, int64_t value) {
        const auto a = backendtest::Call(
            *api, "PUT", "/v1/users/me/statistics",
            json{{"statistics", {{{"statisticName", "world_allTime"}, {"statisticValue", value}}}},
                 {"overwrite", false}}
                .dump(),
            user.token);
        EXPECT_EQ(a.status, 200) << a.raw;
        return a.body["statistics"][0];
    };
    auto run = [&](const backendtest::TestUser& user, int64_t claim) {
        const auto a = backendtest::Call(*api, "POST", "/v1/runs",
                                         json{{"score", claim}, {"record", record.ToJson()}}.dump(),
                                         user.token);
        EXPECT_EQ(a.status, 200) << a.raw;
        return a.body.value("verified", false);
    };
    auto board = [&] {
        const auto top = backendtest::Call(
            *api, "GET",
            "/v1/leaderboards/world_allTime/results?limit=100&selectUserKeys=username");
        std::vector<std::string> rows;
        for (const json& e : top.body["results"])
            rows.push_back(e["user"]["username"].get<std::string>() + ":" +
                           e["statisticValue"].dump() +
                           (e["verified"].get<bool>() ? " verified" : ""));
        return rows;
    };
    const std::string score = std::to_string(record.score);

    const auto ann = backendtest::SignUp(*api, "ann");
    const json held = statistic(ann, record.score);
    EXPECT_TRUE(held["pending"].get<bool>());
    EXPECT_EQ(held["statisticValue"], record.score);
    EXPECT_TRUE(board().empty()) << "the statistic alone reaches no board";
    EXPECT_TRUE(run(ann, record.score));
    EXPECT_EQ(board(), std::vector<std::string>{"ann:" + score + " verified"});
    // A lower value changes nothing and waits for nothing.
    const json lower = statistic(ann, 1);
    EXPECT_FALSE(lower["pending"].get<bool>());
    EXPECT_EQ(lower["statisticValue"], record.score);

    // A claim the record does not bear out never reaches the board, nor does its statistic.
    const auto bob = backendtest::SignUp(*api, "bob");
    EXPECT_TRUE(statistic(bob, 999)["pending"].get<bool>());
    EXPECT_FALSE(run(bob, 999));
    EXPECT_EQ(board(), std::vector<std::string>{"ann:" + score + " verified"});
}

INSTANTIATE_TEST_SUITE_P(Backings, PendingStatistics, ::testing::ValuesIn(backendtest::kBackings),
                         backendtest::NameOfBacking());

}  // namespace
