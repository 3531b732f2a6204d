#pragma once

#include <array>
#include <memory>
#include <string>

#include "core/Config.h"
#include "core/Services.h"
#include "platform/ads/AdService.h"
#include "platform/engine/Component.h"
#include "platform/engine/Node.h"

namespace Game {

// The one face of the rewarded-video service: it initialises the service a little after
// launch, keeps both placements loaded, shows them on request and turns a paid-out reward into
// a bus event. The service may answer on a thread of its own, so every answer is queued and
// acted on in this object's next Update, on the frame thread.
class AnyThingSDK : public engine::Component {
public:
    explicit AnyThingSDK(Services& services);

    engine::Node* rewardTips = nullptr;
    engine::Node* adCanvas = nullptr;
    engine::Node* rebornCanvas = nullptr;
    std::string appId;
    std::string appKey;
    // Indexed by ADType.
    std::array<std::string, 2> adIdList;
    // Show as soon as loaded; the last load request sets it, for both placements at once.
    bool showImd = false;
    static AnyThingSDK* anyThingSdk;

    static AnyThingSDK* GetAnyThingSDK() { return anyThingSdk; }
    const std::string& PlacementId(Config::ADType type) const {
        return adIdList[static_cast<size_t>(type)];
    }

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    engine::Routine initSDK();
    void loadVideo(const std::string& adId, bool _showImd);
    void showVideo(const std::string& adId);
    // The revive panel's watch button.
    void showReborn();

    // The service's answers, acted on here on the frame thread.
    void onSdkInitSuccess();
    void onSdkInitFailure(const std::string& message);
    void onRewardedVideoAdLoaded(const std::string& placementId);
    void onRewardedVideoAdLoadFail(const std::string& placementId, const std::string& code,
                                   const std::string& message);
    void onRewardedVideoAdPlayStart(const std::string& placementId,
                                    const platform::AdService::CallbackInfo& info);
    void onRewardedVideoAdPlayEnd(const std::string& placementId,
                                  const platform::AdService::CallbackInfo& info);
    void onRewardedVideoAdPlayFail(const std::string& placementId, const std::string& code,
                                   const std::string& message);
    void onRewardedVideoAdPlayClosed(const std::string& placementId, bool isReward,
                                     const platform::AdService::CallbackInfo& info);
    void onRewardVideoAdPlayClicked(const std::string& placementId,
                                    const platform::AdService::CallbackInfo& info);
    void onReward(const std::string& placementId, const platform::AdService::CallbackInfo& info);

private:
    // Takes the service's calls on any thread and keeps them for the frame thread.
    class Inbox;

    Services* services_;
    std::shared_ptr<Inbox> inbox_;
};

}  // namespace Game
