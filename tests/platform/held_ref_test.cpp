#include <gtest/gtest.h>

#include "platform/engine/Canvas.h"
#include "platform/engine/HeldRef.h"
#include "platform/engine/Scene.h"
#include "support/SceneRunner.h"

// A held node or component reads as its Ref would, frame after frame, whatever the tree does
// around it: null from the end of the frame in which it, or a parent of it, was destroyed.
TEST(HeldRef, ReadsAsARefWouldWhateverHappensAroundIt) {
    engine::Scene scene;
    testing_support::SceneRunner run(scene);
    engine::Node& parent = scene.CreateNode("parent");
    engine::Node& child = scene.CreateNode("child", &parent);
    engine::Node& other = scene.CreateNode("other");
    engine::HeldRef<engine::Node> node = &child;
    engine::HeldRef<engine::Canvas> part = &child.AddComponent<engine::Canvas>();
    run.Frame();
    EXPECT_EQ(node.Get(scene), &child);
    EXPECT_NE(part.Get(scene), nullptr);

    scene.Destroy(other);
    run.Frame();
    EXPECT_EQ(node.Get(scene), &child) << "another node went";
    scene.Destroy(parent);
    EXPECT_EQ(node.Get(scene), &child) << "lives to the end of the frame";
    run.Frame();
    EXPECT_EQ(node.Get(scene), nullptr);
    EXPECT_EQ(part.Get(scene), nullptr);

    engine::Node& next = scene.CreateNode("next");
    node = &next;
    EXPECT_EQ(node.Get(scene), &next);
}
