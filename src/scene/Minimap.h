#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Image.h"
#include "platform/engine/Object.h"

namespace Game {

class MapControler;

// The remembered floor in small: every cell the hero has seen or glimpsed, the hero, and the
// staircase once it is known. It frames what is known, not the whole grid, so a young floor
// shows large cells; the picture is built anew each frame while it is shown.
class Minimap : public engine::Image {
public:
    float largestCell = 22;  // canvas units a cell may take at most

    Minimap() { customGeometry = true; }

    void LateUpdate() override;
    void PopulateMesh(engine::UIMesh& mesh) const override { mesh = mesh_; }

private:
    // The picture of a floor in a rectangle of the given size, centred on the pivot.
    void Picture(const MapControler& map, float width, float height);

    engine::UIMesh mesh_;
};

// Shows and hides the minimap: the HUD's map button and the M key, while a floor is in play.
class MinimapSwitch : public engine::Component {
public:
    engine::Ref<engine::Node> minimap;
    engine::Color raised, pressed;  // the button's colour while the map is closed, and open

    void Update() override;
    void Toggle();
};

}  // namespace Game
