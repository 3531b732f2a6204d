#pragma once

#include "core/NotificationCenter.h"
#include "platform/engine/Component.h"
#include "platform/engine/HeldRef.h"
#include "platform/engine/Math.h"

namespace Game {

// Follows the hero with a short smoothing after every update and shakes on a hit. It sits on
// the camera rig; the shake moves the camera node under the rig, so it shows on top of the
// followed position.
class GameCameraManager : public engine::Component {
public:
    engine::HeldRef<engine::Node> _target;
    float _height = 0;
    float _distance = -10;
    engine::Vec3 _pos{};
    engine::Node* shakeNode = nullptr;  // the camera node that the shake moves

    void Awake() override;
    void Start() override;
    void LateUpdate() override;

    void CameraTarget(const Notification& n);
    void CameraShake(const Notification& n);

private:
    engine::Routine ShakeAfterDelay();
    Subscriptions subscriptions_;
};

}  // namespace Game
