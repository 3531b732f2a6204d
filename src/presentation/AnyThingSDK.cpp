/*
 * Carries the rewarded-video service's answers over to the frame thread and turns them into loads,
 * shows and rewards. The service calls the inbox, which stores each answer as a closure under a
 * lock; Update takes the stored batch and runs it in arrival order against the facade. Start fills
 * in the ids and launches the delayed initialisation, whose success loads both placements, and a
 * closed ad loads its placement again. A show that finds no ad ready becomes a load with showImd
 * set, and the loaded answer then completes the show.
 */
#include "presentation/AnyThingSDK.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

#include "core/NotificationCenter.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "presentation/ShowToponADMono.h"

namespace Game {

// Null until the first Start and again after the holder's OnDestroy, so users of GetAnyThingSDK
// must check it. It does not own the object.
AnyThingSDK* AnyThingSDK::anyThingSdk = nullptr;

namespace {

using Info = platform::AdService::CallbackInfo;

// A null node is skipped, so onReward still posts its event when a panel was never assigned.
void Show(engine::Node* node, bool shown) {
    if (node) node->SetActive(shown);
}

}  // namespace

// Every call becomes a closure on the queue; nothing here touches the game. It outlives the
// facade as long as the service holds it, so a late answer lands in a queue nobody drains.
class AnyThingSDK::Inbox final : public platform::AdService::InitListener,
                                 public platform::AdService::RewardedListener {
public:
    using Call = std::function<void(AnyThingSDK&)>;

    // Asked every frame, and nearly always empty: a look at one flag says so without the lock.
    std::vector<Call> Take() {
        // The acquire pairs with the release store in Post. A call posted just after this look is
        // not lost: its flag stays set and the next frame takes it.
        if (!waiting_.load(std::memory_order_acquire)) return {};
        std::lock_guard lock(mutex_);
        // Cleared under the same lock that empties the list, so flag and list agree. Relaxed order
        // is enough here because the mutex orders this against Post.
        waiting_.store(false, std::memory_order_relaxed);
        // Leaves an empty list behind and hands the batch out, so the calls run after the lock is
        // released. A call that makes the service answer at once can then Post without
        // deadlocking.
        return std::exchange(calls_, {});
    }

    void Success() override {
        Post([](AnyThingSDK& sdk) { sdk.onSdkInitSuccess(); });
    }
    void Failure(const std::string& message) override {
        // The message is captured by copy, as are the arguments in the closures below: they run in
        // a later Update, when the service's own strings may be gone.
        Post([message](AnyThingSDK& sdk) { sdk.onSdkInitFailure(message); });
    }
    void Loaded(const std::string& id) override {
        Post([id](AnyThingSDK& sdk) { sdk.onRewardedVideoAdLoaded(id); });
    }
    void LoadFailed(const std::string& id, const std::string& code,
                    const std::string& message) override {
        Post([=](AnyThingSDK& sdk) { sdk.onRewardedVideoAdLoadFail(id, code, message); });
    }
    void PlayStart(const std::string& id, const Info& info) override {
        Post([=](AnyThingSDK& sdk) { sdk.onRewardedVideoAdPlayStart(id, info); });
    }
    void PlayEnd(const std::string& id, const Info& info) override {
        Post([=](AnyThingSDK& sdk) { sdk.onRewardedVideoAdPlayEnd(id, info); });
    }
    void PlayFailed(const std::string& id, const std::string& code,
                    const std::string& message) override {
        Post([=](AnyThingSDK& sdk) { sdk.onRewardedVideoAdPlayFail(id, code, message); });
    }
    void Closed(const std::string& id, bool rewarded, const Info& info) override {
        Post([=](AnyThingSDK& sdk) { sdk.onRewardedVideoAdPlayClosed(id, rewarded, info); });
    }
    void Clicked(const std::string& id, const Info& info) override {
        Post([=](AnyThingSDK& sdk) { sdk.onRewardVideoAdPlayClicked(id, info); });
    }
    void Reward(const std::string& id, const Info& info) override {
        Post([=](AnyThingSDK& sdk) { sdk.onReward(id, info); });
    }

private:
    // May run on any thread. The flag is raised only after the call is in the list, and both
    // happen under the lock, so Take never clears the flag for a call it did not take.
    void Post(Call call) {
        std::lock_guard lock(mutex_);
        calls_.push_back(std::move(call));
        waiting_.store(true, std::memory_order_release);
    }

    std::mutex mutex_;
    std::vector<Call> calls_;
    std::atomic<bool> waiting_{false};  // calls_ has calls
};

AnyThingSDK::AnyThingSDK(Services& services)
    : services_(&services), inbox_(std::make_shared<Inbox>()) {}

// Must fill the ids before the routine starts, since initSDK reads appId and appKey from the
// members after its wait. Until this has run, PlacementId returns empty strings.
void AnyThingSDK::Start() {
    anyThingSdk = this;
    const Settings& settings = services_->settings;
    const bool ios = GetScene().platform.isIOS;
    appId = ios ? settings.adAppIdIos : settings.adAppIdAndroid;
    adIdList = ios ? Config::adIdIos : Config::adIdAndroid;
    appKey = settings.adAppKey;
    StartRoutine(initSDK());
}

void AnyThingSDK::Update() {
    // Answers that a call below brings on wait for the next frame.
    for (const Inbox::Call& call : inbox_->Take()) call(*this);
}

void AnyThingSDK::OnDestroy() {
    // Only the current holder clears the pointer: if a second instance has started since,
    // destroying the first leaves the pointer on the second.
    if (anyThingSdk == this) anyThingSdk = nullptr;
}

engine::Routine AnyThingSDK::initSDK() {
    // Leaves the first seconds of the launch to the game itself.
    co_await engine::WaitSeconds{3.0f};
    engine::Log::Write("Developer initSDK------appId:" + appId);
    // The shared inbox goes in as the listener for the initialisation result; ad answers reach it
    // once loadVideo has registered it.
    services_->ads.Initialise(appId, appKey, inbox_);
}

// Flag and listener are both in place before Load, so an answer that comes back at once is neither
// missed nor judged by an older showImd.
void AnyThingSDK::loadVideo(const std::string& adId, bool _showImd) {
    showImd = _showImd;
    services_->ads.SetRewardedListener(inbox_);
    services_->ads.Load(adId, {});
}

// Shows at once or by way of a load. With nothing ready, the load sets showImd and this returns;
// the loaded answer, run in a later Update, calls this again with the same placement, which now
// passes the IsReady test and is shown.
void AnyThingSDK::showVideo(const std::string& adId) {
    if (!services_->ads.IsReady(adId)) {
        loadVideo(adId, true);
        return;
    }
    engine::Log::Write("Developer showVideo------" + adId);
    services_->ads.Show(adId);
}

void AnyThingSDK::showReborn() {
    showVideo(PlacementId(Config::ADType::Reborn));
}

// Passing false only stocks the two placements: when they arrive, onRewardedVideoAdLoaded logs
// them and stops.
void AnyThingSDK::onSdkInitSuccess() {
    engine::Log::Write("Developer onSdkInitSuccess------");
    loadVideo(PlacementId(Config::ADType::Floor), false);
    loadVideo(PlacementId(Config::ADType::Reborn), false);
}

void AnyThingSDK::onSdkInitFailure(const std::string& message) {
    engine::Log::Write("Developer onSdkInitFailure------:" + message);
}

void AnyThingSDK::onRewardedVideoAdLoaded(const std::string& placementId) {
    engine::Log::Write("Developer onRewardedVideoAdLoaded------");
    if (!showImd) return;
    // Cleared before showVideo, which may set it again if the ad is no longer ready; clearing it
    // afterwards would wipe out that new request.
    showImd = false;
    showVideo(placementId);
}

void AnyThingSDK::onRewardedVideoAdLoadFail(const std::string& /*placementId*/,
                                            const std::string& code, const std::string& message) {
    engine::Log::Write("Developer onRewardedVideoAdLoadFail------:code" + code +
                       "--message:" + message);
}

void AnyThingSDK::onRewardedVideoAdPlayStart(const std::string& /*placementId*/,
                                             const Info& /*info*/) {
    engine::Log::Write("Developer onRewardedVideoAdPlayStart------");
}

void AnyThingSDK::onRewardedVideoAdPlayEnd(const std::string& /*placementId*/,
                                           const Info& /*info*/) {
    engine::Log::Write("Developer onRewardedVideoAdPlayEnd------");
}

void AnyThingSDK::onRewardedVideoAdPlayFail(const std::string& /*placementId*/,
                                            const std::string& code, const std::string& message) {
    engine::Log::Write("Developer onRewardedVideoAdPlayFail------code:" + code +
                       "---message:" + message);
}

// Runs for rewarded and early closes alike, and both reload the placement. The button is touched
// only after an unrewarded floor ad, and only while its canvas is active and carries a
// ShowToponADMono.
void AnyThingSDK::onRewardedVideoAdPlayClosed(const std::string& placementId, bool isReward,
                                              const Info& /*info*/) {
    engine::Log::Write(std::string("Developer onRewardedVideoAdPlayClosed------isReward:") +
                       (isReward ? "True" : "False"));
    // The next viewer of this placement should not have to wait for a load.
    loadVideo(placementId, false);
    // Closed before its end, the floor bonus is still to be had: its button works again.
    if (!isReward && placementId == PlacementId(Config::ADType::Floor) && adCanvas &&
        adCanvas->ActiveInHierarchy())
        if (auto* bonus = adCanvas->GetComponent<ShowToponADMono>()) bonus->Refresh();
}

void AnyThingSDK::onRewardVideoAdPlayClicked(const std::string& /*placementId*/,
                                             const Info& /*info*/) {
    engine::Log::Write("Developer onRewardVideoAdPlayClicked------");
}

// The placement id alone decides which reward is paid; an id that matches neither placement
// changes nothing and posts nothing. Panels are switched before the event goes out, so a handler
// that runs immediately sees them in their new state.
void AnyThingSDK::onReward(const std::string& placementId, const Info& /*info*/) {
    auto& bus = NotificationCenter::Get();
    if (placementId == PlacementId(Config::ADType::Floor)) {
        engine::Log::Write("Developer onReward-----Floor");
        Show(rewardTips, true);
        Show(adCanvas, false);
        bus.PostDispatchEvent(ENotificationMsgType::EADReward);
    } else if (placementId == PlacementId(Config::ADType::Reborn)) {
        engine::Log::Write("Developer onReward------Reborn");
        Show(rebornCanvas, false);
        bus.PostDispatchEvent(ENotificationMsgType::EADRewardReborn);
    }
}

}  // namespace Game
