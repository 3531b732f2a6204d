#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "actors/DungeonObjBase.h"
#include "platform/engine/SpriteRenderer.h"

namespace Game {

class GroundLight;

// The floor tile of one cell: it shows how much the hero knows of the cell (lit, glimpsed at
// the rim of the light, remembered, or dark) and never forgets what it has seen. Its picture is
// the sprite on its own node: a tile has no visual child to hide or animate.
class Ground : public DungeonObjBase {
public:
    // The looks a tile can show, the same for every tile: lit (in two shades, by the cell's
    // parity), remembered, dark and glimpsed at the rim of the light.
    static inline const std::array<std::string, 5> splist = {
        "tileLitA", "tileLitB", "tileRemembered", "tileDark", "tileGlimpsed"};
    int32_t parity = 0;
    int32_t wait = 0;
    int32_t seen = 0;

    // A new tile under `parent` (the map's node), dark until its first look is decided. A floor
    // creates hundreds at once: a tile is put together here rather than through a template.
    static Ground& Create(engine::Node& parent);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void SetPos(int i, int j, int wait);
    engine::Routine UpdateImage(bool imd, int wait);
    engine::Routine LightSeen(bool imd, int wait);

    // Where cell (i, j) lies in a light of `radius` around the hero's cell (hi, hj).
    enum class Light { Lit, Rim, Outside };
    static Light LightAt(int i, int j, int hi, int hj, int radius);
    // What the tile knows and shows once the light has been decided.
    void TakeLook(Light light);

    // Index into splist of the look shown now (3, dark, until the first look is decided).
    int Look() const { return look_; }

private:
    friend class GroundLight;
    void Show(int index);
    // Tells the map that the tile's cell changed: it came, left, or changed its look.
    void ReportChange() const;
    int look_ = 3;
    engine::SpriteRenderer* renderer_ = nullptr;
    GroundLight* light_ = nullptr;  // where the tile is signed in for the move key
    uint64_t signedInAt_ = 0;       // the bus's moment when it signed in there
    size_t lightSlot_ = 0;          // its place in the light's list
};

}  // namespace Game
