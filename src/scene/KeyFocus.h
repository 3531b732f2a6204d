#pragma once

#include <vector>

#include "platform/engine/Button.h"
#include "platform/engine/Component.h"
#include "platform/engine/HeldRef.h"
#include "platform/engine/Image.h"
#include "platform/engine/Toggle.h"
#include "scene/LayoutWatch.h"

namespace Game {

// The keyboard on the screens and dialogs: the topmost shown screen's buttons and switches
// take the focus in reading order, the arrows move it, Enter and Space press the focused one,
// and a ring marks it. Escape closes a tip, the how-to-play page and the quit question, and on
// the start screen asks whether to quit. While only the HUD (or a tip) is up the keys are the
// game's.
class KeyFocus : public engine::Component {
public:
    engine::HeldRef<engine::Node> canvas;
    engine::HeldRef<engine::Node> ring;  // drawn over the focused control

    void Update() override;

    // The screen the keys work on now: the last shown child of the canvas with a backing
    // panel (a screen or a dialog); null when none is shown.
    engine::Node* TopScreen() const;
    engine::Node* Focused() const { return focused_.Get(GetScene()); }
    // Whether Escape belongs to the screen on top rather than to the pause menu.
    bool WantsEscape() const;
    // Whether the screen on top keeps the arrows and the space bar from the game, so that the
    // hero does not walk behind it: every screen but a tip, which is read while playing on.
    bool HoldsGameKeys() const;

    // What makes a node a control the focus may rest on: a button or a switch.
    struct Control {
        const engine::Button* button = nullptr;
        const engine::Toggle* toggle = nullptr;
        static Control Of(const engine::Node& node);
        bool TakesPresses() const;
    };

private:
    // The screen on top and whether it holds a list, worked out again only once the tree has
    // changed shape since.
    void LookAtScreens() const;
    std::vector<engine::Node*> Focusables(engine::Node& screen) const;
    void Escape(engine::Node& screen);
    void Unfocus();
    void PlaceRing();
    bool StillPressable(const engine::Node& kept, const engine::Node& top);

    engine::HeldRef<engine::Node> screen_, focused_;
    mutable uint64_t screensSeenAt_ = 0;
    mutable bool screensSeen_ = false;
    mutable const engine::Node* screensOf_ = nullptr;  // the canvas they were looked for on
    mutable engine::Node* top_ = nullptr;
    mutable bool topScrolls_ = false;
    // The focused control as last looked at, on which screen and at which shape of the tree.
    const engine::Node* kept_ = nullptr;
    const engine::Node* keptOn_ = nullptr;
    uint64_t keptAt_ = 0;
    bool keptShown_ = false;
    Control keptControl_;
    // Where the ring was last placed and shown: which ring, over which control, at which shape
    // of the tree, with which layout.
    const engine::Node* ringOver_ = nullptr;
    const engine::Node* ringPlaced_ = nullptr;
    uint64_t ringAt_ = 0;
    LayoutWatch ringLayout_;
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
