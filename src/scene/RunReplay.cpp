/*
 * Plays a recorded run through a headless game as a state machine: Step runs one phase, and a
 * phase ticks the scene at most once. Launch waits for the start screen, Start presses through it,
 * Approach holds the random streams until the first floor is drawn, and Play feeds the recorded
 * events and compares streams, floors and digests frame by frame. A mismatch goes to Fail, which
 * fixes the outcome and moves to Over. Only End can mark the run as reproduced, after comparing
 * how it ended, its score and its floor.
 */
#include "scene/RunReplay.h"

#include <utility>

#include "actors/Player.h"
#include "core/GameMain.h"
#include "core/PrefKeys.h"
#include "dungeon/GenerationVersion.h"
#include "dungeon/MapControler.h"
#include "persist/SaveFile.h"
#include "scene/RunRecorder.h"
#include "scene/StateDigest.h"

namespace Game {
namespace {

// Game time per tick, in seconds. At this step the patience below, 60 * 120 = 7200 ticks, is one
// minute of game time.
constexpr float kDt = 1.0f / 120;
// The start screen opens, and a started run draws its floor, well within this.
constexpr int kPatience = 60 * 120;

}  // namespace

// Both versions must be equal, so a newer record is refused just like an older one. When both
// differ, only the game version is named.
std::optional<std::string> RunReplay::Refusal(const RunRecord& r) {
    if (r.gameVersion != RunRecord::kGameVersion)
        return "recorded by game " + r.gameVersion + ", this is " + RunRecord::kGameVersion;
    if (r.generation != kGenerationVersion)
        return "recorded with floor generation " + std::to_string(r.generation) + ", this is " +
               std::to_string(kGenerationVersion);
    return std::nullopt;
}

RunReplay::RunReplay(HeadlessGame& game, RunRecord record, std::optional<uint64_t> ticketSeed)
    : game_(game), record_(std::move(record)) {
    platform::Preferences& prefs = game_.GetServices().prefs;
    prefs.SetInt(PrefKeys::leftContrl, record_.leftHanded ? 1 : 0);
    // Tips the record does not list are left as the preferences have them, not cleared.
    for (int32_t tip : record_.tipsSeen) prefs.SetInt(PrefKeys::TeachKey(tip), 1);
    // Replaced before the game gets its copy on the next line. A record without a ticket ignores
    // ticketSeed.
    if (record_.ticket && ticketSeed) record_.ticket->seed = *ticketSeed;
    game_.Refs().game->ticket = record_.ticket;
    // Fail moves to Over, so after a refusal the first Step returns false without a tick.
    if (auto refusal = Refusal(record_)) {
        Fail(*refusal);
        return;
    }
    if (record_.continuedSave) {
        const SaveFile saves = MapControler::Saves();
        const std::string digest = saves.Digest(*record_.continuedSave);
        // The game offers a save only with its own digest; a record that does not carry it
        // continued a save that the game would have refused.
        if (digest != record_.continuedDigest) {
            Fail("the continued save's digest is wrong");
            return;
        }
        prefs.SetString(PrefKeys::saveKey, digest);
        game_.GetServices().files.Write(saves.SaveFilePath(), *record_.continuedSave);
    }
}

void RunReplay::Tick() {
    game_.GetScene().Tick(kDt);
}

// Records the failure but cannot stop the caller, which must return by itself. A frame of -1 in
// the outcome means the replay failed before the first floor.
void RunReplay::Fail(std::string problem) {
    outcome_.over = true;
    outcome_.reproduced = false;
    outcome_.problem = std::move(problem);
    outcome_.frame = frame_;
    phase_ = Phase::Over;
}

// The step that ends the replay already returns false; further calls change nothing and return
// false again.
bool RunReplay::Step() {
    switch (phase_) {
        case Phase::Launch:
            Launch();
            break;
        case Phase::Start:
            Start();
            break;
        case Phase::Approach:
            Approach();
            break;
        case Phase::Play:
            PlayFrame();
            break;
        case Phase::Over:
            break;
    }
    return phase_ != Phase::Over;
}

const RunReplay::Outcome& RunReplay::Play() {
    while (Step()) {
    }
    return outcome_;
}

void RunReplay::Launch() {
    Tick();
    const engine::Node* startPanel = game_.Refs().game->gameStartPanel;
    if (startPanel && startPanel->ActiveInHierarchy()) {
        phase_ = Phase::Start;
        // Approach counts with the same field, so it is cleared here to give that phase its full
        // patience.
        waited_ = 0;
    } else if (++waited_ > kPatience) {
        Fail("the start screen never opened");
    }
}

// The keys held when the floor appeared go down with the start, so that they are held (and
// not freshly pressed) when the run's first frame ends.
void RunReplay::Start() {
    engine::Input& input = game_.GetScene().GetInput();
    for (engine::KeyCode key : record_.held) input.KeyDown(key);
    game_.Click("StartButton");
    Tick();
    // A save may be offered although the record began a new run; it is then declined with
    // NewRunButton. Only the opposite case, a continued run without an offer, is a failure.
    if (game_.Shown("loadSaveCanvas")) {
        game_.Click(record_.continuedSave ? "ContinueButton" : "NewRunButton");
    } else if (record_.continuedSave) {
        Fail("the continued run's save was not offered");
        return;
    }
    // The count before the run; Approach knows the first floor by a change from it.
    floorsSeen_ = game_.Refs().map->floorsMade;
    phase_ = Phase::Approach;
}

// Until the first floor is drawn nothing draws on the gameplay streams, so they are held at
// the record's first state every frame and stand there when the floor is drawn.
void RunReplay::Approach() {
    MapControler& map = *game_.Refs().map;
    // Relies on the record holding at least one floor. That one is used here, which is why
    // nextFloor_ starts at 1.
    const RunRecord::Streams& first = record_.floors.front().streams;
    map.random.SetState(first.map);
    game_.GetScene().Random().SetState(first.shared);
    Tick();
    if (FloorRefused()) return;
    if (map.floorsMade == floorsSeen_) {
        if (++waited_ > kPatience) Fail("the run never drew its first floor");
        return;
    }
    floorsSeen_ = map.floorsMade;
    // The tick that drew the floor is frame 0. PlayFrame counts up before it feeds, so events are
    // matched from frame 1 on.
    frame_ = 0;
    // The two sides are equal just when they disagree in meaning: nothing was restored for a
    // continued run (true == true), or something was for a new one (false == false).
    if (map.restoredSave.empty() == record_.continuedSave.has_value()) {
        Fail(record_.continuedSave ? "the save could not be continued"
                                   : "a save was continued that the record does not have");
        return;
    }
    if (game_.Refs().hero->floor != record_.floors.front().floor) {
        Fail("the first floor is number " + std::to_string(game_.Refs().hero->floor) +
             ", the record says " + std::to_string(record_.floors.front().floor));
        return;
    }
    // The keyboard's repeat goes on from where the session that played the run left it.
    GameMain& game = *game_.Refs().game;
    game.FirstDown = record_.keys.firstDown;
    game.LongDown = record_.keys.longDown;
    game.countTime = record_.keys.countTime;
    game.lastKeyDown = record_.keys.lastKeyDown;
    game_.Refs().hero->readyAttack = record_.keys.readyAttack;
    // Set before SameState, whose failure moves the phase to Over; set afterwards, it would undo
    // that.
    phase_ = Phase::Play;
    if (!SameState()) return;
    // A run that ended on its first frame must end here, as PlayFrame would go on to frame 1.
    if (record_.endFrame == 0) End();
}

void RunReplay::Feed(const RunRecord::Event& e) {
    using Kind = engine::Input::Latched::Kind;
    engine::Input& input = game_.GetScene().GetInput();
    switch (e.kind) {
        case Kind::KeyDown:
            input.KeyDown(e.key);
            return;
        case Kind::KeyUp:
            input.KeyUp(e.key);
            return;
        default:
            break;
    }
    // Pointer events carry an index into the record's table of control paths, which must be in
    // range.
    const std::string& path = record_.targets[static_cast<size_t>(e.target)];
    engine::Node* node = RunRecorder::Resolve(game_.GetScene(), path);
    if (!node) {
        Fail("no control " + path);
        return;
    }
    if (e.kind == Kind::PointerDown) input.PointerDown(*node);
    if (e.kind == Kind::PointerUp) input.PointerUp(*node);
    if (e.kind == Kind::PointerExit) input.PointerExit(*node);
}

void RunReplay::PlayFrame() {
    ++frame_;
    // Events must be stored in frame order, since one left behind would block those after it. With
    // events at frames 5, 5 and 8, frame 5 feeds two, 6 and 7 none, and 8 the third.
    while (nextEvent_ < record_.events.size() && record_.events[nextEvent_].frame == frame_) {
        Feed(record_.events[nextEvent_++]);
        if (phase_ == Phase::Over) return;
    }
    // Compared before the tick, because drawing the floor moves the streams on.
    const bool floorDue =
        nextFloor_ < record_.floors.size() && record_.floors[nextFloor_].frame == frame_;
    if (floorDue &&
        RunRecorder::StreamsOf(game_.GetScene()) != record_.floors[nextFloor_].streams) {
        Fail("the random streams differ from the record's before floor " +
             std::to_string(record_.floors[nextFloor_].floor));
        return;
    }
    Tick();
    if (FloorRefused()) return;
    MapControler& map = *game_.Refs().map;
    if (map.floorsMade != floorsSeen_) {
        floorsSeen_ = map.floorsMade;
        if (!floorDue) {
            Fail("a floor was drawn that the record does not have");
            return;
        }
        ++nextFloor_;
    } else if (floorDue) {
        Fail("the record has floor " + std::to_string(record_.floors[nextFloor_].floor) +
             " here, the replay drew none");
        return;
    }
    if (!SameState()) return;
    // Reached only after the state check, so the last frame's digest is compared too.
    if (frame_ >= record_.endFrame) End();
}

// Digest n belongs to frame n. With 100 digests, frames 0 to 99 are compared and frame 100 passes;
// a record with none passes throughout.
bool RunReplay::SameState() {
    const size_t frame = static_cast<size_t>(frame_);
    if (frame >= record_.digests.size() ||
        StateDigest(game_.Refs(), game_.GetScene()) == record_.digests[frame])
        return true;
    Fail("the game's state differs from the record's");
    return false;
}

// Asked right after the tick, before the floor count is looked at, so a refusal is not reported as
// a missing floor.
bool RunReplay::FloorRefused() {
    if (game_.Refs().map->floorsRefused == 0) return false;
    Fail("the record's random streams lay out no floor");
    outcome_.unplayable = true;
    return true;
}

void RunReplay::End() {
    GameMain& game = *game_.Refs().game;
    if (record_.end == RunRecord::End::Left) {
        game.SaveGame();
        game.LeaveRun();
    }
    // Filled in before the checks, so a run that fails here still reports the score and floor it
    // reached.
    outcome_.score = game.scc();
    outcome_.floor = game_.Refs().hero->floor;
    const bool overShown = game.gameOverPanel && game.gameOverPanel->ActiveSelf();
    std::string problem;
    // The ending is compared first, then score, then floor, and only the first difference is
    // reported. A game over the record lacks fails as well.
    if ((record_.end == RunRecord::End::GameOver) != overShown)
        problem = overShown ? "the run ended in a game over the record does not have"
                            : "the record's game over did not come";
    else if (outcome_.score != record_.score)
        problem = "score " + std::to_string(outcome_.score) + ", the record says " +
                  std::to_string(record_.score);
    else if (outcome_.floor != record_.floor)
        problem = "floor " + std::to_string(outcome_.floor) + ", the record says " +
                  std::to_string(record_.floor);
    if (!problem.empty()) {
        Fail(problem);
        return;
    }
    // The frame stays at -1 here, since only Fail sets it.
    outcome_.over = true;
    outcome_.reproduced = true;
    phase_ = Phase::Over;
}

}  // namespace Game
