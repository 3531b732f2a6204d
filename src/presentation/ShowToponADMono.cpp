#include "presentation/ShowToponADMono.h"

#include <string>

#include "core/Config.h"
#include "core/GameMain.h"
#include "core/Texts.h"
#include "presentation/AnyThingSDK.h"

namespace Game {

void ShowToponADMono::Refresh() {
    const GameMain* game = GameMain::GetGameMain();
    // The panel can be laid out before the run controller has started; nothing to tell yet.
    if (!game) return;
    ShowTips(true);
    _showAdButton->interactable = false;
    if (BonusLeft(*game)) {
        _showAdButton->interactable = true;
        ShowTips(false);
        return;
    }
    ExplainDisabled(*game);
}

void ShowToponADMono::ShowADTopon() {
    const GameMain& game = *GameMain::GetGameMain();
    ShowTips(true);
    if (!BonusLeft(game)) {
        ExplainDisabled(game);
        return;
    }
    ShowTips(false);
    // One request per opening of the panel: the counters only move once the reward is paid.
    _showAdButton->interactable = false;
    AnyThingSDK& sdk = *AnyThingSDK::GetAnyThingSDK();
    sdk.showVideo(sdk.PlacementId(Config::ADType::Floor));
}

bool ShowToponADMono::BonusLeft(const GameMain& game) {
    return game.adAllTimes > 0 && game.adFloorTimes > 0;
}

void ShowToponADMono::ShowTips(bool shown) const {
    textTips->GetNode().SetActive(shown);
}

void ShowToponADMono::ExplainDisabled(const GameMain& game) const {
    textTips->text =
        std::string(Texts::Get(game.adAllTimes > 0 ? Txt::AdTipsFloor : Txt::AdTipsAll));
}

}  // namespace Game
