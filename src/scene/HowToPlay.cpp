#include "scene/HowToPlay.h"

#include <string>

#include "core/Config.h"
#include "platform/engine/Scene.h"
#include "scene/UiKit.h"

namespace Game {
namespace {

using engine::Node;
namespace pal = ui::palette;

constexpr int kBody = 36;
constexpr float kWidth = 960;

// A heading of a leaf, gold, at the given height from the leaf's top.
void Heading(Node& leaf, const char* name, const char* text, float y) {
    auto& label = ui::Label(leaf, name, text, 50, {0.5f, 1}, {0, y}, {kWidth, 70},
                            engine::TextAlign::MiddleLeft);
    label.color = pal::kGold;
    label.bold = true;
}

// A paragraph of body text whose top edge sits at the given height from the leaf's top.
void Paragraph(Node& leaf, const std::string& name, const std::string& text, float y, float h) {
    ui::Label(leaf, name, text, kBody, {0.5f, 1}, {0, y - h / 2}, {kWidth, h},
              engine::TextAlign::UpperLeft);
}

void ControlsLeaf(Node& leaf) {
    Heading(leaf, "controlsHeading", "操作", -40);
    Paragraph(leaf, "controls",
              "方向键或 WASD：走一格，按住就一直走\n"
              "空格 + 方向键：朝那边扔一枚金币\n"
              "屏幕上：方向按钮走路，按住金币按钮再点方向扔金币\n"
              "鼠标：点一下金币按钮，下一次点方向就是扔金币\n"
              "Esc 暂停　M 地图　F11 全屏　F3 帧时间　R 截图\n"
              "菜单和对话框：方向键选择，回车或空格确定",
              -90, 330);

    Heading(leaf, "hudHeading", "顶栏", -440);
    struct Row {
        const char* icon;
        const char* text;
    };
    const Row rows[] = {
        {"purse", "钱袋：金币是你的生命，也是你的子弹"},
        {"iconAtk", "伤害：一枚金币打掉敌人多少点"},
        {"iconLight", "视野：灯光照亮多远"},
        {"iconBank", "每层金币：每一层撒下多少金币"},
        {"iconTime", "再走多少步会来一个新的敌人"},
        {"iconGem", "宝石：每颗 10 分"},
    };
    float y = -520;
    for (const Row& r : rows) {
        ui::Fill(ui::Element(leaf, std::string("how_") + r.icon, {0.5f, 1}, {-kWidth / 2 + 32, y},
                             {56, 56}),
                 engine::Color::White(), r.icon);
        ui::Label(leaf, std::string("howText_") + r.icon, r.text, kBody, {0.5f, 1}, {50, y},
                  {kWidth - 100, 64}, engine::TextAlign::MiddleLeft);
        y -= 76;
    }

    Heading(leaf, "scoreHeading", "得分", -1000);
    Paragraph(leaf, "scoreRule",
              "每杀一个敌人 1 分，每颗宝石 10 分，每往下一层 5 分；\n"
              "第 3 层起，每层再多加层数除以 3 的整数分。\n"
              "最高分记在这台机器上。",
              -1050, 170);
}

void TipsLeaf(Node& leaf) {
    Heading(leaf, "tipsHeading", "提示", -40);
    float y = -110;
    for (size_t i = 0; i < Config::help.size(); ++i) {
        const std::string tip(Config::help[i]);
        // A tip of two sentences takes about three lines.
        const float h = tip.find('\n') == std::string::npos ? 110.0f : 190.0f;
        Paragraph(leaf, "tip" + std::to_string(i), tip, y, h);
        y -= h + 20;
    }
}

}  // namespace

Node& BuildHowToPlay(Node& canvas) {
    Node& panel = ui::FullScreen(canvas, "howToPlayPanel");
    ui::PanelFill(panel, pal::kScreen);
    auto& title = ui::Label(panel, "title", "玩法说明", 80, {0.5f, 1}, {0, -110}, {900, 120});
    title.color = pal::kGold;
    title.bold = true;

    Node& controls =
        ui::Element(panel, "howLeafControls", {0.5f, 1}, {0, -200}, {kWidth, 1300}, {0.5f, 1});
    ControlsLeaf(controls);
    Node& tips = ui::Element(panel, "howLeafTips", {0.5f, 1}, {0, -200}, {kWidth, 1300}, {0.5f, 1});
    TipsLeaf(tips);
    tips.SetActive(false);

    // One button turns the leaf, the other closes the page.
    engine::Button& turn =
        ui::MakeButton(panel, "HowTurnButton", "下一页", {0.5f, 0}, {-230, 150}, {400, 130}, {});
    engine::Text* turnLabel = turn.GetNode().Find("label")->GetComponent<engine::Text>();
    turn.AddListener([&controls, &tips, turnLabel] {
        const bool toTips = controls.ActiveSelf();
        controls.SetActive(!toTips);
        tips.SetActive(toTips);
        turnLabel->text = toTips ? "上一页" : "下一页";
    });
    ui::MakeButton(panel, "HowCloseButton", "返回", {0.5f, 0}, {230, 150}, {400, 130},
                   [&panel, &controls, &tips, turnLabel] {
                       panel.SetActive(false);
                       controls.SetActive(true);
                       tips.SetActive(false);
                       turnLabel->text = "下一页";
                   });
    panel.SetActive(false);
    return panel;
}

}  // namespace Game
