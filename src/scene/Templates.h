#pragma once

#include "platform/engine/Template.h"

namespace Game {

// The templates of the objects the game creates during play (a ground tile puts itself
// together). Each puts its behaviour on the root node and all its visible parts under a first
// child named "visual".
engine::Template CoinTemplate();
engine::Template EnemyTemplate();
engine::Template ShopTemplate();
engine::Template StaircaseTemplate();
engine::Template ItemTemplate();
engine::Template BulletTemplate();

// Adds the "visual" child with a sprite and an animation controller.
engine::Node& AddVisual(engine::Node& root, const char* sprite);

}  // namespace Game
