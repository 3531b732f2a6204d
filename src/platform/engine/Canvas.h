#pragma once

#include "platform/engine/Component.h"

namespace engine {

// The root of a user interface, laid out in reference units (portrait) that a renderer scales
// to the window.
class Canvas : public Component {
public:
    float referenceWidth = 1080;
    float referenceHeight = 1920;
};

}  // namespace engine
