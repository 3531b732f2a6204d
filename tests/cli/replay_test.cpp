#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "Cli.h"
#include "StateDump.h"
#include "actors/Player.h"
#include "core/GameMain.h"
#include "dungeon/MapControler.h"
#include "persist/RunRecord.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "scene/HeadlessGame.h"
#include "scene/KeyScript.h"
#include "scene/RunReplay.h"

namespace {

using engine::KeyCode;
using Game::RunRecord;
using Game::RunReplay;

// The length of one frame in seconds: 120 frames make a second, so 9000 frames are 75 seconds of
// play.
constexpr float kDt = 1.0f / 120;

// A data folder of its own for one test, deleted with the object. Declare it before the game that
// uses it, so that the game is destroyed first and the folder is not removed under it.
class Folder {
public:
    Folder() {
        // The process id keeps parallel processes apart and the counter keeps folders within one
        // process apart.
        static std::atomic<int> counter{0};
        path_ = std::filesystem::temp_directory_path() /
                ("dungeon-replay-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // A process id can come round again, so leftovers under the same name are removed first.
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~Folder() { std::filesystem::remove_all(path_); }
    std::string Path() const { return path_.string(); }
    std::string Record() const { return RunRecord::FilePath(Path()); }

private:
    std::filesystem::path path_;
};

std::unique_ptr<Game::HeadlessGame> NewGame(const std::string& folder, bool record,
                                            bool digests = false) {
    // This switch is static: it applies to the whole process, not to the one game made here.
    engine::Log::SetStderr(false);
    Game::HeadlessGame::Options o;
    o.dataFolder = folder;
    o.persistentPrefs = true;
    o.recordRuns = record;
    o.digestRuns = digests;
    o.seed = 0;  // the record, not the seed, decides the replay's floors
    return std::make_unique<Game::HeadlessGame>(o);
}

// A record that can't be read fails the test but does not stop it: the caller goes on with an
// empty record.
RunRecord ReadRecord(const std::string& path) {
    std::string why;
    std::optional<RunRecord> r = RunRecord::Load(path, &why);
    EXPECT_TRUE(r) << why;
    return r.value_or(RunRecord{});
}

// The observable state of the run, without the log (which also holds what the replay itself
// wrote).
nlohmann::ordered_json State(const Game::HeadlessGame& game) {
    nlohmann::ordered_json s = cli::DumpState(game.Refs(), 0, {});
    s.erase("log");
    return s;
}

// A player at the desktop: arrows held for a few frames or for long repeats, throws, taps of
// the on-screen pad, the save button now and then, and answers to the tips and the revive
// offer, all at irregular frames.
class DesktopPlayer {
public:
    // All choices come from this one generator, so a seed stands for one way of playing. Adding,
    // removing or reordering draws changes what every seed plays, and some tests count on a seed
    // ending in a game over.
    DesktopPlayer(Game::HeadlessGame& game, uint64_t seed) : game_(game), pick_(seed) {}

    // Stops early at a game over, so after one this does nothing, whatever the number of frames.
    void Tick(int frames) {
        for (int k = 0; k < frames && !Over(); ++k) game_.GetScene().Tick(kDt);
    }
    bool Over() const { return game_.Refs().game->gameOverPanel->ActiveSelf(); }

    void Start(bool continueSave) {
        Tick(1);
        game_.PressStart(kDt, continueSave);
    }

    // The limit is checked between actions, and an action runs frames of its own, so play can go
    // somewhat past it.
    void Play(int frames) {
        const int64_t until = game_.GetScene().GetTime().frameCount + frames;
        while (!Over() && game_.GetScene().GetTime().frameCount < until) {
            Act();
            Tick(1 + pick_.Next(40));
        }
    }

private:
    // The order of the checks matters: whatever covers the screen is dealt with first, and the
    // hero is moved when nothing is left to answer.
    void Act() {
        engine::Input& input = game_.GetScene().GetInput();
        constexpr KeyCode kArrows[] = {KeyCode::UpArrow, KeyCode::DownArrow, KeyCode::LeftArrow,
                                       KeyCode::RightArrow};
        constexpr const char* kPad[] = {"ButtonUp", "ButtonDown", "ButtonLeft", "ButtonRight"};
        // The advertisement covers the screen: nothing can be pressed until it is over.
        if (game_.Shown("HouseAdPanel")) return;
        if (game_.Shown("RebornWatchButton")) {
            // The first offer is accepted and later ones are declined, so a run contains a revive
            // and can still end.
            game_.Click(revived_++ == 0 ? "RebornWatchButton" : "GiveUpButton");
            return;
        }
        // A tip is closed with the keyboard's focus ring (which presses the button itself)
        // or with a click.
        if (game_.Shown("CloseGuidButton")) {
            if (tipKeys_++ % 2 == 0) {
                input.KeyDown(KeyCode::Return);
                Tick(1 + pick_.Next(3));
                input.KeyUp(KeyCode::Return);
            } else {
                game_.Click("CloseGuidButton");
            }
            return;
        }
        // Out of 20 draws, 0 to 9 hold an arrow for up to 8 frames, 10 and 11 for up to 90 (three
        // quarters of a second), 12 to 14 throw, 15 to 18 use the on-screen pad, and 19 saves.
        const int what = pick_.Next(20);
        const KeyCode arrow = kArrows[pick_.Next(4)];
        if (what < 12) {
            input.KeyDown(arrow);
            Tick(1 + pick_.Next(what < 10 ? 8 : 90));
            // The key is released even if Tick stopped early at a game over, so it does not stay
            // down.
            input.KeyUp(arrow);
        } else if (what < 15) {
            // Space goes down some frames before the arrow and comes up after it, so the arrow is
            // pressed with Space already held.
            input.KeyDown(KeyCode::Space);
            Tick(1 + pick_.Next(3));
            input.KeyDown(arrow);
            Tick(1 + pick_.Next(5));
            input.KeyUp(arrow);
            input.KeyUp(KeyCode::Space);
        } else if (what < 19) {
            // Pointer events go to the button's node directly, without screen coordinates; the
            // same node gets the press and the release.
            engine::Node* pad = game_.Refs().game->rightButton->Find(kPad[pick_.Next(4)]);
            input.PointerDown(*pad);
            Tick(1 + pick_.Next(10));
            input.PointerUp(*pad);
        } else {
            game_.Click("SaveButton");
        }
    }

    Game::HeadlessGame& game_;
    engine::Rng pick_;
    // How many revive offers have been answered; the first answer differs from the rest.
    int revived_ = 0;
    // How many tips have been closed; its parity switches between keyboard and click.
    int tipKeys_ = 0;
};

struct Played {
    RunRecord record;
    nlohmann::ordered_json state;  // as the run ended
};

// Plays a run of about `frames` frames; the record is the one the run leaves, whether it
// ended in a game over or with the game closed mid-run.
Played PlayRun(const Folder& folder, uint64_t seed, int frames, bool continueSave = false) {
    auto game = NewGame(folder.Path(), true);
    DesktopPlayer player(*game, seed);
    player.Start(continueSave);
    player.Play(frames);
    // The state has to be taken while the game still exists.
    Played p{{}, State(*game)};
    // Closing the game comes before reading, because a run left unfinished gets its record when
    // the game is closed.
    game.reset();
    p.record = ReadRecord(folder.Record());
    return p;
}

// The new folder holds no save or settings of the recorded game and recording is off, so whatever
// the replay needs must come from the record.
RunReplay::Outcome Replay(const RunRecord& record, nlohmann::ordered_json* state = nullptr) {
    Folder folder;
    auto game = NewGame(folder.Path(), false);
    RunReplay replay(*game, record);
    RunReplay::Outcome outcome = replay.Play();
    if (state) *state = State(*game);
    return outcome;
}

TEST(RunReplay, ADesktopStyleRunReplaysToTheSameStateAndScore) {
    for (uint64_t seed : {3u, 11u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Folder folder;
        const Played played = PlayRun(folder, seed, 9000);
        // Guards against a run with next to no input, which would replay correctly without proving
        // much.
        ASSERT_GT(played.record.events.size(), 100u);
        nlohmann::ordered_json state;
        const RunReplay::Outcome outcome = Replay(played.record, &state);
        EXPECT_TRUE(outcome.reproduced) << outcome.problem << " at frame " << outcome.frame;
        EXPECT_EQ(outcome.score, played.record.score);
        EXPECT_EQ(state, played.state);
    }
}

TEST(RunReplay, AContinuedRunReplaysFromTheSaveItContinued) {
    Folder folder;
    auto game = NewGame(folder.Path(), true);
    DesktopPlayer player(*game, 5);
    player.Start(false);
    player.Play(1500);
    game->Click("SaveButton");
    // The click gets two frames to take effect before the game is closed.
    player.Tick(2);
    // The first game must be gone before PlayRun opens another one on the same folder.
    game.reset();

    const Played continued = PlayRun(folder, 6, 3000, true);
    ASSERT_TRUE(continued.record.continuedSave);
    EXPECT_FALSE(continued.record.continuedDigest.empty());
    nlohmann::ordered_json state;
    // The replay's folder has no save file, so the continued state can only come from the copy
    // inside the record.
    const RunReplay::Outcome outcome = Replay(continued.record, &state);
    EXPECT_TRUE(outcome.reproduced) << outcome.problem << " at frame " << outcome.frame;
    EXPECT_EQ(state, continued.state);
}

TEST(RunReplay, ARecordThatDoesNotHoldTrueIsFoundOut) {
    Folder folder;
    const Played played = PlayRun(folder, 3, 9000);
    // The hero falls on floor 1: taking the inputs away keeps it alive.
    ASSERT_EQ(played.record.end, RunRecord::End::GameOver);
    struct Case {
        const char* name;
        void (*edit)(RunRecord&);
    };
    // Each edit breaks one thing alone: the claimed result, the inputs, the random stream that
    // draws the map, or the version of the game.
    const Case cases[] = {
        {"a higher score claimed", [](RunRecord& r) { r.score += 10; }},
        {"the inputs taken away", [](RunRecord& r) { r.events.clear(); }},
        {"another first floor",
         [](RunRecord& r) { r.floors.front().streams.map = engine::Rng(99).GetState(); }},
        {"a newer game", [](RunRecord& r) { r.gameVersion = "9.9.9"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Edits a copy, so the cases do not add up.
        RunRecord edited = played.record;
        c.edit(edited);
        const RunReplay::Outcome outcome = Replay(edited);
        EXPECT_FALSE(outcome.reproduced);
        EXPECT_FALSE(outcome.problem.empty());
    }
}

// A generator that stands still (an even increment, which only an edited record has) draws the
// same refused direction for ever: the layout gives up, and the replay ends unplayable instead
// of hanging.
TEST(RunReplay, ARecordWhoseStreamsLayOutNoFloorIsUnplayable) {
    Folder folder;
    RunRecord record = PlayRun(folder, 3, 600).record;
    for (RunRecord::Floor& floor : record.floors) floor.streams.map = {0, 0};
    const RunReplay::Outcome outcome = Replay(record);
    EXPECT_TRUE(outcome.unplayable);
    EXPECT_FALSE(outcome.reproduced);
    EXPECT_NE(outcome.problem.find("no floor"), std::string::npos) << outcome.problem;
}

TEST(RunRecordText, ReadsBackWhatItWrote) {
    Folder folder;
    const Played played = PlayRun(folder, 11, 3000);
    std::string why;
    // Text from a real run; the next test builds a record by hand to reach values that a run may
    // not produce.
    const std::optional<RunRecord> back = RunRecord::Parse(played.record.ToJson(), &why);
    ASSERT_TRUE(back) << why;
    EXPECT_EQ(*back, played.record);
}

TEST(CliReplay, PrintsTheFinalStateAndTheScore) {
    Folder folder;
    std::ostringstream out, err;
    ASSERT_EQ(
        cli::RunCli({"run", "--seed", "7", "--keys", "RRDDLLUURD", "--data-dir", folder.Path()},
                    out, err),
        0)
        << err.str();
    const std::string ran = out.str();
    std::ostringstream replayed, replayErr;
    EXPECT_EQ(cli::RunCli({"replay", folder.Record()}, replayed, replayErr), 0) << replayErr.str();
    EXPECT_EQ(replayed.str(), ran + "score: 0\n");

    std::ostringstream json, jsonErr;
    EXPECT_EQ(cli::RunCli({"replay", folder.Record(), "--format", "json"}, json, jsonErr), 0);
    const auto state = nlohmann::json::parse(json.str());
    EXPECT_TRUE(state["replay"]["reproduced"].get<bool>());
}

// Whatever stands at the record's path, the tool answers at once with one line: it never waits
// on a pipe nobody writes to, nor fills its memory from a device or an outsized file.
TEST(CliReplay, RefusesAnythingButARegularFileOfARecordsSize) {
    Folder folder;
    const std::string fifo = folder.Path() + "/fifo.json";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string big = folder.Path() + "/big.json";
    std::ofstream(big) << "{";
    std::filesystem::resize_file(big, RunRecord::kMaxFileBytes + 1);
    struct Hostile {
        std::string path;
        const char* reason;
    };
    const Hostile cases[] = {
        {folder.Path() + "/missing.json", "No such file"},
        {fifo, "not a regular file"},
        {folder.Path(), "not a regular file"},
        {"/dev/zero", "not a regular file"},
        {big, "larger than"},
    };
    for (const Hostile& c : cases) {
        SCOPED_TRACE(c.path);
        std::ostringstream out, err;
        EXPECT_EQ(cli::RunCli({"replay", c.path}, out, err), 2);
        const std::string line = err.str();
        EXPECT_EQ(line.rfind("dungeon-cli: " + c.path + ": cannot read: ", 0), 0u) << line;
        EXPECT_NE(line.find(c.reason), std::string::npos) << line;
        EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << line;
        EXPECT_EQ(out.str(), "");
    }
}

// The arrow with the most floor ahead of the hero.
KeyCode OpenArrow(const Game::HeadlessGame& game) {
    const Game::MapControler& map = *game.Refs().map;
    const Game::Player& hero = *game.Refs().hero;
    struct Arrow {
        KeyCode key;
        int di, dj;
    };
    // Rows grow downwards, so up is -1 in j.
    constexpr Arrow kArrows[] = {{KeyCode::UpArrow, 0, -1},
                                 {KeyCode::DownArrow, 0, 1},
                                 {KeyCode::LeftArrow, -1, 0},
                                 {KeyCode::RightArrow, 1, 0}};
    KeyCode best = KeyCode::RightArrow;
    // Starting at -1 lets the first arrow win even with no free cell, so a hero walled in on all
    // sides gets UpArrow. On a tie the earlier arrow stays: with 2, 5, 5 and 1 free cells the
    // answer is DownArrow.
    int longest = -1;
    for (const Arrow& a : kArrows) {
        int free = 0;
        // Counts from the cell next to the hero up to the first blocked one. InGrid has to be
        // asked before CanWalk, so that no cell outside the grid is looked up.
        for (int i = hero.cur_x + a.di, j = hero.cur_y + a.dj;
             map.InGrid(i, j) && map.CanWalk(i, j); i += a.di, j += a.dj)
            ++free;
        if (free > longest) {
            longest = free;
            best = a.key;
        }
    }
    return best;
}

// The keyboard's repeat belongs to the game, not to a run: an arrow held through the end of
// one run and the start of the next walks on at the pace of the repeat, not as a fresh tap,
// and the second run's record must play that way too.
TEST(RunReplay, ASecondRunOfTheSessionReplays) {
    struct Case {
        const char* name;
        uint64_t seed;
        bool gameOver;  // the first run ends in a game over and a restart, else it is left
        bool continueSave;
    };
    const Case cases[] = {
        {"left for the start screen and continued", 5, false, true},
        {"left for the start screen and started anew", 5, false, false},
        // This player dies with an arrow held and its repeat running.
        {"restarted after the game over", 7, true, false},
    };
    struct Session {
        Played played;
        KeyCode open;  // the arrow with the most floor ahead as the second run began
    };
    // The first run, then the second one with `held` held from before its start.
    auto play = [](const Case& c, KeyCode held) {
        Folder folder;
        // Records with digests, unlike the other runs in these tests.
        auto game = NewGame(folder.Path(), true, true);
        engine::Input& input = game->GetScene().GetInput();
        // Unlike DesktopPlayer::Tick, this goes on after a game over, which the held arrow and the
        // restart both need.
        auto tick = [&](int frames) {
            for (int k = 0; k < frames; ++k) game->GetScene().Tick(kDt);
        };
        DesktopPlayer player(*game, c.seed);
        player.Start(false);
        int64_t floors = 0;  // drawn before the second run
        if (c.gameOver) {
            player.Play(20000);
            EXPECT_TRUE(player.Over());
            // The arrow goes down before the restart and is not released until the second run is
            // under way; that overlap is what the test is about.
            input.KeyDown(held);
            tick(60);
            // Taken before the click, so that the loop below can tell the second run's floor from
            // the first one's.
            floors = game->Refs().map->floorsMade;
            game->Click("RestartButton");
        } else {
            input.KeyDown(held);
            tick(70);
            floors = game->Refs().map->floorsMade;
            // The save has to be written before the run is left, since the continued case starts
            // from it.
            game->Refs().game->SaveGame();
            game->Refs().game->LeaveRun();
            tick(30);
            game->PressStart(kDt, c.continueSave);
        }
        // Until the second run's floor is there and can be played.
        for (int n = 0; n < 60 * 120 && (game->Refs().map->floorsMade == floors ||
                                         Game::KeyScript::InTransition(*game->Refs().game));
             ++n)
            tick(1);
        // The open arrow is measured before the next frames let the held key move the hero any
        // further.
        Session s{{}, OpenArrow(*game)};
        tick(80);
        // Eighty frames with the key held, then a hundred without it, so the record contains both
        // the repeat and its end.
        input.KeyUp(held);
        tick(100);
        s.played.state = State(*game);
        // As in PlayRun, the state is taken first, then the game is closed, and then the record is
        // read.
        game.reset();
        s.played.record = ReadRecord(folder.Record());
        return s;
    };
    for (const Case& c : cases) {
        // The scenario is played twice: first with RightArrow, to learn which way the second run's
        // floor is open, then with that arrow held, so that the hero has room to walk.
        SCOPED_TRACE(c.name);
        // A first go finds the arrow that walks on the second run's floor.
        const Session session = play(c, play(c, KeyCode::RightArrow).open);
        const Played& played = session.played;
        // Shows that the arrow was already down when the second run began; otherwise the replay
        // would not exercise a held key.
        ASSERT_FALSE(played.record.held.empty());
        nlohmann::ordered_json replayed;
        const RunReplay::Outcome outcome = Replay(played.record, &replayed);
        EXPECT_TRUE(outcome.reproduced) << outcome.problem << " at frame " << outcome.frame;
        EXPECT_EQ(replayed, played.state);
    }
}

}  // namespace
