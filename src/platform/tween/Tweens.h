#pragma once

#include <memory>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/SceneSystem.h"
#include "platform/tween/Tween.h"

namespace engine {
class Node;
class Scene;
}  // namespace engine

namespace tween {

class MoveTween;

// The scene's tweens, reached through scene.GetSystem<tween::Tweens>(). They advance once a
// frame on scaled game time, after routines and before LateUpdate; a tween made before that
// point of a frame already moves in it. Every tween of a node dies silently with the node.
class Tweens : public engine::SceneSystem {
public:
    explicit Tweens(engine::Scene& scene);

    Tween& MoveLocal(engine::Node& node, engine::Vec3 to, float duration);
    Tween& MoveWorld(engine::Node& node, engine::Vec3 to, float duration);
    // Only the local height moves.
    Tween& MoveLocalY(engine::Node& node, float y, float duration);
    // Moves the local position to toLocal in `jumps` hops of the given height; ends exactly
    // at toLocal.
    Tween& Jump(engine::Node& node, engine::Vec3 toLocal, float height, int jumps, float duration);
    // A damped swing of the local position towards punch and back; ends exactly at the start.
    Tween& Punch(engine::Node& node, engine::Vec3 punch, float duration, int vibrato,
                 float elasticity);
    // Random swings of the local position within strength on each axis; ends exactly at the
    // start. The randomness comes from the scene's cosmetic stream.
    Tween& Shake(engine::Node& node, float duration, engine::Vec3 strength, int vibrato,
                 float randomness, bool snapping, bool fadeOut);

    // Kills every tween of this node (not of its children), without callbacks.
    void KillAll(engine::Node& node);
    // Tweens that are still playing or waiting for their delay.
    int Count() const;

    void Advance(float deltaTime) override;
    void OnNodeDestroyed(engine::Node& node) override;

private:
    Tween& Add(std::unique_ptr<Tween> tween, bool move = false);
    Tween& Add(std::unique_ptr<MoveTween> move);

    engine::Scene& scene_;
    // Ended tweens are removed only at the end of an advance, so that callbacks may end any
    // tween, their own included.
    std::vector<TweenSlot> tweens_;
};

}  // namespace tween
