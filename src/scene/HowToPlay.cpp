/*
 * Builds the help page: two leaves in the same place, one with the controls, the HUD icons and the
 * score rule, the other with the tutorial tips. One leaf is active at a time, and that active flag
 * is the page's whole state: the turn button reads it to decide which way to go. Closing puts the
 * first leaf back, so the page opens on it next time. The page is returned hidden, for the caller
 * to open.
 */
#include "scene/HowToPlay.h"

#include <string>

#include "core/Config.h"
#include "platform/engine/Scene.h"
#include "scene/LocalText.h"
#include "scene/UiKit.h"

namespace Game {
namespace {

using engine::Node;
namespace pal = ui::palette;

constexpr int kBody = 36;
constexpr float kWidth = 960;

// A heading of a leaf, gold, at the given height from the leaf's top.
void Heading(Node& leaf, const char* name, Txt text, float y) {
    auto& label = ui::Label(leaf, name, text, 50, {0.5f, 1}, {0, y}, {kWidth, 70},
                            engine::TextAlign::MiddleLeft);
    label.color = pal::kGold;
    label.bold = true;
}

// A paragraph of body text whose top edge sits at the given height from the leaf's top.
void Paragraph(Node& leaf, const std::string& name, Txt text, float y, float h) {
    // The label is placed by its middle, hence the half height: y = -90 with h = 330 puts the
    // middle at -255 and the text between -90 and -420.
    ui::Label(leaf, name, text, kBody, {0.5f, 1}, {0, y - h / 2}, {kWidth, h},
              engine::TextAlign::UpperLeft);
}

void ControlsLeaf(Node& leaf) {
    Heading(leaf, "controlsHeading", Txt::ControlsHeading, -40);
    Paragraph(leaf, "controls", Txt::Controls, -90, 330);

    Heading(leaf, "hudHeading", Txt::HudHeading, -440);
    struct Row {
        const char* icon;
        Txt text;
    };
    const Row rows[] = {
        {"purse", Txt::HudPurse},   {"iconAtk", Txt::HudDamage}, {"iconLight", Txt::HudSight},
        {"iconBank", Txt::HudBank}, {"iconTime", Txt::HudTime},  {"iconGem", Txt::HudGem},
    };
    // Six rows 76 apart run from -520 to -900. A seventh would sit at -976 and collide with the
    // score heading at -1000, so a new row means moving what follows.
    float y = -520;
    for (const Row& r : rows) {
        ui::Fill(ui::Element(leaf, std::string("how_") + r.icon, {0.5f, 1}, {-kWidth / 2 + 32, y},
                             {56, 56}),
                 engine::Color::White(), r.icon);
        // With a width of 860 around x = 50 the text spans -380 to 480: clear of the icon, which
        // ends at -420, and flush with the leaf's right edge.
        ui::Label(leaf, std::string("howText_") + r.icon, r.text, kBody, {0.5f, 1}, {50, y},
                  {kWidth - 100, 64}, engine::TextAlign::MiddleLeft);
        y -= 76;
    }

    Heading(leaf, "scoreHeading", Txt::ScoreHeading, -1000);
    Paragraph(leaf, "scoreRule", Txt::ScoreRule, -1050, 170);
}

void TipsLeaf(Node& leaf) {
    Heading(leaf, "tipsHeading", Txt::TipsHeading, -40);
    float y = -110;
    // The count and the heights come from Config::help while the words come from the current text
    // table, so that table needs an entry for each index used here.
    for (size_t i = 0; i < Config::help.size(); ++i) {
        // A tip of two sentences takes about three lines, in every language.
        const float h = Config::help[i].find('\n') == std::string::npos ? 110.0f : 190.0f;
        auto& tip =
            ui::Label(leaf, "tip" + std::to_string(i), std::string(Texts::Table().help[i]), kBody,
                      {0.5f, 1}, {0, y - h / 2}, {kWidth, h}, engine::TextAlign::UpperLeft);
        // The label was given a finished string, so this component carries the lookup that ties it
        // to its entry in a text table. The index is captured by value because the lookup outlives
        // the loop.
        tip.GetNode().AddComponent<LocalText>([i](const TextTable& t) { return t.help[i]; });
        // Tips stack with a gap of 20: after a short one at -110 the next starts at -240, and
        // after a long one there the next starts at -450.
        y -= h + 20;
    }
}

}  // namespace

Node& BuildHowToPlay(Node& canvas) {
    Node& panel = ui::FullScreen(canvas, "howToPlayPanel");
    ui::PanelFill(panel, pal::kScreen);
    auto& title = ui::Label(panel, "title", Txt::HowToPlay, 80, {0.5f, 1}, {0, -110}, {900, 120});
    title.color = pal::kGold;
    title.bold = true;

    Node& controls =
        ui::Element(panel, "howLeafControls", {0.5f, 1}, {0, -200}, {kWidth, 1300}, {0.5f, 1});
    ControlsLeaf(controls);
    Node& tips = ui::Element(panel, "howLeafTips", {0.5f, 1}, {0, -200}, {kWidth, 1300}, {0.5f, 1});
    TipsLeaf(tips);
    // Must agree with the turn button's first caption, which offers the next page.
    tips.SetActive(false);

    // One button turns the leaf, the other closes the page.
    engine::Button& turn = ui::MakeButton(panel, "HowTurnButton", Txt::NextPage, {0.5f, 0},
                                          {-230, 150}, {400, 130}, {});
    // The button is made with an empty action because the real one needs this caption, which
    // exists only once the button does. The lookup is unchecked and relies on the button having a
    // child named "label" with a LocalText.
    auto* turnLabel = turn.GetNode().Find("label")->GetComponent<LocalText>();
    turn.AddListener([&controls, &tips, turnLabel] {
        // Read before either leaf is switched: showing the controls now means the press leads to
        // the tips.
        const bool toTips = controls.ActiveSelf();
        controls.SetActive(!toTips);
        tips.SetActive(toTips);
        turnLabel->Set(toTips ? Txt::PreviousPage : Txt::NextPage);
    });
    ui::MakeButton(panel, "HowCloseButton", Txt::Back, {0.5f, 0}, {230, 150}, {400, 130},
                   [&panel, &controls, &tips, turnLabel] {
                       panel.SetActive(false);
                       // The caption is not derived from the leaves, so all three are reset
                       // together; otherwise the button would announce the wrong page.
                       controls.SetActive(true);
                       tips.SetActive(false);
                       turnLabel->Set(Txt::NextPage);
                   });
    panel.SetActive(false);
    return panel;
}

}  // namespace Game
