/*
 * Checks the number a Scene keeps for the shape of its node tree. The first test makes one change
 * in a fresh scene and compares the number before and after; the second runs frames to follow a
 * delayed Destroy. Only a difference is asked for, so a change may move the number by more than
 * one.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/engine/Canvas.h"
#include "platform/engine/Scene.h"
#include "support/SceneRunner.h"

using namespace engine;

// What is kept while the tree keeps its shape holds only if every change of shape is counted:
// one change missed and a screen opened or a node gone goes unseen.
TEST(TreeVersion, MovesOnWithEveryChangeOfShapeAndOnlyThen) {
    struct Case {
        std::string what;
        std::function<void(Scene&, Node& a, Node& b)> change;
        bool moves;
    };
    // Two calls ask for what already holds, and a third only changes a position, so these must
    // leave the number alone. Putting a last is a real change because b was made after it.
    const Case cases[] = {
        {"a node made", [](Scene& s, Node&, Node&) { s.CreateNode("c"); }, true},
        {"a node hidden", [](Scene&, Node& a, Node&) { a.SetActive(false); }, true},
        {"a shown node shown", [](Scene&, Node& a, Node&) { a.SetActive(true); }, false},
        {"a node moved", [](Scene&, Node& a, Node& b) { b.SetParent(&a); }, true},
        {"a node moved where it is", [](Scene& s, Node& a, Node&) { a.SetParent(&s.Root()); },
         false},
        {"a node put last", [](Scene&, Node& a, Node&) { a.SetAsLastSibling(); }, true},
        {"a component added", [](Scene&, Node& a, Node&) { a.AddComponent<Canvas>(); }, true},
        {"a node positioned",
         [](Scene&, Node& a, Node&) {
             a.SetLocalPosition({1, 2, 0});
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene scene;
        Node& a = scene.CreateNode("a");
        Node& b = scene.CreateNode("b");
        const uint64_t before = scene.TreeVersion();
        c.change(scene, a, b);
        EXPECT_EQ(scene.TreeVersion() != before, c.moves);
    }
}

TEST(TreeVersion, MovesOnWhenADestroyedNodeIsRemoved) {
    Scene scene;
    testing_support::SceneRunner run(scene);
    Node& doomed = scene.CreateNode("doomed");
    run.Frame();
    const uint64_t asked = scene.TreeVersion();
    scene.Destroy(doomed, 0.5f);
    run.Frame();
    EXPECT_EQ(scene.TreeVersion(), asked) << "still there, waiting for its time";
    // With the frame before, 61 frames of 1/120 s have passed, just over the delay of 0.5 s. The
    // number moves on at the removal, not at the call to Destroy.
    run.Frames(60);
    EXPECT_NE(scene.TreeVersion(), asked);
}
