#include "scene/HeadlessGame.h"

#include "platform/storage/JsonFilePreferences.h"
#include "platform/storage/MemoryPreferences.h"

namespace Game {

platform::DateTime SceneClock::Now() const {
    return kStart + platform::TimeSpan::FromSeconds(scene_.GetTime().time);
}

HeadlessGame::HeadlessGame(const Options& o)
    : scene_(std::make_unique<engine::Scene>()), sceneClock_(*scene_) {
    if (!o.prefs) {
        if (o.persistentPrefs)
            ownPrefs_ = std::make_unique<platform::JsonFilePreferences>(o.dataFolder + "/prefs.json");
        else
            ownPrefs_ = std::make_unique<platform::MemoryPreferences>();
    }
    audio_ = std::make_unique<platform::HeadlessAudio>([this] { return scene_->GetTime().time; });
    services_ = std::make_unique<Services>(Services{
        o.prefs ? *o.prefs : *ownPrefs_, files_, o.clock ? *o.clock : sceneClock_, *audio_,
        o.backend ? *o.backend : noBackend_, o.gameService ? *o.gameService : noGameService_,
        {}});
    services_->settings.seed = o.seed;
    services_->settings.dataFolder = o.dataFolder;
    refs_ = BuildScene(*scene_, *services_);
}

HeadlessGame::~HeadlessGame() { scene_.reset(); }

}  // namespace Game
