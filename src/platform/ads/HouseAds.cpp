#include "platform/ads/HouseAds.h"

#include <cmath>
#include <utility>
#include <vector>

namespace platform {

void HouseAds::Initialise(const std::string& /*appId*/, const std::string& /*appKey*/,
                          std::shared_ptr<InitListener> listener) {
    // Nothing to reach: our own advertisements are always there.
    if (listener) listener->Success();
}

void HouseAds::SetRewardedListener(std::shared_ptr<RewardedListener> listener) {
    listener_ = std::move(listener);
}

void HouseAds::Load(const std::string& placementId, const Extras& /*extras*/) {
    // A second request while one is under way is answered by the first.
    loading_.try_emplace(placementId, timing_.loadSeconds);
    if (onBusy_) onBusy_();
}

bool HouseAds::IsReady(const std::string& placementId) const {
    return ready_.contains(placementId);
}

void HouseAds::Show(const std::string& placementId) {
    // Keep a listener that swaps itself out during a callback alive until the call returns.
    const auto listener = listener_;
    if (playback_ || !ready_.contains(placementId)) {
        if (listener) listener->PlayFailed(placementId, "-1", "no advertisement ready");
        return;
    }
    // One fill plays once; the next show needs a new load.
    ready_.erase(placementId);
    playback_ = Playback{placementId, timing_.playSeconds};
    if (onBusy_) onBusy_();
    ShowCountdown();
    ShowScreen(true);
    if (listener) listener->PlayStart(placementId, Info());
}

void HouseAds::AttachScreen(engine::Node& panel, engine::Text& countdown, engine::Button& close) {
    panel_ = &panel;
    countdown_ = &countdown;
    close.AddListener([this] { Close(); });
    ShowScreen(IsPlaying());
}

void HouseAds::Advance(float dt) {
    AdvancePlayback(dt);
    AdvanceLoads(dt);
}

void HouseAds::Close() {
    if (playback_) Finish(false);
}

void HouseAds::AdvancePlayback(float dt) {
    if (!playback_) return;
    playback_->remaining -= dt;
    if (playback_->remaining > 0)
        ShowCountdown();
    else
        Finish(true);
}

void HouseAds::AdvanceLoads(float dt) {
    // Collected first: a listener may ask for the next load while it hears of this one.
    std::vector<std::string> filled;
    for (auto it = loading_.begin(); it != loading_.end();) {
        it->second -= dt;
        if (it->second > 0) {
            ++it;
            continue;
        }
        ready_.insert(it->first);
        filled.push_back(it->first);
        it = loading_.erase(it);
    }
    const auto listener = listener_;
    if (!listener) return;
    for (const std::string& id : filled) listener->Loaded(id);
}

void HouseAds::Finish(bool rewarded) {
    const std::string id = std::exchange(playback_, std::nullopt)->placementId;
    ShowScreen(false);
    const auto listener = listener_;
    if (!listener) return;
    if (rewarded) {
        listener->PlayEnd(id, Info());
        listener->Reward(id, Info());
    }
    listener->Closed(id, rewarded, Info());
}

void HouseAds::ShowScreen(bool shown) const {
    if (engine::Node* panel = panel_.Get()) panel->SetActive(shown);
}

void HouseAds::ShowCountdown() const {
    engine::Text* label = countdown_.Get();
    if (!label || !playback_) return;
    label->text = std::to_string(static_cast<int>(std::ceil(playback_->remaining)));
}

}  // namespace platform
