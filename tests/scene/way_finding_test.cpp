#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "actors/Player.h"
#include "actors/Staircase.h"
#include "core/NotificationCenter.h"
#include "dungeon/MapControler.h"
#include "platform/engine/Input.h"
#include "platform/engine/RectTransform.h"
#include "scene/ExitArrow.h"
#include "scene/Minimap.h"
#include "scene/UiKit.h"
#include "support/TestWorld.h"

using testing_support::TestWorld;

namespace {

// A room of open floor with the hero and the staircase in it, `di` columns and `dj` rows
// apart (rows run down the screen).
std::vector<std::string> Room(int di, int dj) {
    const int w = std::abs(di) + 3, h = std::abs(dj) + 3;
    std::vector<std::string> rows(static_cast<size_t>(h), std::string(static_cast<size_t>(w), '.'));
    const int hi = di < 0 ? w - 2 : 1, hj = dj < 0 ? h - 2 : 1;
    rows[static_cast<size_t>(hj)][static_cast<size_t>(hi)] = 'H';
    rows[static_cast<size_t>(hj + dj)][static_cast<size_t>(hi + di)] = '>';
    return rows;
}

struct Place {
    const char* name;
    int di, dj;
    bool offScreen;  // at 540 × 960, between the HUD's bars
};

const Place kPlaces[] = {
    {"far right", 16, 0, true},        {"far left", -16, 0, true},     {"far up", 0, -12, true},
    {"far down", 0, 12, true},         {"up right", 9, -9, true},      {"down left", -7, 10, true},
    {"next to the hero", 2, 0, false}, {"two rows up", -1, -2, false},
};

struct Window {
    int width, height;
};
const Window kWindows[] = {{540, 960}, {1080, 1920}};

}  // namespace

// Once the staircase is revealed, an arrow at the field's edge points at it while it lies off
// screen; an unknown staircase, or one in sight, gets none.
TEST(ExitArrow, PointsAtAnOffScreenRevealedStaircase) {
    for (const Window& window : kWindows) {
        for (const Place& place : kPlaces) {
            SCOPED_TRACE(std::string(place.name) + " at " + std::to_string(window.width) + "x" +
                         std::to_string(window.height));
            TestWorld w;
            w.StartRunInWindow(window.width, window.height);
            const std::vector<std::string> rows = Room(place.di, place.dj);
            w.LoadFloor(rows, 32 - static_cast<int>(rows[0].size()) / 2,
                        32 - static_cast<int>(rows.size()) / 2);
            w.Seconds(2);  // the camera settles on the hero
            const auto& arrow = *w.Find("exitArrow")->GetComponent<Game::ExitArrow>();
            EXPECT_FALSE(arrow.Shown()) << "the staircase is not known yet";

            Game::NotificationCenter::Get().PostDispatchEvent(
                Game::ENotificationMsgType::EADReward);
            w.Frame();
            ASSERT_TRUE(w.Map().KnownStaircase()) << "the reward reveals it";
            ASSERT_EQ(arrow.Shown(), place.offScreen);
            if (!place.offScreen) continue;
            // World and canvas share their axes: the arrow turns the way the staircase lies.
            const float want =
                std::atan2(static_cast<float>(-place.dj), static_cast<float>(place.di));
            EXPECT_NEAR(std::remainder(arrow.Angle() - want, 2 * static_cast<float>(M_PI)), 0,
                        0.03);
            const engine::Rect r =
                w.Find("exitArrow")->GetComponent<engine::RectTransform>()->WorldRect();
            const float x = r.x + r.width / 2, y = r.y + r.height / 2;
            EXPECT_GE(x - r.width / 2, 0);
            EXPECT_LE(x + r.width / 2, 1080);
            EXPECT_GE(y - r.height / 2, arrow.bottomControls) << "above the controls";
            EXPECT_LE(y + r.height / 2, 1920 - arrow.topBar) << "below the top bar";
        }
    }
}

// The minimap opens with the M key and the HUD's button, and shows the staircase once it is
// known.
TEST(Minimap, OpensWithTheKeyAndTheButtonAndShowsTheKnownStaircase) {
    TestWorld w;
    w.StartRun();
    w.Click("CloseGuidButton");
    w.LoadFloor(Room(14, 3), 20, 28);
    w.Seconds(2);
    engine::Node& node = *w.Find("minimap");
    EXPECT_FALSE(node.ActiveSelf());
    w.scene.GetInput().KeyDown(engine::KeyCode::M);
    w.Frame();
    w.scene.GetInput().KeyUp(engine::KeyCode::M);
    w.Frame();
    ASSERT_TRUE(node.ActiveSelf()) << "M opened it";
    const engine::Image& button = *w.Find("MapButton")->GetComponent<engine::Image>();
    EXPECT_EQ(button.color, Game::ui::palette::kButtonDown) << "the button looks pressed";

    auto cyan = [&node] {
        engine::UIMesh mesh;
        node.GetComponent<Game::Minimap>()->PopulateMesh(mesh);
        int n = 0;
        for (const engine::UIVertex& v : mesh.vertices) n += v.color.b > 200 && v.color.r < 150;
        return n;
    };
    EXPECT_EQ(cyan(), 0) << "the staircase is not known yet";
    Game::NotificationCenter::Get().PostDispatchEvent(Game::ENotificationMsgType::EADReward);
    w.Frame();
    EXPECT_EQ(cyan(), 4) << "one cell for the staircase";

    ASSERT_TRUE(w.Click("MapButton"));
    w.Frame();
    EXPECT_FALSE(node.ActiveSelf()) << "the button closed it";
    EXPECT_EQ(button.color, Game::ui::palette::kButton);
}

// The save note comes out over an open minimap, not hidden behind it: the HUD draws its
// children in order, later ones over earlier ones.
TEST(Minimap, TheSaveNoteShowsOverTheOpenMap) {
    TestWorld w;
    w.StartRun();
    w.Click("CloseGuidButton");
    w.Frame();
    ASSERT_TRUE(w.Click("MapButton"));
    w.Frame();
    ASSERT_TRUE(w.Click("SaveButton"));
    w.Frame();
    engine::Node& map = *w.Find("minimap");
    engine::Node& note = *w.Find("saveToast");
    ASSERT_TRUE(map.ActiveInHierarchy());
    ASSERT_TRUE(w.Find("toastText")->ActiveInHierarchy());
    ASSERT_EQ(map.Parent(), note.Parent());
    auto place = [](const engine::Node& n) {
        for (int i = 0; i < n.Parent()->ChildCount(); ++i)
            if (n.Parent()->Child(i) == &n) return i;
        return -1;
    };
    EXPECT_GT(place(note), place(map));
}
