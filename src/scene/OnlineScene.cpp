#include "scene/OnlineScene.h"

#include <functional>
#include <utility>

#include "core/GameMain.h"
#include "core/Services.h"
#include "core/Texts.h"
#include "online/ListItem.h"
#include "online/Login.h"
#include "online/ScrollList.h"
#include "platform/backend/BackendClient.h"
#include "platform/engine/Input.h"
#include "platform/engine/InputField.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/Scene.h"
#include "platform/engine/ScrollView.h"
#include "scene/LocalText.h"
#include "scene/UiKit.h"

namespace Game {
namespace {

using engine::Node;
namespace pal = ui::palette;

constexpr float kRowHeight = 110;
constexpr int kRowFont = 40;
constexpr int kNameFont = 36;

// The three columns every row shares, the header, the rows and the player's own row alike.
struct Column {
    const char* name;
    float x, width;
    engine::TextAlign align;
};
constexpr Column kColumns[] = {{"rank", 40, 160, engine::TextAlign::MiddleCenter},
                               {"name", 220, 500, engine::TextAlign::MiddleLeft},
                               {"verified", 730, 80, engine::TextAlign::MiddleCenter},
                               {"score", 820, 220, engine::TextAlign::MiddleRight}};

template <class Text>
engine::Text& Cell(Node& row, const Column& c, Text text, int fontSize) {
    return ui::Label(row, c.name, text, fontSize, {0, 0.5f}, {c.x + c.width / 2, 0},
                     {c.width, kRowHeight}, c.align);
}

// One row of the list; its place is set by the list's layout below.
void RowTemplate(Node& root) {
    root.SetName("ListItem");
    root.AddComponent<engine::RectTransform>().Place({0.5f, 1}, {0, 0}, {1080, kRowHeight},
                                                     {0.5f, 1});
    auto& item = root.AddComponent<ListItem>();
    item.textRank = &Cell(root, kColumns[0], "", kRowFont);
    // The longest names take two lines of the row.
    item.textName = &Cell(root, kColumns[1], "", kNameFont);
    item.textVerified = &Cell(root, kColumns[2], "", kRowFont);
    item.textVerified->color = pal::kGold;
    item.textScore = &Cell(root, kColumns[3], "", kRowFont);
    item.textRank->color = pal::kGold;
}

// The list's keys while it is open: the arrows scroll by a row, Page Up and Page Down by what
// the view shows, Escape closes it.
class ListKeys : public engine::Component {
public:
    engine::ScrollView* scroll = nullptr;
    float viewHeight = 0;
    std::function<void()> close;

    void Update() override {
        using engine::KeyCode;
        const engine::Input& in = GetScene().GetInput();
        if (in.GetKeyDown(KeyCode::Escape)) return close();
        const float page = viewHeight - kRowHeight;
        const std::pair<KeyCode, float> moves[] = {{KeyCode::UpArrow, -kRowHeight},
                                                   {KeyCode::DownArrow, kRowHeight},
                                                   {KeyCode::PageUp, -page},
                                                   {KeyCode::PageDown, page}};
        for (const auto& [key, delta] : moves)
            if (in.GetKeyDown(key)) scroll->ScrollBy(delta, viewHeight);
    }
};

// Stacks the rows from the top, one row height apart, however many the list holds.
class RowStack : public engine::Component {
public:
    engine::ScrollView* scroll = nullptr;
    float viewHeight = 0;

    void LateUpdate() override {
        Node& content = GetNode();
        for (int i = 0; i < content.ChildCount(); ++i)
            if (auto* rt = content.Child(i)->GetComponent<engine::RectTransform>())
                rt->SetAnchoredPosition({0, -kRowHeight * static_cast<float>(i)});
        // A shorter answer never leaves the view scrolled past its last row.
        scroll->ScrollBy(0, viewHeight);
    }
};

}  // namespace

void BackendAnswers::Update() {
    Services::Current().backend.DeliverAnswers();
}

void BuildLoginPanel(Node& panel, GameMain& game) {
    game.loginPanel = &panel;
    auto& login = panel.AddComponent<Login>();
    ui::Label(panel, "prompt", Txt::NamePrompt, 56, {0.5f, 0.5f}, {0, 300}, {960, 100});
    Node& field = ui::Element(panel, "input", {0.5f, 0.5f}, {0, 140}, {760, 120});
    ui::Fill(field, pal::kBar, "field");
    login.input = &field.AddComponent<engine::InputField>();
    field.AddComponent<LocalText>(Txt::NamePlaceholder).Refresh();
    // As many characters as the service takes in a name.
    login.input->maxLength = 20;
    login.errorText = &ui::Label(panel, "errorText", "", 40, {0.5f, 0.5f}, {0, 20}, {900, 80});
    login.errorText->color = engine::Color{1, 0.45f, 0.4f, 1};
    ui::MakeButton(panel, "SignUpButton", Txt::SignUp, {0.5f, 0.5f}, {0, -140}, {420, 130},
                   [&game, &login] {
                       game.ButtonSelSound();
                       login.SignUp();
                   });
}

void BuildRankList(Node& panel, GameMain& game) {
    game.rankListPanel = &panel;
    auto& list = panel.AddComponent<ScrollList>();
    auto& title = ui::Label(panel, "title", Txt::Leaderboard, 80, {0.5f, 1}, {0, -140}, {900, 120});
    title.color = pal::kGold;
    title.bold = true;
    Node& header = ui::Element(panel, "header", {0.5f, 1}, {0, -270}, {1080, kRowHeight});
    Cell(header, kColumns[0], Txt::RankColumn, 36).color = pal::kGold;
    Cell(header, kColumns[1], Txt::PlayerColumn, 36).color = pal::kGold;
    Cell(header, kColumns[3], Txt::ScoreColumn, 36).color = pal::kGold;

    // Ten rows and a half show at a time, so a cut row tells that the list goes on.
    const float top = 330, bottom = 420;
    const float viewHeight = 1920 - top - bottom;
    Node& view = ui::Element(panel, "view", {0.5f, 1}, {0, -top}, {1080, viewHeight}, {0.5f, 1});
    ui::Fill(view, pal::kBar);
    Node& content = ui::Element(view, "content", {0.5f, 1}, {0, 0}, {1080, viewHeight}, {0.5f, 1});
    auto& scroll = view.AddComponent<engine::ScrollView>();
    scroll.content = &content;
    scroll.rowHeight = kRowHeight;
    auto& stack = content.AddComponent<RowStack>();
    stack.scroll = &scroll;
    stack.viewHeight = viewHeight;
    list.content = &content;
    list.itemPrefab = RowTemplate;

    // The player's own place, whether or not it is among the rows above.
    Node& own =
        ui::Element(panel, "ownRow", {0.5f, 0}, {0, bottom - 30}, {1080, kRowHeight}, {0.5f, 1});
    ui::Fill(own, pal::kPanel);
    list.mRank = &Cell(own, kColumns[0], "-", kRowFont);
    list.mRank->color = pal::kGold;
    list.mName = &Cell(own, kColumns[1], Txt::NoScoreYet, kNameFont);
    list.mScore = &Cell(own, kColumns[3], "-", kRowFont);
    // What the mark of the rows means, in words, so it reads without its colour.
    ui::Label(panel, "verifiedLegend", Txt::VerifiedLegend, 32, {0.5f, 0}, {0, 250}, {1080, 50});

    auto close = [&game, &panel] {
        game.ButtonSelSound();
        panel.SetActive(false);
    };
    ui::MakeButton(panel, "CloseRankButton", Txt::Close, {0.5f, 0}, {0, 160}, {360, 110}, close);
    ui::MakeButton(panel, "DeleteAccountButton", Txt::DeleteAccount, {0.5f, 0}, {-380, 160},
                   {300, 110}, [&game] {
                       game.ButtonSelSound();
                       if (game.deleteAccountDialog) game.deleteAccountDialog->SetActive(true);
                   });
    auto& keys = panel.AddComponent<ListKeys>();
    keys.scroll = &scroll;
    keys.viewHeight = viewHeight;
    keys.close = close;
    if (game.buttonRankList) game.buttonRankList->AddListener([&panel] { panel.SetActive(true); });
}

void BuildDeleteAccountDialog(Node& dialog, GameMain& game) {
    game.deleteAccountDialog = &dialog;
    ui::Label(dialog, "question", Txt::DeleteAccountQuestion, 52, {0.5f, 0.5f}, {0, 300},
              {960, 200});
    auto& problem = ui::Label(dialog, "deleteErrorText", "", 40, {0.5f, 0.5f}, {0, 170}, {900, 70});
    problem.color = engine::Color{1, 0.45f, 0.4f, 1};
    // The safe answer comes first, so the keyboard's focus opens on it.
    ui::MakeButton(dialog, "KeepAccountButton", Txt::Cancel, {0.5f, 0.5f}, {0, 40}, {520, 140},
                   [&game, &dialog, &problem] {
                       game.ButtonSelSound();
                       problem.text.clear();
                       dialog.SetActive(false);
                   });
    ui::MakeButton(dialog, "ConfirmDeleteButton", Txt::DeleteAccountConfirm, {0.5f, 0.5f},
                   {0, -140}, {520, 140}, [&game, &dialog, &problem] {
                       game.ButtonSelSound();
                       engine::Ref<Node> shown(&dialog);
                       game.DeleteAccount([shown, &problem](bool deleted) {
                           if (!shown) return;
                           if (!deleted) {
                               problem.text = std::string(Texts::Get(Txt::DeleteAccountFailed));
                               return;
                           }
                           problem.text.clear();
                           shown->SetActive(false);
                       });
                   });
}

}  // namespace Game
