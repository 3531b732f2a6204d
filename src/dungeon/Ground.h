#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "actors/DungeonObjBase.h"
#include "core/NotificationCenter.h"
#include "platform/engine/SpriteRenderer.h"

namespace Game {

// The floor tile of one cell: it shows how much the hero knows of the cell (lit, glimpsed at
// the rim of the light, remembered, or dark) and never forgets what it has seen.
class Ground : public DungeonObjBase {
public:
    int32_t parity = 0;
    std::string s0 = "tileLitA", s1 = "tileLitB", s2 = "tileRemembered", s3 = "tileDark",
                s4 = "tileGlimpsed";
    std::array<std::string, 5> splist;
    int32_t wait = 0;
    int32_t seen = 0;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void SetPos(int i, int j, int wait);
    engine::Routine UpdateImage(bool imd, int wait);
    engine::Routine LightSeen(bool imd, int wait);
    void MoveKeyDown(const Notification& n);

    // Index into splist of the look shown now (3, dark, until the first look is decided).
    int Look() const { return look_; }

private:
    void Show(int index);
    int look_ = 3;
    engine::SpriteRenderer* renderer_ = nullptr;
};

}  // namespace Game
