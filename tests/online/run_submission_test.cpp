/*
 * Plays a run to its game over in a whole world with a scripted back end and checks what was
 * submitted. The kill count set on the hero is expected back as the score, both in the submission
 * and in the record parsed from it. Recording is switched on in the options before the world is
 * built.
 */
#include <gtest/gtest.h>

#include <string>

#include "actors/Player.h"
#include "core/GameMain.h"
#include "persist/RunRecord.h"
#include "support/ScriptedBackend.h"
#include "support/TestWorld.h"

using testing_support::ScriptedBackend;
using testing_support::TestWorld;

namespace {

// A signed-in player's run that ends in a game over sends its record with its score; a run
// that scored nothing sends none.
TEST(RunSubmission, AGameOverWithAScoreSendsTheRunsRecord) {
    for (const int kills : {2, 0}) {
        SCOPED_TRACE("kills " + std::to_string(kills));
        // A new back end for each case keeps the first case's run out of the second's check.
        ScriptedBackend backend;
        backend.currentUser = platform::BackendUser{"id-ann", "ann"};
        TestWorld::Options options;
        options.backend = &backend;
        options.recordRuns = true;
        TestWorld w(options);
        w.StartRun();
        ASSERT_TRUE(w.WaitPlayable());
        w.Hero().enemyNum = kills;
        w.Game().GoGameOver();
        // Gives the game over panel and the submission time to come.
        w.Seconds(2);
        ASSERT_TRUE(w.Game().gameOverPanel->ActiveSelf());
        if (kills == 0) {
            EXPECT_TRUE(backend.runs.empty());
            continue;
        }
        ASSERT_EQ(backend.runs.size(), 1u);
        EXPECT_EQ(backend.runs[0].user.objectId, "id-ann");
        EXPECT_EQ(backend.runs[0].score, kills);
        std::string why;
        const auto record = Game::RunRecord::Parse(backend.runs[0].record, &why);
        ASSERT_TRUE(record) << why;
        EXPECT_EQ(record->end, Game::RunRecord::End::GameOver);
        EXPECT_EQ(record->score, kills);
        EXPECT_TRUE(w.Log().Contains("the run's score was verified"));
    }
}

}  // namespace
