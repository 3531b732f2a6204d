#pragma once

#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace engine {

// A rectangle in UI units, y pointing up.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

// The layout of a UI element relative to its parent's rectangle: anchors (fractions of the
// parent), the pivot (fraction of this rectangle), the position of the pivot relative to the
// anchors and the size beyond the anchors' span.
class RectTransform : public Component {
public:
    Vec2 AnchorMin() const { return anchorMin_; }
    Vec2 AnchorMax() const { return anchorMax_; }
    Vec2 Pivot() const { return pivot_; }
    Vec2 AnchoredPosition() const { return anchoredPosition_; }
    Vec2 SizeDelta() const { return sizeDelta_; }

    void SetAnchoredPosition(Vec2 position) {
        anchoredPosition_ = position;
        ++writes_;
    }
    void SetSizeDelta(Vec2 size) {
        sizeDelta_ = size;
        ++writes_;
    }
    // Places the element: anchored at one point of the parent with a fixed size.
    void Place(Vec2 anchor, Vec2 position, Vec2 size, Vec2 pivotAt = {0.5f, 0.5f});
    // Stretches the element over the parent, minus the given margins.
    void Stretch(float left = 0, float right = 0, float bottom = 0, float top = 0);

    // How many times the layout has been written, whether or not a write changed it: while
    // this stays, the anchors, pivot, position and size stay.
    uint64_t Writes() const { return writes_; }

    // The rectangle in canvas units, resolved through the parents up to the canvas.
    Rect WorldRect() const;
    // The rectangle relative to its own pivot (what a mesh is built in).
    Rect LocalRect() const;

private:
    uint64_t writes_ = 0;
    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 anchoredPosition_{};
    Vec2 sizeDelta_{100, 100};
};

}  // namespace engine
