#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "core/Config.h"
#include "persist/SaveMapObjData.h"
#include "platform/engine/Component.h"
#include "platform/engine/Node.h"
#include "platform/engine/Routine.h"

namespace Game {

// The base of everything that stands in a cell of the grid. Its node's first child holds all
// its visible parts: hiding that child hides the object while it lives on.
class DungeonObjBase : public engine::Component {
public:
    int32_t I = 0;
    int32_t J = 0;

    // Struck by a thrown coin or a blast, `dis` cells from the hero.
    virtual void Attack(int dis);
    // The object's own entry in a save: its kind (the cell's RoomType), its cell and the
    // members of its kind, written beside the restore that reads them back. Nothing for what
    // is not saved as an object (a ground tile is saved in the ground map).
    virtual std::optional<SaveMapObjData> SaveEntry() const { return std::nullopt; }
    // Whether it is the floor's staircase and the hero has seen it.
    virtual bool IsKnownStaircase() const { return false; }
    // Whether a number is drawn over it now (an enemy's points, a shop's price, a coin's worth).
    virtual bool ShowsNumber() const { return false; }

    engine::Node* Visual() const;
    void ShowVisual(bool shown) const;
    bool VisualShown() const;

    // The hero's light around (I, J): di, dj are the offsets from the hero, r its sight radius.
    static bool InLitArea(int di, int dj, int r) { return di < r && dj < r && di + dj <= r; }
    static bool InSightArea(int di, int dj, int r) {
        return di <= r && dj <= r && di + dj <= r + 1;
    }
    // The same tests for this object's cell against the hero's current cell and radius.
    bool IsLitByHero() const;
    bool IsInHeroSight() const;
    // Parents the node under the object root at its cell (depth 0).
    void PlaceUnderObjectRoot();

protected:
    // A save entry of this kind at the object's cell, with its `seen`; the kind adds its own.
    SaveMapObjData EntryOf(Config::RoomType kind, bool seen) const;
    // The reveal shared by coins, items, shops and the staircase: once the hero's light
    // reaches the cell the object is shown for good and onReveal adds what the kind adds.
    void RevealWhenLit(bool& seen, bool imd, std::function<void()> onReveal);
    // Asks the tutorial to show a tip; it decides whether the tip is new.
    static void PostTip(Config::HELP_TYPE tip);
    // The object leaves its cell: the cell is free floor again in both tables at once.
    void VacateCell() const;

private:
    engine::Routine RevealOnceLit(bool& seen, bool imd, std::function<void()> onReveal);
};

}  // namespace Game
