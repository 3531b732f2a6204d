/*
 * Checks how a run is scored, settled and reported. A test sets the hero's floor, gems and kills,
 * calls settlement() or ReportScore(), and then reads what reached the screen texts, the stored
 * preferences, the scripted back-end and the scripted game service. SetScore turns a wanted score
 * into kills on floor 1, so thresholds can be hit exactly. Online joins both scripted services to
 * a TestWorld; the world is given pointers to them, so they have to stay alive as long as it does.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "actors/Player.h"
#include "core/GameMain.h"
#include "platform/clock/TimeSpan.h"
#include "support/ScriptedBackend.h"
#include "support/ScriptedGameService.h"
#include "support/TestWorld.h"

using namespace Game;
using platform::TimeSpan;
using testing_support::ScriptedBackend;
using testing_support::ScriptedGameService;
using testing_support::TestWorld;

namespace {

const platform::BackendUser kAnn{"u1", "ann"};

void SetProgress(Player& hero, int floor, int gems, int kills) {
    hero.floor = floor;
    hero.gemNum = gems;
    hero.enemyNum = kills;
}

// On floor 1 with nothing else, every kill is one point.
void SetScore(Player& hero, int points) {
    SetProgress(hero, 1, 0, points);
}

bool Shown(const engine::Node* node) {
    return node && node->ActiveSelf();
}

// A launch with the back-end and the game service reachable, on iOS.
struct Online {
    explicit Online(std::optional<platform::BackendUser> user = kAnn) {
        backend.currentUser = std::move(user);
        TestWorld::Options options;
        options.backend = &backend;
        options.gameService = &service;
        world = std::make_unique<TestWorld>(options);
        world->scene.platform.isIOS = true;
    }

    std::vector<std::string> Reports() const {
        std::vector<std::string> out;
        for (const auto& saved : backend.SavedOf("ServerReport"))
            out.push_back(saved.fields.at("words"));
        return out;
    }

    ScriptedBackend backend;
    ScriptedGameService service;
    // Declared last so that it is destroyed first, before the two services it was given pointers
    // to.
    std::unique_ptr<TestWorld> world;
};

// ---- the score ------------------------------------------------------------------------------

TEST(Score, GrowsWithFloorsGemsAndKills) {
    struct Case {
        int floor, gems, kills, score;
    };
    // The floor part grows faster than the floor number: nine steps to floor 10 give 60, the next
    // ten give 98 more. The last row adds 2 gems and 7 kills to floor 4's 17 points and reaches
    // 44.
    const Case cases[] = {{1, 0, 0, 0},  {2, 0, 0, 5},   {3, 0, 0, 11},   {4, 0, 0, 17},
                          {6, 0, 0, 30}, {10, 0, 0, 60}, {20, 0, 0, 158}, {4, 2, 7, 44}};
    TestWorld w;
    for (const Case& c : cases) {
        SetProgress(w.Hero(), c.floor, c.gems, c.kills);
        EXPECT_EQ(w.Game().scc(), c.score) << "floor " << c.floor;
    }
}

TEST(Settlement, FillsTheGameOverScreen) {
    TestWorld w;
    SetProgress(w.Hero(), 4, 2, 7);
    w.Game().settlement();
    const GameMain& g = w.Game();
    EXPECT_EQ(g.score->text, "SCORE:44");
    EXPECT_EQ(g.gem->text, "x2");
    EXPECT_EQ(g.floor->text, "x3");  // floors completed
    EXPECT_EQ(g.enemyNum->text, "x7");
    EXPECT_TRUE(Shown(g.gameOverPanel));
}

// ---- plausibility ---------------------------------------------------------------------------

struct PlausibilityCase {
    // Also becomes part of the test's name, so it may hold letters, digits and underscores only.
    const char* name;
    // The score the run started from; the check looks at the gain over it, not at the total.
    int beginScore;
    int score;
    TimeSpan elapsed;
    std::optional<std::string> cheatReport;  // none when the score is believed
};

class Plausibility : public ::testing::TestWithParam<PlausibilityCase> {};

TEST_P(Plausibility, BelievedScoresGoToBothLeaderboardsOthersAreReported) {
    const PlausibilityCase& c = GetParam();
    Online online;
    TestWorld& w = *online.world;
    w.Game().beginScore = c.beginScore;
    // Start and end come from the world's own clock, so the elapsed time is exact and the
    // 20-minute limit can be tested to the second.
    w.Game().startTime = w.Clock().Now();
    w.Clock().Advance(c.elapsed);
    SetScore(w.Hero(), c.score);
    w.Game().settlement();

    if (c.cheatReport) {
        EXPECT_EQ(online.Reports(), std::vector<std::string>{*c.cheatReport});
        EXPECT_TRUE(online.backend.statistics.empty());
        EXPECT_TRUE(online.service.reports.empty());
    } else {
        EXPECT_TRUE(online.Reports().empty());
        ASSERT_EQ(online.backend.statistics.size(), 1u);
        EXPECT_EQ(online.backend.statistics[0].statistics.at("world_allTime"), c.score);
        using Report = std::pair<int64_t, std::string>;
        EXPECT_EQ(online.service.reports, (std::vector<Report>{{c.score, "mainrank"}}));
    }
    EXPECT_TRUE(Shown(w.Game().gameOverPanel));
}

// A gain of up to 1900 is believed at once, and a larger one from 20 minutes on: 1901 fails at
// 19:59 and passes at 20:00. The last row reaches 6800 but gained 1800 from 5000, so one second is
// enough. The 90.5-second row also pins the report's time format, with seven decimals for a
// fraction and none for whole seconds.
INSTANTIATE_TEST_SUITE_P(
    GameMain, Plausibility,
    ::testing::Values(PlausibilityCase{"Gain1900AtOnce", 0, 1900, TimeSpan::FromSeconds(1),
                                       std::nullopt},
                      PlausibilityCase{"Gain1901Within20Minutes", 0, 1901,
                                       TimeSpan::FromMinutes(20) - TimeSpan::FromSeconds(1),
                                       "Cheat! score:1901 00:19:59 Name:ann"},
                      PlausibilityCase{"Gain1901After20Minutes", 0, 1901, TimeSpan::FromMinutes(20),
                                       std::nullopt},
                      PlausibilityCase{"FractionOfASecond", 0, 2500, TimeSpan::FromSeconds(90.5),
                                       "Cheat! score:2500 00:01:30.5000000 Name:ann"},
                      PlausibilityCase{"ContinuedFrom5000To6800", 5000, 6800,
                                       TimeSpan::FromSeconds(1), std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Settlement, ImplausibleScoreWithoutAUserIsReportedNowhere) {
    Online online(std::nullopt);
    TestWorld& w = *online.world;
    // Shows that the back-end counts as reachable, so the silence below comes from the missing
    // user and not from being offline.
    ASSERT_TRUE(w.Game().serverFine);
    w.Game().startTime = w.Clock().Now();
    SetScore(w.Hero(), 3000);
    w.Game().settlement();
    EXPECT_TRUE(online.Reports().empty());
    EXPECT_TRUE(online.backend.statistics.empty());
}

// ---- high score -----------------------------------------------------------------------------

TEST(Settlement, KeepsTheHighScore) {
    struct Case {
        std::optional<int> stored;
        int score;
        bool isNew;
    };
    // A first score counts as a new high even when it is 0, while equalling the stored 44 does
    // not.
    const Case cases[] = {
        {std::nullopt, 0, true}, {44, 44, false}, {44, 45, true}, {44, 10, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stored.value_or(-1) << " then " << c.score);
        Online online;
        TestWorld& w = *online.world;
        if (c.stored) w.Prefs().SetInt("highScore", *c.stored);
        // A time set ahead tells the two outcomes apart: a new high score resets it to MinValue,
        // otherwise it must stay as it was.
        const platform::DateTime nextRefresh = w.Clock().Now() + TimeSpan::FromMinutes(20);
        w.Game().rankfreshTime = nextRefresh;
        w.Game().highScore->text = "unchanged";
        SetScore(w.Hero(), c.score);
        w.Game().settlement();

        EXPECT_EQ(Shown(w.Game().newHigh), c.isNew);
        // *c.stored is read only for rows that are no new high, and those rows all have a stored
        // value.
        EXPECT_EQ(w.Prefs().GetInt("highScore", -1), c.isNew ? c.score : *c.stored);
        EXPECT_EQ(w.Game().highScore->text,
                  c.isNew ? "HIGH SCORE:" + std::to_string(c.score) : "unchanged");
        EXPECT_EQ(w.Game().rankfreshTime, c.isNew ? platform::DateTime::MinValue() : nextRefresh);
    }
}

TEST(Settlement, NothingScoredIsReportedNowhere) {
    Online online;
    TestWorld& w = *online.world;
    // With nothing stored this 0 is a new high score, yet it is not uploaded.
    SetScore(w.Hero(), 0);
    w.Game().settlement();
    EXPECT_TRUE(online.Reports().empty());
    EXPECT_TRUE(online.backend.statistics.empty());
    EXPECT_TRUE(online.service.reports.empty());
}

// ---- the world leaderboard ------------------------------------------------------------------

TEST(ReportScore, SendsTheCurrentScoreAsAStatistic) {
    Online online;
    TestWorld& w = *online.world;
    SetProgress(w.Hero(), 4, 2, 7);
    // The argument has to match the score worked out from the hero, here 44 for floor 4, 2 gems
    // and 7 kills; the next test passes 512 and gets a cheat report instead.
    w.Game().ReportScore(44);
    ASSERT_EQ(online.backend.statistics.size(), 1u);
    const auto& update = online.backend.statistics[0];
    EXPECT_EQ(update.user.username, "ann");
    EXPECT_EQ(update.statistics, (std::map<std::string, double>{{"world_allTime", 44.0}}));
    EXPECT_FALSE(update.overwrite);
    EXPECT_TRUE(online.Reports().empty());
    EXPECT_FALSE(w.Log().Contains("[ERROR]排行榜成绩上报出错"));
}

TEST(ReportScore, ScoreThatIsNotTheRunsIsReportedAsCheating) {
    Online online;
    TestWorld& w = *online.world;
    SetProgress(w.Hero(), 4, 2, 7);
    w.Game().ReportScore(512);
    EXPECT_EQ(online.Reports(), std::vector<std::string>{"Cheat! score:512 Name:ann"});
    EXPECT_TRUE(online.backend.statistics.empty());
}

TEST(ReportScore, NothingIsSentOffline) {
    Online online;
    TestWorld& w = *online.world;
    w.Game().serverFine = false;
    SetScore(w.Hero(), 30);
    w.Game().ReportScore(30);
    // 31 does not match the run's 30, so this call covers the cheat report as the one before
    // covers the upload: offline, neither is sent.
    w.Game().ReportScore(31);
    EXPECT_TRUE(online.backend.statistics.empty());
    EXPECT_TRUE(online.Reports().empty());
}

TEST(ReportScore, FailedUpdateIsLogged) {
    Online online;
    online.backend.statisticsError = ScriptedBackend::Fail();
    TestWorld& w = *online.world;
    SetScore(w.Hero(), 30);
    w.Game().ReportScore(30);
    EXPECT_TRUE(w.Log().Contains("[ERROR]排行榜成绩上报出错"));
}

TEST(ReportScore, ReportToServerSavesTheTextAsIs) {
    Online online;
    online.world->Game().reportToServer("anything at all");
    const auto reports = online.backend.SavedOf("ServerReport");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].fields,
              (std::map<std::string, std::string>{{"words", "anything at all"}}));
}

}  // namespace
