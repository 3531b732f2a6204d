// The server plays a run record again, with the game's own headless tool, before its score
// reaches the board: a real dungeon-backend process on a free loopback port.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Api.h"
#include "Cli.h"
#include "ServerProcess.h"
#include "persist/RunRecord.h"
#include "platform/backend/HttpBackend.h"

namespace {

using backendtest::ServerProcess;
using backendtest::TempDir;
using Game::RunRecord;
using nlohmann::json;

// Buys two shops, kills an enemy and goes down to the second floor: a run that scores.
constexpr const char* kScoringKeys =
    "UURUUUUUUURRRRrrRDDDDDRDDDDDDddUURRRRUURRRRRUURRuRRRUURUU....LLDDRR";

// The record a `dungeon-cli run` leaves in its data folder.
RunRecord Played(const TempDir& folder, std::vector<std::string> args) {
    args.insert(args.end(), {"--data-dir", folder.Path()});
    std::ostringstream out, err;
    EXPECT_EQ(cli::RunCli(args, out, err), 0) << err.str();
    std::string why;
    std::optional<RunRecord> r = RunRecord::Load(RunRecord::FilePath(folder.Path()), &why);
    EXPECT_TRUE(r) << why;
    return r.value_or(RunRecord{});
}

std::vector<std::string> ServerArgs(int cpuSeconds) {
    const char* cli = std::getenv("DUNGEON_CLI");
    return {"--replayer", cli ? cli : "", "--replay-cpu-seconds", std::to_string(cpuSeconds)};
}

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

TEST_F(RunVerification, ARecordOverTheCapsOrNotARecordIsRefused) {
    const auto user = backendtest::SignUp(*api_, "capped");
    const auto huge = Send(user, 1, std::string(300 * 1024, 'x'));
    EXPECT_EQ(huge.status, 413);
    const auto junk = Send(user, 1, "not a record");
    EXPECT_EQ(junk.status, 400);
    EXPECT_EQ(junk.body["code"], 150);

    // A record that asks for days of play takes more than its processor time.
    const TempDir data;
    ServerProcess strict(DUNGEON_BACKEND_BINARY, data.Path(), ServerArgs(1));
    auto api = strict.Client();
    const auto other = backendtest::SignUp(*api, "endless");
    RunRecord endless = *scoring_;
    endless.endFrame = 120LL * 60 * 60 * 24 * 3;
    const auto answer = backendtest::Call(
        *api, "POST", "/v1/runs",
        json{{"score", endless.score}, {"record", endless.ToJson()}}.dump(), other.token);
    EXPECT_EQ(answer.status, 413) << answer.raw;
    EXPECT_EQ(answer.body["code"], 151);
    EXPECT_TRUE(backendtest::Call(*api, "GET", "/v1/leaderboards/world_allTime/results")
                    .body["results"]
                    .empty());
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

// A server of the build tree plays records with the tree's own dungeon-cli unless told not to,
// and its log says which.
TEST_F(RunVerification, TheBuildTreesDungeonCliIsTheReplayerUnlessTurnedOff) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string logged;
    };
    const std::string tool =
        std::filesystem::path(DUNGEON_BACKEND_BINARY).parent_path().parent_path() / "dungeon-cli";
    const std::string none = "no replayer: run records are refused";
    const Case cases[] = {
        {{}, 200, "run records are played again by " + tool},
        {{"--no-replayer"}, 503, none},
        {{"--replayer", ""}, 503, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "by default" : c.args[0]);
        const TempDir data;
        ServerProcess server(DUNGEON_BACKEND_BINARY, data.Path(), c.args);
        // The line comes before the one that tells the port, which the start waits for.
        const std::vector<std::string> log = server.Log();
        EXPECT_TRUE(std::any_of(log.begin(), log.end(), [&](const std::string& line) {
            return line.find(c.logged) != std::string::npos;
        })) << c.logged;
        auto api = server.Client();
        const auto user = backendtest::SignUp(*api, "default");
        const auto answer = backendtest::Call(
            *api, "POST", "/v1/runs",
            json{{"score", scoring_->score}, {"record", scoring_->ToJson()}}.dump(), user.token);
        ASSERT_EQ(answer.status, c.status) << answer.raw;
        EXPECT_EQ(answer.body.value("verified", false), c.status == 200);
    }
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
