// The start screen as the window draws it.
#include <gtest/gtest.h>

#include "platform/engine/Node.h"
#include "platform/sdl/FontFinder.h"
#include "platform/sdl/SceneRenderer.h"
#include "scene/art/Art.h"
#include "sdl/Offscreen.h"
#include "support/TestWorld.h"

namespace {

// A window wider than the screen, as after a resize: the canvas, 540 × 960 in the middle,
// has margins of 210 pixels on either side. The falling coins, wherever their fall takes
// them (they start up to 700 units either side of the middle, the screen is 1080 wide), are
// never drawn in the margins.
TEST(StartScreenDrawing, FallingCoinsStayOutOfTheMarginsOfAWideWindow) {
    testing_support::TestWorld w;
    w.Frames(2);
    engine::Node* layer = w.Find("coinLayer");
    ASSERT_NE(layer, nullptr);
    ASSERT_TRUE(layer->ActiveInHierarchy());
    ASSERT_GT(layer->ChildCount(), 1);
    for (int i = 0; i < layer->ChildCount(); ++i)
        layer->Child(i)->SetLocalPosition({i % 2 == 0 ? -700.0f : 700.0f, 0, 0});

    desktop_test::Offscreen screen(960, 960);
    platform::sdl::SceneRenderer renderer(screen.Renderer(), platform::sdl::FindFont(""),
                                          Game::art::Bank());
    renderer.BeginFrame();
    renderer.Draw(w.scene, screen.Width(), screen.Height());
    renderer.FinishFrame(true);

    EXPECT_EQ(screen.Colours(0, 0, 210, 960), 1);
    EXPECT_EQ(screen.Colours(750, 0, 210, 960), 1);
    EXPECT_EQ(desktop_test::Offscreen::Pack(screen.At(5, 480)),
              desktop_test::Offscreen::Pack(screen.At(955, 480)));
}

}  // namespace
