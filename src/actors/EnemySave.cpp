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
    UpdateSeen(true, Config::RevealDelay);
}

std::optional<SaveMapObjData> Enemy::SaveEntry() const {
    SaveMapObjData e = EntryOf(Config::RoomType::Enemy, seen);
    e.enemyHp = hp;
    e.enemyInitHp = initHp;
    e.enemyMaxHp = maxHp;
    e.enemyShieldHp = shield;
    e.enemyType = static_cast<int32_t>(type);
    e.isMove = move;
    const Enemy* next = snakeNext.Get();
    // A segment restored this frame has not looked its link up yet; the key it still waits on
    // is its link (-1 once looked up, or for an enemy that leads nothing). A killed segment
    // behind stops the pull, and its cell may already hold something else: the link ends here.
    if (!next)
        e.nextId = nextId;
    else
        e.nextId = next->isDead ? -1 : Config::CellKey(next->I, next->J);
    return e;
}

}  // namespace Game
