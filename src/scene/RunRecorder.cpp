/*
 * Takes down a run as it is played, so that the same floors and key presses can be played again.
 * Input events gather in a list through an observer, and LateUpdate moves them into the open
 * record along with new floors, the score and, when asked for, state digests. A change in the
 * map's count of floors made opens the record or adds a floor to it. Leaving for the start screen,
 * the game over or the recorder's destruction closes it through Finish, which writes it to disk
 * and may queue it for the server. The order of steps inside LateUpdate matters, as several of
 * them rely on values kept from the previous frame.
 */
#include "scene/RunRecorder.h"

#include <algorithm>

#include "actors/Player.h"
#include "core/GameMain.h"
#include "core/PrefKeys.h"
#include "core/Services.h"
#include "dungeon/GenerationVersion.h"
#include "dungeon/MapControler.h"
#include "persist/SaveFile.h"
#include "platform/backend/BackendClient.h"
#include "platform/engine/Log.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "platform/storage/FileStore.h"
#include "platform/storage/Preferences.h"
#include "scene/SceneBuilder.h"
#include "scene/StateDigest.h"

namespace Game {

using Kind = engine::Input::Latched::Kind;

RunRecord::Streams RunRecorder::StreamsOf(engine::Scene& scene) {
    const MapControler* map = MapControler::GetMapControler();
    return {map ? map->random.GetState() : engine::Rng::State{}, scene.Random().GetState()};
}

// Climbs to the root, whose own name is left out, and counts the earlier siblings of the same
// name. The second of four "uiCoin" children thus ends in "uiCoin#1", while the first has no
// suffix. Resolve reads the same form back, so the two must change together.
std::string RunRecorder::PathOf(const engine::Node& node) {
    std::string path;
    for (const engine::Node* n = &node; n->Parent(); n = n->Parent()) {
        int rank = 0;
        const engine::Node& parent = *n->Parent();
        for (int k = 0; k < parent.ChildCount() && parent.Child(k) != n; ++k)
            if (parent.Child(k)->Name() == n->Name()) ++rank;
        std::string part = n->Name();
        if (rank > 0) part += "#" + std::to_string(rank);
        path = path.empty() ? part : part + "/" + path;
    }
    return path;
}

engine::Node* RunRecorder::Resolve(engine::Scene& scene, const std::string& path) {
    engine::Node* at = &scene.Root();
    size_t from = 0;
    // The last part ends at the path's size, which puts `from` one past it and ends the loop. A
    // part that matches no child makes `at` null, and the result is null.
    while (at && from <= path.size()) {
        size_t to = path.find('/', from);
        if (to == std::string::npos) to = path.size();
        std::string name = path.substr(from, to - from);
        int rank = 0;
        if (const size_t hash = name.rfind('#'); hash != std::string::npos) {
            rank = std::atoi(name.c_str() + hash + 1);
            name.resize(hash);
        }
        engine::Node* next = nullptr;
        // The rank counts down only on children whose name matches: with "#1" the first match is
        // passed over and the second is taken.
        for (int k = 0; k < at->ChildCount() && !next; ++k)
            if (at->Child(k)->Name() == name && rank-- == 0) next = at->Child(k);
        at = next;
        from = to + 1;
    }
    return at;
}

void RunRecorder::Awake() {
    Services& services = Services::Current();
    outbox_ = std::make_unique<RunOutbox>(services.files, services.settings.dataFolder);
}

void RunRecorder::OnEnable() {
    GetScene().GetInput().SetObserver([this](const engine::Input::Latched& e) { Observe(e); });
}

void RunRecorder::OnDisable() {
    GetScene().GetInput().SetObserver({});
    seen_.clear();
}

void RunRecorder::Observe(const engine::Input::Latched& event) {
    Seen seen{GetScene().GetTime().frameCount, event, {}};
    // The path is worked out now, because the tree may have changed by the time LateUpdate reads
    // the event.
    if (event.target) seen.path = PathOf(*event.target);
    seen_.push_back(std::move(seen));
}

void RunRecorder::LateUpdate() {
    const MapControler* map = MapControler::GetMapControler();
    const GameMain* game = GameMain::GetGameMain();
    const int64_t frame = GetScene().GetTime().frameCount;
    // Comes before TakeScore, so the record closes with the score and floor of the previous frame,
    // the same frame it names as its last.
    if (run_ && map && !map->HasFloor()) {
        // The run was left for the start screen between the previous frame and this one.
        Finish(RunRecord::End::Left, frame - 1 - frameZero_);
    }
    if (map && map->floorsMade != floorsSeen_) {
        floorsSeen_ = map->floorsMade;
        if (!run_) {
            frameZero_ = frame;
            Begin();
        } else {
            run_->floors.push_back({frame - frameZero_, Player::GetPlayer()->floor, streams_});
        }
    }
    // Frames count from the run's first: with frameZero_ at 500, an event seen in frame 503 is
    // stored as 3 and one from frame 500 is dropped.
    if (run_)
        for (const Seen& seen : seen_)
            if (seen.frame > frameZero_) Take(seen);
    // Emptied with or without a run, so presses made on the start screen don't pile up or leak
    // into the next record.
    seen_.clear();
    if (run_) TakeScore();
    if (sendDue_) SendWaiting();
    if (run_ && takeDigests)
        run_->digests.push_back(StateDigest(
            {GameMain::GetGameMain(), Player::GetPlayer(), MapControler::GetMapControler()},
            GetScene()));
    if (run_ && game && game->gameOverPanel && game->gameOverPanel->ActiveSelf())
        Finish(RunRecord::End::GameOver, frame - frameZero_);
    // Must stay last: a floor found in the next LateUpdate is recorded with these states, which
    // date from before that frame's updates drew it.
    streams_ = StreamsOf(GetScene());
}

void RunRecorder::OnDestroy() {
    CutOff();
}

// Does nothing once a run has been finished, since Finish empties run_.
void RunRecorder::CutOff() {
    if (run_) Finish(RunRecord::End::Quit, GetScene().GetTime().frameCount - frameZero_);
}

// Frame 0 is the one whose routines drew the first floor; what the player pressed in it went
// to the loading cover, so only the keys still held when it ended are taken down, with the
// keyboard's repeat as it stood then.
void RunRecorder::Begin() {
    // Needs the game, the player and the map to exist, as it reads all three unchecked.
    RunRecord r;
    r.generation = kGenerationVersion;
    const Services& services = Services::Current();
    const GameMain& game = *GameMain::GetGameMain();
    r.leftHanded = game.leftButton && game.leftButton->ActiveSelf();
    for (size_t k = 0; k < Config::help.size(); ++k)
        if (services.prefs.HasKey(PrefKeys::TeachKey(static_cast<int>(k))))
            r.tipsSeen.push_back(static_cast<int32_t>(k));
    r.held = GetScene().GetInput().DeviceKeys();
    r.keys = {game.FirstDown, game.LongDown, game.countTime, game.lastKeyDown,
              Player::GetPlayer()->readyAttack};
    r.ticket = game.runTicket;
    const MapControler& map = *MapControler::GetMapControler();
    // A run that goes on from a save carries that save and its digest; for a fresh run both stay
    // unset.
    if (!map.restoredSave.empty()) {
        r.continuedSave = map.restoredSave;
        r.continuedDigest = MapControler::Saves().Digest(map.restoredSave);
    }
    r.floors.push_back({0, Player::GetPlayer()->floor, streams_});
    run_ = std::move(r);
    TakeScore();
}

void RunRecorder::Take(const Seen& seen) {
    RunRecord::Event e;
    e.frame = seen.frame - frameZero_;
    e.kind = seen.event.kind;
    e.key = seen.event.key;
    if (seen.event.target) {
        auto it = std::find(run_->targets.begin(), run_->targets.end(), seen.path);
        // Events refer to a path by its index in `targets`, so a button clicked ten times is
        // stored once. For a new path this is the list's size, the index it gets when added below.
        e.target = static_cast<int32_t>(it - run_->targets.begin());
        if (it == run_->targets.end()) run_->targets.push_back(seen.path);
    }
    run_->events.push_back(e);
}

// Keeps the last values when the game or the player is gone, so Finish still has a score and floor
// to write.
void RunRecorder::TakeScore() {
    if (const GameMain* game = GameMain::GetGameMain()) score_ = game->scc();
    if (const Player* hero = Player::GetPlayer()) floor_ = hero->floor;
}

void RunRecorder::SendWaiting() {
    const GameMain* game = GameMain::GetGameMain();
    // Until a user is known and the server is fine, sendDue_ stays set and LateUpdate tries again
    // on the next frame.
    if (!game || !game->user || !game->serverFine) return;
    sendDue_ = false;
    outbox_->Send(Services::Current().backend, *game->user);
}

void RunRecorder::Finish(RunRecord::End end, int64_t lastFrame) {
    RunRecord r = std::move(*run_);
    run_.reset();
    r.end = end;
    r.endFrame = std::max<int64_t>(0, lastFrame);
    r.score = score_;
    r.floor = floor_;
    Services& services = Services::Current();
    const std::string text = r.ToJson();
    if (!services.files.Write(RunRecord::FilePath(services.settings.dataFolder), text))
        engine::Log::Write("the run's record could not be written");
    // A ranked run's record goes to the server, which plays it again: a game over for its
    // score, a run left or cut off for the save it may have left, which a continued run goes
    // on from.
    const bool scored = end == RunRecord::End::GameOver && r.score > 0;
    // With a ticket, a game over at score 0 stops here, while a run left or quit at score 0 goes
    // on to the outbox.
    if (!r.ticket || !(scored || end == RunRecord::End::Left || end == RunRecord::End::Quit))
        return;
    outbox_->Add(r.score, text);
    sendDue_ = true;
    // Tried at once, as no further LateUpdate may come when the recorder is being destroyed.
    SendWaiting();
}

}  // namespace Game
