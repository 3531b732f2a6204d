/*
 * Two HUD components read the game's state each frame: one recolours the purse image from the
 * hero's hp, the other rewrites the line of advertisement counts. Both leave things as they are
 * while a pointer they need is null.
 */
#include "scene/HudWarnings.h"

#include <cmath>
#include <string>

#include "actors/Player.h"
#include "core/GameMain.h"
#include "core/Texts.h"
#include "platform/engine/Scene.h"

namespace Game {

void EmptyPurseFlash::LateUpdate() {
    const Player* hero = Player::GetPlayer();
    if (!purse || !hero) return;
    // Three flashes a second, on the real clock.
    const bool on =
        hero->hp <= 0 && std::fmod(GetScene().GetTime().unscaledTime, 1.0 / 3) < 1.0 / 6;
    purse->color = on ? alarm : normal;
}

void AdAllowanceLine::Update() {
    const GameMain* game = GameMain::GetGameMain();
    if (!label || !game) return;
    label->text = Texts::Format(
        Txt::AdsLeft, {std::to_string(game->adFloorTimes), std::to_string(game->adAllTimes)});
}

}  // namespace Game
