// The world as drawn through the camera: depth, tint, mirror, scale, what is left out.
#include <gtest/gtest.h>

#include "Offscreen.h"
#include "platform/art/ArtBank.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/TextLabel.h"
#include "platform/sdl/FontFinder.h"
#include "platform/sdl/SceneRenderer.h"

namespace {

using desktop_test::Offscreen;
using engine::Color;
using engine::Node;
using engine::Vec3;

constexpr Color kRed{1, 0, 0, 1};
constexpr Color kBlue{0, 0, 1, 1};

// 64 × 64 pixels showing 4 × 4 cells: one cell is 16 pixels, the origin's cell spans 24..40.
// The sprites are names the art does not have, so each draws as its stand-in square.
class WorldDrawing : public ::testing::Test {
protected:
    WorldDrawing()
        : screen(64, 64), renderer(screen.Renderer(), platform::sdl::FindFont(""), noArt) {
        auto& camera = scene.CreateNode("Camera").AddComponent<engine::Camera>();
        // A half height of 2 shows 4 units over 64 pixels, which gives the 16 pixels per cell that
        // CellCorner counts on. The black background is what Background() takes for nothing drawn.
        camera.halfHeight = 2;
        camera.background = {0, 0, 0, 1};
    }

    engine::SpriteRenderer& Sprite(const char* sprite, Vec3 at, Color tint,
                                   Node* parent = nullptr) {
        Node& n = scene.CreateNode(sprite, parent);
        n.SetLocalPosition(at);
        auto& sr = n.AddComponent<engine::SpriteRenderer>();
        sr.sprite = sprite;
        sr.color = tint;
        return sr;
    }
    void Draw() {
        renderer.BeginFrame();
        renderer.Draw(scene, 64, 64);
        // Forced, so the pixels a test reads come from this call even when the picture has not
        // changed.
        renderer.FinishFrame(true);
    }
    // A pixel near the top-left corner of a cell: the stand-in's fill, clear of its letter.
    engine::Color32 CellCorner(int cellX, int cellY) const {
        // World y grows upwards and pixel rows grow downwards, hence the minus. Cell (1, -1) gives
        // x = 24 + 16 + 2 = 42 and y = 24 + 16 + 2 = 42.
        return screen.At(24 + 16 * cellX + 2, 24 - 16 * cellY + 2);
    }
    bool HasFont() const { return !platform::sdl::FindFont("").empty(); }

    // The renderer is built from the screen and the art bank, so both are declared before it and
    // outlive it.
    Offscreen screen;
    platform::art::ArtBank noArt;
    platform::sdl::SceneRenderer renderer;
    engine::Scene scene;
};

bool OnlyRed(engine::Color32 c) {
    return c.r > 0 && c.g == 0 && c.b == 0;
}
bool OnlyBlue(engine::Color32 c) {
    return c.b > 0 && c.r == 0 && c.g == 0;
}
bool Background(engine::Color32 c) {
    return c.r == 0 && c.g == 0 && c.b == 0;
}

TEST_F(WorldDrawing, ASmallerZIsDrawnInFrontWhateverTheOrderOfCreation) {
    auto& far = Sprite("zzFar", {0, 0, 0}, kRed);
    auto& near = Sprite("zzNear", {0, 0, -1}, kBlue);
    Draw();
    EXPECT_TRUE(OnlyBlue(CellCorner(0, 0)));
    // In the first picture the nearer sprite was also the later one. Moving the older sprite to
    // -2, past the other's -1, makes depth and creation order disagree, so red can only come from
    // sorting by z.
    far.GetNode().SetLocalPosition({0, 0, -2});
    (void)near;
    Draw();
    EXPECT_TRUE(OnlyRed(CellCorner(0, 0)));
}

TEST_F(WorldDrawing, WhatIsHiddenIsNotDrawn) {
    auto& shown = Sprite("zzShown", {-1, 0, 0}, kRed);
    auto& disabled = Sprite("zzDisabled", {0, 0, 0}, kRed);
    disabled.enabled = false;
    auto& clear = Sprite("zzClear", {1, 0, 0}, Color{1, 0, 0, 0});
    Node& parent = scene.CreateNode("hidden");
    Sprite("zzChild", {0, 1, 0}, kRed, &parent);
    parent.SetActive(false);
    Draw();
    EXPECT_TRUE(OnlyRed(CellCorner(-1, 0)));
    EXPECT_TRUE(Background(CellCorner(0, 0)));
    EXPECT_TRUE(Background(CellCorner(1, 0)));
    EXPECT_TRUE(Background(CellCorner(0, 1)));
    // A fully transparent sprite leaves the same pixels whether it is skipped or drawn, so the
    // count is what shows that the three hidden ones were left out.
    EXPECT_EQ(1, renderer.World().DrawnLastFrame());
    (void)shown;
    (void)clear;
}

TEST_F(WorldDrawing, OnlyWhatTheCameraSeesIsDrawnAndTheCameraLeadsTheView) {
    for (int i = 0; i < 50; ++i) Sprite("zzTile", {static_cast<float>(i), 0, 0}, kRed);
    Draw();
    EXPECT_EQ(3, renderer.World().DrawnLastFrame());  // cells 0 and 1 and the half of 2
    // The view now spans 18 to 22. Tile 18 covers 17.5 to 18.5 and tile 22 covers 21.5 to 22.5, so
    // tiles 18 to 22 are at least partly in it: five, and the mark makes six.
    scene.FindByName("Camera")->SetLocalPosition({20, 0, -10});
    Sprite("zzMark", {20, 0, -1}, kBlue);
    Draw();
    EXPECT_TRUE(OnlyBlue(CellCorner(0, 0)));
    EXPECT_EQ(6, renderer.World().DrawnLastFrame());
}

TEST_F(WorldDrawing, ANodeScaleScalesTheSpriteAroundItsPosition) {
    auto& big = Sprite("zzBig", {0, 0, 0}, kRed);
    big.GetNode().SetLocalScale({2, 2, 1});
    Draw();
    // Twice as large: 16..48 instead of 24..40.
    EXPECT_TRUE(OnlyRed(screen.At(18, 18)));
    EXPECT_TRUE(Background(screen.At(14, 14)));
}

TEST_F(WorldDrawing, AFrameLikeTheOneOnScreenIsNotDrawnAgain) {
    auto& sr = Sprite("zzStill", {0, 0, 0}, kRed);
    // Passes on FinishFrame's answer: true when the frame was painted, false when it matched the
    // one on screen and was skipped.
    const auto frame = [&](bool force) {
        renderer.BeginFrame();
        renderer.Draw(scene, 64, 64);
        return renderer.FinishFrame(force);
    };
    EXPECT_TRUE(frame(false));
    EXPECT_FALSE(frame(false));
    sr.color = kBlue;
    EXPECT_TRUE(frame(false));
    EXPECT_TRUE(OnlyBlue(CellCorner(0, 0)));
    sr.GetNode().SetLocalPosition({0.01f, 0, 0});  // less than a pixel: the same picture
    EXPECT_FALSE(frame(false));
    EXPECT_TRUE(frame(true));
}

TEST_F(WorldDrawing, OverAPictureItKeepsAFrameIsDrawnOnlyWhereItChanged) {
    auto& still = Sprite("zzStill", {-1, 0, 0}, kRed);
    auto& moving = Sprite("zzMoving", {1, 1, 0}, kBlue);
    const auto frame = [&] {
        renderer.BeginFrame();
        renderer.Draw(scene, 64, 64);
        // The second argument says that the target still holds the last picture, which lets the
        // renderer repaint only part of it.
        return renderer.FinishFrame(false, true);
    };
    ASSERT_TRUE(frame());
    EXPECT_TRUE(renderer.Changed().empty());  // the first picture is drawn whole
    EXPECT_FALSE(frame());
    moving.GetNode().SetLocalPosition({1, -1, 0});
    // Paint over the still sprite: a frame drawn whole would paint it again.
    screen.Clear(0, 255, 0);
    ASSERT_TRUE(frame());
    ASSERT_EQ(1u, renderer.Changed().size());
    // One rectangle has to cover both the cell the sprite left, rows 8 to 24, and the one it
    // reached, rows 40 to 56. The points are the middles of those two cells and of the still
    // sprite's.
    const SDL_Rect& area = renderer.Changed()[0];
    const SDL_Point left{48, 16}, reached{48, 48}, stillOne{16, 32};
    EXPECT_TRUE(SDL_PointInRect(&left, &area));
    EXPECT_TRUE(SDL_PointInRect(&reached, &area));
    EXPECT_FALSE(SDL_PointInRect(&stillOne, &area));
    EXPECT_TRUE(OnlyBlue(CellCorner(1, -1)));
    // The whole screen was green before this frame, so black here shows that the vacated cell was
    // cleared, and green at the still sprite shows that it was not painted again.
    EXPECT_TRUE(Background(CellCorner(1, 1)));
    EXPECT_EQ(255, CellCorner(-1, 0).g);
    (void)still;
}

TEST_F(WorldDrawing, FlipXMirrorsTheSprite) {
    if (!HasFont()) GTEST_SKIP() << "no font: the stand-in has no letter to mirror";
    auto& sr = Sprite("Qmark", {0, 0, 0}, Color::White());
    Draw();
    std::vector<Uint32> plain;
    for (int y = 24; y < 40; ++y)
        for (int x = 24; x < 40; ++x) plain.push_back(Offscreen::Pack(screen.At(x, y)));
    sr.flipX = true;
    Draw();
    int mirrored = 0, differs = 0;
    for (int y = 24; y < 40; ++y) {
        for (int x = 24; x < 40; ++x) {
            const Uint32 flipped = Offscreen::Pack(screen.At(x, y));
            // The offset 39 - x counts from the right edge: x = 24 is compared with the old column
            // 39, and x = 39 with the old column 24.
            mirrored += flipped == plain[static_cast<size_t>((y - 24) * 16 + (39 - x))];
            differs += flipped != plain[static_cast<size_t>((y - 24) * 16 + (x - 24))];
        }
    }
    EXPECT_GT(mirrored, 16 * 16 * 9 / 10);
    EXPECT_GT(differs, 0);  // the letter is not symmetric
}

TEST_F(WorldDrawing, WorldTextsAndAnAnimatorsNumberAreDrawnOverTheSprite) {
    if (!HasFont()) GTEST_SKIP() << "no font";
    Sprite("zzEnemy", {0, 0, 0}, kRed);
    Node& label = scene.CreateNode("price");
    label.SetLocalPosition({-1, 1, -1});
    auto& text = label.AddComponent<engine::TextLabel>();
    text.text = "8";
    text.color = kBlue;
    text.size = 0.8f;
    Draw();
    EXPECT_GT(screen.Colours(8, 8, 16, 16), 2);
    const int before = screen.Colours(24, 24, 16, 16);
    auto& animator = scene.FindByName("zzEnemy")->AddComponent<engine::Animator>();
    animator.Play("zzNoClipAtAll7");
    Draw();
    EXPECT_GT(screen.Colours(24, 24, 16, 16), before);
}

}  // namespace
