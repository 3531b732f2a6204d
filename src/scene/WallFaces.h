#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "dungeon/CellTable.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace engine {
class SpriteRenderer;
}

namespace Game {

class MapControler;

// Rock that borders a floor cell the hero knows is drawn as wall, so that a room reads as a
// room and not as floor floating in the dark: a brick face where the known floor lies below
// the rock, the wall's top elsewhere; lit beside a lit cell, dimmed beside a remembered one.
// The unknown stays black. The walls follow the floor as it is discovered, carved and
// replaced.
class WallFaces : public engine::Component {
public:
    static constexpr const char* kFace = "wallFace";
    static constexpr const char* kTop = "wallTop";
    static constexpr float kDim = 0.55f;  // the tint of a wall beside remembered floor only

    struct Wall {
        const char* sprite;
        bool lit;
        friend bool operator==(const Wall&, const Wall&) = default;
    };

    void LateUpdate() override;

    // The wall cell (i, j) of the floor shows now, if any.
    static std::optional<Wall> WallAt(const MapControler& map, int i, int j);

private:
    // What one cell draws: its node, that node's look and the wall it shows now.
    struct Shown {
        engine::Ref<engine::Node> node;
        engine::SpriteRenderer* look = nullptr;
        Wall wall{};
    };

    // Draws the wall of the cell, or takes it away; a cell already showing that wall is left
    // alone.
    void Show(int32_t key, const std::optional<Wall>& wall);

    // The floor the walls follow (its number among the scene's floors), none at first.
    std::optional<int64_t> floor_;
    // Only the cells round the tiles the map reports changed are laid out again.
    std::vector<Shown> shown_ = std::vector<Shown>(CellBits::kCells);
    CellBits drawn_;  // the cells whose wall is drawn
    std::vector<engine::Ref<engine::Node>> spare_;
};

}  // namespace Game
