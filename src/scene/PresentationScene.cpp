#include "scene/PresentationScene.h"

#include "core/GameMain.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Canvas.h"
#include "platform/engine/Scene.h"
#include "presentation/FPSDisplay.h"
#include "presentation/GuidManager.h"
#include "presentation/TypeWriter.h"
#include "presentation/UICoinTween.h"
#include "scene/ExitArrow.h"
#include "scene/Minimap.h"
#include "scene/SpeechBubble.h"
#include "scene/UiKit.h"

namespace Game {
namespace {

using engine::Node;
namespace pal = ui::palette;

// Tips are long; at the typewriter's default pace a player would wait half a minute for one.
constexpr float kTipSecondsPerChar = 0.04f;
// The hero talks at a leisurely pace, slow enough to hear each blip.
constexpr float kBubbleSecondsPerChar = 0.12f;

// The hero's speech belongs to the HUD, so the start screen and the dialogs cover it. The
// bubble places itself every frame where it hides no number of the floor.
void BuildSpeechBubble(Node& canvas) {
    engine::Scene& scene = canvas.GetScene();
    Node* hud = canvas.Find("HUD");
    Node& bubble = ui::Element(hud ? *hud : canvas, "talkBubble", {0, 0}, {540, 1110}, {760, 80});
    ui::Fill(bubble, pal::kBubble, "field").raycastTarget = false;
    Node& lineNode = ui::FullScreen(bubble, "textTalk");
    lineNode.GetComponent<engine::RectTransform>()->Stretch(20, 20, 8, 8);
    auto& line = lineNode.AddComponent<engine::Text>();
    line.fontSize = 34;
    line.color = pal::kText;
    auto& writer = lineNode.AddComponent<TypeWriter>();
    writer.isPlayer = true;
    writer.charsPerSecond = kBubbleSecondsPerChar;

    auto& place = bubble.AddComponent<SpeechBubble>();
    place.writer = &writer;
    place.canvas = canvas.GetComponent<engine::Canvas>();
    if (Node* hero = scene.FindByName("Player")) place.hero = hero;
    if (Node* camera = scene.FindByName("Camera"))
        place.camera = camera->GetComponent<engine::Camera>();
}

// The way to a known staircase: an arrow at the field's edge while it is off screen, and the
// minimap of the remembered floor behind the top bar's map button (or the M key).
void BuildWayFinding(Node& canvas) {
    engine::Scene& scene = canvas.GetScene();
    Node* hud = canvas.Find("HUD");
    Node& parent = hud ? *hud : canvas;
    Node& arrowNode = ui::Element(parent, "exitArrow", {0, 0}, {540, 960}, {110, 110});
    auto& arrow = arrowNode.AddComponent<ExitArrow>();
    arrow.color = pal::kStair;
    arrow.raycastTarget = false;
    arrow.canvas = canvas.GetComponent<engine::Canvas>();
    if (Node* hero = scene.FindByName("Player")) arrow.hero = hero;
    if (Node* camera = scene.FindByName("Camera"))
        arrow.camera = camera->GetComponent<engine::Camera>();

    Node& minimap = ui::Element(parent, "minimap", {1, 1}, {-24, -274}, {440, 440}, {1, 1});
    minimap.AddComponent<Minimap>().raycastTarget = false;
    minimap.SetActive(false);
    Node* bar = canvas.Find("TopBar");
    auto& button = ui::MakeButton(bar ? *bar : parent, "MapButton", Txt::Map, {0, 1}, {100, -56},
                                  {150, 76}, {});
    auto& toggle = button.GetNode().AddComponent<MinimapSwitch>();
    toggle.minimap = &minimap;
    toggle.raised = pal::kButton;
    toggle.pressed = pal::kButtonDown;
    button.AddListener([&toggle] {
        if (auto* game = GameMain::GetGameMain()) game->ButtonSelSound();
        toggle.Toggle();
    });
}

// A few coins rain on the start screen. They move through their node's local position, an
// offset from the middle of the screen in canvas units.
void BuildFallingCoins(GameMain& game) {
    if (!game.gameStartPanel) return;
    Node* layer = game.gameStartPanel->Find("coinLayer");
    Node& parent = layer ? *layer : *game.gameStartPanel;
    const float startX[] = {-420, -140, 160, 450};
    for (float x : startX) {
        Node& coin = ui::Element(parent, "uiCoin", {0.5f, 0.5f}, {0, 0}, {200, 200});
        ui::Fill(coin, engine::Color::White(), "coin").raycastTarget = false;
        coin.AddComponent<engine::Animator>();
        coin.SetLocalPosition({x, UICoinTween::kTopY, 0});
        coin.SetLocalScale({0.45f, 0.45f, 0.45f});
        coin.AddComponent<UICoinTween>();
    }
}

}  // namespace

void BuildTipPanel(Node& canvas, GameMain& game, GuidManager& guid) {
    Node& panel = ui::FullScreen(canvas, "guidCanvas");
    ui::PanelFill(panel, engine::Color{0, 0, 0, 0.55f});
    panel.SetActive(false);
    guid.guidCanvas = &panel;

    Node& box = ui::Element(panel, "guidBox", {0.5f, 0.5f}, {0, 0}, {940, 820});
    ui::PanelFill(box, pal::kPanel);
    // The writer looks its label up on its own node, so the label goes on first.
    auto& text = ui::Label(box, "textGuid", "", 44, {0.5f, 1}, {0, -230}, {840, 400},
                           engine::TextAlign::UpperLeft);
    auto& writer = text.GetNode().AddComponent<TypeWriter>();
    writer.isPlayer = false;
    writer.charsPerSecond = kTipSecondsPerChar;
    guid.textGuid = &writer;

    Node& shopHelp = ui::Element(box, "ShopHelp", {0.5f, 0}, {0, 290}, {200, 200});
    ui::Fill(shopHelp, engine::Color::White(), "shopHelp");
    shopHelp.SetActive(false);
    guid.ShopHelp = &shopHelp;

    // A tip closed before its text is written out ends that text, so that the next tip writes
    // its own instead of the rest of this one.
    ui::MakeButton(box, "CloseGuidButton", Txt::GotIt, {0.5f, 0}, {0, 110}, {400, 120},
                   [&game, &guid, &panel, &writer] {
                       game.ButtonSelSound();
                       guid.SaveCurGuid();
                       writer.OnFinish();
                       panel.SetActive(false);
                   });
}

void BuildPresentation(Node& canvas, GameMain& game) {
    BuildSpeechBubble(canvas);
    BuildWayFinding(canvas);
    BuildFallingCoins(game);
    canvas.GetScene().CreateNode("FPSDisplay").AddComponent<FPSDisplay>();
}

}  // namespace Game
