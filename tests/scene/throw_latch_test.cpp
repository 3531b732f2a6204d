#include <gtest/gtest.h>

#include "actors/Player.h"
#include "core/GameMain.h"
#include "platform/engine/Image.h"
#include "support/BusProbe.h"
#include "support/TestWorld.h"

using Game::Config;
using Game::ENotificationMsgType;
using testing_support::BusProbe;
using testing_support::TestWorld;

namespace {

// A single pointer on the on-screen controls, as the mouse is.
class MouseThrow : public ::testing::Test {
protected:
    MouseThrow() {
        w.StartRun();
        w.Click("CloseGuidButton");
        w.Seconds(0.5);
    }
    engine::Node& Control(const char* name) { return *w.Game().rightButton->Find(name); }
    void Click(const char* name) {
        w.scene.GetInput().Click(Control(name));
        w.Frames(2);
    }
    bool LooksPressed() {
        return Control("ButtonAttack").GetComponent<engine::Image>()->color.a > 0.5f;
    }

    TestWorld w;
    BusProbe walks{w.scene, ENotificationMsgType::EMoveKeyDown};
    BusProbe throws{w.scene, ENotificationMsgType::EAttackKeyDown};
};

}  // namespace

// A click on the coin button arms the next arrow click as a throw, and the button looks
// pressed until it is spent; the arrow after that walks again.
TEST_F(MouseThrow, AClickOnTheCoinButtonArmsTheNextArrowClick) {
    EXPECT_FALSE(LooksPressed());
    Click("ButtonAttack");
    EXPECT_TRUE(w.Hero().readyAttack);
    EXPECT_TRUE(LooksPressed());
    Click("ButtonRight");
    EXPECT_EQ(throws.Dirs(), std::vector<Config::Dir>{Config::Dir::R});
    EXPECT_EQ(walks.Count(), 0);
    EXPECT_FALSE(w.Hero().readyAttack);
    EXPECT_FALSE(LooksPressed());
    w.Seconds(0.5);
    Click("ButtonLeft");
    EXPECT_EQ(walks.Count(), 1);
    EXPECT_EQ(throws.Count(), 1);
}

// A second click lets an armed throw go; a long hold keeps the touch rule (let go, disarmed).
TEST_F(MouseThrow, ASecondClickOrAHoldLeavesNothingArmed) {
    Click("ButtonAttack");
    Click("ButtonAttack");
    EXPECT_FALSE(w.Hero().readyAttack);

    w.scene.GetInput().PointerDown(Control("ButtonAttack"));
    w.Seconds(1);
    EXPECT_TRUE(LooksPressed()) << "held";
    w.scene.GetInput().PointerUp(Control("ButtonAttack"));
    w.Frames(2);
    EXPECT_FALSE(w.Hero().readyAttack);
    EXPECT_FALSE(LooksPressed());
}
