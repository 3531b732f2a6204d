#pragma once

#include <map>
#include <memory>
#include <string>

namespace platform {

// A rewarded-video advertising service. Placements are addressed by the ids the service issued
// for the game's account. Every answer comes later through a listener, possibly on a thread of
// the service's own: listeners must hand the work over to the frame thread themselves.
class AdService {
public:
    // What the service tells about one playback; only logged and passed on by the game.
    struct CallbackInfo {
        std::string networkName;  // who filled the placement
    };

    class InitListener {
    public:
        virtual ~InitListener() = default;
        virtual void Success() = 0;
        virtual void Failure(const std::string& message) = 0;
    };

    class RewardedListener {
    public:
        virtual ~RewardedListener() = default;
        virtual void Loaded(const std::string& placementId) = 0;
        virtual void LoadFailed(const std::string& placementId, const std::string& code,
                                const std::string& message) = 0;
        virtual void PlayStart(const std::string& placementId, const CallbackInfo& info) = 0;
        virtual void PlayEnd(const std::string& placementId, const CallbackInfo& info) = 0;
        virtual void PlayFailed(const std::string& placementId, const std::string& code,
                                const std::string& message) = 0;
        virtual void Closed(const std::string& placementId, bool rewarded,
                            const CallbackInfo& info) = 0;
        virtual void Clicked(const std::string& placementId, const CallbackInfo& info) = 0;
        // The viewer earned the reward; comes before Closed.
        virtual void Reward(const std::string& placementId, const CallbackInfo& info) = 0;
    };

    using Extras = std::map<std::string, std::string>;

    virtual ~AdService() = default;
    // Answers once, through the listener. The service keeps the listener as long as it needs.
    virtual void Initialise(const std::string& appId, const std::string& appKey,
                            std::shared_ptr<InitListener> listener) = 0;
    // Every rewarded-video callback from now on goes to this listener.
    virtual void SetRewardedListener(std::shared_ptr<RewardedListener> listener) = 0;
    // Answers later with Loaded or LoadFailed for that placement.
    virtual void Load(const std::string& placementId, const Extras& extras) = 0;
    virtual bool IsReady(const std::string& placementId) const = 0;
    // Plays a ready advertisement: PlayStart, then PlayEnd and Reward if it was watched to the
    // end, then Closed; PlayFailed when there is nothing to play.
    virtual void Show(const std::string& placementId) = 0;
};

}  // namespace platform
