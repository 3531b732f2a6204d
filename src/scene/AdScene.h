#pragma once

#include "platform/ads/AdService.h"
#include "platform/engine/Node.h"

namespace Game {

class AnyThingSDK;
class GameMain;

// The screens of the rewarded advertisements, laid over everything else on the canvas: the
// floor-bonus panel opened from the HUD, the note that the bonus was paid, the revive panel's
// watch button and, when the build plays our own house advertisements, their full-screen
// countdown. Needs the HUD and the revive panel to exist already.
void BuildAdScene(engine::Node& canvas, GameMain& game, AnyThingSDK& sdk, platform::AdService& ads);

}  // namespace Game
