#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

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

    // The walls a floor shows now, by cell key.
    static std::unordered_map<int32_t, Wall> WallsOf(const MapControler& map);

private:
    // A cheap fingerprint of what the hero knows of the floor: the walls are laid out again
    // only when it changes.
    static uint64_t Fingerprint(const MapControler& map);
    void Lay(const MapControler& map);

    uint64_t fingerprint_ = 0;
    std::unordered_map<int32_t, engine::Ref<engine::Node>> shown_;
    std::vector<engine::Ref<engine::Node>> spare_;
};

}  // namespace Game
