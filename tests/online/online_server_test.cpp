// The game against a real dungeon-backend process on a free loopback port.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "Api.h"
#include "OnlineLaunch.h"
#include "ServerProcess.h"
#include "actors/Player.h"
#include "core/GameMain.h"
#include "core/Texts.h"
#include "online/ListItem.h"
#include "online/Login.h"
#include "online/ScrollList.h"
#include "platform/backend/BackendUserFile.h"
#include "platform/backend/HttpBackend.h"
#include "platform/engine/Text.h"
#include "support/TestWorld.h"

using namespace onlinetest;

namespace {

// Follows one install through two launches on the same folder, with two refused names before the
// accepted one.
TEST_P(OnlineGame, ANewPlayerSignsUpAndTheNextLaunchKnowsThem) {
    TempDir gameData;
    ServerProcess server(DUNGEON_BACKEND_BINARY, serverData.Path(), services.ServerArgs());
    auto api = server.Client();
    // Signed up past the game, straight through the API, so that "ann" below differs from a taken
    // name only in letter case.
    backendtest::SignUp(*api, "Ann");
    {
        Launch first(gameData.Path(), server.Port());
        ASSERT_TRUE(first.Launched());
        EXPECT_TRUE(first.Shown("loginPanel"));
        EXPECT_FALSE(first.Shown("gameStartPanel"));
        // One TestObject is posted per launch, which is why the same count is 2 after the second
        // launch.
        EXPECT_EQ(Count(server, "POST /v1/classes/TestObject 201"), 1);

        // Names are unique whatever their letter case; the server's reason is shown as it is.
        ASSERT_TRUE(first.SignUp("ann"));
        EXPECT_EQ(first.ErrorText(), "用户名已被占用");
        EXPECT_TRUE(first.Shown("loginPanel"));
        // The tab is what breaks the rule on visible characters; the length is well within 20.
        // SignUp returns true for a refusal too, so the message has to be checked.
        ASSERT_TRUE(first.SignUp("bad\tname"));
        EXPECT_EQ(first.ErrorText(), "用户名只能包含可见字符，最多20个字");

        ASSERT_TRUE(first.SignUp("露西亚"));
        EXPECT_FALSE(first.Shown("loginPanel"));
        EXPECT_TRUE(first.Shown("gameStartPanel"));
        ASSERT_TRUE(first.Game().user.has_value());
        EXPECT_EQ(first.Game().user->username, "露西亚");
    }
    // The first launch has ended with its block; only the data folder carries the player over to
    // this one.
    Launch next(gameData.Path(), server.Port());
    ASSERT_TRUE(next.Launched());
    EXPECT_TRUE(next.Shown("gameStartPanel"));
    EXPECT_FALSE(next.Shown("loginPanel"));
    ASSERT_TRUE(next.Game().user.has_value());
    EXPECT_EQ(next.Game().user->username, "露西亚");
    EXPECT_TRUE(next.Game().serverFine);
    EXPECT_EQ(Count(server, "POST /v1/classes/TestObject 201"), 2);
    // The pattern includes the status 201, so the two refused names are not counted.
    EXPECT_EQ(Count(server, "POST /v1/users 201"), 2);  // Ann and the game's one sign-up
}

TEST_P(OnlineGame, AScoreReachesTheBoardWithItsRankAndOnlyABetterOneChangesIt) {
    TempDir gameData;
    ServerProcess server(DUNGEON_BACKEND_BINARY, serverData.Path(),
                         services.ServerArgs({backendtest::kUnverified}));
    auto api = server.Client();
    // 50 and 10 leave room for the game's 30 between them, so the rank of 2 depends on the order
    // of the scores and not on who came first or last.
    backendtest::Submit(*api, backendtest::SignUp(*api, "first"), 50);
    backendtest::Submit(*api, backendtest::SignUp(*api, "third"), 10);

    Launch game(gameData.Path(), server.Port());
    ASSERT_TRUE(game.Launched());
    ASSERT_TRUE(game.SignUp("ann"));
    game.EndRunWith(30);
    ASSERT_TRUE(game.Settled());
    // Three board rows, then the player's own row, which OpenList puts last. The verified mark is
    // left out and so is false, as this server plays no records.
    const std::vector<ScrollList::Row> expected = {
        {"1", "first", "50"}, {"2", "ann", "30"}, {"3", "third", "10"}, {"2", "ann", "30"}};
    EXPECT_EQ(game.OpenList(), expected);
    game.CloseList();

    // A lower score succeeds and leaves the entry; a tampered one is reported, not entered.
    game.EndRunWith(20);
    // 999 does not match the run just ended, which had 20 kills. It goes to ReportScore directly,
    // past the settlement, and ends up as the one ServerReport counted below.
    game.Game().ReportScore(999);
    ASSERT_TRUE(game.Settled());
    EXPECT_FALSE(game.World().Log().Contains("[ERROR]排行榜成绩上报出错"));
    EXPECT_EQ(Count(server, "POST /v1/classes/ServerReport 201"), 1);

    // Neither was a new high score, so the list stays as it was for 20 minutes.
    EXPECT_EQ(game.OpenList(), expected);
    // Has to be counted before Top is called, because Top asks for the same path and would raise
    // the number.
    EXPECT_EQ(Count(server, "GET /v1/leaderboards/world_allTime/results "), 1);

    // The list on screen was not asked for again, so only the server itself can show that the
    // entry is still 30.
    const nlohmann::json top = Top(server);
    ASSERT_EQ(top.size(), 3u);
    EXPECT_EQ(top[1]["user"]["username"], "ann");
    EXPECT_EQ(top[1]["statisticValue"], 30);
}

TEST_P(OnlineGame, WithTheServerGoneTheGamePlaysOfflineAndSendsNothing) {
    TempDir gameData;
    // Kept outside the block, so that the next launch can be pointed at a port where the server no
    // longer listens.
    int port = 0;
    {
        ServerProcess server(DUNGEON_BACKEND_BINARY, serverData.Path(), services.ServerArgs());
        port = server.Port();
        Launch game(gameData.Path(), port);
        ASSERT_TRUE(game.Launched());
        ASSERT_TRUE(game.SignUp("ann"));
        // The server goes away during play: the score is lost with a log line.
        ASSERT_EQ(server.Stop(SIGTERM), 0);
        // The game signed in while the server was up, so it still tries to send this score and
        // fails; the launch below knows it is offline and does not try.
        game.EndRunWith(30);
        ASSERT_TRUE(game.Settled());
        EXPECT_TRUE(game.World().Log().Contains("[ERROR]排行榜成绩上报出错"));
    }
    {
        // Uses the same folder, so the install has an account, and the start screen opens without
        // a sign-up although the server cannot be reached.
        Launch offline(gameData.Path(), port);
        ASSERT_TRUE(offline.Launched());
        EXPECT_TRUE(offline.Shown("gameStartPanel"));
        EXPECT_FALSE(offline.Game().serverFine);
        EXPECT_FALSE(offline.Game().buttonRankList->interactable);
        EXPECT_TRUE(offline.World().Log().Contains("[ERROR]链接服务器异常直接进入游戏"));
        // The player is told why under the title, in the language they read.
        EXPECT_EQ(offline.World().Log().Count("playing offline: nothing listens at "
                                              "http://127.0.0.1:" +
                                              std::to_string(port) + " (connection refused)"),
                  1);
        ASSERT_TRUE(offline.Shown("offlineReason"));
        // Held by reference across the language switch below, so both checks read the same text
        // component and show that it is rewritten in place.
        const engine::Text& line =
            *offline.World().Find("offlineReason")->GetComponent<engine::Text>();
        EXPECT_EQ(line.text,
                  Texts::Of(Language::Chinese).ui[static_cast<size_t>(Txt::OfflineRefused)]);
        offline.World().Click("LanguageToggle");
        offline.World().Frame();
        EXPECT_EQ(line.text,
                  Texts::Of(Language::English).ui[static_cast<size_t>(Txt::OfflineRefused)]);
        // The toggle changed the language beyond this world, so it is set back to Chinese, which
        // other tests expect.
        Texts::Use(Language::Chinese);
        offline.EndRunWith(40);
        EXPECT_EQ(offline.Pending(), 0u);  // not even an attempt
    }
    // A new process on the old data: its empty board shows that neither the 30 lost in play nor
    // the 40 scored offline was stored.
    ServerProcess again(DUNGEON_BACKEND_BINARY, serverData.Path(), services.ServerArgs());
    EXPECT_TRUE(Top(again).empty());
    EXPECT_EQ(Count(again, "PUT "), 0);
}

TEST_P(OnlineGame, AForgottenSessionIsRenewedAndAForgottenAccountMeansANewSignUp) {
    TempDir gameData, otherGame;
    ServerProcess server(DUNGEON_BACKEND_BINARY, serverData.Path(), services.ServerArgs());
    // Bound to the folder, not to a launch: each Load below reads the file as it stands then.
    const platform::BackendUserFile file(gameData.Path());
    std::string password;
    {
        Launch first(gameData.Path(), server.Port());
        ASSERT_TRUE(first.Launched());
        ASSERT_TRUE(first.SignUp("ann"));
        // Runs beside the first launch but on its own folder, so the two act as separate installs
        // with separate accounts.
        Launch other(otherGame.Path(), server.Port());
        ASSERT_TRUE(other.Launched());
        ASSERT_TRUE(other.SignUp("bob"));
        // Each install signs up with a random password of its own.
        const auto ann = file.Load(), bob = platform::BackendUserFile(otherGame.Path()).Load();
        ASSERT_TRUE(ann && bob);
        // At least 32 lower-case hexadecimal digits and nothing else, since regex_match has to
        // cover the whole password.
        EXPECT_TRUE(std::regex_match(ann->password, std::regex("[0-9a-f]{32,}")));
        EXPECT_NE(ann->password, bob->password);
        password = ann->password;
    }
    // Only the session token is replaced. The stored password stays right, which is what lets the
    // next launch get a new session without asking the player.
    platform::StoredAccount forged = *file.Load();
    forged.sessionToken = std::string(64, 'f');
    ASSERT_TRUE(file.Save(forged));
    {
        Launch next(gameData.Path(), server.Port());
        ASSERT_TRUE(next.Launched());
        EXPECT_TRUE(next.Shown("gameStartPanel"));
        ASSERT_TRUE(next.Game().user.has_value());
        EXPECT_EQ(next.Game().user->username, "ann");
        // A changed token shows that a new session was both obtained and saved; the unchanged
        // password below shows it is still the same account.
        EXPECT_NE(file.Load()->sessionToken, forged.sessionToken);
        EXPECT_EQ(file.Load()->password, password);
    }
    // A server that has never heard of the player: the game asks for a name again.
    TempDir freshData;
    // New services as well as a new folder, so that this server shares no records with the first,
    // whichever backing is in use.
    const BackingServices freshServices(GetParam());
    ServerProcess fresh(DUNGEON_BACKEND_BINARY, freshData.Path(), freshServices.ServerArgs());
    // Still the first game's folder, with ann's account in it, now shown to a server where she
    // never signed up.
    Launch after(gameData.Path(), fresh.Port());
    ASSERT_TRUE(after.Launched());
    EXPECT_TRUE(after.Shown("loginPanel"));
    EXPECT_FALSE(after.Game().user.has_value());
    // The account that the server does not know is dropped from the disk as well as from the
    // running game.
    EXPECT_FALSE(file.Load().has_value());
    EXPECT_TRUE(after.World().Log().Contains("the back-end no longer knows this install's user"));
}

// Runs each test above once for every value in kBackings; the fixture passes that value to its
// BackingServices.
INSTANTIATE_TEST_SUITE_P(Backings, OnlineGame, ::testing::ValuesIn(backendtest::kBackings),
                         backendtest::NameOfBacking());

}  // namespace
