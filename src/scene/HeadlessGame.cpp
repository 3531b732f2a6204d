/*
 * Runs the game without a window: it chooses each service from the options or a headless default,
 * builds the scene on them, and lets a caller play by clicks and ticks. Time for the default clock
 * and for the audio is read from the scene, so it advances with the ticks. The services must exist
 * before the scene is built and must still exist while it is torn down.
 */
#include "scene/HeadlessGame.h"

#include <map>
#include <string>

#include "platform/storage/JsonFilePreferences.h"
#include "platform/storage/MemoryPreferences.h"
#include "scene/KeyScript.h"
#include "scene/RunRecorder.h"
#include "scene/art/Art.h"

namespace Game {
namespace {

// How long each sound of the game's sound bank plays; the tunes loop until replaced.
std::map<std::string, double> SoundLengths() {
    std::map<std::string, double> lengths;
    for (const art::Sound& sound : art::Sounds()) lengths[sound.eventPath] = sound.duration;
    for (const art::Tune& tune : art::Tunes())
        lengths[tune.eventPath] = platform::HeadlessAudio::kLooping;
    return lengths;
}

}  // namespace

platform::DateTime SceneClock::Now() const {
    return kStart + platform::TimeSpan::FromSeconds(scene_.GetTime().time);
}

// The clock keeps a reference to the scene, so scene_ has to stay declared before sceneClock_:
// members are initialised in the order of their declaration.
HeadlessGame::HeadlessGame(const Options& o)
    : scene_(std::make_unique<engine::Scene>()), sceneClock_(*scene_) {
    if (!o.prefs) {
        if (o.persistentPrefs)
            ownPrefs_ =
                std::make_unique<platform::JsonFilePreferences>(o.dataFolder + "/prefs.json");
        else
            ownPrefs_ = std::make_unique<platform::MemoryPreferences>();
    }
    audio_ = std::make_unique<platform::HeadlessAudio>([this] { return scene_->GetTime().time; },
                                                       SoundLengths());
    // ownPrefs_ is dereferenced only when the caller gave no preferences, which is exactly when
    // the block above has filled it.
    services_ = std::make_unique<Services>(Services{o.prefs ? *o.prefs : *ownPrefs_,
                                                    files_,
                                                    o.clock ? *o.clock : sceneClock_,
                                                    *audio_,
                                                    o.backend ? *o.backend : noBackend_,
                                                    o.gameService ? *o.gameService : noGameService_,
                                                    o.ads ? *o.ads : houseAds_,
                                                    {}});
    services_->settings.seed = o.seed;
    services_->settings.dataFolder = o.dataFolder;
    if (!o.saveSalt.empty()) services_->settings.saveSalt = o.saveSalt;
    if (o.backendConfig) services_->settings.backend = *o.backendConfig;
    refs_ = BuildScene(*scene_, *services_);
    if (o.recordRuns)
        scene_->CreateNode("RunRecorder").AddComponent<RunRecorder>().takeDigests = o.digestRuns;
}

void HeadlessGame::Click(const char* nodeName) {
    if (engine::Node* node = scene_->FindByName(nodeName)) scene_->GetInput().Click(*node);
}

bool HeadlessGame::Shown(const char* nodeName) const {
    const engine::Node* node = scene_->FindByName(nodeName);
    return node && node->ActiveInHierarchy();
}

void HeadlessGame::PressStart(float dt, bool continueSave) {
    Click("StartButton");
    // A frame is run after the click so that the game can react before the save panel is looked
    // for.
    scene_->Tick(dt);
    if (Shown("loadSaveCanvas")) {
        Click(continueSave ? "ContinueButton" : "NewRunButton");
        scene_->Tick(dt);
    }
    // Gives up after a minute of game time, so a transition that never ends cannot hang the
    // caller: a dt of 0.5 allows 120 ticks. dt must be above zero.
    for (int n = static_cast<int>(60 / dt); n > 0 && KeyScript::InTransition(*refs_.game); --n)
        scene_->Tick(dt);
}

HeadlessGame::~HeadlessGame() {
    // Left to the default order, scene_ would die last, being declared first, after the services
    // its objects still use.
    scene_.reset();
    // The global pointer is cleared only if it still points at these services; another game may
    // have put its own there since.
    if (Services::HasCurrent() && &Services::Current() == services_.get())
        Services::SetCurrent(nullptr);
}

}  // namespace Game
