/*
 * Each frame finds the topmost screen, keeps or moves the focus among its controls, turns the keys
 * into clicks and lays the ring over the focused control. Much of the code avoids repeating work:
 * the screen, the kept control and the ring's place are each remembered with the tree version at
 * which they were worked out, and looked at again when that version moves. Update drives it all
 * and the order counts: screen first, then focus, then presses, then the ring. A screen with a
 * scroll view takes no focus.
 */
#include "scene/KeyFocus.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Button.h"
#include "platform/engine/Input.h"
#include "platform/engine/Node.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/Scene.h"
#include "platform/engine/ScrollView.h"
#include "platform/engine/Toggle.h"
#include "scene/UiKit.h"

namespace Game {
namespace {

using engine::KeyCode;
using engine::Node;

// The screens whose Escape is their own, and the control it presses on each.
struct EscapeRule {
    const char* screen;
    // Null when Escape is to show quitCanvas instead of pressing something.
    const char* press;
};
constexpr EscapeRule kEscapes[] = {
    {"guidCanvas", "CloseGuidButton"},
    {"howToPlayPanel", "HowCloseButton"},
    {"quitCanvas", "StayButton"},
    {"gameStartPanel", nullptr},  // asks whether to quit
};

bool Pressable(const Node& node) {
    return node.ActiveInHierarchy() && KeyFocus::Control::Of(node).TakesPresses();
}

// A node switched off cuts off its whole branch. The search goes on below a control too, so
// controls nested in one another are all gathered.
void Collect(Node& node, std::vector<Node*>& out) {
    if (!node.ActiveSelf()) return;
    if (Pressable(node)) out.push_back(&node);
    for (int i = 0; i < node.ChildCount(); ++i) Collect(*node.Child(i), out);
}

engine::Rect RectOf(const Node& node) {
    const auto* rt = node.GetComponent<engine::RectTransform>();
    return rt ? rt->WorldRect() : engine::Rect{};
}

bool HasScroll(const Node& node) {
    if (node.GetComponent<engine::ScrollView>()) return true;
    for (int i = 0; i < node.ChildCount(); ++i)
        if (node.Child(i)->ActiveSelf() && HasScroll(*node.Child(i))) return true;
    return false;
}

}  // namespace

KeyFocus::Control KeyFocus::Control::Of(const Node& node) {
    Control c;
    c.button = node.GetComponent<engine::Button>();
    // A node with both counts as a button, so the toggle's own interactable flag is not asked.
    if (!c.button) c.toggle = node.GetComponent<engine::Toggle>();
    return c;
}

bool KeyFocus::Control::TakesPresses() const {
    if (button) return button->interactable;
    return toggle && toggle->interactable;
}

// Where the kept control stands in the tree, and which of its parts makes it a control, hold
// while the tree keeps its shape; only whether it takes presses is asked every frame.
bool KeyFocus::StillPressable(const Node& kept, const Node& top) {
    // The interactable flag is read afresh on the last line, outside the remembered part, so a
    // button disabled without a change of the tree still loses the focus.
    const uint64_t version = GetScene().TreeVersion();
    if (&kept != kept_ || &top != keptOn_ || version != keptAt_) {
        kept_ = &kept;
        keptOn_ = &top;
        keptAt_ = version;
        keptShown_ = kept.ActiveInHierarchy() && kept.IsDescendantOf(top);
        keptControl_ = Control::Of(kept);
    }
    return keptShown_ && keptControl_.TakesPresses();
}

void KeyFocus::LookAtScreens() const {
    const engine::Scene& scene = GetScene();
    const uint64_t version = scene.TreeVersion();
    Node* root = canvas.Get(scene);
    // screensSeen_ makes the first call look even when the version and the canvas equal the
    // fields' starting values, 0 and null.
    if (screensSeen_ && version == screensSeenAt_ && root == screensOf_) return;
    screensSeen_ = true;
    screensSeenAt_ = version;
    screensOf_ = root;
    top_ = nullptr;
    if (root) {
        for (int i = root->ChildCount() - 1; i >= 0 && !top_; --i) {
            Node* child = root->Child(i);
            if (child->ActiveSelf() && child->GetComponent<engine::Panel>()) top_ = child;
        }
    }
    topScrolls_ = top_ && HasScroll(*top_);
}

Node* KeyFocus::TopScreen() const {
    LookAtScreens();
    return top_;
}

std::vector<Node*> KeyFocus::Focusables(Node& screen) const {
    std::vector<Node*> out;
    Collect(screen, out);
    // Reading order: top to bottom, then left to right, row by row.
    std::stable_sort(out.begin(), out.end(), [](const Node* a, const Node* b) {
        const engine::Rect ra = RectOf(*a), rb = RectOf(*b);
        const float ya = ra.y + ra.height / 2, yb = rb.y + rb.height / 2;
        // Rows are told apart by the controls' centres, with the greater y first. Centres at 110
        // and 100 are within 20, so x decides; at 110 and 80 the one at 110 comes first whatever
        // its x.
        if (std::abs(ya - yb) > 20) return ya > yb;
        return ra.x < rb.x;
    });
    return out;
}

bool KeyFocus::WantsEscape() const {
    Node* top = TopScreen();
    if (!top) return false;
    if (topScrolls_) return true;  // a list closes itself
    return std::any_of(std::begin(kEscapes), std::end(kEscapes),
                       [top](const EscapeRule& r) { return top->Name() == r.screen; });
}

bool KeyFocus::HoldsGameKeys() const {
    const Node* top = TopScreen();
    return top && top->Name() != "guidCanvas";
}

void KeyFocus::Escape(Node& screen) {
    for (const EscapeRule& r : kEscapes) {
        if (screen.Name() != r.screen) continue;
        // The start screen's row names no control, so its target stays null and the quit question
        // is shown. On a screen without a row the loop ends with nothing done.
        Node* target = r.press ? screen.Find(r.press) : nullptr;
        if (target) {
            GetScene().GetInput().Click(*target);
        } else if (Node* quit = GetScene().FindByName("quitCanvas")) {
            quit->SetActive(true);
        }
        return;
    }
}

void KeyFocus::Update() {
    Node* top = TopScreen();
    if (!top || topScrolls_) {
        // Forgetting the screen as well as the control means that the next screen to take the
        // focus starts at its first control.
        Unfocus();
        return;
    }
    engine::Input& in = GetScene().GetInput();
    const bool back = in.GetKeyDown(KeyCode::UpArrow) || in.GetKeyDown(KeyCode::LeftArrow);
    const bool on = in.GetKeyDown(KeyCode::DownArrow) || in.GetKeyDown(KeyCode::RightArrow);
    // The focus stays where it is while no arrow moves it and its control can still be
    // pressed on this screen; only otherwise are the screen's controls gathered and ordered.
    const engine::Scene& scene = GetScene();
    // A change of top screen makes this null, which forces the controls to be gathered again
    // below.
    Node* kept = top == screen_.Get(scene) ? focused_.Get(scene) : nullptr;
    if (back || on || !kept || !StillPressable(*kept, *top)) {
        const std::vector<Node*> list = Focusables(*top);
        if (list.empty()) {
            Unfocus();
            return;
        }
        auto at = std::find(list.begin(), list.end(), focused_.Get(scene));
        // A new screen, or a focus no longer in the list, starts from the first control. An arrow
        // pressed in the same frame still moves on from there.
        if (top != screen_.Get(scene) || at == list.end()) {
            screen_ = top;
            at = list.begin();
        }
        const int n = static_cast<int>(list.size());
        int index = static_cast<int>(at - list.begin());
        // Adding n before taking 1 keeps the index from going negative: with 5 controls, back from
        // 0 gives (0 + 5 - 1) % 5 = 4, and on from 4 gives 0. Both directions in one frame cancel
        // out.
        if (back) index = (index + n - 1) % n;
        if (on) index = (index + 1) % n;
        focused_ = list[static_cast<size_t>(index)];
    }
    // The focus is set by now, either kept or taken from a list that is not empty. As the arrows
    // were handled first, an arrow and Enter in one frame press the newly focused control.
    if (in.GetKeyDown(KeyCode::Return) || in.GetKeyDown(KeyCode::Space))
        in.Click(*focused_.Get(scene));
    if (in.GetKeyDown(KeyCode::Escape)) Escape(*top);
    PlaceRing();
}

void KeyFocus::Unfocus() {
    focused_ = nullptr;
    screen_ = nullptr;
    PlaceRing();
}

void KeyFocus::PlaceRing() {
    const engine::Scene& scene = GetScene();
    Node* r = ring.Get(scene);
    if (!r) return;
    const Node* target = focused_.Get(scene);
    // The ring stays, shown, while its control stays where it was: showing or hiding it would
    // have changed the shape of the tree.
    if (target && target == ringOver_ && r == ringPlaced_ && scene.TreeVersion() == ringAt_ &&
        ringLayout_.Holds())
        return;
    // With no target this hides the ring, which is how Unfocus takes it off the screen.
    r->SetActive(target != nullptr);
    if (!target) return;
    ringOver_ = target;
    ringPlaced_ = r;
    // Read after SetActive, since showing the ring changes the version; an earlier value would
    // make the next frame place the ring again.
    ringAt_ = scene.TreeVersion();
    ringLayout_.Take(*target);
    const engine::Rect box = RectOf(*target);
    const float pad = 10;
    // A control at x 100 and 200 wide gives a centre of 200 and a ring width of 220, the pad being
    // added on both sides.
    r->GetComponent<engine::RectTransform>()->Place({0, 0},
                                                    {box.x + box.width / 2, box.y + box.height / 2},
                                                    {box.width + 2 * pad, box.height + 2 * pad});
}

KeyFocus& AddKeyFocus(Node& canvas) {
    Node& ring = ui::Element(canvas, "focusRing", {0, 0}, {0, 0}, {10, 10});
    auto& look = ring.AddComponent<FocusRing>();
    look.color = ui::palette::kText;
    // Lets the pointer reach the control that the ring lies over.
    look.raycastTarget = false;
    ring.SetActive(false);
    auto& focus = canvas.GetScene().CreateNode("KeyFocus").AddComponent<KeyFocus>();
    focus.canvas = &canvas;
    focus.ring = &ring;
    return focus;
}

// Two quads span the full width and the two side ones fit between them, so no corner is drawn
// twice. With a rim of 8 on a height of 50, the sides run from 8 to 42 above the lower edge.
void FocusRing::PopulateMesh(engine::UIMesh& mesh) const {
    mesh.Clear();
    const auto* rt = GetNode().GetComponent<engine::RectTransform>();
    if (!rt) return;
    const engine::Rect r = rt->LocalRect();
    const engine::Color32 c = engine::Color32::Of(color);
    auto quad = [&](float x0, float y0, float x1, float y1) { mesh.AddQuad(x0, y0, x1, y1, c); };
    const float x0 = r.x, y0 = r.y, x1 = r.x + r.width, y1 = r.y + r.height;
    quad(x0, y0, x1, y0 + rim);
    quad(x0, y1 - rim, x1, y1);
    quad(x0, y0 + rim, x0 + rim, y1 - rim);
    quad(x1 - rim, y0 + rim, x1, y1 - rim);
}

}  // namespace Game
