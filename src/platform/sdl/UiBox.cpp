/*
 * Computes where elements lie on a canvas by carrying a pivot, an accumulated scale and an
 * unscaled rectangle from parent to child. Of climbs from a node to its nearest canvas, then
 * starts with OfCanvas and applies OfChild once per level on the way back down.
 */
#include "platform/sdl/UiBox.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/Canvas.h"
#include "platform/engine/Node.h"
#include "platform/engine/ScrollView.h"

namespace platform::sdl {

engine::Rect UiBox::Rect() const {
    const float x0 = pivot.x + local.x * scale.x;
    const float x1 = pivot.x + (local.x + local.width) * scale.x;
    const float y0 = pivot.y + local.y * scale.y;
    const float y1 = pivot.y + (local.y + local.height) * scale.y;
    // A negative scale mirrors the element; its rectangle stays the same area.
    return {std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0), std::abs(y1 - y0)};
}

bool UiBox::Contains(engine::Vec2 p) const {
    const engine::Rect r = Rect();
    // The left and lower edges count as inside and the far ones do not, so boxes that share an
    // edge never both contain a point.
    return p.x >= r.x && p.x < r.x + r.width && p.y >= r.y && p.y < r.y + r.height;
}

UiBox UiBox::OfCanvas(const engine::Node& canvasNode) {
    UiBox box;
    if (const auto* canvas = canvasNode.GetComponent<engine::Canvas>())
        box.local = {0, 0, canvas->referenceWidth, canvas->referenceHeight};
    return box;
}

UiBox UiBox::OfChild(const UiBox& parent, const engine::Node& parentNode,
                     const engine::Node& child) {
    const engine::Rect& pl = parent.local;
    const engine::Vec3 moved = child.LocalPosition();
    const engine::Vec3 scaled = child.LocalScale();
    engine::Vec2 pivotInParent{moved.x, moved.y};
    engine::Rect local = pl;
    if (const auto* rt = child.GetComponent<engine::RectTransform>()) {
        // Anchors are fractions of the parent's rectangle. With a parent from -100 to 100, anchors
        // 0 and 1, a size delta of -20 and pivot 0.5, the width is 180, the pivot lands at 0 and
        // the local rectangle starts at -90.
        const float minX = pl.x + pl.width * rt->AnchorMin().x;
        const float maxX = pl.x + pl.width * rt->AnchorMax().x;
        const float minY = pl.y + pl.height * rt->AnchorMin().y;
        const float maxY = pl.y + pl.height * rt->AnchorMax().y;
        const float w = maxX - minX + rt->SizeDelta().x;
        const float h = maxY - minY + rt->SizeDelta().y;
        pivotInParent.x += engine::Lerp(minX, maxX, rt->Pivot().x) + rt->AnchoredPosition().x;
        pivotInParent.y += engine::Lerp(minY, maxY, rt->Pivot().y) + rt->AnchoredPosition().y;
        local = {-rt->Pivot().x * w, -rt->Pivot().y * h, w, h};
    }
    // The offset is added before ToCanvas, so it is in the parent's units and scales with it.
    if (const auto* scroll = parentNode.GetComponent<engine::ScrollView>();
        scroll && scroll->content == &child)
        pivotInParent.y += scroll->offset;
    UiBox box;
    box.pivot = parent.ToCanvas(pivotInParent);
    box.scale = {parent.scale.x * scaled.x, parent.scale.y * scaled.y};
    box.local = local;
    return box;
}

std::optional<UiBox> UiBox::Of(const engine::Node& node) {
    std::vector<const engine::Node*> chain;
    for (const engine::Node* n = &node; n; n = n->Parent()) {
        chain.push_back(n);
        if (n->GetComponent<engine::Canvas>()) break;
    }
    if (!chain.back()->GetComponent<engine::Canvas>()) return std::nullopt;
    UiBox box = OfCanvas(*chain.back());
    // Entry 0 is the node itself; for a canvas the chain has one entry and the loop does not run.
    for (size_t i = chain.size() - 1; i > 0; --i) box = OfChild(box, *chain[i], *chain[i - 1]);
    return box;
}

}  // namespace platform::sdl
