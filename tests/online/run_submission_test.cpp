#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "actors/Player.h"
#include "core/GameMain.h"
#include "dungeon/MapControler.h"
#include "online/RunOutbox.h"
#include "persist/RunRecord.h"
#include "support/ScriptedBackend.h"
#include "support/TestWorld.h"

using testing_support::ScriptedBackend;
using testing_support::TestWorld;

namespace {

const platform::RunTicket kTicket{"0123456789abcdef0123456789abcdef", 0x5eed5eed5eed5eedULL};

// Plays one run of a signed-in player to a game over with `kills` kills.
void PlayToGameOver(TestWorld& w, int kills) {
    w.StartRun();
    ASSERT_TRUE(w.WaitPlayable());
    w.Hero().enemyNum = kills;
    w.Game().GoGameOver();
    w.Seconds(2);
    ASSERT_TRUE(w.Game().gameOverPanel->ActiveSelf());
}

// Only a ranked run (one that started from the server's ticket) that scored goes to the server,
// with its ticket in its record; another run stays at home.
TEST(RunSubmission, ARankedGameOverWithAScoreSendsTheRunsRecord) {
    struct Case {
        const char* name;
        bool ticket;
        int kills;
        bool sent;
    } cases[] = {
        {"ranked, scored", true, 2, true},
        {"ranked, nothing scored", true, 0, false},
        {"no ticket came", false, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedBackend backend;
        backend.currentUser = platform::BackendUser{"id-ann", "ann"};
        if (c.ticket) backend.ticket = kTicket;
        TestWorld::Options options;
        options.backend = &backend;
        options.recordRuns = true;
        TestWorld w(options);
        PlayToGameOver(w, c.kills);
        if (!c.sent) {
            EXPECT_TRUE(backend.runs.empty());
            continue;
        }
        ASSERT_EQ(backend.runs.size(), 1u);
        EXPECT_EQ(backend.runs[0].user.objectId, "id-ann");
        EXPECT_EQ(backend.runs[0].score, c.kills);
        std::string why;
        const auto record = Game::RunRecord::Parse(backend.runs[0].record, &why);
        ASSERT_TRUE(record) << why;
        EXPECT_EQ(record->end, Game::RunRecord::End::GameOver);
        EXPECT_EQ(record->score, c.kills);
        EXPECT_EQ(record->ticket, kTicket);
        EXPECT_TRUE(w.Log().Contains("the run's score was verified"));
        // The next run has a ticket of its own in hand.
        EXPECT_EQ(backend.ticketRequests, 2);
        EXPECT_FALSE(std::filesystem::exists(Game::RunOutbox::FilePath(w.DataFolder())));
    }
}

// A ranked run's floors come from its ticket's seed alone, whatever the launch's own seed.
TEST(RunSubmission, ATicketedRunIsDrawnFromTheTicketsSeed) {
    auto firstFloor = [](uint64_t launchSeed, bool ticket) {
        ScriptedBackend backend;
        backend.currentUser = platform::BackendUser{"id-ann", "ann"};
        if (ticket) backend.ticket = kTicket;
        TestWorld::Options options;
        options.seed = launchSeed;
        options.backend = &backend;
        TestWorld w(options);
        w.StartRun();
        EXPECT_EQ(w.Game().runTicket.has_value(), ticket);
        return w.Ascii();
    };
    EXPECT_EQ(firstFloor(7, true), firstFloor(8, true));
    EXPECT_NE(firstFloor(7, false), firstFloor(8, false));
}

// A record the server could not take waits in the data folder and goes again at the next
// launch; one it refused outright, or that failed too often, is not sent again.
TEST(RunSubmission, ARecordTheServerDidNotTakeGoesAgainLater) {
    struct Case {
        const char* name;
        platform::BackendError first;
        bool kept;
    } cases[] = {
        {"busy", {429, "busy"}, true},
        {"unavailable", {503, "down"}, true},
        {"out of reach", {-1, "timed out", platform::NoAnswer::TimedOut}, true},
        {"refused", {400, "not a record"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path folder =
            std::filesystem::temp_directory_path() /
            ("run-outbox-test-" + std::to_string(::getpid()) + "-" + c.name);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        std::string record;
        {
            ScriptedBackend backend;
            backend.currentUser = platform::BackendUser{"id-ann", "ann"};
            backend.ticket = kTicket;
            backend.runErrors = {c.first};
            TestWorld::Options options;
            options.backend = &backend;
            options.recordRuns = true;
            options.dataFolder = folder;
            TestWorld w(options);
            PlayToGameOver(w, 3);
            ASSERT_EQ(backend.runs.size(), 1u);
            record = backend.runs[0].record;
        }
        EXPECT_EQ(std::filesystem::exists(Game::RunOutbox::FilePath(folder.string())), c.kept);
        ScriptedBackend backend;
        backend.currentUser = platform::BackendUser{"id-ann", "ann"};
        TestWorld::Options options;
        options.backend = &backend;
        options.recordRuns = true;
        options.dataFolder = folder;
        TestWorld w(options);
        w.Seconds(1);
        if (!c.kept) {
            EXPECT_TRUE(backend.runs.empty());
            continue;
        }
        ASSERT_EQ(backend.runs.size(), 1u);
        EXPECT_EQ(backend.runs[0].record, record);
        EXPECT_EQ(backend.runs[0].score, 3);
        EXPECT_FALSE(std::filesystem::exists(Game::RunOutbox::FilePath(folder.string())));
        std::filesystem::remove_all(folder);
    }
}

}  // namespace
