#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/Services.h"
#include "platform/ads/HouseAds.h"
#include "platform/audio/HeadlessAudio.h"
#include "platform/backend/BackendClient.h"
#include "platform/clock/Clock.h"
#include "platform/engine/Scene.h"
#include "platform/gameservice/GameService.h"
#include "platform/storage/DiskFileStore.h"
#include "platform/storage/Preferences.h"
#include "scene/SceneBuilder.h"

namespace Game {

// Local time that runs with the game clock from a fixed moment, so that a headless run is a
// pure function of its seed and inputs.
class SceneClock final : public platform::Clock {
public:
    static constexpr platform::DateTime kStart{638'000'000'000'000'000LL};
    explicit SceneClock(const engine::Scene& scene) : scene_(scene) {}
    platform::DateTime Now() const override;

private:
    const engine::Scene& scene_;
};

// The whole game without a window: headless services, the scene built on them.
class HeadlessGame {
public:
    struct Options {
        uint64_t seed = 1;
        std::string dataFolder;        // must exist; the save file and preferences live here
        bool persistentPrefs = false;  // prefs.json in the data folder, else kept in memory
        std::string saveSalt;          // the save digest's salt; the built-in one when empty
        // The back-end's address, application id and key; the build's own (offline) when absent.
        std::optional<platform::BackendConfig> backendConfig;
        bool recordRuns = false;  // every run leaves its record in the data folder
        bool digestRuns = false;  // the records take down the state's digest after every frame
        // Services the caller wants to provide instead of the headless defaults.
        platform::Clock* clock = nullptr;
        platform::Preferences* prefs = nullptr;
        platform::BackendClient* backend = nullptr;
        platform::GameService* gameService = nullptr;
        platform::AdService* ads = nullptr;
    };

    explicit HeadlessGame(const Options& options);
    ~HeadlessGame();
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    engine::Scene& GetScene() { return *scene_; }
    const SceneRefs& Refs() const { return refs_; }
    Services& GetServices() { return *services_; }
    platform::HeadlessAudio& Audio() { return *audio_; }

    // Presses the start button as a player would, takes or declines the save the start screen
    // may offer, and ticks frames of `dt` until the run can be played (at most a minute).
    void PressStart(float dt, bool continueSave = false);
    // Clicks a control by its node name as a pointer would (ignored when it is not shown).
    void Click(const char* nodeName);
    bool Shown(const char* nodeName) const;

private:
    // Destroyed first (see the destructor): its objects still reach the services while they die.
    std::unique_ptr<engine::Scene> scene_;
    SceneClock sceneClock_;
    std::unique_ptr<platform::Preferences> ownPrefs_;
    platform::DiskFileStore files_;
    std::unique_ptr<platform::HeadlessAudio> audio_;
    platform::NoBackend noBackend_;
    platform::NoGameService noGameService_;
    platform::HouseAds houseAds_;
    std::unique_ptr<Services> services_;
    SceneRefs refs_;
};

}  // namespace Game
