/*
 * Slides the node at constant speed to the target cell and destroys it there; the flight lasts
 * |di| + |dj| cells from the hero times Config::FlightPerCell, so 3 across and 1 down takes 4
 * units.
 */
#include "actors/Bullet.h"

#include <cstdlib>

#include "actors/Player.h"
#include "core/Util.h"
#include "platform/engine/Scene.h"
#include "platform/tween/Tweens.h"

namespace Game {

void Bullet::ShotTo(int i, int j) {
    const Player& hero = *Player::GetPlayer();
    const int cells = std::abs(i - hero.cur_x) + std::abs(j - hero.cur_y);
    GetScene()
        .GetSystem<tween::Tweens>()
        .MoveLocal(GetNode(), Util::ToRealPos(i, j, -2.1f),
                   static_cast<float>(cells) * Config::FlightPerCell)
        .SetEase(tween::Ease::Linear)
        .OnComplete([this] { GetScene().Destroy(GetNode()); });
}

}  // namespace Game
