/*
 * Runs the server binary's admin command as a separate process against the records of a live
 * server, then checks its exit status, its output and what the HTTP API answers afterwards. The
 * constructor signs up ann and bob and submits 300 and 200 for them, so every test starts from the
 * same two-row board. Tests that alter the board go through RunChange, which stops and restarts an
 * embedded server around the command. Tests that only read or expect a refusal call Run with the
 * server still up. The suite is repeated for each value in kBackings.
 */
#include <regex>

#include "ServerFixture.h"

namespace backendtest {
namespace {

using nlohmann::json;

// `dungeon-backend admin` on the records of a running server, embedded or on PostgreSQL and
// Redis; ann and bob are on the board, ann has reports.
class Admin : public ::testing::TestWithParam<Backing> {
protected:
    // The server must be up before the sign-ups, as they go through its client. The checks are
    // EXPECT because ASSERT returns from the function, which a constructor does not allow.
    Admin() : backing_(GetParam()) {
        StartServer();
        ann_ = SignUp(*client_, "ann");
        bob_ = SignUp(*client_, "bob");
        EXPECT_EQ(Submit(*client_, ann_, 300).status, 200);
        EXPECT_EQ(Submit(*client_, bob_, 200).status, 200);
    }

    // Called again after a stop: the folder and backing are the same, so the records carry over,
    // and client_ is replaced along with the process it talks to.
    void StartServer() {
        server_ = std::make_unique<ServerProcess>(DUNGEON_BACKEND_BINARY, dir_.Path(),
                                                  backing_.ServerArgs({kUnverified}));
        client_ = server_->Client();
    }

    // Builds the command line around the caller's words: {"reports", "--limit", "2"} becomes the
    // binary, admin, reports --limit 2, then --data-dir and the backing's options. The command
    // name thus stays right behind admin.
    ProgramResult Run(std::vector<std::string> words) const {
        words.insert(words.begin(), {DUNGEON_BACKEND_BINARY, "admin"});
        words.push_back("--data-dir");
        words.push_back(dir_.Path());
        for (const std::string& a : backing_.ServerArgs()) words.push_back(a);
        return RunProgram(words);
    }

    // Runs a command that changes the board. A server that keeps the board in memory is in
    // the way: the command refuses while it runs, and works once it is stopped.
    ProgramResult RunChange(const std::vector<std::string>& words) {
        if (GetParam() == Backing::kEmbedded) {
            const ProgramResult refused = Run(words);
            EXPECT_EQ(refused.status, 1) << refused.output;
            EXPECT_NE(refused.output.find("stop it first"), std::string::npos) << refused.output;
            // From here until StartServer runs, client_ belongs to a process that has ended, so
            // nothing may call through it.
            server_.reset();
        }
        const ProgramResult done = Run(words);
        // server_ is null only if the embedded branch stopped it. With PostgreSQL and Redis the
        // same server stays up and must show the change without a restart.
        if (!server_) StartServer();
        return done;
    }

    std::vector<std::string> Board() {
        const ApiAnswer a =
            Call(*client_, "GET", "/v1/leaderboards/world_allTime/results?selectUserKeys=username");
        EXPECT_EQ(a.status, 200) << a.raw;
        std::vector<std::string> rows;
        for (const json& e : a.body["results"])
            rows.push_back(e["user"]["username"].get<std::string>() + ":" +
                           e["statisticValue"].dump());
        // The count must equal the rows listed. The rows keep the JSON spelling of the score, so
        // 300.0 in the answer would give ann:300.0 and not match ann:300.
        EXPECT_EQ(a.body["count"], rows.size());
        return rows;
    }

    // Members are destroyed in reverse order, so the server ends before the backing services and
    // the folder it uses.
    TempDir dir_;
    BackingServices backing_;
    std::unique_ptr<ServerProcess> server_;
    std::unique_ptr<httplib::Client> client_;
    TestUser ann_, bob_;
};

TEST_P(Admin, RemoveEntriesTakesAPlayerOffTheBoardAndLeavesTheAccount) {
    // The name is typed in capitals and reported as ann: lookup ignores case and the output shows
    // the registered spelling.
    const ProgramResult r = RunChange({"remove-entries", "ANN"});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output, "removed 1 board entry of ann, with the player's verified runs\n");
    EXPECT_EQ(Board(), (std::vector<std::string>{"bob:200"}));
    EXPECT_EQ(Call(*client_, "GET", "/v1/users/me", std::nullopt, ann_.token).status, 200);
    // A lower score than before is an entry again.
    EXPECT_EQ(Submit(*client_, ann_, 5).body["statistics"][0]["statisticValue"], 5);
    EXPECT_EQ(Board(), (std::vector<std::string>{"bob:200", "ann:5"}));
}

TEST_P(Admin, DeleteAccountTakesTheSessionsEntriesAndObjects) {
    // Gives ann an object, so that the zero objects counted at the end prove a deletion.
    ASSERT_EQ(
        Call(*client_, "POST", "/v1/classes/ServerReport", R"({"words":"x"})", ann_.token).status,
        201);
    const ProgramResult r = RunChange({"delete-account", "ann"});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output,
              "deleted the account ann with its sessions, board entries, verified runs and "
              "objects\n");
    EXPECT_EQ(Board(), (std::vector<std::string>{"bob:200"}));
    // The account's old token and its correct password must both fail, so neither the session nor
    // the login outlives the account.
    EXPECT_EQ(Call(*client_, "GET", "/v1/users/me", std::nullopt, ann_.token).status, 401);
    EXPECT_EQ(Call(*client_, "POST", "/v1/login",
                   json({{"username", "ann"}, {"password", ann_.password}}).dump())
                  .status,
              401);
    // users, sessions, objects, statistics: bob's alone.
    const std::array<int64_t, 4> rows = backing_.Rows(dir_.Path());
    EXPECT_EQ(rows, (std::array<int64_t, 4>{1, 1, 0, 1}));
    EXPECT_EQ(Run({"delete-account", "ann"}).status, 1);
}

TEST_P(Admin, ReportsNewestFirstWithPlayerAndTimeOnOneLineEach) {
    // Posted oldest first. With a limit of 2 the output is bob's report, then the anonymous one,
    // and ann's shows only in the unlimited run. A null user sends the report without a session.
    for (const auto& [words, who] : std::vector<std::pair<std::string, const TestUser*>>{
             {"claimed 500, replayed 300", &ann_},
             {"anonymous", nullptr},
             {"line\nbreak \x1b[31mred\\ \xc2\x9b", &bob_}}) {
        ASSERT_EQ(
            Call(*client_, "POST", "/v1/classes/ServerReport", json({{"words", words}}).dump(),
                 who ? std::optional<std::string>(who->token) : std::nullopt)
                .status,
            201);
    }
    ASSERT_EQ(
        Call(*client_, "POST", "/v1/classes/TestObject", R"({"words":"not a report"})").status,
        201);
    const ProgramResult r = Run({"reports", "--limit", "2"});
    EXPECT_EQ(r.status, 0) << r.output;
    const std::string time = R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ)";
    EXPECT_TRUE(std::regex_match(
        r.output, std::regex(time + R"(  bob  line\\x0abreak \\x1b\[31mred\\\\ \\u009b
)" + time + R"(  \(no player\)  anonymous
)"))) << r.output;
    EXPECT_NE(Run({"reports"}).output.find("ann  claimed 500, replayed 300\n"), std::string::npos);
}

TEST_P(Admin, RefusesUnknownNamesAndBadArguments) {
    // Status 1 means a well-formed command that found no such player, 2 means wrong usage, and 0
    // is for help.
    struct Case {
        std::vector<std::string> words;
        int status;
        const char* says;
    };
    const Case cases[] = {
        {{"remove-entries", "nobody"}, 1, "no player is named nobody"},
        {{"delete-account", "nobody"}, 1, "no player is named nobody"},
        {{"remove-entries"}, 2, "remove-entries takes the player's name"},
        {{"reports", "--limit", "0"}, 2, "--limit takes a number from 1 to 10000"},
        {{"reports", "--limit", "many"}, 2, "--limit takes a number"},
        {{"reports", "--colour"}, 2, "unknown"},
        {{"frobnicate"}, 2, "no command frobnicate"},
        {{"--help"}, 0, "remove-entries NAME"},
    };
    // The embedded server is still running here, so an unknown name has to be reported ahead of
    // the demand to stop the server.
    for (const Case& c : cases) {
        const ProgramResult r = Run(c.words);
        EXPECT_EQ(r.status, c.status) << c.words[0] << ": " << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
    }
    EXPECT_EQ(Board(), (std::vector<std::string>{"ann:300", "bob:200"}));
}

INSTANTIATE_TEST_SUITE_P(Backings, Admin, ::testing::ValuesIn(kBackings), NameOfBacking());

}  // namespace
}  // namespace backendtest
