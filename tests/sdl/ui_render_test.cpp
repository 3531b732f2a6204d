// The canvas as drawn over the window: letterbox, scales, control looks, clipping, meshes
// and text alignment.
#include <gtest/gtest.h>

#include "Offscreen.h"
#include "platform/art/ArtBank.h"
#include "platform/engine/Button.h"
#include "platform/engine/Canvas.h"
#include "platform/engine/Image.h"
#include "platform/engine/InputField.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/Scene.h"
#include "platform/engine/ScrollView.h"
#include "platform/engine/Text.h"
#include "platform/engine/Toggle.h"
#include "platform/sdl/FontFinder.h"
#include "platform/sdl/SceneRenderer.h"

namespace {

using desktop_test::Offscreen;
using engine::Color;
using engine::Node;
using engine::Vec2;

// A triangle in the element's own units: its left half, point up.
class Wedge : public engine::Image {
public:
    // Points are offsets from the element's centre, y up. In a 100 by 100 element in the middle of
    // the canvas the base runs from (50, 50) to (100, 50) and the tip is at (75, 150).
    void PopulateMesh(engine::UIMesh& mesh) const override {
        mesh.Clear();
        const engine::Color32 green{0, 255, 0, 255};
        mesh.vertices = {
            {{-50, -50, 0}, green, {}}, {{0, -50, 0}, green, {}}, {{-25, 50, 0}, green, {}}};
        mesh.indices = {0, 1, 2};
    }
};

// A canvas of 200 × 200 units on a window of the same size, unless a test says otherwise.
class CanvasDrawing : public ::testing::Test {
protected:
    // The reference size matches the surface, so one canvas unit is one pixel and tests can read
    // pixels at the positions they lay out. canvas() looks the component up, so it has to be added
    // first.
    CanvasDrawing()
        : screen(200, 200), renderer(screen.Renderer(), platform::sdl::FindFont(""), noArt) {
        canvasNode.AddComponent<engine::Canvas>();
        canvas().referenceWidth = 200;
        canvas().referenceHeight = 200;
    }
    engine::Canvas& canvas() { return *canvasNode.GetComponent<engine::Canvas>(); }

    // The anchor is the parent's centre, so pos counts from there: a child of the canvas at (-60,
    // 0) has its middle at canvas point (40, 100).
    Node& Element(Node& parent, const char* name, Vec2 pos, Vec2 size) {
        Node& n = scene.CreateNode(name, &parent);
        n.AddComponent<engine::RectTransform>().Place({0.5f, 0.5f}, pos, size);
        return n;
    }
    engine::Image& Box(Node& parent, const char* name, Vec2 pos, Vec2 size, Color color) {
        auto& image = Element(parent, name, pos, size).AddComponent<engine::Image>();
        image.color = color;
        return image;
    }
    void Draw() {
        renderer.BeginFrame();
        renderer.Draw(scene, screen.Width(), screen.Height());
        renderer.FinishFrame(true);
    }
    bool HasFont() const { return !platform::sdl::FindFont("").empty(); }
    // Window pixel of a canvas point (y up).
    engine::Color32 At(int x, int y) const { return screen.At(x, 199 - y); }

    // The order of these members matters: renderer takes screen and noArt, and canvasNode is
    // created by scene, so each follows what it uses.
    Offscreen screen;
    platform::art::ArtBank noArt;
    platform::sdl::SceneRenderer renderer;
    engine::Scene scene;
    Node& canvasNode = scene.CreateNode("Canvas");
};

const engine::Color32 kClear{13, 13, 20, 255};  // the background without a camera

// The canvas of 100 by 200 fits the window's height at scale 1, which leaves 150 columns on either
// side. The panel fills the canvas, so red covers columns 150 to 249.
TEST(CanvasLetterbox, AWideWindowGetsMarginsInsteadOfAStretchedInterface) {
    Offscreen screen(400, 200);
    const platform::art::ArtBank noArt;
    platform::sdl::SceneRenderer renderer(screen.Renderer(), "", noArt);
    engine::Scene scene;
    Node& canvasNode = scene.CreateNode("Canvas");
    auto& canvas = canvasNode.AddComponent<engine::Canvas>();
    canvas.referenceWidth = 100;
    canvas.referenceHeight = 200;
    Node& panel = scene.CreateNode("panel", &canvasNode);
    panel.AddComponent<engine::RectTransform>().Stretch();
    panel.AddComponent<engine::Panel>().color = {1, 0, 0, 1};
    renderer.BeginFrame();
    renderer.Draw(scene, 400, 200);
    renderer.FinishFrame(true);
    EXPECT_EQ(kClear, screen.At(140, 100));
    EXPECT_EQ((engine::Color32{255, 0, 0, 255}), screen.At(160, 100));
    EXPECT_EQ((engine::Color32{255, 0, 0, 255}), screen.At(239, 100));
    EXPECT_EQ(kClear, screen.At(260, 100));
}

TEST_F(CanvasDrawing, ANodeScaleGrowsTheElementAndItsChildren) {
    engine::Image& outer = Box(canvasNode, "outer", {0, 0}, {20, 20}, {1, 0, 0, 1});
    outer.GetNode().SetLocalScale({3, 3, 1});
    // The parent's scale applies to offset and size alike: 5 becomes 15 and 4 becomes 12, so the
    // box spans 109 to 121. Unscaled it would end at 107 and miss the pixel read at 115.
    Box(outer.GetNode(), "inner", {5, 5}, {4, 4}, {0, 0, 1, 1});
    Draw();
    EXPECT_EQ(255, At(72, 100).r);  // 70..130 instead of 90..110
    EXPECT_EQ(kClear, At(68, 100));
    EXPECT_EQ(255, At(115, 115).b);  // the inner box moved to 15 × 3 from the centre
}

// On white boxes only the button's tint can darken a pixel, so one channel is enough to rank the
// three looks.
TEST_F(CanvasDrawing, PressedAndDisabledButtonsLookDarker) {
    Box(canvasNode, "normal", {-60, 0}, {40, 40}, Color::White())
        .GetNode()
        .AddComponent<engine::Button>();
    auto& pressed = Box(canvasNode, "pressed", {0, 0}, {40, 40}, Color::White())
                        .GetNode()
                        .AddComponent<engine::Button>();
    // No pointer-up follows, so the button is still held when the frame is drawn.
    pressed.OnPointerDown();
    auto& disabled = Box(canvasNode, "disabled", {60, 0}, {40, 40}, Color::White())
                         .GetNode()
                         .AddComponent<engine::Button>();
    disabled.interactable = false;
    Draw();
    const int normal = At(40, 100).g, down = At(100, 100).g, off = At(160, 100).g;
    EXPECT_EQ(255, normal);
    EXPECT_LT(down, normal);
    EXPECT_GT(down, 100);
    EXPECT_LT(off, down);
}

TEST_F(CanvasDrawing, AToggleShowsWhetherItIsOn) {
    auto& on = Box(canvasNode, "on", {0, 50}, {160, 40}, {0, 0, 0, 1})
                   .GetNode()
                   .AddComponent<engine::Toggle>();
    auto& off = Box(canvasNode, "off", {0, -50}, {160, 40}, {0, 0, 0, 1})
                    .GetNode()
                    .AddComponent<engine::Toggle>();
    on.SetIsOnWithoutNotify(true);
    off.SetIsOnWithoutNotify(false);
    Draw();
    // The check box sits at the left end; its middle is gold when on.
    const engine::Color32 onMark = At(20 + 8 + 11, 150), offMark = At(20 + 8 + 11, 50);
    // The toggle is 160 wide round the centre, so it starts at 20 and its mark is read at 39. Gold
    // needs both red and green high.
    EXPECT_GT(onMark.r, 200);
    EXPECT_GT(onMark.g, 150);
    EXPECT_LT(offMark.r, 60);
}

// The view spans canvas rows 70 to 130 and the green row 10 to 190, so at 140 and 60 only clipping
// keeps the green out.
TEST_F(CanvasDrawing, AScrollViewClipsItsRows) {
    engine::Image& view = Box(canvasNode, "view", {0, 0}, {100, 60}, {0, 0, 0, 1});
    Node& content = Element(view.GetNode(), "content", {0, 0}, {100, 180});
    auto& scroll = view.GetNode().AddComponent<engine::ScrollView>();
    scroll.content = &content;
    Box(content, "row", {0, 0}, {100, 180}, {0, 1, 0, 1});
    Draw();
    EXPECT_EQ(255, At(100, 100).g);
    EXPECT_EQ(kClear, At(100, 140));  // the row reaches here, the view does not
    EXPECT_EQ(kClear, At(100, 60));
}

TEST_F(CanvasDrawing, AnImageWithItsOwnGeometryDrawsItsMesh) {
    Node& n = Element(canvasNode, "wedge", {0, 0}, {100, 100});
    n.AddComponent<Wedge>().customGeometry = true;
    Draw();
    EXPECT_EQ(255, At(75, 60).g);     // inside the triangle
    EXPECT_EQ(kClear, At(125, 100));  // the right half of the rectangle stays empty
    EXPECT_EQ(kClear, At(55, 140));   // beside the point
}

TEST_F(CanvasDrawing, InactiveElementsAndTheirChildrenAreNotDrawn) {
    engine::Image& parent = Box(canvasNode, "parent", {0, 0}, {100, 100}, {1, 0, 0, 1});
    Box(parent.GetNode(), "child", {0, 0}, {20, 20}, {0, 0, 1, 1});
    // Only the parent is switched off. The pixel read lies in both boxes, so it shows the
    // background only if the child is skipped too.
    parent.GetNode().SetActive(false);
    Draw();
    EXPECT_EQ(kClear, At(100, 100));
}

// The flags tell which edges the text should lie at; with all four false it is expected in the
// middle.
struct AlignCase {
    const char* name;
    engine::TextAlign align;
    bool inLeft, inRight, inTop, inBottom;
};

// CanvasDrawing is already a Test, so the parameter comes from WithParamInterface; TestWithParam
// would bring in a second Test base.
class TextAlignment : public CanvasDrawing, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(TextAlignment, PlacesTheTextInItsRectangle) {
    if (!HasFont()) GTEST_SKIP() << "no font";
    const AlignCase& c = GetParam();
    auto& text = Element(canvasNode, "label", {0, 0}, {200, 200}).AddComponent<engine::Text>();
    text.text = "ab";
    text.fontSize = 30;
    text.color = {0, 1, 0, 1};
    text.alignment = c.align;
    Draw();
    // Takes window coordinates, y down, unlike At. The background alone is one colour, so a second
    // one in the 60 by 60 square means glyphs.
    const auto ink = [&](int x0, int y0) { return screen.Colours(x0, y0, 60, 60) > 1; };
    EXPECT_EQ(c.inLeft && c.inTop, ink(0, 0));
    EXPECT_EQ(c.inRight && c.inBottom, ink(140, 140));
    EXPECT_EQ(!c.inLeft && !c.inRight && !c.inTop && !c.inBottom, ink(70, 70));
}

INSTANTIATE_TEST_SUITE_P(
    Corners, TextAlignment,
    ::testing::Values(
        AlignCase{"UpperLeft", engine::TextAlign::UpperLeft, true, false, true, false},
        AlignCase{"LowerRight", engine::TextAlign::LowerRight, false, true, false, true},
        AlignCase{"MiddleCenter", engine::TextAlign::MiddleCenter, false, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The label spans columns 50 to 150. On one line the text would be about 220 wide and run out at a
// side; the strips checked stop two pixels short of the edges.
TEST_F(CanvasDrawing, LongTextsWrapInsideTheirWidth) {
    if (!HasFont()) GTEST_SKIP() << "no font";
    auto& text = Element(canvasNode, "label", {0, 0}, {100, 200}).AddComponent<engine::Text>();
    text.text = "金币就是生命，也是子弹";
    text.fontSize = 20;
    Draw();
    EXPECT_EQ(1, screen.Colours(0, 0, 48, 200));    // nothing left of the rectangle
    EXPECT_EQ(1, screen.Colours(152, 0, 48, 200));  // nor right of it
    EXPECT_GT(screen.Colours(50, 0, 100, 200), 2);
}

}  // namespace

// The field spans columns 40 to 160 and rows 80 to 120. The side strips cover the window's full
// height, so an entry that spilled out sideways would add a second colour there.
TEST_F(CanvasDrawing, ALongEntryShrinksToStayInsideItsField) {
    if (!HasFont()) GTEST_SKIP() << "no font";
    Node& field = Element(canvasNode, "field", {0, 0}, {120, 40});
    field.AddComponent<engine::InputField>().text = "龍龍龍龍龍龍龍龍龍龍龍龍龍龍龍龍龍龍龍龍";
    Draw();
    EXPECT_EQ(1, screen.Colours(0, 0, 40, 200));    // nothing left of the field
    EXPECT_EQ(1, screen.Colours(160, 0, 40, 200));  // nor right of it
    EXPECT_GT(screen.Colours(40, 80, 120, 40), 2);
}
