#pragma once

#include "platform/engine/Template.h"

namespace Game {

// The templates of everything the game creates during play. Each puts its behaviour on the
// root node and all its visible parts under a first child named "visual", but for the ground
// tile, whose picture is on its root node.
engine::Template GroundTemplate();
engine::Template CoinTemplate();
engine::Template EnemyTemplate();
engine::Template ShopTemplate();
engine::Template StaircaseTemplate();
engine::Template ItemTemplate();
engine::Template BulletTemplate();

// Adds the "visual" child with a sprite and an animation controller.
engine::Node& AddVisual(engine::Node& root, const char* sprite);

}  // namespace Game
