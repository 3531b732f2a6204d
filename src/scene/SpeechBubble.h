#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Camera.h"
#include "platform/engine/Canvas.h"
#include "platform/engine/Component.h"
#include "platform/engine/HeldRef.h"
#include "platform/engine/Image.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/Text.h"

namespace Game {

class DungeonObjBase;
class MapControler;
class TypeWriter;

// The hero's speech, on a backing that keeps it readable. It sits above the hero when that
// leaves every number on the floor in sight (an enemy's points, a shop's price, a coin),
// else below, else in a band at the top or the bottom of the field: the numbers are what
// every decision depends on, so the bubble goes where it hides the fewest, none if it can.
class SpeechBubble : public engine::Component {
public:
    // Where the bubble may stand, in the order it is tried.
    enum class Spot { Above, Below, HighAbove, LowBelow, TopBand, BottomBand };

    engine::HeldRef<engine::Node> hero;
    engine::HeldRef<engine::Camera> camera;
    engine::Canvas* canvas = nullptr;
    TypeWriter* writer = nullptr;  // its label sits on the bubble's child
    float topBar = 250;            // canvas units the HUD's top bar covers
    float bottomControls = 560;    // and the controls at the bottom

    void LateUpdate() override;

    Spot CurrentSpot() const { return spot_; }
    // Where the bubble is drawn now, in world units; empty while it says nothing.
    engine::Rect WorldBox() const;

private:
    // A block of the floor's cells, columns iFrom..iTo and rows jFrom..jTo.
    struct CellRange {
        int iFrom = 0, iTo = -1, jFrom = 0, jTo = -1;
        bool Has(int i, int j) const { return i >= iFrom && i <= iTo && j >= jFrom && j <= jTo; }
        bool Holds(const CellRange& r) const {
            return r.iFrom >= iFrom && r.iTo <= iTo && r.jFrom >= jFrom && r.jTo <= jTo;
        }
    };
    // A cell that holds an enemy, a shop or a coin, and its object.
    struct Candidate {
        int i, j;
        const DungeonObjBase* obj;
    };

    // The cells of the floor whose numbers must stay in sight, in world units, of the objects
    // that stand in or near `region` (an object sliding between cells is never a cell off).
    const std::vector<engine::Rect>& NumberBoxes(const MapControler& map,
                                                 const engine::Rect& region);
    // Gathers the cells of the range that hold an enemy, a shop or a coin, with their objects.
    void Gather(const MapControler& map, const CellRange& range);
    engine::Vec2 SizeFor(const std::string& words);
    engine::Vec2 CentreAt(Spot spot, engine::Vec2 heroCanvas, engine::Vec2 size, float cell) const;

    Spot spot_ = Spot::Above;
    std::vector<engine::Rect> numbers_;      // the latest NumberBoxes, kept for their room
    engine::RectTransform* rect_ = nullptr;  // of the bubble's own node, found once
    engine::Image* backing_ = nullptr;
    // The cells that may show a number, gathered from a range a little larger than asked for
    // and kept while the floor's cells have not been written since: the bubble is placed every
    // frame while the hero speaks, its range creeps along with the camera, and the cells change
    // on a step. Whether each object still shows its number, and where it is drawn, is looked
    // at every frame: an enemy dies, and objects slide to their cells, with no cell written.
    std::vector<Candidate> candidates_;
    CellRange gathered_;
    const MapControler* gatheredFrom_ = nullptr;
    uint64_t gatheredAt_ = 0;  // the floor's count of cell writes then
    // The size of the backing for the words it was last measured for.
    bool measured_ = false;
    std::string measuredWords_;
    engine::Vec2 size_{};
};

}  // namespace Game
