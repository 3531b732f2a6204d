#pragma once

#include <optional>

#include "platform/engine/Math.h"
#include "platform/engine/RectTransform.h"

namespace engine {
class Node;
}

namespace platform::sdl {

// Where a UI element lies on its canvas, with the node scales applied: a scaled element also
// scales its children around its pivot, as rect transforms do.
struct UiBox {
    engine::Vec2 pivot{};      // the element's pivot, in canvas units (y up)
    engine::Vec2 scale{1, 1};  // the scale of this node and all its parents
    engine::Rect local{};  // the unscaled rectangle relative to the pivot (meshes are built in it)

    // The rectangle on the canvas, scale included.
    engine::Rect Rect() const;
    // A point of the element's own units (relative to its pivot) on the canvas.
    engine::Vec2 ToCanvas(engine::Vec2 p) const {
        return {pivot.x + p.x * scale.x, pivot.y + p.y * scale.y};
    }
    bool Contains(engine::Vec2 canvasPoint) const;

    // The box of a canvas node: its reference rectangle, unscaled.
    static UiBox OfCanvas(const engine::Node& canvasNode);
    // The box of `child` inside `parent`'s box. A node without a rect transform keeps its
    // parent's rectangle and is only moved and scaled by its node; the content of a scroll view
    // is moved up by how far the view is scrolled.
    static UiBox OfChild(const UiBox& parent, const engine::Node& parentNode,
                         const engine::Node& child);
    // The box of any node under a canvas, laid out from the canvas down; nothing for a node
    // that is not under one.
    static std::optional<UiBox> Of(const engine::Node& node);
};

}  // namespace platform::sdl
