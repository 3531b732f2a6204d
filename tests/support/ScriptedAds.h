#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/ads/AdService.h"

namespace testing_support {

// A rewarded-video service that answers only when the test tells it to, and keeps every
// request it got. The listeners it was handed are public, so a test can call them from any
// thread, as a real service would.
class ScriptedAds final : public platform::AdService {
public:
    struct LoadRequest {
        std::string placementId;
        Extras extras;
    };

    int initCalls = 0;
    std::string appId;
    std::string appKey;
    std::shared_ptr<InitListener> initListener;
    std::shared_ptr<RewardedListener> listener;
    std::vector<LoadRequest> loads;
    std::vector<std::string> shows;
    std::set<std::string> ready;

    void Initialise(const std::string& id, const std::string& key,
                    std::shared_ptr<InitListener> l) override {
        ++initCalls;
        appId = id;
        appKey = key;
        initListener = std::move(l);
    }
    void SetRewardedListener(std::shared_ptr<RewardedListener> l) override {
        listener = std::move(l);
    }
    void Load(const std::string& placementId, const Extras& extras) override {
        loads.push_back({placementId, extras});
    }
    bool IsReady(const std::string& placementId) const override {
        return ready.contains(placementId);
    }
    void Show(const std::string& placementId) override {
        shows.push_back(placementId);
        ready.erase(placementId);
    }

    // The placements asked for, in order.
    std::vector<std::string> LoadedIds() const {
        std::vector<std::string> out;
        for (const LoadRequest& r : loads) out.push_back(r.placementId);
        return out;
    }

    // Answers, on the caller's thread.
    void Fill(const std::string& placementId) {
        ready.insert(placementId);
        listener->Loaded(placementId);
    }
    void WatchToEnd(const std::string& placementId) {
        listener->PlayStart(placementId, kInfo);
        listener->PlayEnd(placementId, kInfo);
        listener->Reward(placementId, kInfo);
        listener->Closed(placementId, true, kInfo);
    }
    void CloseEarly(const std::string& placementId) {
        listener->PlayStart(placementId, kInfo);
        listener->Closed(placementId, false, kInfo);
    }

    inline static const CallbackInfo kInfo{"scripted"};
};

}  // namespace testing_support
