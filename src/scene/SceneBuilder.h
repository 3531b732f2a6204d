#pragma once

#include "core/Services.h"
#include "platform/engine/Scene.h"

namespace Game {

class GameMain;
class Player;
class MapControler;
class GameCameraManager;

// The parts of a built scene that front-ends and tests reach for.
struct SceneRefs {
    GameMain* game = nullptr;
    Player* hero = nullptr;
    MapControler* map = nullptr;
    GameCameraManager* camera = nullptr;
    engine::Node* canvas = nullptr;
};

// Builds the whole scene: first the objects whose bus subscriptions must come first (the run
// controller, the hero, the map, the camera), then the object root, the camera, the canvas with
// every screen, and the bindings of the controls. The desktop game, the CLI and the tests all
// build this same scene; only the services differ.
SceneRefs BuildScene(engine::Scene& scene, Services& services);

}  // namespace Game
