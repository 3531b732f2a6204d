// Where UI elements land on the canvas and in the window, and which one a pointer hits.
#include <gtest/gtest.h>

#include "platform/engine/Button.h"
#include "platform/engine/Canvas.h"
#include "platform/engine/Image.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/Scene.h"
#include "platform/engine/ScrollView.h"
#include "platform/engine/Text.h"
#include "platform/sdl/CanvasView.h"
#include "platform/sdl/UiBox.h"
#include "platform/sdl/UiHit.h"

namespace {

using engine::Node;
using engine::Rect;
using engine::Vec2;
using platform::sdl::CanvasView;
using platform::sdl::UiBox;
using platform::sdl::UiHit;

// The expected numbers rest on a canvas of 1080 × 1920 units with its origin at the bottom left
// and y pointing up, so its centre is (540, 960).
class UiFixture : public ::testing::Test {
protected:
    UiFixture() : canvas(scene.CreateNode("Canvas")) { canvas.AddComponent<engine::Canvas>(); }

    // The anchor is a fraction of the parent's box, and `pos` leads from there to the element's
    // pivot, itself a fraction of the element's own size.
    Node& Element(Node& parent, const char* name, Vec2 anchor, Vec2 pos, Vec2 size,
                  Vec2 pivot = {0.5f, 0.5f}) {
        Node& n = scene.CreateNode(name, &parent);
        n.AddComponent<engine::RectTransform>().Place(anchor, pos, size, pivot);
        return n;
    }
    // The image is what makes the element catch the pointer; without a button it stops a press but
    // is no target.
    Node& Blocker(Node& parent, const char* name, Vec2 pos, Vec2 size) {
        Node& n = Element(parent, name, {0.5f, 0.5f}, pos, size);
        n.AddComponent<engine::Image>();
        return n;
    }
    Node& ButtonAt(Node& parent, const char* name, Vec2 pos, Vec2 size) {
        Node& n = Blocker(parent, name, pos, size);
        n.AddComponent<engine::Button>();
        return n;
    }
    static Rect RectOf(const Node& n) { return UiBox::Of(n)->Rect(); }

    // Must stay declared before `canvas`, whose initialiser creates its node in this scene.
    engine::Scene scene;
    Node& canvas;
};

void ExpectRect(Rect want, Rect got) {
    EXPECT_NEAR(want.x, got.x, 0.01f);
    EXPECT_NEAR(want.y, got.y, 0.01f);
    EXPECT_NEAR(want.width, got.width, 0.01f);
    EXPECT_NEAR(want.height, got.height, 0.01f);
}

// With no scale in play, the engine's WorldRect and UiBox must agree. The nested label and the
// stretched element check that the parent's box is carried on correctly.
TEST_F(UiFixture, UnscaledElementsMatchTheEnginesOwnLayout) {
    Node& bar = Element(canvas, "bar", {0.5f, 1}, {0, 0}, {1080, 250}, {0.5f, 1});
    Node& label = Element(bar, "label", {0, 1}, {330, -150}, {160, 70});
    Node& stretched = scene.CreateNode("stretched", &bar);
    stretched.AddComponent<engine::RectTransform>().Stretch(10, 20, 30, 40);
    for (Node* n : {&bar, &label, &stretched})
        ExpectRect(n->GetComponent<engine::RectTransform>()->WorldRect(), RectOf(*n));
}

TEST_F(UiFixture, ANodeScaleGrowsTheElementAndMovesItsChildrenAroundItsPivot) {
    // The purse of the HUD: scaled twice about its left edge, with the coin bar inside it.
    Node& purse = Element(canvas, "purse", {0, 1}, {40, -150}, {104, 73}, {0, 0.5f});
    purse.SetLocalScale({2, 2, 1});
    Node& bar = Element(purse, "bar", {0, 0.5f}, {4, 0}, {15, 17}, {0, 0.5f});
    bar.SetLocalScale({3, 3, 1});
    // The pivot lies at x 40, y 1920 - 150 = 1770. Doubling 104 × 73 gives 208 × 146, half of it
    // below the pivot.
    ExpectRect({40, 1770 - 73, 208, 146}, RectOf(purse));
    // The parent's scale doubles the offset of 4, hence x = 40 + 8. Scales multiply along the
    // hierarchy: 2 × 3 = 6 turns 15 × 17 into 90 × 102.
    ExpectRect({48, 1770 - 51, 90, 102}, RectOf(bar));
}

TEST_F(UiFixture, AScrolledViewMovesItsContentUp) {
    Node& view = Element(canvas, "view", {0.5f, 0.5f}, {0, 0}, {400, 300});
    Node& content = Element(view, "content", {0.5f, 1}, {0, 0}, {400, 1000}, {0.5f, 1});
    auto& scroll = view.AddComponent<engine::ScrollView>();
    scroll.content = &content;
    // A rect's y is its bottom edge, so the top edge is y plus height. It is measured before the
    // offset changes, to compare the movement alone.
    const float top = RectOf(content).y + RectOf(content).height;
    scroll.offset = 120;
    EXPECT_NEAR(top + 120, RectOf(content).y + RectOf(content).height, 0.01f);
}

// Only the scale and the two offsets of `want` are compared with the result.
struct FitCase {
    const char* name;
    int width, height;
    CanvasView want;
};

class CanvasFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(CanvasFit, KeepsTheAspectAndCentres) {
    const FitCase& c = GetParam();
    // The smaller of the two ratios wins. For 1920 × 960, 960 / 1920 = 0.5 makes the canvas 540
    // wide, and the remaining 1380 pixels are split into margins of 690. For 540 × 1200 the
    // margins of 120 are above and below.
    const CanvasView v = CanvasView::Fit(1080, 1920, c.width, c.height);
    EXPECT_NEAR(c.want.scale, v.scale, 1e-4f);
    EXPECT_NEAR(c.want.offsetX, v.offsetX, 0.01f);
    EXPECT_NEAR(c.want.offsetY, v.offsetY, 0.01f);
    // And back: the window's centre is the canvas's centre.
    const Vec2 centre = v.ToCanvas(c.width / 2.0f, c.height / 2.0f);
    EXPECT_NEAR(540, centre.x, 0.01f);
    EXPECT_NEAR(960, centre.y, 0.01f);
}

// The names become part of the test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Windows, CanvasFit,
                         ::testing::Values(FitCase{"Phone", 540, 960, {0.5f, 0, 0, 1920}},
                                           FitCase{"Wide", 1920, 960, {0.5f, 690, 0, 1920}},
                                           FitCase{"Tall", 540, 1200, {0.5f, 0, 120, 1920}},
                                           FitCase{"Native", 1080, 1920, {1, 0, 0, 1920}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CanvasViewMapping, TheCanvasYPointsUpAndTheWindowYDown) {
    const CanvasView v = CanvasView::Fit(1080, 1920, 540, 960);
    // The rect's top edge is 1820 + 100 = 1920, the top of the canvas, which becomes y 0 in the
    // window. The scale of 0.5 halves its size.
    const SDL_FRect r = v.ToWindow(Rect{0, 1820, 200, 100});  // the top-left corner
    EXPECT_FLOAT_EQ(0, r.x);
    EXPECT_FLOAT_EQ(0, r.y);
    EXPECT_FLOAT_EQ(100, r.w);
    EXPECT_FLOAT_EQ(50, r.h);
}

TEST_F(UiFixture, TheTopmostElementCatchesThePointer) {
    Node& below = ButtonAt(canvas, "below", {0, 0}, {400, 400});
    Node& above = ButtonAt(canvas, "above", {100, 0}, {200, 200});
    // Both buttons cover this point; the later sibling lies on top. At x 400 only `below` is left,
    // since `above` starts at x 540.
    EXPECT_EQ(&above, UiHit::Find(canvas, {640, 960}).target);
    EXPECT_EQ(&below, UiHit::Find(canvas, {400, 960}).target);
    // The canvas node itself catches nothing, so a point outside both buttons leaves even `caught`
    // null.
    EXPECT_EQ(nullptr, UiHit::Find(canvas, {100, 100}).caught);
}

TEST_F(UiFixture, APanelOverControlsBlocksThem) {
    ButtonAt(canvas, "control", {0, 0}, {200, 200});
    Node& panel = Blocker(canvas, "panel", {0, 0}, {1080, 1920});
    const UiHit hit = UiHit::Find(canvas, {540, 960});
    // `caught` is the topmost element under the pointer, `target` the control that gets the press.
    // A panel without a button fills the first and leaves the second null, instead of passing the
    // press to the control beneath.
    EXPECT_EQ(&panel, hit.caught);
    EXPECT_EQ(nullptr, hit.target);
    panel.SetActive(false);
    EXPECT_EQ("control", UiHit::Find(canvas, {540, 960}).target->Name());
}

TEST_F(UiFixture, APressOnAPartOfAControlGoesToTheControl) {
    Node& button = ButtonAt(canvas, "button", {0, 0}, {400, 200});
    Node& icon = Blocker(button, "icon", {0, 0}, {100, 100});
    const UiHit hit = UiHit::Find(canvas, {540, 960});
    // The icon has no button, so the target is found on its parent, while `caught` still names the
    // icon.
    EXPECT_EQ(&icon, hit.caught);
    EXPECT_EQ(&button, hit.target);
}

// The label and the glow come after the button and cover it exactly, so either one would take the
// press from it if it caught the pointer.
TEST_F(UiFixture, TextsAndImagesThatAreNoTargetsLetThePointerThrough) {
    Node& button = ButtonAt(canvas, "button", {0, 0}, {400, 200});
    Node& label = Element(canvas, "label", {0.5f, 0.5f}, {0, 0}, {400, 200});
    label.AddComponent<engine::Text>().text = "GO";
    Node& glow = Blocker(canvas, "glow", {0, 0}, {400, 200});
    glow.GetComponent<engine::Image>()->raycastTarget = false;
    EXPECT_EQ(&button, UiHit::Find(canvas, {540, 960}).target);
}

TEST_F(UiFixture, AScrollViewsRowsAreHitOnlyInsideIt) {
    Node& view = Blocker(canvas, "view", {0, 0}, {400, 200});
    Node& content = Element(view, "content", {0.5f, 1}, {0, 0}, {400, 1000}, {0.5f, 1});
    auto& scroll = view.AddComponent<engine::ScrollView>();
    scroll.content = &content;
    // The content hangs from the view's top edge at y 1060, so the row spans y 60 to 1060, while
    // the view itself spans only 860 to 1060.
    ButtonAt(content, "row", {0, 0}, {400, 1000});
    const UiHit inside = UiHit::Find(canvas, {540, 960});
    EXPECT_EQ("row", inside.target->Name());
    EXPECT_EQ(&scroll, inside.scroll);
    // The rows reach far below the view, but there they are clipped away.
    EXPECT_EQ(nullptr, UiHit::Find(canvas, {540, 700}).target);
}

}  // namespace
