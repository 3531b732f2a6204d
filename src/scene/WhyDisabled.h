#pragma once

#include "core/Texts.h"
#include "platform/engine/Component.h"
#include "scene/Toast.h"

namespace Game {

// On a greyed button: a tap says why it does nothing (the leaderboard while offline).
class WhyDisabled : public engine::Component {
public:
    Toast* toast = nullptr;
    Txt why = Txt::LeaderboardOffline;

    void OnPointerUp() override;
};

}  // namespace Game
