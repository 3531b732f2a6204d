/*
 * Declares a shop whose `hp` is its price: Attack takes coins off it, and Dead clears the cell and
 * applies the upgrade.
 */
#pragma once

#include <cstdint>

#include "actors/DungeonObjBase.h"
#include "core/Config.h"
#include "core/NotificationCenter.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/TextLabel.h"

namespace Game {

class AnimatorChoose;

// A shop sells one lasting upgrade; the hero pays by throwing its price in coins into it.
class Shop : public DungeonObjBase {
public:
    Config::ShopType shopType = Config::ShopType::Damage;
    AnimatorChoose* ani = nullptr;
    bool seen = false;
    int32_t hp = 3;
    // Dead returns early once this is set, so the upgrade is applied only once.
    bool isDead = false;
    engine::TextLabel* textHp = nullptr;
    engine::SpriteRenderer* spriteRenderer = nullptr;

    void Awake() override;
    void Start() override;

    void SetPos(int i, int j, Config::ShopType st);
    // Restores a shop with the given price; the shorter form works it out from the hero's floor
    // and damage.
    void SetPos(int i, int j, Config::ShopType st, int hp, bool seen);
    void MoveKeyDown(const Notification& n);
    void UpdateSeen(bool imd);
    void SetAni();
    void Attack(int dis) override;
    bool ShowsNumber() const override { return VisualShown(); }
    void Dead(int dis);
    std::optional<SaveMapObjData> SaveEntry() const override;

private:
    void FindParts();
    void ApplyUpgrade();
    void ShowPrice();
    Subscriptions subscriptions_;
};

}  // namespace Game
