/*
 * Checks how the camera follows a target and shakes on a hit, in a small scene run frame by frame
 * with a chosen frame length. Rig builds a node that follows and a child camera node that shakes;
 * as the two moves sit on different nodes, the tests can check them apart. Hits and new targets
 * arrive over the global NotificationCenter, and running shakes are counted as the scene's tweens.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/GameCameraManager.h"
#include "core/NotificationCenter.h"
#include "platform/engine/Scene.h"
#include "platform/tween/Tweens.h"
#include "support/SceneRunner.h"

using namespace Game;
using engine::Vec3;
using testing_support::SceneRunner;

namespace {

void ExpectAt(Vec3 actual, Vec3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4);
    EXPECT_NEAR(actual.y, expected.y, 1e-4);
    EXPECT_NEAR(actual.z, expected.z, 1e-4);
}

// A camera rig with its camera node, and a hero-like target, in a scene of their own.
struct Rig {
    explicit Rig(float dt = SceneRunner::kDefaultDt) : runner(scene, dt) {
        engine::Node& rigNode = scene.CreateNode("CameraRig");
        rigNode.SetLocalPosition(kStart);
        camera = &rigNode.AddComponent<GameCameraManager>();
        camera->shakeNode = &scene.CreateNode("Camera", &rigNode);
        camera->_height = 2;
        camera->_distance = -10;
        target = &scene.CreateNode("Player");
        target->SetLocalPosition({9, 6, 0});
    }

    Vec3 Position() const { return camera->GetNode().WorldPosition(); }
    int Shakes() { return scene.GetSystem<tween::Tweens>().Count(); }
    void Hit() { NotificationCenter::Get().PostDispatchEvent(ENotificationMsgType::ECameraShake); }

    static constexpr Vec3 kStart{1, 2, -12};
    static constexpr Vec3 kGoal{9, 8, -10};  // the target plus height and distance

    engine::Scene scene;
    SceneRunner runner;
    GameCameraManager* camera = nullptr;
    engine::Node* target = nullptr;
};

// The share is dt * 90, capped at 1: 90 / 120 = 0.75, while 1/90 and 1/30 both arrive. At 0.75 the
// way (8, 6, 2) shrinks to (6, 4.5, 1.5), so the rig stands at (7, 6.5, -10.5).
TEST(Camera, OneFrameCoversThePartThatItsLengthAllows) {
    struct Case {
        float dt;
        float share;
    };
    for (const Case c : {Case{1.0f / 120, 0.75f}, Case{1.0f / 90, 1}, Case{1.0f / 30, 1}}) {
        SCOPED_TRACE(c.dt);
        Rig rig(c.dt);
        rig.camera->_target = rig.target;
        rig.runner.Frame();
        ExpectAt(rig.Position(), Rig::kStart + (Rig::kGoal - Rig::kStart) * c.share);
    }
}

TEST(Camera, FollowsWhereTheTargetIsNow) {
    Rig rig(1.0f / 60);
    rig.camera->_target = rig.target;
    rig.runner.Frame();
    rig.target->SetLocalPosition({-3, 0, 0});
    rig.runner.Frame();
    ExpectAt(rig.Position(), {-3, 2, -10});
    EXPECT_EQ(rig.camera->_pos, rig.Position());
}

TEST(Camera, TargetComesFromTheBus) {
    Rig rig;
    NotificationCenter::Get().PostDispatchEvent(
        ENotificationMsgType::ECameraTarget, std::make_shared<EventArgsObj>(0, "hero", rig.target));
    EXPECT_EQ(rig.camera->_target.Get(rig.scene), rig.target);
}

TEST(Camera, WithoutATargetStaysWhereTheScenePutIt) {
    Rig rig;
    rig.runner.Frames(30);
    ExpectAt(rig.Position(), Rig::kStart);

    // A target that is gone leaves the camera where it last was.
    rig.camera->_target = rig.target;
    // Destroyed before a frame has followed it, so _target has to resolve to null instead of a
    // dead node.
    rig.scene.Destroy(*rig.target);
    rig.runner.Frame();
    const Vec3 last = rig.Position();
    rig.runner.Frames(30);
    EXPECT_EQ(rig.camera->_target.Get(rig.scene), nullptr);
    ExpectAt(rig.Position(), last);
}

TEST(Camera, HitShakesTheCameraNodeAfterADelayAndSettles) {
    Rig rig;
    rig.Hit();
    // Together with the next test this brackets the delay: nothing runs after 0.30 s, but a shake
    // runs 0.35 s after its hit.
    rig.runner.Seconds(0.30);
    EXPECT_EQ(rig.Shakes(), 0);
    float widest = 0;
    for (int frame = 0; frame < 30; ++frame) {
        rig.runner.Frame();
        const Vec3 offset = rig.camera->shakeNode->LocalPosition();
        EXPECT_LE(std::abs(offset.x), 0.25f + 1e-5f);
        EXPECT_LE(std::abs(offset.y), 0.25f + 1e-5f);
        EXPECT_EQ(offset.z, 0);
        // The bounds above would also hold for a camera that stays still, so the widest offset
        // must pass 0.1.
        widest = std::max(widest, std::abs(offset.x) + std::abs(offset.y));
    }
    EXPECT_GT(widest, 0.1f);
    EXPECT_EQ(rig.Shakes(), 0);
    EXPECT_EQ(rig.camera->shakeNode->LocalPosition(), Vec3{});
    ExpectAt(rig.Position(), Rig::kStart);
}

TEST(Camera, TwoHitsWithinTheDelayShakeTwiceOverlapping) {
    Rig rig;
    rig.Hit();
    rig.runner.Seconds(0.1);
    rig.Hit();
    rig.runner.Seconds(0.25);  // the first shake has begun, the second not yet
    EXPECT_EQ(rig.Shakes(), 1);
    rig.runner.Seconds(0.1);
    // Now 0.45 s after the first hit and 0.35 s after the second: each hit waits out its own
    // delay.
    EXPECT_EQ(rig.Shakes(), 2);
    rig.runner.Seconds(0.5);
    EXPECT_EQ(rig.Shakes(), 0);
}

}  // namespace
