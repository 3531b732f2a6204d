// The server plays a run record again, with the game's own headless tool, before its score
// reaches the board: a real dungeon-backend process on a free loopback port.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Api.h"
#include "PlayedRuns.h"
#include "ServerProcess.h"
#include "Session.h"
#include "core/PrefKeys.h"
#include "core/Settings.h"
#include "persist/RunRecord.h"
#include "persist/SaveFile.h"
#include "platform/backend/HttpBackend.h"
#include "platform/storage/DiskFileStore.h"
#include "platform/storage/JsonFilePreferences.h"
#include "support/RunBot.h"

namespace {

using backendtest::ServerProcess;
using backendtest::TempDir;
using clitest::BotRanked;
using clitest::Played;
using clitest::ServerArgs;
using Game::RunRecord;
using nlohmann::json;

platform::RunTicket IssueTicket(httplib::Client& api, const backendtest::TestUser& user) {
    const auto a = backendtest::Call(api, "POST", "/v1/tickets", "{}", user.token);
    EXPECT_EQ(a.status, 201) << a.raw;
    if (a.status != 201) return {};
    return {a.body["ticket"].get<std::string>(),
            std::stoull(a.body["seed"].get<std::string>(), nullptr, 16)};
}

// The record of a run played from the ticket's seed, as the game plays a ranked run.
RunRecord PlayedFrom(const platform::RunTicket& ticket, const TempDir& folder,
                     std::vector<std::string> args) {
    args.insert(args.begin() + 1, {"--seed", std::to_string(ticket.seed)});
    RunRecord r = Played(folder, std::move(args));
    r.ticket = ticket;
    return r;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Puts `text` in the folder as its save, with the digest the game itself would write: what a
// player who edits their save does.
void WriteSave(const std::string& folder, const std::string& text) {
    platform::DiskFileStore files;
    platform::JsonFilePreferences prefs(folder + "/prefs.json");
    const Game::SaveFile saves(prefs, files, folder, Game::Settings{}.saveSalt);
    ASSERT_TRUE(files.Write(saves.SaveFilePath(), text));
    prefs.SetString(Game::PrefKeys::saveKey, saves.Digest(text));
}

class RunVerification : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!std::getenv("DUNGEON_CLI")) return;
        serverData_ = std::make_unique<TempDir>();
        server_ = std::make_unique<ServerProcess>(DUNGEON_BACKEND_BINARY, serverData_->Path(),
                                                  ServerArgs(60));
    }
    static void TearDownTestSuite() {
        server_.reset();
        serverData_.reset();
    }
    void SetUp() override {
        if (!server_) GTEST_SKIP() << "DUNGEON_CLI does not name the headless tool";
        api_ = server_->Client();
    }

    // A run of the user's that scores and ends, played from a ticket of theirs.
    RunRecord Scoring(const backendtest::TestUser& user) {
        const TempDir folder;
        return BotRanked([&] { return IssueTicket(*api_, user); }, folder.Path());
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
        // A second, read-only connection beside the running server. If opening or preparing fails,
        // the list stays empty, because sqlite3_step on a null statement does not return
        // SQLITE_ROW, and the caller's size check then fails.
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
        // Needed after a failed open too, as SQLite can hand out a handle even then.
        sqlite3_close(db);
        return words;
    }

    static inline std::unique_ptr<TempDir> serverData_;
    static inline std::unique_ptr<ServerProcess> server_;
    std::unique_ptr<httplib::Client> api_;
};

TEST_F(RunVerification, AReproducedScoreReachesTheBoardMarkedVerified) {
    const auto user = backendtest::SignUp(*api_, "verified");
    const RunRecord scoring = Scoring(user);
    ASSERT_GT(scoring.score, 0);
    const auto answer = Send(user, scoring.score, scoring.ToJson());
    ASSERT_EQ(answer.status, 200) << answer.raw;
    EXPECT_TRUE(answer.body["verified"].get<bool>());
    EXPECT_EQ(answer.body["statisticValue"], scoring.score);
    const json row = Row(user);
    ASSERT_FALSE(row.is_null());
    EXPECT_EQ(row["statisticValue"], scoring.score);
    EXPECT_TRUE(row["verified"].get<bool>());
    // A client that gave up waiting sends the record again and hears what was decided.
    const auto again = Send(user, scoring.score, scoring.ToJson());
    EXPECT_EQ(again.status, 200) << again.raw;
    EXPECT_EQ(again.body, answer.body);
    EXPECT_EQ(Row(user), row);
}

// Only a run the server issued the start of, played by the player it issued it to, from the
// seed it drew, reaches the board; nothing else is even played.
TEST_F(RunVerification, ARunFromNoTicketOfThePlayersOwnIsNeverVerified) {
    struct Case {
        const char* name;
        // The record the player sends: made from a ticket of the player's (`own`) or of
        // another's (`other`).
        RunRecord (*make)(RunRecord own, const RunRecord& other);
        const char* reason;  // empty: the replay goes astray
    };
    const Case cases[] = {
        {"no ticket",
         [](RunRecord r, const RunRecord&) {
             r.ticket.reset();
             return r;
         },
         "the run started from no ticket of this server"},
        {"a ticket nobody issued",
         [](RunRecord r, const RunRecord&) {
             r.ticket->id = std::string(32, 'a');
             return r;
         },
         "no such ticket was issued"},
        {"another player's record", [](RunRecord, const RunRecord& other) { return other; },
         "the ticket was issued to another player"},
        {"a floor from another seed",
         [](RunRecord r, const RunRecord&) {
             // A seed of the player's own choosing, a new one whenever the bot loses its way.
             uint64_t choice = 0;
             const TempDir folder;
             RunRecord shopped = BotRanked(
                 [&] {
                     platform::RunTicket shopping = *r.ticket;
                     shopping.seed ^= ++choice;
                     return shopping;
                 },
                 folder.Path());
             shopped.ticket = r.ticket;
             return shopped;
         },
         ""},
    };
    const auto thief = backendtest::SignUp(*api_, "thief");
    const auto honest = backendtest::SignUp(*api_, "honest");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RunRecord sent = c.make(Scoring(thief), Scoring(honest));
        const auto answer = Send(thief, sent.score, sent.ToJson());
        ASSERT_EQ(answer.status, 200) << answer.raw;
        EXPECT_FALSE(answer.body["verified"].get<bool>());
        if (*c.reason) {
            EXPECT_EQ(answer.body["reason"], c.reason);
        } else {
            EXPECT_TRUE(answer.body.contains("replayedScore")) << answer.raw;
        }
        EXPECT_TRUE(Row(thief).is_null());
    }
    // A ticket serves one record: another run on a spent ticket is not played.
    const RunRecord first = Scoring(thief);
    ASSERT_TRUE(Send(thief, first.score, first.ToJson()).body["verified"].get<bool>());
    const TempDir folder;
    RunRecord second = PlayedFrom(*first.ticket, folder, {"run", "--keys", "UURUUUUUUURRRRrr"});
    const auto spent = Send(thief, second.score, second.ToJson());
    EXPECT_FALSE(spent.body["verified"].get<bool>());
    EXPECT_EQ(spent.body["reason"], "the ticket was used by another run");
}

// The player's entry stays as an earlier verified run left it, whatever the record claims.
TEST_F(RunVerification, ARecordThatDoesNotReproduceItsClaimIsReportedAndLeavesTheBoard) {
    struct Case {
        const char* name;
        int64_t claim;  // 0: the record's own score
        void (*edit)(RunRecord&);
        bool replayedIsOwn;  // the replay arrives at the record's own score
    };
    const Case cases[] = {
        {"a higher claim", 999, [](RunRecord&) {}, true},
        {"the inputs edited", 0, [](RunRecord& r) { r.events.resize(r.events.size() / 2); }, false},
    };
    const size_t reportsBefore = Reports().size();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto user = backendtest::SignUp(*api_, "edited " + std::to_string(&c - cases));
        const RunRecord honest = Scoring(user);
        ASSERT_TRUE(Send(user, honest.score, honest.ToJson()).body["verified"].get<bool>());
        RunRecord edited = Scoring(user);
        c.edit(edited);
        const auto answer = Send(user, c.claim ? c.claim : edited.score, edited.ToJson());
        ASSERT_EQ(answer.status, 200) << answer.raw;
        EXPECT_FALSE(answer.body["verified"].get<bool>());
        if (c.replayedIsOwn) {
            EXPECT_EQ(answer.body["replayedScore"], edited.score);
        }
        const json row = Row(user);
        ASSERT_FALSE(row.is_null());
        EXPECT_EQ(row["statisticValue"], honest.score);
        EXPECT_TRUE(row["verified"].get<bool>());
    }
    const std::vector<std::string> reports = Reports();
    ASSERT_EQ(reports.size(), reportsBefore + 2);
    EXPECT_EQ(reports[reportsBefore].rfind("claimed 999, replayed ", 0), 0u)
        << reports[reportsBefore];
}

// Records a player could write by hand, each refused before a replay could run long, allocate
// much or loop: a run over the longest a record may claim is too long to verify (413), and
// one with numbers no record holds cannot be played (400). Nothing reaches the board.
TEST_F(RunVerification, ARecordOverTheCapsOrHoldingHostileNumbersIsRefused) {
    const auto user = backendtest::SignUp(*api_, "capped");
    // Each record names a fresh ticket of the player's, so that only its numbers are at fault.
    auto base = [&] {
        const TempDir folder;
        return PlayedFrom(IssueTicket(*api_, user), folder, {"run", "--keys", "RRDD"});
    };
    auto with = [&](const std::string& from, const std::string& to) {
        std::string t = base().ToJson();
        t.replace(t.find(from), from.size(), to);
        return t;
    };
    auto edited = [&](void (*edit)(RunRecord&)) {
        RunRecord r = base();
        edit(r);
        return r.ToJson();
    };
    auto withDigests = [&](const std::string& digests) {
        const std::string record = base().ToJson();
        return record.substr(0, record.size() - 1) + ",\"digests\":\"" + digests + "\"}";
    };
    auto endFrame = [&](const std::string& frame) {
        RunRecord r = base();
        std::string t = r.ToJson();
        const std::string from = "\"frame\":" + std::to_string(r.endFrame) + ",\"score\"";
        t.replace(t.find(from), from.size(), "\"frame\":" + frame + ",\"score\"");
        return t;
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
        {"an end frame past 64 bits", endFrame("18446744073709551615"), 413, 151},
        {"digests claiming 250 million frames", withDigests("250000000c0ffee00"), 400, 150},
        {"a digest run of 2^64 - 1", withDigests("18446744073709551615c0ffee00"), 400, 150},
        {"an event 2^63 - 1 frames on",
         with("\"events\":\"", "\"events\":\"9223372036854775807+L "), 400, 150},
        {"a map stream that stands still, on which the layout would loop", edited([](RunRecord& r) {
             r.floors[0].streams.map = {0, 0};
         }),
         400, 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto answer = Send(user, 0, c.record);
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
    // The bot plays from the tickets the game's client asks for.
    const TempDir played;
    const RunRecord scoring = BotRanked(
        [&] {
            std::optional<platform::RunTicket> ticket;
            client.RequestTicket(*user, [&](std::optional<platform::BackendError> e,
                                            std::optional<platform::RunTicket> t) {
                error = e;
                ticket = t;
                ++answers;
            });
            EXPECT_TRUE(wait(answers + 1));
            EXPECT_TRUE(ticket) << error->message;
            return ticket.value_or(platform::RunTicket{});
        },
        played.Path());
    bool verified = false;
    client.SubmitRun(*user, scoring.score, scoring.ToJson(),
                     [&](std::optional<platform::BackendError> e, bool v) {
                         error = e;
                         verified = v;
                         ++answers;
                     });
    ASSERT_TRUE(wait(answers + 1));
    EXPECT_FALSE(error) << error->message;
    EXPECT_TRUE(verified);
}

// The tool plays as the game does: its run starts from the server's ticket, and its record
// reaches the server, and is verified, before the tool leaves.
TEST_F(RunVerification, TheToolsRunIsRankedAndItsRecordVerifiedBeforeItLeaves) {
    const TempDir folder;
    std::ostringstream out, err;
    ASSERT_EQ(cli::RunCli({"run", "--keys", "RRDDLLUU", "--format", "json", "--backend-server",
                           "http://127.0.0.1:" + std::to_string(server_->Port()), "--backend-id",
                           backendtest::kAppId, "--backend-key", backendtest::kAppKey, "--sign-up",
                           "tool run", "--data-dir", folder.Path()},
                          out, err),
              0)
        << err.str();
    const json state = json::parse(out.str());
    std::vector<std::string> log = state["log"];
    EXPECT_NE(std::find(log.begin(), log.end(), "the run's score was verified"), log.end())
        << out.str();
    const std::optional<RunRecord> record =
        RunRecord::Load(RunRecord::FilePath(folder.Path()), nullptr);
    ASSERT_TRUE(record);
    EXPECT_TRUE(record->ticket);
    EXPECT_FALSE(std::filesystem::exists(folder.Path() + "/outbox.json"));
}

// A continued run is verified as the next link of a chain: it must go on from the save an
// earlier verified run of the player's left, and from that save only once.
TEST_F(RunVerification, AContinuedRunVerifiesOnlyFromASaveItsChainLeft) {
    const auto user = backendtest::SignUp(*api_, "continued");
    const TempDir folder;
    const auto issue = [&] { return IssueTicket(*api_, user); };
    // A saved run whose floor the bot can also play to its end once continued, as it cannot
    // on every floor.
    RunRecord saved;
    for (int attempt = 0; attempt < 4; ++attempt) {
        saved = BotRanked(issue, folder.Path(), true);
        const TempDir probe;
        std::filesystem::copy(folder.Path(), probe.Path(),
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
        if (clitest::BotRankedOnce({std::string(32, '0'), 1}, probe.Path(), true, false)) break;
    }
    const std::string save = ReadFile(folder.Path() + "/savedata.json");
    auto continueFrom = [&](const std::string& text) {
        const TempDir start, out;
        std::filesystem::copy(folder.Path(), start.Path(),
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
        WriteSave(start.Path(), text);
        const RunRecord r = BotRanked(issue, out.Path(), false, start.Path());
        EXPECT_TRUE(r.continuedSave);
        EXPECT_GT(r.score, 0);
        auto answer = Send(user, r.score, r.ToJson());
        answer.body["score"] = r.score;
        return answer;
    };
    // Its save is not known before the run that left it is.
    const auto early = continueFrom(save);
    EXPECT_FALSE(early.body["verified"].get<bool>());
    EXPECT_EQ(early.body["reason"],
              "the run continues a save that no verified run of this player left");

    const auto first = Send(user, saved.score, saved.ToJson());
    ASSERT_EQ(first.status, 200) << first.raw;
    EXPECT_TRUE(first.body["verified"].get<bool>());
    EXPECT_FALSE(first.body.contains("statisticValue")) << "a run that goes on ranks nothing yet";

    // A save the player edited, under the game's own digest, belongs to no chain.
    std::string forged = save;
    const size_t gems = forged.find("\"gemNum\":0");
    ASSERT_NE(gems, std::string::npos);
    forged.replace(gems, 10, "\"gemNum\":9");
    const auto edited = continueFrom(forged);
    EXPECT_FALSE(edited.body["verified"].get<bool>());
    EXPECT_EQ(edited.body["reason"],
              "the run continues a save that no verified run of this player left");

    // Played, saved, left, continued and lost: the whole run's score reaches the board.
    const auto honest = continueFrom(save);
    ASSERT_EQ(honest.status, 200) << honest.raw;
    ASSERT_TRUE(honest.body.value("verified", false)) << honest.raw;
    EXPECT_EQ(honest.body.value("statisticValue", json()), honest.body["score"]);
    EXPECT_EQ(Row(user)["statisticValue"], honest.body["score"]);
    const auto twice = continueFrom(save);
    EXPECT_FALSE(twice.body["verified"].get<bool>());
}

// A server of the build tree plays records with the tree's own dungeon-cli unless told not to,
// and its log says which; without one it issues no tickets, since no run could be ranked.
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
        {{}, 201, "run records are played again by " + tool},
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
        const auto answer = backendtest::Call(*api, "POST", "/v1/tickets", "{}", user.token);
        EXPECT_EQ(answer.status, c.status) << answer.raw;
        if (c.status != 201) continue;
        // Seeds come at a player's pace: four a minute, and the fifth waits.
        std::vector<int> more;
        for (int k = 0; k < 4; ++k)
            more.push_back(backendtest::Call(*api, "POST", "/v1/tickets", "{}", user.token).status);
        EXPECT_EQ(more, (std::vector<int>{201, 201, 201, 429}));
    }
}

// The statistics call of a run's end still happens, but on a server that verifies runs its
// value waits for the run's record: on either backing, only the record that reproduces the
// score puts it on the board.
class PendingStatistics : public ::testing::TestWithParam<backendtest::Backing> {};

TEST_P(PendingStatistics, AScoreReachesTheBoardOnlyWithTheRecordThatReproducesIt) {
    const char* cli = std::getenv("DUNGEON_CLI");
    if (!cli) GTEST_SKIP() << "DUNGEON_CLI does not name the headless tool";
    const backendtest::BackingServices backing(GetParam());
    const TempDir data;
    ServerProcess server(DUNGEON_BACKEND_BINARY, data.Path(), backing.ServerArgs(ServerArgs(60)));
    auto api = server.Client();
    const auto ann = backendtest::SignUp(*api, "ann");
    const auto bob = backendtest::SignUp(*api, "bob");
    auto scoring = [&](const backendtest::TestUser& user) {
        const TempDir played;
        return BotRanked([&] { return IssueTicket(*api, user); }, played.Path());
    };
    const RunRecord annRun = scoring(ann), bobRun = scoring(bob);
    ASSERT_GT(annRun.score, 0);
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
    auto run = [&](const backendtest::TestUser& user, const RunRecord& record, int64_t claim) {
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
    const std::string score = std::to_string(annRun.score);

    const json held = statistic(ann, annRun.score);
    EXPECT_TRUE(held["pending"].get<bool>());
    EXPECT_EQ(held["statisticValue"], annRun.score);
    EXPECT_TRUE(board().empty()) << "the statistic alone reaches no board";
    EXPECT_TRUE(run(ann, annRun, annRun.score));
    EXPECT_EQ(board(), std::vector<std::string>{"ann:" + score + " verified"});
    // A lower value changes nothing and waits for nothing.
    const json lower = statistic(ann, 1);
    EXPECT_FALSE(lower["pending"].get<bool>());
    EXPECT_EQ(lower["statisticValue"], annRun.score);

    // A claim the record does not bear out never reaches the board, nor does its statistic.
    EXPECT_TRUE(statistic(bob, 999)["pending"].get<bool>());
    EXPECT_FALSE(run(bob, bobRun, 999));
    // Nor does another player's run.
    EXPECT_FALSE(run(bob, annRun, annRun.score));
    EXPECT_EQ(board(), std::vector<std::string>{"ann:" + score + " verified"});
}

// Runs the test for each value of kBackings; without this a TEST_P has no values to run with.
INSTANTIATE_TEST_SUITE_P(Backings, PendingStatistics, ::testing::ValuesIn(backendtest::kBackings),
                         backendtest::NameOfBacking());

}  // namespace
