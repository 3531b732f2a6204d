#pragma once

#include "platform/engine/Node.h"

namespace Game {

class GameMain;
class GuidManager;

// The tip panel wired to the tip manager. Built after the loading cover and before the
// dialogs: a tip lies over the floor and the cover of a transition, and a revive offer or a
// game over that comes while it is up lies over it.
void BuildTipPanel(engine::Node& canvas, GameMain& game, GuidManager& guid);
// The rest of the presentation layer of the canvas: the hero's speech bubble, the way to a
// revealed staircase, the falling coins of the start screen and the frame-time overlay.
void BuildPresentation(engine::Node& canvas, GameMain& game);

}  // namespace Game
