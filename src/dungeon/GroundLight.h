#pragma once

#include <cstdint>
#include <vector>

#include "core/NotificationCenter.h"
#include "platform/engine/Component.h"

namespace Game {

class Ground;

// The light over the floor's tiles. The tiles sign in here instead of each listening to the move
// key and to a grown light: one listener takes both keys for all of them. 0.2 s after the key,
// while the hero's slide is under way, every tile that was on the floor when the key came takes
// the look that the light as it stood at the key gives it, as if each tile had listened itself.
class GroundLight {
public:
    // The relighting routines run on `owner`, the tiles' parent, and stop with it.
    explicit GroundLight(engine::Component& owner) : owner_(owner) {}
    GroundLight(const GroundLight&) = delete;
    GroundLight& operator=(const GroundLight&) = delete;

    void Add(Ground& tile);
    void Remove(Ground& tile);
    int TileCount() const { return static_cast<int>(tiles_.size()); }

    // The handler of the move key and of a grown light.
    void Relight(const Notification& n);

private:
    struct Lamp {
        int i, j, radius;
    };
    // Relights the tiles signed in before the moment `keyBegan`.
    engine::Routine RelightLater(Lamp lamp, uint64_t keyBegan);
    NotificationDelegate Listener();

    engine::Component& owner_;
    std::vector<Ground*> tiles_;  // in no particular order; each tile knows its place
};

}  // namespace Game
