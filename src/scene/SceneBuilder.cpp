/*
 * Builds the game's scene in code. BuildScene sets the services and language, seeds the random
 * streams, makes the game objects, then hangs the HUD, controls, screens and dialogs on one canvas
 * and returns plain pointers to the main parts. The builders are joined through GameMain and
 * Player: one builder stores the nodes it makes in their members, and later builders and the
 * running game read them there. Order matters twice, as creation order decides whose subscriptions
 * come first and sibling order decides what is drawn on top. Taps come back through the buttons'
 * lambdas, which call GameMain and open or hide panels.
 */
#include "scene/SceneBuilder.h"

#include "actors/AnimatorChoose.h"
#include "actors/Player.h"
#include "core/ButtonDown.h"
#include "core/GameCameraManager.h"
#include "core/GameMain.h"
#include "dungeon/MapControler.h"
#include "online/GameCenter.h"
#include "platform/ads/AdService.h"
#include "platform/audio/AudioMiddleware.h"
#include "platform/clock/Clock.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Canvas.h"
#include "platform/engine/RectMask.h"
#include "platform/engine/RectTransform.h"
#include "presentation/AnyThingSDK.h"
#include "presentation/AudioComponent.h"
#include "presentation/GuidManager.h"
#include "scene/AdScene.h"
#include "scene/FitWidth.h"
#include "scene/HowToPlay.h"
#include "scene/HudWarnings.h"
#include "scene/KeyFocus.h"
#include "scene/LiveScore.h"
#include "scene/LocalText.h"
#include "scene/OnlineScene.h"
#include "scene/PresentationScene.h"
#include "scene/Templates.h"
#include "scene/TextMirror.h"
#include "scene/ThrowLatch.h"
#include "scene/Toast.h"
#include "scene/UiKit.h"
#include "scene/WallFaces.h"
#include "scene/WhyDisabled.h"

namespace Game {
namespace {

using engine::Node;
using engine::Vec2;
namespace pal = ui::palette;

// A seed in the settings wins and makes the shared stream start the same at each launch; otherwise
// the clock's ticks serve as the seed.
uint64_t SeedFrom(const Services& services) {
    if (services.settings.seed) return *services.settings.seed;
    return static_cast<uint64_t>(services.clock.Now().Ticks());
}

// The hero: its sprite, animation and aiming pose live on the "visual" child.
Player& BuildHero(engine::Scene& scene) {
    Node& node = scene.CreateNode("Player");
    auto& hero = node.AddComponent<Player>();
    Node& visual = AddVisual(node, "hero");
    visual.AddComponent<AnimatorChoose>().playAniName = "playerb";
    hero.ObjBullet = BulletTemplate();
    return hero;
}

MapControler& BuildMap(engine::Scene& scene) {
    auto& map = scene.CreateNode("MapControler").AddComponent<MapControler>();
    // The templates are assigned once AddComponent has returned, so the map can count on them from
    // the first tick, but not while it is being added.
    map.ObjCoin = CoinTemplate();
    map.ObjEnemy = EnemyTemplate();
    map.ObjShop = ShopTemplate();
    map.ObjStaircase = StaircaseTemplate();
    map.ObjItem = ItemTemplate();
    return map;
}

// One cluster of on-screen controls: the four directions on one side, the attack button on
// the other. The left-hand layout mirrors the right-hand one.
Node& BuildControls(Node& canvas, const char* name, bool left) {
    Node& cluster = ui::FullScreen(canvas, name);
    // side is the screen edge the directions are anchored to (0 left, 1 right), and mirror points
    // from that edge inwards, so the 250 is added on the left and subtracted on the right.
    const float side = left ? 0.0f : 1.0f;
    const float mirror = left ? 1.0f : -1.0f;
    const Vec2 anchor{side, 0};
    // With step 165 and size 150, neighbouring pads such as up and left stay 15 apart on both
    // axes. In the right-hand layout cx is -250, which puts ButtonLeft at -415 and ButtonRight at
    // -85.
    const float cx = mirror * 250, cy = 290, step = 165, size = 150;
    struct Pad {
        const char* name;
        float dx, dy;
        const char* sprite;
    };
    const Pad pads[] = {{"ButtonUp", 0, step, "arrowUp"},
                        {"ButtonDown", 0, -step, "arrowDown"},
                        {"ButtonLeft", -step, 0, "arrowLeft"},
                        {"ButtonRight", step, 0, "arrowRight"}};
    // Only the cluster's centre is mirrored, not dx, so ButtonLeft stays to the left of
    // ButtonRight in both layouts.
    for (const Pad& p : pads) {
        // Run records keep a control as its path of node names. Renaming or moving a node that
        // takes pointer events makes older records fail in the replay with "no control".
        Node& b = ui::Element(cluster, p.name, anchor, {cx + p.dx, cy + p.dy}, {size, size});
        ui::Fill(b, pal::kControl, p.sprite);
        b.AddComponent<ButtonDown>();
    }
    // The opposite corner: in the right-hand layout side is 1 and mirror -1, so the anchor is 0
    // and the offset +220, inwards from the left edge.
    Node& attack =
        ui::Element(cluster, "ButtonAttack", {1 - side, 0}, {-mirror * 220, 260}, {230, 230});
    ui::Fill(attack, pal::kControl, "attack");
    attack.AddComponent<ButtonDown>();
    auto& latch = attack.AddComponent<ThrowLatch>();
    // The same colour the button was just filled with, so the raised look matches its first frame.
    latch.raised = pal::kControl;
    latch.pressed = pal::kControlDown;
    return cluster;
}

// The hero keeps plain pointers to the labels and nodes made here, so they must live as long as it
// uses them.
void BuildHud(Node& canvas, Player& hero) {
    Node& hud = ui::FullScreen(canvas, "HUD");
    Node& bar = ui::Element(hud, "TopBar", {0.5f, 1}, {0, 0}, {1080, 250}, {0.5f, 1});
    ui::Fill(bar, pal::kBar);
    hero.textFloor = &ui::Label(bar, "textFloor", "FLOOR 1", 56, {0.5f, 1}, {0, -56}, {500, 80});
    hero.textFloor->color = pal::kGold;
    hero.textFloor->bold = true;

    Node& purse = ui::Element(bar, "panelBullet", {0, 1}, {40, -150}, {104, 73}, {0, 0.5f});
    purse.SetLocalScale({2, 2, 1});
    // Room up to the coin count's text, however large the purse grows.
    auto& fit = purse.AddComponent<FitWidth>();
    // Repeats the scale of 2 set on the node above; change both together. At that scale the first
    // width of 104 takes 208 of the 232 units, and a width of 116 would just fill them.
    fit.fullScale = 2;
    fit.maxWidth = 232;
    auto& flash = purse.AddComponent<EmptyPurseFlash>();
    flash.purse = &ui::Fill(purse, pal::kPanel, "purse");
    // The colour the purse has just been filled with, so returning to normal restores its first
    // look.
    flash.normal = pal::kPanel;
    flash.alarm = pal::kAlarm;
    hero.panelBullet = purse.GetComponent<engine::RectTransform>();
    hero.panelFit = &fit;
    // A width of 15 is three coins, in step with the label's first "3/5". After scaling, three
    // coins take 57.795 and five take 96.325, which from the offset of 4 ends at 100.325, inside
    // the purse's 104.
    Node& coins = ui::Element(purse, "imageBullet", {0, 0.5f}, {4, 0}, {15, 17}, {0, 0.5f});
    // The coin bar is drawn in coin units: 5 wide per coin, scaled to the purse's 19.265 slots.
    coins.SetLocalScale({3.853f, 3.853f, 1});
    ui::Fill(coins, pal::kGold, "coinBar");
    hero.imageBullet = coins.GetComponent<engine::RectTransform>();
    hero.textCurHp = &ui::Label(bar, "textCurHp", "3/5", 44, {0, 1}, {360, -150}, {160, 70},
                                engine::TextAlign::MiddleLeft);

    // field points at the hero's own pointer member, so the loop below can store each new label
    // straight into the hero.
    struct Stat {
        const char* name;
        const char* icon;
        engine::Text** field;
    };
    const Stat stats[] = {{"textAtk", "iconAtk", &hero.textAtk},
                          {"textLight", "iconLight", &hero.textLight},
                          {"textBank", "iconBank", &hero.textBank},
                          {"textTime", "iconTime", &hero.textTime},
                          {"textGem", "iconGem", &hero.textGem}};
    // Icons stand 100 apart from 560 to 960, each with its label 52 further on. The fifth label is
    // at 1012 on a bar 1080 wide, so a sixth stat would not fit at this spacing.
    float x = 560;
    for (const Stat& s : stats) {
        Node& icon = ui::Element(bar, std::string(s.icon), {0, 1}, {x, -150}, {54, 54});
        ui::Fill(icon, engine::Color::White(), s.icon);
        *s.field = &ui::Label(bar, s.name, "0", 38, {0, 1}, {x + 52, -150}, {56, 60},
                              engine::TextAlign::MiddleLeft);
        x += 100;
    }
    Node& magnet = ui::Element(bar, "ItemMagnet", {0, 1}, {470, -150}, {64, 64});
    ui::Fill(magnet, engine::Color::White(), "magnet");
    // Hidden from the start, but its place between the coin count at 360 and the first stat at 560
    // stays reserved, so nothing shifts when it appears.
    magnet.SetActive(false);
    hero.ItemMagnet = &magnet;
    auto& score = ui::Label(bar, "textScore", "SCORE:0", 34, {0.5f, 1}, {0, -222}, {500, 50});
    score.color = pal::kGold;
    bar.AddComponent<LiveScore>().label = &score;
    // The save control: the run goes on after saving, and a note says it is saved or why not.
    // Wide enough for why a save failed, in either language.
    Node& toastNode = ui::Element(hud, "saveToast", {0.5f, 1}, {0, -330}, {720, 90});
    // The Toast sits on the outer node, which stays active; only the label's node below it starts
    // hidden.
    auto& toast = toastNode.AddComponent<Toast>();
    toast.label = &ui::Label(toastNode, "toastText", "", 44, {0.5f, 0.5f}, {0, 0}, {720, 90});
    // The background is on the label's own node, so it comes and goes with the text. It is no
    // raycast target, so it does not catch taps.
    ui::Fill(toast.label->GetNode(), pal::kBubble, "field").raycastTarget = false;
    toast.label->GetNode().SetActive(false);
    // toast is itself a reference to the component in the scene, so the lambda stays good after
    // this function returns. The game is looked up at the tap, and without one the tap does
    // nothing.
    ui::MakeButton(bar, "SaveButton", Txt::Save, {1, 1}, {-100, -56}, {150, 76}, [&toast] {
        if (auto* game = GameMain::GetGameMain()) {
            game->ButtonSelSound();
            toast.Show(SaveNote(game->SaveGame(), Texts::Table()));
        }
    });
}

// A whole screen hides the floor behind it; a dialog lets it show through, dimmed.
enum class Cover { Screen, Dialog };

// Panels come back inactive and are filled while hidden. That includes the start screen: the
// replay's Launch phase waits until it has become active.
Node& Screen(Node& canvas, const char* name, Cover cover = Cover::Screen) {
    Node& panel = ui::FullScreen(canvas, name);
    ui::PanelFill(panel, cover == Cover::Screen ? pal::kScreen : pal::kPanel);
    panel.SetActive(false);
    return panel;
}

void BuildStartScreen(Node& canvas, GameMain& game) {
    Node& start = Screen(canvas, "gameStartPanel");
    game.gameStartPanel = &start;
    // The falling coins pass behind everything the screen says and offers, and stay on the
    // screen: in a window wider than the screen they do not fall into the margins beside it.
    ui::FullScreen(start, "coinLayer").AddComponent<engine::RectMask>();
    auto& title = ui::Label(start, "title", "COIN DUNGEON", 110, {0.5f, 1}, {0, -360}, {1000, 160});
    title.color = pal::kGold;
    title.bold = true;
    ui::Label(start, "subtitle", Txt::Subtitle, 44, {0.5f, 1}, {0, -480}, {1000, 80});
    game.highScore =
        &ui::Label(start, "highScore", "HIGH SCORE:0", 48, {0.5f, 1}, {0, -600}, {800, 80});
    // Why the launch plays offline, once it does, in the language chosen.
    auto& offline = ui::Label(start, "offlineReason", Txt::OfflineUnreachable, 34, {0.5f, 1},
                              {0, -680}, {1000, 60});
    offline.color = pal::kGold;
    offline.GetNode().SetActive(false);
    // The reason is set through the label's LocalText, so the label has to be built from a Txt and
    // not from a plain string. OfflineUnreachable is only its first text and is not seen until a
    // reason is given.
    game.showOfflineReason = [&offline](Txt why) {
        offline.GetNode().GetComponent<LocalText>()->Set(why);
        offline.GetNode().SetActive(true);
    };
    // The replay clicks this button by name, and ContinueButton or NewRunButton after it, and
    // looks for loadSaveCanvas in between; those names must stay as they are.
    ui::MakeButton(start, "StartButton", Txt::StartAdventure, {0.5f, 0.5f}, {0, 120}, {560, 150},
                   [&game] {
                       game.ButtonSelSound();
                       game.CheckSave();
                   });
    game.buttonRankList = &ui::MakeButton(start, "RankButton", Txt::Leaderboard, {0.5f, 0.5f},
                                          {0, -50}, {360, 110}, [&game] { game.ButtonSelSound(); });
    // Offline the leaderboard button is greyed; a tap on it says why.
    Node& noteNode = ui::Element(start, "offlineToast", {0.5f, 0.5f}, {0, -140}, {900, 80});
    auto& note = noteNode.AddComponent<Toast>();
    note.seconds = 2.5f;
    note.label = &ui::Label(noteNode, "offlineText", "", 38, {0.5f, 0.5f}, {0, 0}, {900, 80});
    note.label->color = pal::kGold;
    note.label->GetNode().SetActive(false);
    auto& why = game.buttonRankList->GetNode().AddComponent<WhyDisabled>();
    why.toast = &note;
    why.why = Txt::LeaderboardOffline;
    // Shown on iOS only; it takes the place below the leaderboard button.
    game.buttonGameCenter = &ui::MakeButton(start, "GameCenterButton", "Game Center", {0.5f, 0.5f},
                                            {0, -180}, {360, 110}, [&game] {
                                                game.ButtonSelSound();
                                                // Looked up at the tap; when there is none, the tap
                                                // only makes its sound.
                                                if (auto* gc = GameCenter::GetGameCenter())
                                                    gc->ShowLeaderboardUI();
                                            });
    ui::MakeButton(start, "HowToPlayButton", Txt::HowToPlay, {0.5f, 0}, {0, 100}, {360, 110},
                   [&game, &canvas] {
                       game.ButtonSelSound();
                       // Found at the tap and not captured, because BuildHowToPlay makes the page
                       // only after this screen is built.
                       if (engine::Node* page = canvas.Find("howToPlayPanel"))
                           page->SetActive(true);
                   });
    game.contrlTog = &ui::MakeToggle(start, "contrlTog", Txt::LeftHanded, {0.5f, 0.5f}, {0, -290},
                                     [&game](bool on) { game.SetButtonLeftRight(on); });
    // Set without notifying, so SetButtonLeftRight does not run while the scene is still being
    // built. Off agrees with the left-hand cluster, which BuildScene has just hidden.
    game.contrlTog->SetIsOnWithoutNotify(false);
    // The toggle says whether sound is on, while the method takes the opposite: switching it on
    // passes false. Music and haptics below work the same way.
    ui::MakeToggle(start, "SoundToggle", Txt::Sound, {0.5f, 0.5f}, {0, -400},
                   [&game](bool on) { game.SetAudioOnOff(!on); });
    ui::MakeToggle(start, "MusicToggle", Txt::Music, {0.5f, 0.5f}, {0, -510},
                   [&game](bool on) { game.SetBGMOnOff(!on); });
    ui::MakeToggle(start, "HapticToggle", Txt::Haptics, {0.5f, 0.5f}, {0, -620},
                   [&game](bool on) { game.SetHapticOnOff(!on); });
    // Every screen says its texts again in the language chosen, at once.
    auto& english = ui::MakeToggle(start, "LanguageToggle", Txt::English, {0.5f, 0.5f}, {0, -730},
                                   [&start](bool on) {
                                       // The language is switched first, so that the refresh on
                                       // the next line reads the new one.
                                       Texts::Use(on ? Language::English : Language::Chinese);
                                       RefreshTexts(start.GetScene());
                                   });
    // Shows the language BuildScene took from the settings. Not notifying keeps this from
    // refreshing the texts in the middle of the build.
    english.SetIsOnWithoutNotify(Texts::Current() == Language::English);
}

void BuildDialogs(Node& canvas, GameMain& game) {
    Node& save = Screen(canvas, "loadSaveCanvas", Cover::Dialog);
    game.loadSaveCanvas = &save;
    ui::Label(save, "question", Txt::ContinueQuestion, 60, {0.5f, 0.5f}, {0, 260}, {900, 120});
    ui::MakeButton(save, "ContinueButton", Txt::Continue, {0.5f, 0.5f}, {0, 60}, {520, 140},
                   [&game, &save] {
                       game.ButtonSelSound();
                       // The dialog is closed before the run starts, so it is not still open
                       // during whatever the game does next. The other choices that start or end a
                       // run from a dialog keep this order.
                       save.SetActive(false);
                       game.StartGameWithSave();
                   });
    ui::MakeButton(save, "NewRunButton", Txt::NewAdventure, {0.5f, 0.5f}, {0, -120}, {520, 140},
                   [&game, &save] {
                       game.ButtonSelSound();
                       save.SetActive(false);
                       game.StartGame();
                   });

    Node& reborn = Screen(canvas, "rebornCanvas", Cover::Dialog);
    game.rebornCanvas = &reborn;
    ui::Label(reborn, "question", Txt::ReviveQuestion, 56, {0.5f, 0.5f}, {0, 300}, {960, 120});
    ui::MakeButton(reborn, "GiveUpButton", Txt::GiveUp, {0.5f, 0.5f}, {0, -160}, {420, 130},
                   [&game, &reborn] {
                       game.ButtonSelSound();
                       reborn.SetActive(false);
                       game.GiveUpReborn();
                   });

    Node& over = Screen(canvas, "gameOverPanel");
    // The replay reads this panel's own active flag as the sign of a game over when it ends a run,
    // so showing it for another purpose would make records fail.
    game.gameOverPanel = &over;
    auto& heading = ui::Label(over, "heading", "GAME OVER", 100, {0.5f, 1}, {0, -340}, {1000, 150});
    heading.color = pal::kGold;
    heading.bold = true;
    game.score = &ui::Label(over, "score", "SCORE:0", 64, {0.5f, 1}, {0, -500}, {900, 100});
    // Gems bought, floors completed and enemies killed, each under its icon.
    struct Tally {
        const char* name;
        const char* icon;
        float x;
        engine::Text** field;
    };
    // Three columns 250 apart about the centre line. field points at GameMain's pointer member,
    // which the loop fills with the new label.
    for (const Tally& t :
         {Tally{"gem", "iconGem", -250, &game.gem}, Tally{"floor", "staircase", 0, &game.floor},
          Tally{"enemyNum", "iconAtk", 250, &game.enemyNum}}) {
        ui::Fill(ui::Element(over, std::string(t.icon), {0.5f, 1}, {t.x, -690}, {80, 80}),
                 engine::Color::White(), t.icon);
        *t.field = &ui::Label(over, t.name, "x0", 52, {0.5f, 1}, {t.x, -775}, {240, 90});
    }
    auto& best = ui::Label(over, "highScoreAgain", "", 44, {0.5f, 1}, {0, -590}, {800, 70});
    // Copies the start screen's label, so BuildStartScreen must have set highScore before this
    // runs.
    best.GetNode().AddComponent<TextMirror>().source = game.highScore;
    Node& badge = ui::Element(over, "newHigh", {0.5f, 1}, {0, -890}, {420, 90});
    ui::Fill(badge, pal::kGold, "badge");
    ui::Label(badge, "label", "NEW HIGH!", 48, {0.5f, 0.5f}, {0, 0}, {420, 90}).color =
        pal::kButtonText;
    // The label is a child of the badge, so hiding this one node hides both.
    badge.SetActive(false);
    game.newHigh = &badge;
    ui::MakeButton(over, "RestartButton", Txt::PlayAgain, {0.5f, 0.5f}, {0, -300}, {520, 140},
                   [&game] {
                       game.ButtonSelSound();
                       game.ReStart();
                   });

    // These panels are also made hidden by Screen; the functions called here only fill them.
    BuildLoginPanel(Screen(canvas, "loginPanel"), game);
    BuildRankList(Screen(canvas, "rankListPanel"), game);
    BuildDeleteAccountDialog(Screen(canvas, "deleteAccountCanvas", Cover::Dialog), game);
}

// The question Escape asks on the start screen.
void BuildQuitDialog(Node& canvas, GameMain& game) {
    Node& quit = Screen(canvas, "quitCanvas", Cover::Dialog);
    ui::Label(quit, "question", Txt::QuitQuestion, 60, {0.5f, 0.5f}, {0, 260}, {900, 120});
    ui::MakeButton(quit, "QuitGameButton", Txt::Quit, {0.5f, 0.5f}, {0, 60}, {520, 140}, [&game] {
        game.ButtonSelSound();
        // Only asks the scene to quit and leaves the dialog open; closing it is StayButton's part.
        game.GetScene().RequestQuit();
    });
    ui::MakeButton(quit, "StayButton", Txt::Cancel, {0.5f, 0.5f}, {0, -120}, {520, 140},
                   [&game, &quit] {
                       game.ButtonSelSound();
                       quit.SetActive(false);
                   });
}

// The keyboard's focus on the screens and dialogs; its ring is drawn over everything. While
// a dialog is up, the hero does not walk behind it.
void BuildKeyFocus(Node& canvas, GameMain& game) {
    KeyFocus& focus = AddKeyFocus(canvas);
    // Asks the focus anew at each call, so the answer follows the dialogs as they open and close.
    // GameMain keeps the callback, which must not be called once the canvas is gone.
    game.screenHasKeys = [&focus] { return focus.HoldsGameKeys(); };
}

void BuildLoadingCover(Node& canvas, GameMain& game) {
    // The cover itself is clear (it only stops clicks); the transition's clips draw the fade.
    Node& cover = ui::FullScreen(canvas, "loading");
    ui::PanelFill(cover, engine::Color::Clear());
    // A child of the cover, so while the cover is inactive the transition is too; the cover has to
    // be shown for the fade to be seen.
    Node& transition = ui::FullScreen(cover, "transition");
    game.transition = &transition.AddComponent<engine::Animator>();
    game.loading = &cover;
    cover.SetActive(false);
}

}  // namespace

// The services are kept by pointer and handed on to components, so they must outlive the scene.
SceneRefs BuildScene(engine::Scene& scene, Services& services) {
    // Done before any node exists, so that a component asking for the current services while it is
    // being added finds these.
    Services::SetCurrent(&services);
    // Also before any text is built, as the language toggle takes its first state from the current
    // language.
    Texts::Use(services.settings.language);
    uint64_t seed = SeedFrom(services);
    scene.Random() = engine::Rng(seed, engine::Rng::kSharedStream);
    // A generator of its own, so cosmetic draws do not move the shared stream that run records are
    // checked against. The clock is mixed in, so effects can vary even when the settings fix the
    // seed.
    scene.Cosmetic() = engine::Rng(services.clock.Now().Ticks() ^ seed, 0x2545f4914f6cdd1dULL);

    SceneRefs refs;
    scene.CreateNode("BackendAnswers").AddComponent<BackendAnswers>();
    // Objects whose subscriptions must come first, in this order.
    Node& gameNode = scene.CreateNode("GameMain");
    refs.game = &gameNode.AddComponent<GameMain>();
    refs.game->ac = &gameNode.AddComponent<AudioComponent>(services.audio);
    refs.hero = &BuildHero(scene);
    refs.game->hero = refs.hero;
    refs.map = &BuildMap(scene);
    refs.game->floors = refs.map;
    Node& rig = scene.CreateNode("CameraRig");
    refs.camera = &rig.AddComponent<GameCameraManager>();
    auto& guid = scene.CreateNode("GuidManager").AddComponent<GuidManager>();
    refs.game->deviceBoard = &scene.CreateNode("GameCenter").AddComponent<GameCenter>();
    auto& ads = scene.CreateNode("AnyThingSDK").AddComponent<AnyThingSDK>(services);

    scene.CreateNode("ObjectRoot");
    scene.CreateNode("Walls").AddComponent<WallFaces>();
    // The camera hangs below the rig: the rig carries the component that has the hero as its
    // target, while shaking is given this child, so the two movements do not overwrite each other.
    Node& cameraNode = scene.CreateNode("Camera", &rig);
    cameraNode.AddComponent<engine::Camera>();
    refs.camera->shakeNode = &cameraNode;
    refs.camera->_target = &refs.hero->GetNode();
    rig.SetLocalPosition({0, 0, -12});

    // The canvas's children are drawn in the order they are made, so the calls below run from the
    // back to the front.
    Node& canvas = scene.CreateNode("Canvas");
    canvas.AddComponent<engine::Canvas>();
    refs.canvas = &canvas;
    GameMain& game = *refs.game;
    BuildHud(canvas, *refs.hero);
    // Both layouts are built and kept, and only one is active, so changing hands needs no
    // rebuilding.
    game.rightButton = &BuildControls(canvas, "rightButton", false);
    game.leftButton = &BuildControls(canvas, "leftButton", true);
    game.leftButton->SetActive(false);
    BuildStartScreen(canvas, game);
    // The cover closes over the start screen and the floor; the revive offer and the game over
    // open on top of it.
    BuildLoadingCover(canvas, game);
    BuildTipPanel(canvas, game, guid);
    BuildDialogs(canvas, game);
    BuildHowToPlay(canvas);
    BuildQuitDialog(canvas, game);
    // Adds to the HUD that BuildHud made, and has to run before the save note is moved to the end.
    // That move is within the HUD, so the loading cover and the dialogs still lie over the note.
    BuildPresentation(canvas, game);
    // The save note shows over the minimap, which the presentation adds to the HUD after it.
    canvas.Find("saveToast")->SetAsLastSibling();
    BuildAdScene(canvas, game, ads, services.ads);
    // Comes last so that the focus ring is above everything built before it; a screen added after
    // this call would cover the ring.
    BuildKeyFocus(canvas, game);
    // Plain pointers into the scene, which owns the nodes; they are good only as long as it lives.
    return refs;
}

}  // namespace Game
