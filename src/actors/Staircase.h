/*
 * Shows the staircase once lit, and on every move key message starts the next floor if the hero
 * stands on its cell.
 */
#pragma once

#include "actors/DungeonObjBase.h"
#include "core/NotificationCenter.h"

namespace Game {

// The way down to the next floor.
class Staircase : public DungeonObjBase {
public:
    bool seen = false;

    void Awake() override;
    void Start() override;

    void SetPos(int i, int j, bool seen);
    void MoveKeyDown(const Notification& n);
    void UpdateSeen(bool imd);
    void UpdateBeCollect();
    // Bound to both reward messages; shows the staircase without waiting for light.
    void ADReward(const Notification& n);
    std::optional<SaveMapObjData> SaveEntry() const override;
    bool IsKnownStaircase() const override { return seen; }

private:
    Subscriptions subscriptions_;
};

}  // namespace Game
