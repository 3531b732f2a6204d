/*
 * Checks the wrapper around the platform's game service: sign-in at launch, score reports and the
 * leaderboard screen. Each test builds a Launched, whose world starts the game against a scripted
 * service. The test then calls the wrapper and reads back what the service recorded and what the
 * log says. The outcome of sign-in is fixed before the world exists, because building the world
 * already signs in once.
 */
#include "online/GameCenter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "actors/Player.h"
#include "core/GameMain.h"
#include "support/ScriptedGameService.h"
#include "support/TestWorld.h"

using namespace Game;
using testing_support::ScriptedGameService;
using testing_support::TestWorld;

namespace {

using Report = std::pair<int64_t, std::string>;

// Order matters twice here. The script is filled in before the world is built, since launch reads
// it. The service is declared before the world, so it is destroyed after the world that holds its
// address.
struct Launched {
    explicit Launched(bool signsIn) {
        service.authenticateSucceeds = signsIn;
        service.player = {"Ann", "G:1024", false, false};
        TestWorld::Options options;
        options.gameService = &service;
        world = std::make_unique<TestWorld>(options);
    }
    GameCenter& Center() const { return *GameCenter::GetGameCenter(); }

    ScriptedGameService service;
    std::unique_ptr<TestWorld> world;
};

TEST(GameCenter, SignsInOnceAtStartAndDescribesThePlayer) {
    Launched l(true);
    EXPECT_EQ(l.service.authenticateCalls, 1);
    EXPECT_TRUE(l.Center().GameCenterState);
    EXPECT_EQ(l.Center().userInfo, "Username: Ann\nUser ID: G:1024\nIsUnderage: False");
    EXPECT_TRUE(l.world->Log().Contains("*** HandleAuthenticated: success = True"));
    EXPECT_TRUE(l.world->Log().Contains(l.Center().userInfo));
}

TEST(GameCenter, FailedSignInIsOnlyLogged) {
    Launched l(false);
    EXPECT_FALSE(l.Center().GameCenterState);
    EXPECT_EQ(l.Center().userInfo, "");
    EXPECT_TRUE(l.world->Log().Contains("*** HandleAuthenticated: success = False"));
}

TEST(GameCenter, ReportsOnlyTheCurrentScoreOnIOSWhenSignedIn) {
    struct Case {
        const char* name;
        bool signedIn;
        bool iOS;
        bool current;
        bool reported;
    };
    // The first row meets all three conditions and each later row breaks exactly one, so a missing
    // check shows up under its own name.
    const Case cases[] = {{"all met", true, true, true, true},
                          {"not signed in", false, true, true, false},
                          {"not iOS", true, false, true, false},
                          {"stale score", true, true, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Launched l(c.signedIn);
        l.world->scene.platform.isIOS = c.iOS;
        l.world->Hero().enemyNum = 12;  // floor 1: the score is the kills
        // With 12 kills on floor 1 the current score is 12, so 13 stands for a stale score and
        // must be dropped.
        l.Center().ReportScore(c.current ? 12 : 13);
        const std::vector<Report> expected =
            c.reported ? std::vector<Report>{{12, "mainrank"}} : std::vector<Report>{};
        EXPECT_EQ(l.service.reports, expected);
        EXPECT_EQ(l.world->Log().Contains("*** HandleScoreReported: success = True"), c.reported);
    }
}

TEST(GameCenter, FailedReportIsOnlyLogged) {
    Launched l(true);
    l.service.reportSucceeds = false;
    l.world->scene.platform.isIOS = true;
    // Passing the game's own current score gets past the stale-score check, so the scripted
    // failure is what decides the outcome.
    l.Center().ReportScore(l.world->Game().scc());
    EXPECT_TRUE(l.world->Log().Contains("*** HandleScoreReported: success = False"));
}

TEST(GameCenter, LeaderboardScreenOnlyWhenSignedIn) {
    for (bool signedIn : {true, false}) {
        Launched l(signedIn);
        l.Center().ShowLeaderboardUI();
        EXPECT_EQ(l.service.leaderboardsShown, signedIn ? 1 : 0);
    }
}

}  // namespace
