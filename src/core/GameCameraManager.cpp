#include "core/GameCameraManager.h"

#include <algorithm>

#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "platform/tween/Tweens.h"

namespace Game {

namespace {

// The hit lands on screen a moment after the blow, once the strike has played.
constexpr float kShakeDelay = 0.32f;
// At 90 frames per second or fewer the camera sits on the target every frame.
constexpr float kFollowRate = 90.0f;

}  // namespace

void GameCameraManager::Awake() {
    subscriptions_.Add(ENotificationMsgType::ECameraTarget,
                       NotificationDelegate::Bind(this, &GameCameraManager::CameraTarget));
    subscriptions_.Add(ENotificationMsgType::ECameraShake,
                       NotificationDelegate::Bind(this, &GameCameraManager::CameraShake));
}

void GameCameraManager::Start() {
    _pos = GetNode().WorldPosition();
}

void GameCameraManager::LateUpdate() {
    const engine::Scene& scene = GetScene();
    const engine::Node* target = _target.Get(scene);
    if (!target) return;
    const float t = std::clamp(scene.GetTime().deltaTime * kFollowRate, 0.0f, 1.0f);
    const engine::Vec3 goal = target->WorldPosition() + engine::Vec3{0, _height, _distance};
    _pos.x += (goal.x - _pos.x) * t;
    _pos.y += (goal.y - _pos.y) * t;
    _pos.z += (goal.z - _pos.z) * t;
    GetNode().SetWorldPosition(_pos);
}

void GameCameraManager::CameraTarget(const Notification& n) {
    _target = n.Arg<EventArgsObj>().go;
}

// Every hit shakes on its own; close hits overlap rather than merge.
void GameCameraManager::CameraShake(const Notification&) {
    StartRoutine(ShakeAfterDelay());
}

engine::Routine GameCameraManager::ShakeAfterDelay() {
    co_await engine::WaitSeconds{kShakeDelay};
    if (!shakeNode) co_return;
    GetScene().GetSystem<tween::Tweens>().Shake(*shakeNode, 0.19f, {0.25f, 0.25f, 0}, 23, 0, false,
                                                true);
}

}  // namespace Game
