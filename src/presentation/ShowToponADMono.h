#pragma once

#include "platform/engine/Button.h"
#include "platform/engine/Component.h"
#include "platform/engine/Text.h"

namespace Game {

class GameMain;

// The floor-bonus button on its panel: usable while both this floor and the run have a bonus
// left, and otherwise disabled with a line telling which allowance ran out. It is refreshed
// each time its panel opens; a press disables it until the panel is opened again or the
// advertisement it asked for is closed before its end.
class ShowToponADMono : public engine::Component {
public:
    engine::Text* textTips = nullptr;
    engine::Button* _showAdButton = nullptr;

    void OnEnable() override { Refresh(); }
    // Enables or disables the button from the allowances left.
    void Refresh();
    // The button's action.
    void ShowADTopon();

private:
    static bool BonusLeft(const GameMain& game);
    void ShowTips(bool shown) const;
    void ExplainDisabled(const GameMain& game) const;
};

}  // namespace Game
