#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "platform/ads/AdService.h"
#include "platform/engine/Button.h"
#include "platform/engine/Node.h"
#include "platform/engine/Object.h"
#include "platform/engine/Text.h"

namespace platform {

// Our own advertising service, for builds without an outside one: every placement fills after
// a short load, and an advertisement is a full-screen countdown on the game's own panel. The
// reward is paid only to a viewer who stays to the end; closing early forfeits it.
//
// It keeps no clock of its own: whoever drives the frame calls Advance, so a headless run is
// as deterministic as the rest of the scene. Callbacks come on the caller's thread.
class HouseAds final : public AdService {
public:
    struct Timing {
        float loadSeconds = 0.5f;
        float playSeconds = 5.0f;
    };

    HouseAds() : HouseAds(Timing{}) {}
    explicit HouseAds(Timing timing) : timing_(timing) {}

    void Initialise(const std::string& appId, const std::string& appKey,
                    std::shared_ptr<InitListener> listener) override;
    void SetRewardedListener(std::shared_ptr<RewardedListener> listener) override;
    void Load(const std::string& placementId, const Extras& extras) override;
    bool IsReady(const std::string& placementId) const override;
    void Show(const std::string& placementId) override;

    // The panel that plays the advertisement, its countdown and its close button. The button
    // calls back into this object, so this object must outlive the scene that holds them.
    void AttachScreen(engine::Node& panel, engine::Text& countdown, engine::Button& close);
    // Moves loading and playback on by one frame.
    void Advance(float dt);
    // Whether Advance has anything to move on. Whoever drives the frame may stop calling it
    // meanwhile: onBusy is told as soon as a load or a playback begins (empty: nobody).
    bool Busy() const { return playback_.has_value() || !loading_.empty(); }
    void SetOnBusy(std::function<void()> onBusy) { onBusy_ = std::move(onBusy); }
    // The viewer closes the advertisement that is playing.
    void Close();
    bool IsPlaying() const { return playback_.has_value(); }

private:
    struct Playback {
        std::string placementId;
        float remaining;
    };

    void AdvancePlayback(float dt);
    void AdvanceLoads(float dt);
    void Finish(bool rewarded);
    void ShowScreen(bool shown) const;
    void ShowCountdown() const;
    CallbackInfo Info() const { return {"house"}; }

    Timing timing_;
    std::shared_ptr<RewardedListener> listener_;
    std::map<std::string, float> loading_;  // placement -> seconds until it has filled
    std::set<std::string> ready_;
    std::optional<Playback> playback_;
    std::function<void()> onBusy_;
    engine::Ref<engine::Node> panel_;
    engine::Ref<engine::Text> countdown_;
};

}  // namespace platform
