#include "scene/HeadlessGame.h"

#include <map>
#include <string>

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
    // The two music tracks loop until they are replaced; every other sound is a short one-shot.
    audio_ = std::make_unique<platform::HeadlessAudio>(
        [this] { return scene_->GetTime().time; },
        std::map<std::string, double>{{"event:/bgm", platform::HeadlessAudio::kLooping},
                                      {"event:/gameOver", platform::HeadlessAudio::kLooping}});
    services_ = std::make_unique<Services>(Services{
        o.prefs ? *o.prefs : *ownPrefs_, files_, o.clock ? *o.clock : sceneClock_, *audio_,
        o.backend ? *o.backend : noBackend_, o.gameService ? *o.gameService : noGameService_,
        o.ads ? *o.ads : houseAds_, {}});
    services_->settings.seed = o.seed;
    services_->settings.dataFolder = o.dataFolder;
    refs_ = BuildScene(*scene_, *services_);
}

HeadlessGame::~HeadlessGame() { scene_.reset(); }

}  // namespace Game
