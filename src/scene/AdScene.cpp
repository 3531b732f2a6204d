/*
 * Builds the advertisement screens under one canvas and wires their buttons to the run controller
 * and to the SDK component. The HUD button activates the floor-bonus panel, whose activation makes
 * its component refresh from the allowances left; a press there goes on to the SDK, as does the
 * revive panel's watch button. When the service is the house one, a countdown screen is attached
 * to it and a clock component feeds it frame time. Button actions capture the panels, the game and
 * the SDK by reference, so these must live as long as the buttons can be pressed.
 */
#include "scene/AdScene.h"

#include "core/GameMain.h"
#include "platform/ads/HouseAds.h"
#include "platform/engine/Scene.h"
#include "presentation/AnyThingSDK.h"
#include "presentation/ShowToponADMono.h"
#include "scene/HudWarnings.h"
#include "scene/UiKit.h"

namespace Game {
namespace {

using engine::Node;
namespace pal = ui::palette;

// The house advertisements keep no clock of their own; the frame drives them while they load
// or play, and passes this clock by otherwise.
class HouseAdsClock final : public engine::Component {
public:
    explicit HouseAdsClock(platform::HouseAds& ads) : ads_(ads) {}
    void Awake() override {
        // Update puts this component to sleep once the service is idle; this callback gets it
        // updated again when there is something to load or play.
        ads_.SetOnBusy([this] { WakeUp(); });
    }
    // Unscaled: an advertisement runs its full length whatever the game's time scale.
    void Update() override {
        ads_.Advance(GetScene().GetTime().unscaledDeltaTime);
        if (!ads_.Busy()) Sleep();
    }
    // The callback captures this component, so it must be taken back before the component dies:
    // the service is owned elsewhere and can outlive the scene, as it does in HeadlessGame.
    void OnDestroy() override { ads_.SetOnBusy({}); }

private:
    platform::HouseAds& ads_;
};

Node& Modal(Node& canvas, const char* name) {
    Node& panel = ui::FullScreen(canvas, name);
    ui::PanelFill(panel, pal::kPanel);
    // Hidden before anything is added, so that nothing on it refreshes before it first opens.
    panel.SetActive(false);
    return panel;
}

Node& BuildFloorBonusPanel(Node& canvas, GameMain& game) {
    Node& panel = Modal(canvas, "adCanvas");
    // Refresh uses the button and the tips label without a null check. Both are assigned further
    // down while the panel is still hidden, so they must stay ahead of its first activation.
    auto& bonus = panel.AddComponent<ShowToponADMono>();
    ui::Label(panel, "question", Txt::FloorBonusQuestion, 52, {0.5f, 0.5f}, {0, 300}, {960, 120});
    bonus._showAdButton = &ui::MakeButton(panel, "ShowAdButton", Txt::WatchAd, {0.5f, 0.5f},
                                          {0, 80}, {520, 140}, [&game, &bonus] {
                                              game.ButtonSelSound();
                                              bonus.ShowADTopon();
                                          });
    auto& left = panel.AddComponent<AdAllowanceLine>();
    left.label = &ui::Label(panel, "adLeft", "", 40, {0.5f, 0.5f}, {0, 200}, {960, 70});
    bonus.textTips = &ui::Label(panel, "textTips", "", 44, {0.5f, 0.5f}, {0, -60}, {900, 80});
    bonus.textTips->color = pal::kGold;
    bonus.textTips->GetNode().SetActive(false);
    ui::MakeButton(panel, "CloseAdCanvasButton", Txt::Close, {0.5f, 0.5f}, {0, -220}, {420, 130},
                   [&game, &panel] {
                       game.ButtonSelSound();
                       // Hiding the panel is also what makes a later opening count as new:
                       // activation runs Refresh again, which gives back a button disabled by an
                       // earlier press if a bonus is left.
                       panel.SetActive(false);
                   });
    return panel;
}

Node& BuildRewardTips(Node& canvas, GameMain& game) {
    Node& panel = Modal(canvas, "rewardTips");
    auto& note = ui::Label(panel, "note", Txt::RewardNote, 56, {0.5f, 0.5f}, {0, 200}, {960, 120});
    note.color = pal::kGold;
    ui::MakeButton(panel, "RewardOkButton", Txt::Ok, {0.5f, 0.5f}, {0, -120}, {420, 130},
                   [&game, &panel] {
                       game.ButtonSelSound();
                       panel.SetActive(false);
                   });
    return panel;
}

void BuildHudButton(Node& canvas, GameMain& game, Node& adCanvas) {
    Node* hud = canvas.Find("HUD");
    Node* bar = hud ? hud->Find("TopBar") : nullptr;
    // A canvas without the HUD or its top bar gets no button, and the rest of the scene is still
    // built.
    if (!bar) return;
    ui::MakeButton(*bar, "AdButton", "AD", {1, 1}, {-250, -56}, {130, 76}, [&game, &adCanvas] {
        game.ButtonSelSound();
        adCanvas.SetActive(true);
    });
}

void BuildRebornWatchButton(GameMain& game, AnyThingSDK& sdk) {
    // The revive panel is optional here. When present it must already be set on the game, because
    // the button is made as its child.
    if (!game.rebornCanvas) return;
    ui::MakeButton(*game.rebornCanvas, "RebornWatchButton", Txt::WatchToRevive, {0.5f, 0.5f},
                   {0, 40}, {520, 140}, [&game, &sdk] {
                       game.ButtonSelSound();
                       sdk.showReborn();
                   });
}

// While an advertisement covers the screen the game takes no steps, as during a transition;
// what held before is restored when it closes.
class HoldInputWhileShown : public engine::Component {
public:
    void OnEnable() override {
        if (GameMain* game = GameMain::GetGameMain()) {
            // The old value is saved before it is overwritten. If a transition already held the
            // flag at true, closing the advertisement leaves it true rather than letting the game
            // step too early.
            before_ = game->onLoad;
            game->SetOnLoad(true);
        }
    }
    void OnDisable() override {
        if (GameMain* game = GameMain::GetGameMain()) game->SetOnLoad(before_);
    }

private:
    bool before_ = false;
};

// Our own advertisement: a full-screen countdown that pays only when it has run out.
void BuildHouseAdScreen(Node& canvas, AnyThingSDK& sdk, platform::HouseAds& house) {
    Node& panel = ui::FullScreen(canvas, "HouseAdPanel");
    panel.AddComponent<HoldInputWhileShown>();
    ui::PanelFill(panel, pal::kCover);
    auto& title =
        ui::Label(panel, "adTitle", "COIN DUNGEON", 110, {0.5f, 0.5f}, {0, 360}, {1000, 160});
    title.color = pal::kGold;
    title.bold = true;
    ui::Label(panel, "adLine", Txt::AdLine, 48, {0.5f, 0.5f}, {0, 200}, {960, 90});
    auto& countdown = ui::Label(panel, "countdown", "", 160, {0.5f, 0.5f}, {0, -20}, {400, 220});
    auto& close = ui::MakeButton(panel, "CloseHouseAdButton", Txt::Close, {1, 1}, {-120, -120},
                                 {180, 100}, {});
    // The close button was made with an empty action; it is handed over with the panel and the
    // countdown, so what a press does is the service's business.
    house.AttachScreen(panel, countdown, close);
    // The clock sits on the SDK's node rather than on this panel, so its updates do not hang on
    // the panel being shown.
    sdk.GetNode().AddComponent<HouseAdsClock>(house);
}

}  // namespace

void BuildAdScene(Node& canvas, GameMain& game, AnyThingSDK& sdk, platform::AdService& ads) {
    Node& adCanvas = BuildFloorBonusPanel(canvas, game);
    sdk.adCanvas = &adCanvas;
    sdk.rewardTips = &BuildRewardTips(canvas, game);
    sdk.rebornCanvas = game.rebornCanvas;
    BuildHudButton(canvas, game, adCanvas);
    BuildRebornWatchButton(game, sdk);
    // The screen and its clock depend on the concrete type: with another kind of service neither
    // is made.
    if (auto* house = dynamic_cast<platform::HouseAds*>(&ads))
        BuildHouseAdScreen(canvas, sdk, *house);
}

}  // namespace Game
