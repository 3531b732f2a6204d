#pragma once

namespace engine {

class Node;

// A system the scene advances once per frame after routines and before LateUpdate (the tween
// library is one), and tells about every node it destroys.
class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    virtual void Advance(float deltaTime) = 0;
    virtual void OnNodeDestroyed(Node& node) = 0;
};

}  // namespace engine
