#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/Config.h"
#include "core/NotificationCenter.h"
#include "platform/engine/Component.h"

namespace Game {

class Ground;

// The light over the floor's tiles. The tiles sign in here instead of each listening to the move
// key and to a grown light: one listener takes both keys for all of them. 0.2 s after the key,
// while the hero's slide is under way, every tile that was on the floor when the key came takes
// the look that the light as it stood at the key gives it, as if each tile had listened itself.
//
// Most tiles lie out of the light and already show what they have seen; for them that look
// changes nothing. So a relight visits only the tiles in the light, and the restless ones: those
// new since the last relight, those whose look has changed since, and those the last relight
// left lit or glimpsed.
class GroundLight {
public:
    // The relighting routines run on `owner`, the tiles' parent, and stop with it.
    explicit GroundLight(engine::Component& owner) : owner_(owner) {}
    GroundLight(const GroundLight&) = delete;
    GroundLight& operator=(const GroundLight&) = delete;

    void Add(Ground& tile);
    void Remove(Ground& tile);
    // The tile's look has changed: the next relight looks at it again.
    void Unsettle(Ground& tile);
    int TileCount() const { return static_cast<int>(tiles_.size()); }

    // The handler of the move key and of a grown light.
    void Relight(const Notification& n);

private:
    struct Lamp {
        int i, j, radius;
    };
    struct Slot {
        Ground* tile;
        uint64_t pass = 0;        // the relight that last took it in
        int32_t restlessAt = -1;  // its place in restless_, or -1 when at rest
        int32_t cell = -1;        // the cell it is filed under, -1 until its first relight
        bool crowded = false;     // filed in crowded_: its cell was taken by another tile
    };
    static constexpr size_t kCells = static_cast<size_t>(Config::MAX_I * Config::MAX_J);

    // Relights the tiles signed in before the moment `keyBegan`.
    engine::Routine RelightLater(Lamp lamp, uint64_t keyBegan);
    void RelightNow(Lamp lamp, uint64_t keyBegan);
    NotificationDelegate Listener();
    Slot* SlotOf(const Ground& tile);
    void MakeRestless(Slot& slot);
    void MakeRested(Slot& slot);
    void File(Slot& slot);

    engine::Component& owner_;
    std::vector<Slot> tiles_;               // in no particular order; each tile knows its slot
    std::vector<Ground*> restless_;         // the tiles the next relight looks at wherever they are
    std::array<Ground*, kCells> atCell_{};  // the tile filed under each cell
    std::vector<Ground*> crowded_;          // tiles whose cell was taken when they were filed
    std::vector<Ground*> visit_;            // the tiles of the relight under way
    uint64_t passes_ = 0;
};

}  // namespace Game
