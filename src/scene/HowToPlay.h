#pragma once

#include "platform/engine/Node.h"

namespace Game {

// The how-to-play page, in two leaves: the controls, what the HUD's figures mean and how the
// score is counted; then the five tips to read again. Built hidden on the given canvas (the
// game's, or the pause menu's); its own button closes it.
engine::Node& BuildHowToPlay(engine::Node& canvas);

}  // namespace Game
