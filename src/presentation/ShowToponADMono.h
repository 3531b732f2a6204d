#pragma once

#include "platform/engine/Button.h"
#include "platform/engine/Component.h"
#include "platform/engine/Text.h"

namespace Game {

class GameMain;

// The floor-bonus button on its panel: usable while both this floor and the run have a bonus
// left, and otherwise disabled with a line telling which allowance ran out. It is refreshed
// each time its panel opens; a press disables it until the panel is opened again.
class ShowToponADMono : public engine::Component {
public:
    engine::Text* textTips = nullptr;
    engine::Button* _showAdButton = nullptr;

    // The refresh.
    void OnEnable() override;
    // The button's action.
    void ShowADTopon();

private:
    static bool BonusLeft(const GameMain& game);
    void ShowTips(bool shown) const;
    void ExplainDisabled(const GameMain& game) const;
};

}  // namespace Game
