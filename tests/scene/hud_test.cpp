/*
 * Checks, for several purse sizes, that the scaled purse panel ends before the coin count begins.
 */
#include <gtest/gtest.h>

#include "actors/Player.h"
#include "support/TestWorld.h"

using testing_support::TestWorld;

// The purse widens with every purse upgrade; on screen it stops short of the coin count.
TEST(Hud, ThePurseNeverRunsIntoTheCoinCount) {
    TestWorld w;
    w.StartRun();
    engine::Node& purse = w.Hero().panelBullet->GetNode();
    const engine::Rect text =
        w.Hero().textCurHp->GetNode().GetComponent<engine::RectTransform>()->WorldRect();
    for (int hpMax : {5, 6, 12, 30}) {
        SCOPED_TRACE(hpMax);
        w.Hero().hpMax = hpMax;
        w.Hero().RefreshUI();
        w.Frame();
        const engine::Rect rect = w.Hero().panelBullet->WorldRect();
        // The rect's width is multiplied by the node's scale here to get the drawn right edge,
        // measured from the rect's left side.
        const float right = rect.x + rect.width * purse.LocalScale().x;
        EXPECT_LE(right, text.x);
        EXPECT_LE(purse.LocalScale().x, 2.0f);
        // The smallest purse tried already sits at the widest scale allowed, 2.
        if (hpMax == 5) {
            EXPECT_FLOAT_EQ(purse.LocalScale().x, 2.0f);
        }
    }
}
