#pragma once

#include <vector>

#include "platform/engine/Math.h"
#include "platform/sdl/UiBox.h"

namespace engine {
class Node;
class Scene;
class ScrollView;
}  // namespace engine

namespace platform::sdl {

// What a pointer at one point of a canvas lands on.
struct UiHit {
    // The topmost element drawn there that catches pointers: an image or panel that is a
    // raycast target, or a control. Null when the pointer is over nothing.
    engine::Node* caught = nullptr;
    UiBox caughtBox;
    // The node that handles the events: the caught element or its nearest parent with a
    // component that is more than looks. Null when the caught element only blocks.
    engine::Node* target = nullptr;
    // The innermost scroll view around the caught element, and its box.
    engine::ScrollView* scroll = nullptr;
    UiBox scrollBox;

    // Hit-tests one canvas, in its own units; a scroll view's content is hit only inside it.
    static UiHit Find(const engine::Node& canvasNode, engine::Vec2 canvasPoint);
};

// The active canvases of a scene, in drawing order (the last one is on top).
std::vector<engine::Node*> ActiveCanvases(engine::Scene& scene);

}  // namespace platform::sdl
