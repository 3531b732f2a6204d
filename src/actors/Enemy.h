#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "actors/DungeonObjBase.h"
#include "core/Config.h"
#include "core/NotificationCenter.h"
#include "platform/engine/Object.h"
#include "platform/engine/SpriteRenderer.h"

namespace Game {

class AnimatorChoose;

// An enemy: one number that is at once the damage of its strike and the hits it can take.
// It acts every second hero step along the distance field, eats coins and grows. Snakes are
// chains of enemies whose segments follow their head.
class Enemy : public DungeonObjBase {
public:
    int32_t hp = 1;
    int32_t initHp = 1;
    int32_t maxHp = 1;
    int32_t shield = 0;
    Config::EnemyType type = Config::EnemyType::Normal;
    bool seen = false;
    bool move = false;
    bool isDead = false;
    AnimatorChoose* ani = nullptr;
    engine::SpriteRenderer* spriteRenderer = nullptr;
    engine::Ref<Enemy> snakeNext;
    int32_t nextId = -1;
    bool inChangeDir = false;

    void Awake() override;
    void Start() override;

    void SetPos(int i, int j, int hp, Config::EnemyType type, int shield);
    void SetPosSnake(int i, int j, int hp, Config::EnemyType type, Enemy* next);
    void SetWithSaveData(const SaveMapObjData& e);
    std::optional<SaveMapObjData> SaveEntry() const override;
    void MoveKeyDown(const Notification& n);
    void MovKeyDownNormal();
    void Attack(int dis) override;
    bool ShowsNumber() const override { return !isDead && VisualShown(); }
    void Dead(int dis);
    void EatCoin();
    // Shows the enemy when the hero sees it, with its look after the step (at once with imd,
    // else waitTime later), and hides it otherwise.
    void UpdateSeen(bool imd, float waitTime);
    engine::Routine SetAni(float delayTime);
    engine::Routine DeadAni(float waitTime);

    // Snakes.
    void MovKeyDownSnake(int i, int j);
    void ChangeSnakeDir(Enemy* next);
    void ChangeToHead();
    engine::Routine CheckSetNext();

    // The number the enemy shows: its shield while it has one, else its hit points.
    int ShownNumber() const { return shield != 0 ? shield : hp; }

private:
    // The enemy in sight (or on an inactive node, where nothing is started) comes into view.
    engine::Routine Reveal(bool imd, float waitTime);
    void Tint(Config::EnemyType kind, float dim = 1.0f);
    void SpillIntoShield();
    void ShowNumberState();
    // The neighbour cell the distance field leads to, as an offset; none when all are blocked.
    std::optional<std::pair<int, int>> ChooseStep() const;
    void Strike();
    void WalkBy(int di, int dj);
    // Leaving frees the cell at once; entering takes the new one and slides there.
    void LeaveCell();
    void EnterCell(int i, int j);
    void SnakeHeadTurn();
    void SnakeBodyTurn();
    std::string NumberState(const char* prefix) const;
    Subscriptions subscriptions_;
};

}  // namespace Game
