#pragma once

#include "platform/engine/Component.h"

namespace Game {

// Where a phone would ask for the tracking permission; this build asks for nothing.
class AttPermissionRequest : public engine::Component {};

}  // namespace Game
