/*
 * Checks three visual effects by their numbers: the mesh of a partly filled disc, the endless fall
 * of the menu coins, and the frame-time text. The disc tests build the mesh directly from a node
 * laid out by hand. The coin and smoothing tests step a bare scene one frame at a time, reading
 * the state before and after each step. Where the wiring into the game matters, as for the coin
 * layer's place and the F3 key, a whole TestWorld runs instead.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/Animator.h"
#include "platform/engine/Canvas.h"
#include "platform/engine/Image.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/Scene.h"
#include "presentation/CircularImage.h"
#include "presentation/FPSDisplay.h"
#include "presentation/UICoinTween.h"
#include "support/SceneRunner.h"
#include "support/TestWorld.h"

using engine::Color32;
using engine::UIMesh;
using Game::CircularImage;
using Game::FPSDisplay;
using Game::UICoinTween;

namespace {

constexpr float kTwoPi = 6.2831855f;

// ---- CircularImage --------------------------------------------------------------------------

class CircularImageTest : public ::testing::Test {
protected:
    // With the default pivot, the 200 by 200 rect gives a circle of radius 100 round the origin,
    // which the rim test counts on.
    CircularImageTest() {
        canvas.AddComponent<engine::Canvas>();
        layout.Place({0.5f, 0.5f}, {0, 0}, {200, 200});
        image.color = {1, 0.2f, 0.6f, 1};
    }

    UIMesh Mesh() const {
        UIMesh mesh;
        mesh.vertices.resize(3);  // left over from an earlier build: must be cleared
        image.PopulateMesh(mesh);
        return mesh;
    }
    static float Distance(engine::Vec3 a, engine::Vec3 b) { return (a - b).Length(); }

    // The image's colour from the constructor in bytes: 0.2 * 255 = 51 and 0.6 * 255 = 153. Change
    // the two together.
    static constexpr Color32 kTint{255, 51, 153, 255};

    // The order of these members matters: each initializer uses ones declared above it, and the
    // references point at nodes made through the scene.
    engine::Scene scene;
    engine::Node& canvas = scene.CreateNode("Canvas");
    engine::Node& disc = scene.CreateNode("disc", &canvas);
    engine::RectTransform& layout = disc.AddComponent<engine::RectTransform>();
    CircularImage& image = disc.AddComponent<CircularImage>();
};

TEST_F(CircularImageTest, TheRimTakesTheColourUpToTheFillAndTheCentreFollowsIt) {
    struct Case {
        float percent;
        int lastTinted;  // rim vertices 0..lastTinted take the image's colour
        unsigned char centreGrey;
    };
    // The fill is counted in the 40 rim steps: 0.5 * 40 = 20, so vertices 0 to 20 are tinted, and
    // an empty disc still tints vertex 0. The centre's grey is 255 * percent cut down to a whole
    // number, so 127.5 gives 127.
    for (const Case& c : {Case{1, 40, 255}, Case{0.5f, 20, 127}, Case{0, 0, 0}}) {
        SCOPED_TRACE(c.percent);
        image.percent = c.percent;
        const UIMesh mesh = Mesh();
        // One centre and 41 rim vertices, the last repeating the first. Were the three leftover
        // vertices kept, there would be 45.
        ASSERT_EQ(mesh.vertices.size(), 42u);
        ASSERT_EQ(mesh.indices.size(), 40u * 3);
        EXPECT_EQ(mesh.vertices[0].color, (Color32{c.centreGrey, c.centreGrey, c.centreGrey, 255}));
        for (int i = 0; i <= 40; ++i)
            EXPECT_EQ(mesh.vertices[static_cast<size_t>(i + 1)].color,
                      i <= c.lastTinted ? kTint : CircularImage::kEmptyRim)
                << "rim vertex " << i;
        // The triangles fan out as rim, centre, next rim. The last one is 40, 0, 41: it closes on
        // the repeated vertex instead of wrapping back to 1, so the two ends of the rim can carry
        // different colours.
        for (int t = 0; t < 40; ++t) {
            const std::vector<int> triangle(mesh.indices.begin() + 3 * t,
                                            mesh.indices.begin() + 3 * t + 3);
            EXPECT_EQ(triangle, (std::vector<int>{t + 1, 0, t + 2}));
        }
    }
}

TEST_F(CircularImageTest, TheRimRunsCounterClockwiseFromPlusXAndClosesOnItsFirstVertex) {
    const UIMesh mesh = Mesh();
    EXPECT_EQ(mesh.vertices[0].position, (engine::Vec3{0, 0, 0}));
    for (int i = 0; i <= 40; ++i) {
        const float a = kTwoPi / 40 * static_cast<float>(i);
        const engine::Vec3 p = mesh.vertices[static_cast<size_t>(i + 1)].position;
        EXPECT_NEAR(p.x, 100 * std::cos(a), 1e-3) << i;
        EXPECT_NEAR(p.y, 100 * std::sin(a), 1e-3) << i;
    }
    // Compared by distance because the sine of a rounded full turn is not exactly zero.
    EXPECT_LT(Distance(mesh.vertices[1].position, mesh.vertices[41].position), 1e-3f);
}

TEST_F(CircularImageTest, TextureCoordinatesSpanTheSpriteAndAreZeroWithoutOne) {
    // Binding the mesh in the loop's own initializer keeps it alive while its vertices are
    // visited.
    for (const UIMesh& mesh = Mesh(); const engine::UIVertex& v : mesh.vertices)
        EXPECT_EQ(v.uv, (engine::Vec2{0, 0}));

    image.sprite = "coin";  // a sprite filling its whole texture
    const UIMesh mesh = Mesh();
    EXPECT_EQ(mesh.vertices[0].uv, (engine::Vec2{0.5f, 0.5f}));
    EXPECT_NEAR(mesh.vertices[1].uv.x, 1.0f, 1e-5);  // angle 0: the right edge
    EXPECT_NEAR(mesh.vertices[1].uv.y, 0.5f, 1e-5);
    // Mesh vertex 11 is rim vertex 10, and 10 of 40 steps are 90 degrees.
    EXPECT_NEAR(mesh.vertices[11].uv.x, 0.5f, 1e-5);  // a quarter turn: the top edge
    EXPECT_NEAR(mesh.vertices[11].uv.y, 1.0f, 1e-5);
}

TEST_F(CircularImageTest, ANonSquareRectGetsTheLargestCentredCircleWhateverThePivot) {
    // With that pivot the rect spans x from 0 to 300 and y from -100 to 0. Its middle is (150,
    // -50), and half the shorter side gives the radius of 50.
    layout.Place({0.5f, 0.5f}, {0, 0}, {300, 100}, {0, 1});  // pivot at the top-left corner
    const UIMesh mesh = Mesh();
    const engine::Vec3 centre{150, -50, 0};
    EXPECT_EQ(mesh.vertices[0].position, centre);
    for (size_t k = 1; k < mesh.vertices.size(); ++k)
        EXPECT_NEAR(Distance(mesh.vertices[k].position, centre), 50, 1e-3) << k;
    EXPECT_NEAR(mesh.vertices[1].position.x, 200, 1e-3);
}

// ---- UICoinTween ----------------------------------------------------------------------------

TEST(UICoinTween, EveryFallEndsWithANewRandomPlaceAndSizeAndRestartsTheSpin) {
    engine::Scene scene;
    testing_support::SceneRunner run(scene);
    engine::Node& coin = scene.CreateNode("uiCoin");
    auto& animator = coin.AddComponent<engine::Animator>();
    coin.SetLocalPosition({0, UICoinTween::kTopY, 0});
    coin.AddComponent<UICoinTween>();

    std::vector<double> loopEnds;
    std::vector<float> xs;
    float lastY = coin.LocalPosition().y;
    // The limit of 2400 frames turns a coin that never loops into a failed count below instead of
    // a hang. Six ends need at most about 5 + 5 * 2 = 15 seconds, by the bounds checked after the
    // loop.
    for (int frame = 0; frame < 120 * 20 && loopEnds.size() < 6; ++frame) {
        const int plays = animator.PlayCount();
        run.Frame();
        const engine::Vec3 p = coin.LocalPosition();
        // A new play of the animation marks the frame in which a fall ended. By then the coin is
        // already back at the top, so the bottom has to be read from the height kept from the
        // frame before.
        if (animator.PlayCount() != plays) {
            SCOPED_TRACE(loopEnds.size());
            loopEnds.push_back(scene.GetTime().time);
            xs.push_back(p.x);
            EXPECT_NEAR(lastY, UICoinTween::kBottomY, 5) << "a fall ends at the bottom";
            EXPECT_NEAR(p.y, UICoinTween::kTopY, 1);
            EXPECT_GE(p.x, -700);
            EXPECT_LE(p.x, 700);
            const engine::Vec3 s = coin.LocalScale();
            EXPECT_GE(s.x, 0.4f);
            EXPECT_LE(s.x, 0.5f);
            EXPECT_EQ(s.y, s.x);
            EXPECT_EQ(s.z, s.x);
            EXPECT_EQ(animator.CurrentState(), "uiCoin");
            EXPECT_EQ(animator.CurrentLayer(), 0);
            EXPECT_EQ(animator.StartNormalizedTime(), 0);
        }
        lastY = p.y;
    }
    ASSERT_EQ(loopEnds.size(), 6u);
    // The first fall waits for the start delay; every fall lasts the same.
    EXPECT_GE(loopEnds[0], 1.0);
    // An end is noticed only on a frame boundary, hence the slack of one frame here and below.
    EXPECT_LE(loopEnds[0], 5.0 + 1.0 / 120);
    const double fall = loopEnds[1] - loopEnds[0];
    EXPECT_GE(fall, 1.0 - 1.0 / 120);
    EXPECT_LE(fall, 2.0 + 1.0 / 120);
    // The interval between the first two ends is the reference, so the comparison starts with the
    // next one.
    for (size_t k = 2; k < loopEnds.size(); ++k)
        EXPECT_NEAR(loopEnds[k] - loopEnds[k - 1], fall, 1.0 / 120 + 1e-9);
    EXPECT_NE(xs[0], xs[1]);
}

// The coins fall behind the start screen's texts and buttons: their layer is drawn first.
TEST(UICoinTween, TheStartScreenHasFallingCoinsThatLeaveTheGameStreamAlone) {
    testing_support::TestWorld w;
    // A copy of the scene's generator, left alone while the world runs. The draws at the end match
    // only if the coins took their random numbers from elsewhere and left the scene's stream where
    // it was.
    engine::Rng untouched = w.scene.Random();
    w.Seconds(6);
    int falling = 0;
    const engine::Node& start = *w.Find("gameStartPanel");
    ASSERT_GT(start.ChildCount(), 1);
    const engine::Node& panel = *start.Child(0);
    EXPECT_EQ(panel.Name(), "coinLayer");
    for (int k = 0; k < panel.ChildCount(); ++k) {
        const engine::Node& child = *panel.Child(k);
        const auto* spin = child.GetComponent<engine::Animator>();
        if (child.GetComponent<UICoinTween>() && spin && spin->CurrentState() == "uiCoin")
            ++falling;
    }
    EXPECT_GE(falling, 1);
    EXPECT_EQ(untouched.NextU32(), w.scene.Random().NextU32());
}

// ---- FPSDisplay -----------------------------------------------------------------------------

TEST(FPSDisplay, TheSmoothedFrameTimeConvergesOnTheRealOneAndIgnoresTheTimeScale) {
    engine::Scene scene;
    testing_support::SceneRunner run(scene, 1.0f / 60);
    auto& fps = scene.CreateNode("FPSDisplay").AddComponent<FPSDisplay>();
    // At scale zero the scaled frame time is zero, so the value can only grow from real time.
    scene.SetTimeScale(0);
    run.Frame();
    // Each frame moves the value a tenth of the way to the real frame time, starting from zero.
    // After n frames it is (1 - 0.9^n) / 60, which for ten frames is about 65 percent of the
    // target.
    EXPECT_NEAR(fps.deltaTime, 0.1f / 60, 1e-7);
    run.Frames(9);
    EXPECT_NEAR(fps.deltaTime, (1 - std::pow(0.9, 10)) / 60, 1e-6);
    run.Frames(100);
    EXPECT_NEAR(fps.deltaTime, 1.0f / 60, 1e-6);
    EXPECT_EQ(fps.Text(), "16.7 ms (60 fps)");
}

TEST(FPSDisplay, TextAndLabelFollowTheOverlayFormat) {
    FPSDisplay fps;
    struct Case {
        float deltaTime;
        const char* text;
    };
    // The last case is 2.5 frames a second and must read 3; rounding halves to even would print 2.
    for (const Case& c : {Case{0.0125f, "12.5 ms (80 fps)"}, Case{0.1f, "100.0 ms (10 fps)"},
                          Case{1.0f / 120, "8.3 ms (120 fps)"}, Case{0.0008f, "0.8 ms (1250 fps)"},
                          Case{0.4f, "400.0 ms (3 fps)"}}) {
        fps.deltaTime = c.deltaTime;
        EXPECT_EQ(fps.Text(), c.text);
    }
    // The label is 2 percent of the screen's height and the font 4 percent, both cut down: 1920
    // gives 38.4 and 76.8, so 38 and 76, while 449 gives 8 and 17.
    EXPECT_EQ(FPSDisplay::LabelRect(1080, 1920), (engine::Rect{0, 0, 1080, 38}));
    EXPECT_EQ(FPSDisplay::FontSize(1920), 76);
    EXPECT_EQ(FPSDisplay::LabelRect(800, 449), (engine::Rect{0, 0, 800, 8}));
    EXPECT_EQ(FPSDisplay::FontSize(449), 17);
}

TEST(FPSDisplay, IsHiddenUntilF3AndF3HidesItAgain) {
    testing_support::TestWorld w;
    auto& fps = *w.Find("FPSDisplay")->GetComponent<FPSDisplay>();
    EXPECT_FALSE(fps.shown);
    engine::Input& input = w.scene.GetInput();
    // The key is let go at the end of each pass, so that the second pass counts as a new press.
    for (bool expected : {true, false}) {
        input.KeyDown(engine::KeyCode::F3);
        w.Frame();
        w.Frame();  // held down: no second toggle
        EXPECT_EQ(fps.shown, expected);
        input.KeyUp(engine::KeyCode::F3);
        w.Frame();
    }
}

}  // namespace
