#include "presentation/GuidManager.h"

#include "core/Config.h"
#include "core/GameMain.h"
#include "core/PrefKeys.h"
#include "core/Services.h"
#include "core/Texts.h"
#include "platform/engine/Log.h"
#include "platform/storage/Preferences.h"
#include "presentation/TypeWriter.h"

namespace Game {

void GuidManager::Awake() {
    subscriptions_.Add(ENotificationMsgType::EGuidShow,
                       NotificationDelegate::Bind(this, &GuidManager::GuidShow));
}

// Requests are not queued while a tip is up: every trigger asks again the next time it
// happens, so a dropped tip comes back on its own.
void GuidManager::GuidShow(const Notification& n) {
    if (isShow) return;
    // Nor is a tip laid over the revive offer or the game over: a coin that comes into the
    // light as the hero falls is told about at a sighting after the revival.
    if (const GameMain* game = GameMain::GetGameMain(); game && game->gameOver) return;
    curIndex = n.Arg<EventArgsHelpIndex>().index;
    if (guidMap.contains(curIndex)) return;
    if (!Config::IsValid<Config::HELP_TYPE>(curIndex)) {
        engine::Log::Write("unknown tip " + std::to_string(curIndex));
        return;
    }
    if (Services::Current().prefs.HasKey(PrefKeys::TeachKey(curIndex))) {
        guidMap[curIndex] = true;
        return;
    }
    isShow = true;
    if (guidCanvas) guidCanvas->SetActive(true);
    if (textGuid)
        textGuid->ShowText(std::string(Texts::Table().help[static_cast<size_t>(curIndex)]));
    if (ShopHelp) ShopHelp->SetActive(curIndex == static_cast<int32_t>(Config::HELP_TYPE::Shop));
}

void GuidManager::SaveCurGuid() {
    isShow = false;
    guidMap[curIndex] = true;
    Services::Current().prefs.SetInt(PrefKeys::TeachKey(curIndex), 1);
}

}  // namespace Game
