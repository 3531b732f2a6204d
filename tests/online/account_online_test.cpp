// The account on the leaderboard screen against a real dungeon-backend process: the marks of
// verified scores and deleting the account.
#include <cstdlib>
#include <sstream>

#include "Cli.h"
#include "OnlineLaunch.h"
#include "persist/RunRecord.h"
#include "platform/backend/BackendUserFile.h"
#include "scene/KeyFocus.h"
#include "support/RunBot.h"

using namespace onlinetest;

namespace {

// Adds nothing to OnlineGame; the type only gives these tests a suite name of their own, so they
// are instantiated apart from the tests that use OnlineGame directly.
class OnlineAccount : public OnlineGame {};

// Buys two shops, kills an enemy and goes down to the second floor: a run that scores.
constexpr const char* kScoringKeys =
    "UURUUUUUUURRRRrrRDDDDDRDDDDDDddUURRRRUURRRRRUURRuRRRUURUU....LLDDRR";

TEST_P(OnlineAccount, TheBoardMarksTheScoresTheServerPlayedAgain) {
    const char* cli = std::getenv("DUNGEON_CLI");
    if (!cli) GTEST_SKIP() << "DUNGEON_CLI does not name the headless tool";
    // The bot's run and the launched game get separate folders, so nothing the bot leaves in its
    // folder is found by the game.
    TempDir played, gameData;
    {
        // A server that plays no records takes scores as they come, unverified.
        ServerProcess plain(DUNGEON_BACKEND_BINARY, serverData.Path(),
                            services.ServerArgs({backendtest::kUnverified}));
        auto api = plain.Client();
        backendtest::Submit(*api, backendtest::SignUp(*api, "unchecked"), 1);
    }
    // Started on the same serverData after the block above has ended, so the score of 1 entered
    // there is still on the board beside the one this server verifies.
    ServerProcess server(
        DUNGEON_BACKEND_BINARY, serverData.Path(),
        services.ServerArgs({"--replayer", cli, "--tickets-per-minute-user", "0"}));
    auto api = server.Client();
    const backendtest::TestUser checked = backendtest::SignUp(*api, "checked");
    // A ranked run of the player's, played to its end from a ticket of theirs.
    const RunRecord record = clitest::BotRanked(
        [&] {
            // The seed comes as hexadecimal text, so "ff" becomes 255. Missing fields give an
            // empty ticket and seed 0 instead of throwing here.
            const auto t = backendtest::Call(*api, "POST", "/v1/tickets", "{}", checked.token);
            return platform::RunTicket{
                t.body.value("ticket", std::string()),
                std::stoull(t.body.value("seed", std::string("0")), nullptr, 16)};
        },
        played.Path());
    // ToJson gives text, so the record travels as a string inside the JSON body, and the score is
    // sent beside it. The token belongs to the user who drew the ticket.
    const backendtest::ApiAnswer run = backendtest::Call(
        *api, "POST", "/v1/runs",
        nlohmann::json{{"score", record.score}, {"record", record.ToJson()}}.dump(), checked.token);
    ASSERT_EQ(run.body.value("verified", false), true) << run.raw;

    Launch game(gameData.Path(), server.Port());
    ASSERT_TRUE(game.Launched());
    ASSERT_TRUE(game.SignUp("ann"));
    const std::vector<ScrollList::Row> rows = game.OpenList();
    // Two board entries plus the own row that OpenList appends last; "ann" has submitted nothing
    // and so has no entry.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], (ScrollList::Row{"1", "checked", std::to_string(record.score), true}));
    EXPECT_EQ(rows[1], (ScrollList::Row{"2", "unchecked", "1", false}));
    EXPECT_NE(game.World().Find("verifiedLegend"), nullptr);
}

TEST_P(OnlineAccount, TheBoardDeletesTheAccountAfterAQuestionThatOpensOnCancel) {
    TempDir gameData;
    // EndRunWith sets a score without playing it, so this server has to take scores without a
    // verified record.
    ServerProcess server(DUNGEON_BACKEND_BINARY, serverData.Path(),
                         services.ServerArgs({backendtest::kUnverified}));
    // Reads the account from the game's own data folder, so the test sees what is stored, not what
    // the game holds in memory.
    const platform::BackendUserFile file(gameData.Path());
    {
        Launch game(gameData.Path(), server.Port());
        ASSERT_TRUE(game.Launched());
        ASSERT_TRUE(game.SignUp("ann"));
        // Gives the account a board entry, so that the empty board at the end shows the deletion
        // took the score too.
        game.EndRunWith(30);
        ASSERT_TRUE(game.Settled());
        ASSERT_EQ(Top(server).size(), 1u);
        game.OpenList();
        const auto ask = [&] {
            game.World().Click("DeleteAccountButton");
            game.World().Frames(2);
            EXPECT_TRUE(game.Shown("deleteAccountCanvas"));
        };
        ask();
        const engine::Node* focused =
            game.World().Find("KeyFocus")->GetComponent<KeyFocus>()->Focused();
        // Checked before the pointer is used: with no focus the next line would crash instead of
        // failing.
        ASSERT_NE(focused, nullptr);
        EXPECT_EQ(focused->Name(), "KeepAccountButton");
        game.World().Click("KeepAccountButton");
        game.World().Frame();
        EXPECT_FALSE(game.Shown("deleteAccountCanvas"));
        EXPECT_TRUE(file.Load().has_value()) << "cancel keeps the account";

        ask();
        game.World().Click("ConfirmDeleteButton");
        // The login panel only comes after the server has answered, so this waits over as many
        // frames as needed, up to ten seconds.
        ASSERT_TRUE(game.Until([&] { return game.Shown("loginPanel"); }));
        EXPECT_FALSE(game.Shown("deleteAccountCanvas"));
        EXPECT_FALSE(game.Shown("rankListPanel"));
        EXPECT_FALSE(game.Game().user.has_value());
    }
    EXPECT_FALSE(file.Load().has_value());
    EXPECT_TRUE(Top(server).empty());
    // A launch on the same folder finds no account, so it asks for a name as a first launch does.
    Launch next(gameData.Path(), server.Port());
    ASSERT_TRUE(next.Launched());
    EXPECT_TRUE(next.Shown("loginPanel"));
    EXPECT_TRUE(next.SignUp("ann")) << "the name is free again";
    EXPECT_TRUE(next.Game().user.has_value());
}

INSTANTIATE_TEST_SUITE_P(Backings, OnlineAccount, ::testing::ValuesIn(backendtest::kBackings),
                         backendtest::NameOfBacking());

}  // namespace
