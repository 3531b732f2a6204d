// Mouse and touches on the UI: presses, clicks, leaving, focus and typing, scrolling.
#include <gtest/gtest.h>

#include "actors/Player.h"
#include "core/GameMain.h"
#include "platform/engine/Button.h"
#include "platform/engine/Canvas.h"
#include "platform/engine/Image.h"
#include "platform/engine/InputField.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/Scene.h"
#include "platform/engine/ScrollView.h"
#include "platform/sdl/CanvasView.h"
#include "platform/sdl/PointerRouter.h"
#include "platform/sdl/UiBox.h"
#include "support/TestWorld.h"

namespace {

using engine::Node;
using engine::Vec2;
using platform::sdl::PointerRouter;

// Drives PointerRouter with made-up presses, moves and wheel steps and checks what reaches
// buttons, an input field and a scroll view. A small scene with one canvas is built per test,
// CentreOf turns a node's place into the window pixel to press, and the router gets that pixel
// together with the window size. Clicks are counted by listeners, so the tests tick the scene
// after a release and then compare the shared count. The last test presses the start screen of the
// whole game instead.
constexpr SDL_Point kWindow{540, 960};

// The window pixel at the centre of a node, through the canvas scale.
SDL_FPoint CentreOf(const Node& node) {
    // The rect is in canvas units and the router wants window pixels. With a 1080 by 1920 canvas
    // in a 540 by 960 window one pixel is two units, so a node in the middle of the canvas gives
    // (270, 480).
    const engine::Rect r = platform::sdl::UiBox::Of(node)->Rect();
    return platform::sdl::CanvasView::Fit(1080, 1920, kWindow.x, kWindow.y)
        .ToWindow(Vec2{r.x + r.width / 2, r.y + r.height / 2});
}

// Holds the scene, its canvas, the router under test and the click count that the buttons of a
// test share.
class Pointer : public ::testing::Test {
protected:
    Pointer() : canvas(scene.CreateNode("Canvas")) { canvas.AddComponent<engine::Canvas>(); }

    Node& Element(Node& parent, const char* name, Vec2 pos, Vec2 size) {
        Node& n = scene.CreateNode(name, &parent);
        // The anchor is the middle of the parent, so positions count from there: {-300, 0} is left
        // of the centre and {0, 300} above it.
        n.AddComponent<engine::RectTransform>().Place({0.5f, 0.5f}, pos, size);
        n.AddComponent<engine::Image>();
        return n;
    }
    engine::Button& ButtonAt(Vec2 pos, Vec2 size) {
        auto& b = Element(canvas, "button", pos, size).AddComponent<engine::Button>();
        // Buttons made here add to the same counter, so a test with two of them reads the sum of
        // both.
        b.AddListener([this] { ++clicks; });
        return b;
    }

    // Must stay declared before the canvas, which the constructor creates from this scene; members
    // are initialised in the order of their declaration.
    engine::Scene scene;
    Node& canvas;
    PointerRouter router;
    int clicks = 0;
};

// The press and the release are separate steps with a tick after each: the button must show as
// pressed in between, and the click is counted after the release.
TEST_F(Pointer, ADownAndUpOnAButtonClicksIt) {
    engine::Button& b = ButtonAt({0, 0}, {300, 200});
    const SDL_FPoint at = CentreOf(b.GetNode());
    router.Down(scene, PointerRouter::kMouse, at, kWindow);
    scene.Tick(0.01f);
    EXPECT_TRUE(b.IsPressed());
    router.Up(scene, PointerRouter::kMouse, at, kWindow);
    scene.Tick(0.01f);
    EXPECT_EQ(1, clicks);
}

TEST_F(Pointer, LeavingTheButtonWhilePressedCancelsTheClick) {
    engine::Button& b = ButtonAt({0, 0}, {300, 200});
    const SDL_FPoint at = CentreOf(b.GetNode());
    router.Down(scene, PointerRouter::kMouse, at, kWindow);
    // The button is 200 units high, which is 100 pixels, so its edge is 50 pixels from the centre
    // and a move of 200 pixels is well outside it.
    router.Move(scene, PointerRouter::kMouse, {at.x, at.y + 200}, kWindow);
    router.Move(scene, PointerRouter::kMouse, at, kWindow);  // coming back does not re-press
    router.Up(scene, PointerRouter::kMouse, at, kWindow);
    scene.Tick(0.01f);
    EXPECT_EQ(0, clicks);
    EXPECT_FALSE(b.IsPressed());
}

// The buttons cover -400 to -200 and 200 to 400 units from the centre and do not overlap. Finger 1
// lifts and clicks the left one, while finger 2 still holds the right one.
TEST_F(Pointer, EachFingerPressesItsOwnElement) {
    engine::Button& left = ButtonAt({-300, 0}, {200, 200});
    engine::Button& right = ButtonAt({300, 0}, {200, 200});
    router.Down(scene, 1, CentreOf(left.GetNode()), kWindow);
    router.Down(scene, 2, CentreOf(right.GetNode()), kWindow);
    router.Up(scene, 1, CentreOf(left.GetNode()), kWindow);
    scene.Tick(0.01f);
    EXPECT_EQ(1, clicks);
    EXPECT_TRUE(right.IsPressed());
    // Cancelling lets go of the held button without a click, so the count stays at 1.
    router.CancelAll(scene);
    scene.Tick(0.01f);
    EXPECT_EQ(1, clicks);
    EXPECT_FALSE(right.IsPressed());
}

TEST_F(Pointer, AClickOnAnInputFieldFocusesItUntilAClickElsewhere) {
    Node& fieldNode = Element(canvas, "field", {0, 300}, {700, 120});
    auto& field = fieldNode.AddComponent<engine::InputField>();
    const SDL_FPoint at = CentreOf(fieldNode);
    router.Down(scene, PointerRouter::kMouse, at, kWindow);
    router.Up(scene, PointerRouter::kMouse, at, kWindow);
    // The router's focused field and the field's own flag have to agree, here and again after the
    // focus is lost. The assertion ends the test early because the typing below needs the focus.
    ASSERT_EQ(&field, router.Focused());
    EXPECT_TRUE(field.focused);
    // Two pieces of text are added one after the other, and the backspace takes back the last
    // character alone, the A.
    router.Type("勇者");
    router.Type("A");
    router.Backspace();
    EXPECT_EQ("勇者", field.text);
    // Pixel (10, 10) is 20 units from the left edge, while the field begins at 540 - 350 = 190.
    // The press by itself drops the focus; no release is sent.
    router.Down(scene, PointerRouter::kMouse, {10, 10}, kWindow);
    EXPECT_EQ(nullptr, router.Focused());
    EXPECT_FALSE(field.focused);
    router.Type("x");
    EXPECT_EQ("勇者", field.text);
}

// Adds a view 600 units high over content made of rows, with a button lying under the pointer at
// the middle of the view, so that a drag can be told from a click.
class Scrolling : public Pointer {
protected:
    Scrolling() {
        Node& view = Element(canvas, "view", {0, 0}, {800, 600});
        scroll = &view.AddComponent<engine::ScrollView>();
        Node& content = scene.CreateNode("content", &view);
        // The content hangs from the top edge of the view. Its middle is therefore 1000 below that
        // edge and the view's middle 300 below it, which gives the 700 used for the button.
        content.AddComponent<engine::RectTransform>().Place({0.5f, 1}, {0, 0}, {800, 2000},
                                                            {0.5f, 1});
        scroll->content = &content;
        scroll->rowHeight = 100;
        // With the row button added below, the content has 21 children.
        for (int i = 0; i < 20; ++i) scene.CreateNode("row", &content);
        // Under the pointer: the content's middle is 700 below the view's.
        row = &Element(content, "rowButton", {0, 700}, {800, 100}).AddComponent<engine::Button>();
        row->AddListener([this] { ++clicks; });
        at = CentreOf(view);
    }
    engine::ScrollView* scroll = nullptr;
    engine::Button* row = nullptr;
    SDL_FPoint at{};
};

// A negative step moves down the content. From 0, two steps of 100 give 200; five steps back would
// give -300 and stop at 0; a hundred steps down stop at the end. That end follows from the number
// of rows, not from the 2000 units of the content's rect, which would give 1400.
TEST_F(Scrolling, TheWheelScrollsARowAStepWithinTheContent) {
    router.Wheel(scene, at, kWindow, -2);
    EXPECT_FLOAT_EQ(200, scroll->offset);
    router.Wheel(scene, at, kWindow, 5);
    EXPECT_FLOAT_EQ(0, scroll->offset);
    router.Wheel(scene, at, kWindow, -100);
    EXPECT_FLOAT_EQ(2100 - 600, scroll->offset);  // 21 rows of 100 in a view of 600
    router.Wheel(scene, {5, 5}, kWindow, -1);     // not over the view
    EXPECT_FLOAT_EQ(1500, scroll->offset);
}

// The first move is 10 pixels, or 20 units, too little to begin a drag. The second brings the
// total to 200 units and scrolls, but counts only from the first move's position, hence 180. The
// press began on the row button, so the listener would count a click if the drag did not cancel
// it.
TEST_F(Scrolling, ADragScrollsAndIsNoClick) {
    router.Down(scene, PointerRouter::kMouse, at, kWindow);
    router.Move(scene, PointerRouter::kMouse, {at.x, at.y - 10}, kWindow);  // a small shake
    EXPECT_FLOAT_EQ(0, scroll->offset);
    router.Move(scene, PointerRouter::kMouse, {at.x, at.y - 100}, kWindow);  // 200 canvas units up
    router.Up(scene, PointerRouter::kMouse, {at.x, at.y - 100}, kWindow);
    scene.Tick(0.01f);
    EXPECT_FLOAT_EQ(200 - 20, scroll->offset);  // from where the last move was
    EXPECT_EQ(0, clicks);
}

TEST(PointerOnTheGame, TheStartButtonStartsARunAndTheHiddenControlsUnderItDoNothing) {
    testing_support::TestWorld w;
    engine::Node* start = w.Find("StartButton");
    ASSERT_TRUE(start && start->ActiveInHierarchy());
    PointerRouter router;
    // The on-screen controls lie under the start screen, which takes the press.
    engine::Node* up = w.Find("ButtonUp");
    // The hero's cell before the press, to be compared once the hidden control has been held for
    // 0.2 seconds.
    const int i = w.Hero().cur_x, j = w.Hero().cur_y;
    router.Down(w.scene, 1, CentreOf(*up), kWindow);
    w.Seconds(0.2);
    router.Up(w.scene, 1, CentreOf(*up), kWindow);
    w.Frame();
    EXPECT_EQ(i, w.Hero().cur_x);
    EXPECT_EQ(j, w.Hero().cur_y);
    router.Down(w.scene, PointerRouter::kMouse, CentreOf(*start), kWindow);
    router.Up(w.scene, PointerRouter::kMouse, CentreOf(*start), kWindow);
    w.Frame();
    // Loading has begun one frame after the click. The panel is checked only once the run is
    // playable.
    EXPECT_TRUE(w.Game().onLoad);
    EXPECT_TRUE(w.WaitPlayable());
    EXPECT_FALSE(w.Game().gameStartPanel->ActiveSelf());
}

}  // namespace
