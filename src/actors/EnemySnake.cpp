#include "actors/Enemy.h"
#include "dungeon/MapControler.h"
#include "platform/engine/Log.h"

// The snake: only the head thinks; every segment behind it steps into the cell that the one in
// front has just left.

namespace Game {

namespace {

using EnemyType = Config::EnemyType;

MapControler& Map() {
    return *MapControler::GetMapControler();
}

}  // namespace

void Enemy::SetPosSnake(int i, int j, int hpValue, EnemyType kind, Enemy* next) {
    I = i;
    J = j;
    type = kind;
    snakeNext = next;
    // Segments take their points as given: no cap and no shield.
    hp = initHp = maxHp = hpValue;
    Tint(type);
    ShowVisual(false);
    UpdateSeen(true, Config::RevealDelay);
}

void Enemy::SnakeBodyTurn() {
    if (isDead) return;
    // A body keeps the head's rhythm so that a segment that becomes a head acts in step.
    move = !move;
    UpdateSeen(false, Config::RevealDelay);
}

void Enemy::SnakeHeadTurn() {
    const int oldI = I;
    const int oldJ = J;
    MovKeyDownNormal();
    const bool moved = I != oldI || J != oldJ;
    if (type == EnemyType::SnakeHead && moved) {
        if (Enemy* next = snakeNext.Get()) next->MovKeyDownSnake(oldI, oldJ);
    }
}

void Enemy::MovKeyDownSnake(int i, int j) {
    // A dead segment cuts the pull: everything behind it stays put.
    if (isDead) return;
    const int oldI = I;
    const int oldJ = J;
    LeaveCell();
    // No check and no coin: the cell was just left by the segment in front.
    EnterCell(i, j);
    UpdateSeen(false, Config::RevealDelay);
    if (Enemy* next = snakeNext.Get()) next->MovKeyDownSnake(oldI, oldJ);
}

void Enemy::ChangeSnakeDir(Enemy* next) {
    if (inChangeDir) {
        engine::Log::Write("============换头出问题了！");
        return;
    }
    inChangeDir = true;
    if (Enemy* behind = snakeNext.Get()) {
        behind->ChangeSnakeDir(this);
    } else {
        // The old tail leads from now on.
        type = EnemyType::SnakeHead;
        Tint(type);
    }
    if (next == nullptr) {
        // The old head trails. A lone head passes both branches and ends as a body that
        // never moves again.
        type = EnemyType::SnakeBody;
        Tint(type);
    }
    snakeNext = next;
    inChangeDir = false;
}

void Enemy::ChangeToHead() {
    if (isDead) return;
    type = EnemyType::SnakeHead;
    Tint(type);
}

engine::Routine Enemy::CheckSetNext() {
    // Every saved enemy must have been created and entered in the table before we relink.
    co_await engine::WaitFrame{};
    if (nextId == -1) co_return;
    snakeNext = dynamic_cast<Enemy*>(Map().GetObjectFromMapByKey(nextId));
    nextId = -1;
}

}  // namespace Game
