#pragma once

#include "platform/engine/Node.h"

namespace Game {

class GameMain;
class GuidManager;

// The presentation layer of the canvas: the tip panel wired to the tip manager, the hero's
// speech bubble, the falling coins of the start screen and the frame-time overlay. Built last,
// so the tip panel lies over every other screen.
void BuildPresentation(engine::Node& canvas, GameMain& game, GuidManager& guid);

}  // namespace Game
