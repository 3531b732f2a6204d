#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "Cli.h"
#include "StateDump.h"
#include "actors/Player.h"
#include "core/GameMain.h"
#include "persist/RunRecord.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "scene/HeadlessGame.h"
#include "scene/RunReplay.h"

namespace {

using engine::KeyCode;
using Game::RunRecord;
using Game::RunReplay;

constexpr float kDt = 1.0f / 120;

class Folder {
public:
    Folder() {
        static std::atomic<int> counter{0};
        path_ = std::filesystem::temp_directory_path() /
                ("dungeon-replay-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~Folder() { std::filesystem::remove_all(path_); }
    std::string Path() const { return path_.string(); }
    std::string Record() const { return RunRecord::FilePath(Path()); }

private:
    std::filesystem::path path_;
};

std::unique_ptr<Game::HeadlessGame> NewGame(const std::string& folder, bool record) {
    engine::Log::SetStderr(false);
    Game::HeadlessGame::Options o;
    o.dataFolder = folder;
    o.persistentPrefs = true;
    o.recordRuns = record;
    o.seed = 0;  // the record, not the seed, decides the replay's floors
    return std::make_unique<Game::HeadlessGame>(o);
}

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
    DesktopPlayer(Game::HeadlessGame& game, uint64_t seed) : game_(game), pick_(seed) {}

    void Tick(int frames) {
        for (int k = 0; k < frames && !Over(); ++k) game_.GetScene().Tick(kDt);
    }
    bool Over() const { return game_.Refs().game->gameOverPanel->ActiveSelf(); }

    void Start(bool continueSave) {
        Tick(1);
        game_.PressStart(kDt, continueSave);
    }

    void Play(int frames) {
        const int64_t until = game_.GetScene().GetTime().frameCount + frames;
        while (!Over() && game_.GetScene().GetTime().frameCount < until) {
            Act();
            Tick(1 + pick_.Next(40));
        }
    }

private:
    void Act() {
        engine::Input& input = game_.GetScene().GetInput();
        constexpr KeyCode kArrows[] = {KeyCode::UpArrow, KeyCode::DownArrow, KeyCode::LeftArrow,
                                       KeyCode::RightArrow};
        constexpr const char* kPad[] = {"ButtonUp", "ButtonDown", "ButtonLeft", "ButtonRight"};
        if (game_.Shown("RebornWatchButton")) {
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
        const int what = pick_.Next(20);
        const KeyCode arrow = kArrows[pick_.Next(4)];
        if (what < 12) {
            input.KeyDown(arrow);
            Tick(1 + pick_.Next(what < 10 ? 8 : 90));
            input.KeyUp(arrow);
        } else if (what < 15) {
            input.KeyDown(KeyCode::Space);
            Tick(1 + pick_.Next(3));
            input.KeyDown(arrow);
            Tick(1 + pick_.Next(5));
            input.KeyUp(arrow);
            input.KeyUp(KeyCode::Space);
        } else if (what < 19) {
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
    int revived_ = 0;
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
    Played p{{}, State(*game)};
    game.reset();
    p.record = ReadRecord(folder.Record());
    return p;
}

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
    player.Tick(2);
    game.reset();

    const Played continued = PlayRun(folder, 6, 3000, true);
    ASSERT_TRUE(continued.record.continuedSave);
    EXPECT_FALSE(continued.record.continuedDigest.empty());
    nlohmann::ordered_json state;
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
    const Case cases[] = {
        {"a higher score claimed", [](RunRecord& r) { r.score += 10; }},
        {"the inputs taken away", [](RunRecord& r) { r.events.clear(); }},
        {"another first floor",
         [](RunRecord& r) { r.floors.front().streams.map = engine::Rng(99).GetState(); }},
        {"a newer game", [](RunRecord& r) { r.gameVersion = "9.9.9"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunRecord edited = played.record;
        c.edit(edited);
        const RunReplay::Outcome outcome = Replay(edited);
        EXPECT_FALSE(outcome.reproduced);
        EXPECT_FALSE(outcome.problem.empty());
    }
}

TEST(RunRecordText, ReadsBackWhatItWrote) {
    Folder folder;
    const Played played = PlayRun(folder, 11, 3000);
    std::string why;
    const std::optional<RunRecord> back = RunRecord::Parse(played.record.ToJson(), &why);
    ASSERT_TRUE(back) << why;
    EXPECT_EQ(*back, played.record);
}

TEST(RunRecordText, EveryKeyAndControlEventReadsBack) {
    using Kind = engine::Input::Latched::Kind;
    RunRecord r;
    r.floors.push_back({});
    r.targets = {"Canvas/HUD/TopBar/SaveButton", "Canvas/rightButton/ButtonUp"};
    int64_t frame = 0;
    for (KeyCode key :
         {KeyCode::Space, KeyCode::UpArrow, KeyCode::DownArrow, KeyCode::LeftArrow,
          KeyCode::RightArrow, KeyCode::R, KeyCode::M, KeyCode::Escape, KeyCode::Return,
          KeyCode::PageUp, KeyCode::PageDown, KeyCode::F3, KeyCode::F11}) {
        r.events.push_back({frame += 3, Kind::KeyDown, key, -1});
        r.events.push_back({frame, Kind::KeyUp, key, -1});
        r.held.push_back(key);
    }
    for (Kind kind : {Kind::PointerDown, Kind::PointerExit, Kind::PointerUp})
        r.events.push_back({frame += 1000, kind, KeyCode::Space, 1});
    r.endFrame = frame;
    std::string why;
    const std::optional<RunRecord> back = RunRecord::Parse(r.ToJson(), &why);
    ASSERT_TRUE(back) << why;
    EXPECT_EQ(*back, r);
}

TEST(RunRecordText, RefusesWhatIsNotARecord) {
    RunRecord good;
    good.floors.push_back({});
    good.targets = {"Canvas/HUD/SaveButton"};
    good.endFrame = 100;
    const std::string text = good.ToJson();
    auto with = [&](const std::string& from, const std::string& to) {
        std::string t = text;
        t.replace(t.find(from), from.size(), to);
        return t;
    };
    const std::pair<const char*, std::string> cases[] = {
        {"not JSON", "{\"format\":"},
        {"another format", with("\"format\":1", "\"format\":2")},
        {"no first floor", with("\"frame\":0,\"floor\"", "\"frame\":5,\"floor\"")},
        {"a short stream", with("0000000000000000\"", "00\"")},
        {"an unknown key", with("\"events\":\"\"", "\"events\":\"3+X\"")},
        {"a control out of range", with("\"events\":\"\"", "\"events\":\"3+p1\"")},
        {"a frame going back", with("\"events\":\"\"", "\"events\":\"-3+L\"")},
        {"an event after the end", with("\"events\":\"\"", "\"events\":\"101+L\"")},
        {"an unknown end", with("\"unfinished\"", "\"won\"")},
    };
    ASSERT_TRUE(RunRecord::Parse(text, nullptr));
    for (const auto& [name, bad] : cases) {
        SCOPED_TRACE(name);
        std::string why;
        EXPECT_FALSE(RunRecord::Parse(bad, &why));
        EXPECT_FALSE(why.empty());
    }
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

    std::ostringstream none, noneErr;
    EXPECT_EQ(cli::RunCli({"replay", folder.Path() + "/missing.json"}, none, noneErr), 2);
    EXPECT_NE(noneErr.str().find("cannot read"), std::string::npos);
}

}  // namespace
