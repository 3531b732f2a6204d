#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Image.h"
#include "platform/engine/Math.h"
#include "platform/engine/Text.h"

namespace Game {

// The purse flashes red while it is empty: the next hit ends the run, and no coin is left
// to throw.
class EmptyPurseFlash : public engine::Component {
public:
    engine::Image* purse = nullptr;
    engine::Color normal, alarm;

    void LateUpdate() override;
};

// The floor-bonus offer says how many advertisements are left on this floor and in the run.
class AdAllowanceLine : public engine::Component {
public:
    engine::Text* label = nullptr;

    void Update() override;
};

}  // namespace Game
