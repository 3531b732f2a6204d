#pragma once

#include "actors/DungeonObjBase.h"
#include "core/NotificationCenter.h"
#include "platform/engine/Animator.h"

namespace Game {

// A coin on the floor: one more coin in the purse when the hero walks onto it.
class Coin : public DungeonObjBase {
public:
    bool seen = false;
    engine::Animator* ani = nullptr;
    bool beCollect = false;

    void Awake() override;

    void SetPos(int i, int j, bool seen);
    void SetPosDrop(int i, int j, int dropI, int dropJ);
    void MoveKeyDown(const Notification& n);
    void UpdateSeen(bool imd);
    void UpdateBeCollect();
    void Collect(bool playAudio);
    void Attack(int dis) override;
    bool ShowsNumber() const override { return VisualShown(); }
    std::optional<SaveMapObjData> SaveEntry() const override;
    void SetMeg(int i, int j);

private:
    // The coin reaches the purse: its sound and closing animation, then it goes.
    void Vanish();
    Subscriptions subscriptions_;
};

}  // namespace Game
