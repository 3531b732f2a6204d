#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Image.h"
#include "platform/engine/Object.h"

namespace Game {

// The keyboard on the screens and dialogs: the topmost shown screen's buttons and switches
// take the focus in reading order, the arrows move it, Enter and Space press the focused one,
// and a ring marks it. Escape closes a tip, the how-to-play page and the quit question, and on
// the start screen asks whether to quit. While only the HUD (or a tip) is up the keys are the
// game's.
class KeyFocus : public engine::Component {
public:
    engine::Ref<engine::Node> canvas;
    engine::Ref<engine::Node> ring;  // drawn over the focused control

    void Update() override;

    // The screen the keys work on now: the last shown child of the canvas with a backing
    // panel (a screen or a dialog); null when none is shown.
    engine::Node* TopScreen() const;
    engine::Node* Focused() const { return focused_.Get(); }
    // Whether Escape belongs to the screen on top rather than to the pause menu.
    bool WantsEscape() const;
    // Whether the screen on top keeps the arrows and the space bar from the game, so that the
    // hero does not walk behind it: every screen but a tip, which is read while playing on.
    bool HoldsGameKeys() const;

private:
    std::vector<engine::Node*> Focusables(engine::Node& screen) const;
    void Escape(engine::Node& screen);
    void Unfocus();
    void PlaceRing();

    engine::Ref<engine::Node> screen_, focused_;
};

// Gives a canvas its keyboard focus, with the ring drawn over everything built before it.
KeyFocus& AddKeyFocus(engine::Node& canvas);

// The focus ring: a rim round its rectangle.
class FocusRing : public engine::Image {
public:
    float rim = 8;

    FocusRing() { customGeometry = true; }
    void PopulateMesh(engine::UIMesh& mesh) const override;
};

}  // namespace Game
