#include "actors/Enemy.h"
#include "persist/SaveMapObjData.h"

namespace Game {

void Enemy::SetWithSaveData(const SaveMapObjData& e) {
    I = e.I;
    J = e.J;
    hp = e.enemyHp;
    maxHp = e.enemyMaxHp;
    initHp = e.enemyInitHp;
    shield = e.enemyShieldHp;
    type = static_cast<Config::EnemyType>(e.enemyType);
    move = e.isMove;
    nextId = e.nextId;
    Tint(type);
    ShowVisual(false);
    // The saved `seen` is not used: the reveal works visibility out again.
    StartRoutine(CheckSetNext());
    StartRoutine(UpdateSeen(true, kRevealWait));
}

}  // namespace Game
