#pragma once

#include "actors/DungeonObjBase.h"
#include "core/Config.h"
#include "core/NotificationCenter.h"
#include "platform/engine/Animator.h"

namespace Game {

// An item on the floor; the hero takes it by walking onto it and keeps it for the floor.
class Item : public DungeonObjBase {
public:
    bool seen = false;
    engine::Animator* ani = nullptr;
    Config::ItemType type = Config::ItemType::Magnet;
    bool beCollect = false;

    void Awake() override;

    void SetPos(int i, int j, Config::ItemType type, bool seen);
    void MoveKeyDown(const Notification& n);
    void UpdateSeen(bool imd);
    void UpdateBeCollect();
    void Collect(bool playAudio);
    std::optional<SaveMapObjData> SaveEntry() const override;

private:
    Subscriptions subscriptions_;
};

}  // namespace Game
