#pragma once

#include <cstdint>

#include "platform/engine/Image.h"

namespace Game {

// A UI image drawn as a filled disc (a triangle fan around the centre). The rim is tinted with
// the image's colour from angle 0 counter-clockwise up to `percent`, dark grey beyond.
class CircularImage : public engine::Image {
public:
    static constexpr engine::Color32 kEmptyRim{60, 60, 60, 255};

    CircularImage() { customGeometry = true; }

    int32_t segements = 40;
    float percent = 1;

    void PopulateMesh(engine::UIMesh& mesh) const override;
};

}  // namespace Game
