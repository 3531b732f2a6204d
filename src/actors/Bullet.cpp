#include "actors/Bullet.h"

#include <cstdlib>

#include "actors/Player.h"
#include "core/Util.h"
#include "platform/engine/Scene.h"
#include "platform/tween/Tweens.h"

namespace Game {

namespace {

// The flight time of a thrown coin per cell; struck objects time their reaction to it.
constexpr float kSecondsPerCell = 0.08f;

}  // namespace

void Bullet::ShotTo(int i, int j) {
    const Player& hero = *Player::GetPlayer();
    const int cells = std::abs(i - hero.cur_x) + std::abs(j - hero.cur_y);
    GetScene()
        .GetSystem<tween::Tweens>()
        .MoveLocal(GetNode(), Util::ToRealPos(i, j, -2.1f),
                   static_cast<float>(cells) * kSecondsPerCell)
        .SetEase(tween::Ease::Linear)
        .OnComplete([this] { GetScene().Destroy(GetNode()); });
}

}  // namespace Game
