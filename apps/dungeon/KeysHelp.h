#pragma once

#include "platform/engine/Scene.h"
#include "platform/sdl/KeyMap.h"

namespace desktop {

// The how-to-play pages of the scene name the keys the player gave the actions, in every
// language, when they are not the ones the game comes with.
void NameBoundKeys(engine::Scene& scene, const platform::sdl::KeyBindings& keys);

}  // namespace desktop
