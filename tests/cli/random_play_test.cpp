#include <gtest/gtest.h>

#include <string>

#include "Session.h"
#include "StateDump.h"
#include "core/GameMain.h"
#include "dungeon/MapControler.h"
#include "persist/SaveData.h"
#include "persist/SaveFile.h"
#include "platform/engine/Random.h"
#include "platform/storage/FileIo.h"

// Long random key scripts on many seeds: the game never crashes, and after every key the grid
// and the object table agree (every occupied cell holds exactly its object, no object stands
// on a cell of another content).
TEST(RandomPlay, TheGridAndTheObjectTableAlwaysAgree) {
    // Mostly walking and throwing, now and then a control: saving, the advertisements, giving
    // up, restarting, closing a tip. Some runs start a few floors down, where enemies crowd.
    const std::string alphabet = "LRUDLRUDLRUDLRUDLRUDLRUDlrudlrudlrud..SGNTSGNTAW";
    for (uint64_t seed = 1; seed <= 4; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        cli::Options o;
        o.command = "run";
        o.seed = seed;
        o.keyInterval = 0.2f;
        cli::Session session(o);
        session.StartRun();
        for (uint64_t f = 1; f < seed; f += 2) session.Descend();
        engine::Rng pick(seed * 7919);
        std::string played;
        for (int k = 0; k < 150; ++k) {
            char key = alphabet[static_cast<size_t>(pick.Next(static_cast<int>(alphabet.size())))];
            played += key;
            session.PressKey(key);
            std::string problems = cli::GridProblems(session.Refs());
            ASSERT_EQ(problems, "") << "after keys " << played;
            // Every save the game writes keeps what the reader asks of a save.
            if (key != 'S') continue;
            const auto text = platform::ReadFileText(Game::MapControler::Saves().SaveFilePath());
            if (!text) continue;
            std::string why;
            ASSERT_TRUE(Game::SaveData::Parse(*text, &why)) << why << " after keys " << played;
        }
    }
}

// A timed enemy placed during a step must count as taken for the enemies that move after it in
// the same step; here one of them used to walk onto it.
TEST(RandomPlay, NoEnemyWalksOntoATimedEnemyPlacedThisStep) {
    cli::Options o;
    o.command = "run";
    o.seed = 250;
    cli::Session session(o);
    session.StartRun();
    const std::string keys = ".RLRUUDURRRUDRDRUUURLLDRURRLLLRRLLLUUDRRRULUDU";
    for (size_t k = 0; k < keys.size(); ++k) {
        session.PressKey(keys[k]);
        ASSERT_EQ(cli::GridProblems(session.Refs()), "") << "after key " << k;
    }
}
