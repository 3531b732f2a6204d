// The headless tool against a real dungeon-backend process on a free loopback port.
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "Api.h"
#include "Cli.h"
#include "ServerProcess.h"

namespace {

using backendtest::Backing;
using backendtest::BackingServices;
using backendtest::ServerProcess;
using backendtest::TempDir;

struct Result {
    int status;
    std::string out, err;
};

// The tool against a server on the embedded records, and against one on PostgreSQL and Redis;
// the board takes the statistics call's scores as they come.
class CliOnline : public ::testing::TestWithParam<Backing> {
protected:
    // The order of these members matters. The server's arguments come from `services`, so that has
    // to be built first; and as members go in reverse order, the server stops before its database
    // is dropped and the folders are removed.
    TempDir serverData, playerData;
    BackingServices services{GetParam()};
    ServerProcess server{DUNGEON_BACKEND_BINARY, serverData.Path(),
                         services.ServerArgs({backendtest::kUnverified})};

    // Adds the server, the application id and key and the player's folder behind the given words,
    // so calls within one test share one player. The items are wrapped in std::string because a
    // braced list in a range-for needs a single type.
    Result Invoke(std::vector<std::string> args) {
        for (const std::string& a :
             {std::string("--backend-server"), "http://127.0.0.1:" + std::to_string(server.Port()),
              std::string("--backend-id"), std::string(backendtest::kAppId),
              std::string("--backend-key"), std::string(backendtest::kAppKey),
              std::string("--data-dir"), playerData.Path()})
            args.push_back(a);
        std::ostringstream out, err;
        const int status = cli::RunCli(args, out, err);
        return {status, out.str(), err.str()};
    }
    // The player the tool signed up, as the server knows them.
    backendtest::TestUser Player() {
        // Works only after a sign-up has succeeded: without the file the text is empty, and
        // parsing that throws.
        std::ifstream file(playerData.Path() + "/backend-user.json");
        const nlohmann::json kept = nlohmann::json::parse(
            std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()));
        return {kept["username"], kept["password"], kept["objectId"], kept["sessionToken"]};
    }
};

TEST_P(CliOnline, AScriptSignsUpAndTheBoardShowsThePlayersOwnEntry) {
    auto api = server.Client();
    // Puts another player on the board first, to have a name that is taken and a score to rank
    // below.
    backendtest::Submit(*api, backendtest::SignUp(*api, "taken"), 70);

    Result r = Invoke({"run", "--seed", "3", "--keys", "D"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("--sign-up NAME"), std::string::npos) << r.err;
    // Differs from the existing name only in case, yet counts as the same one.
    r = Invoke({"run", "--seed", "3", "--keys", "D", "--sign-up", "TAKEN"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "dungeon-cli: back-end: sign-up refused: That name is taken\n");
    r = Invoke({"run", "--seed", "3", "--keys", "D", "--sign-up", "cli 玩家"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // The data folder has its player now: another name is a mistake, and nothing is played.
    r = Invoke({"run", "--seed", "3", "--keys", "D", "--sign-up", "another"});
    // 2 stands for a mistake in the arguments, unlike the 1 of the refusals by the back-end above.
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err,
              "dungeon-cli: --sign-up another: this data folder already has a player, cli 玩家\n");
    EXPECT_EQ(r.out, "");

    r = Invoke({"board"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              " rank       score  name\n"
              "    1          70  taken\n"
              "you (cli 玩家): no score yet\n");

    // The score goes straight to the server under the tool's own account, so the result is known:
    // 40 ranks second behind 70.
    backendtest::Submit(*api, Player(), 40);
    r = Invoke({"board", "--format", "json"});
    ASSERT_EQ(r.status, 0) << r.err;
    const nlohmann::json board = nlohmann::json::parse(r.out);
    // Has to stop the test when it fails: `board` is const, and indexing a const array past its
    // end is undefined.
    ASSERT_EQ(board["top"].size(), 2u);
    EXPECT_EQ(board["top"][0]["name"], "taken");
    EXPECT_EQ(board["top"][1], board["own"]);
    EXPECT_EQ(board["own"]["rank"], 2);
    EXPECT_EQ(board["own"]["score"], 40);
    EXPECT_EQ(board["player"], "cli 玩家");
}

TEST_P(CliOnline, AccountDeleteTakesThePlayerOffTheBoardAndTheFolderForgetsThem) {
    Result r = Invoke({"account", "delete"});
    EXPECT_EQ(r.status, 1) << "nobody signed up in the folder yet";
    ASSERT_EQ(Invoke({"run", "--seed", "3", "--keys", "D", "--sign-up", "short-lived"}).status, 0);
    // Read before the deletion, which removes the file these details come from; the token is
    // needed afterwards to show that the server refuses it.
    const backendtest::TestUser player = Player();
    auto api = server.Client();
    backendtest::Submit(*api, player, 25);

    r = Invoke({"account", "delete"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "deleted the account short-lived\n");
    EXPECT_FALSE(std::ifstream(playerData.Path() + "/backend-user.json").good());
    const backendtest::ApiAnswer board =
        backendtest::Call(*api, "GET", "/v1/leaderboards/world_allTime/results");
    EXPECT_EQ(board.body["count"], 0);
    EXPECT_EQ(backendtest::Call(*api, "GET", "/v1/users/me", std::nullopt, player.token).status,
              401);
    // The board can still be read without a player; only the line about the player's own entry
    // changes.
    r = Invoke({"board"});
    EXPECT_NE(r.out.find("you: not signed up in this data folder"), std::string::npos) << r.out;
}

TEST_P(CliOnline, NoServerIsAnErrorOfTheBoardAndMissingFlagsAreBadArguments) {
    // Port() keeps its number after the stop, so Invoke still aims at the address where nothing
    // listens any more.
    ASSERT_EQ(server.Stop(SIGTERM), 0);
    Result r = Invoke({"board"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "dungeon-cli: back-end: leaderboard query: nothing listens at "
              "http://127.0.0.1:" +
                  std::to_string(server.Port()) + " (connection refused)\n");

    // These calls go round Invoke, which would add the very flags whose absence is tested. The
    // last one names a server but not what to do with the account.
    std::ostringstream out, err;
    EXPECT_EQ(cli::RunCli({"board"}, out, err), 2);
    EXPECT_EQ(cli::RunCli({"run", "--keys", "D", "--sign-up", "x"}, out, err), 2);
    EXPECT_EQ(cli::RunCli({"account", "delete"}, out, err), 2);
    EXPECT_EQ(cli::RunCli({"account", "--backend-server", "http://127.0.0.1:1"}, out, err), 2);
}

INSTANTIATE_TEST_SUITE_P(Backings, CliOnline, ::testing::ValuesIn(backendtest::kBackings),
                         backendtest::NameOfBacking());

}  // namespace
