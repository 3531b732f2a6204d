#pragma once

#include "platform/engine/Component.h"

namespace engine {

// Keeps what the children of its node draw inside the node's rectangle, as a scroll view
// keeps its rows.
class RectMask : public Component {};

}  // namespace engine
