/*
 * Places and draws an arrow towards a staircase that lies outside the playing field. LateUpdate
 * maps the hero and the staircase into canvas units, finds the arrow's spot and stores the
 * direction and whether to show it; PopulateMesh and Tip then read that state. The node itself is
 * moved but never rotated here: the angle is applied to the points of the mesh.
 */
#include "scene/ExitArrow.h"

#include <algorithm>
#include <cmath>

#include "actors/Staircase.h"
#include "dungeon/MapControler.h"
#include "platform/engine/Node.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/Scene.h"
#include "scene/ScreenMap.h"

namespace Game {
namespace {

using engine::Vec2;

// How far the arrow's middle keeps from the field's edge, in canvas units.
constexpr float kEdge = 70;

// Turns counter-clockwise with y pointing up: {1, 0} turned by a quarter circle becomes {0, 1}.
Vec2 Rotated(Vec2 p, float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    return {p.x * c - p.y * s, p.x * s + p.y * c};
}

}  // namespace

void ExitArrow::LateUpdate() {
    // Cleared first, so that each early return below leaves the arrow hidden.
    shown_ = false;
    const MapControler* map = MapControler::GetMapControler();
    const Staircase* stair = map ? map->KnownStaircase() : nullptr;
    if (!stair) return;
    if (!rect_) rect_ = GetNode().GetComponent<engine::RectTransform>();
    const engine::Scene& scene = GetScene();
    const engine::Camera* cam = camera.Get(scene);
    const engine::Node* heroNode = hero.Get(scene);
    if (!rect_ || !cam || !heroNode || !canvas) return;

    const ScreenMap screen(scene, *cam, *canvas);
    const engine::Vec3 h = heroNode->WorldPosition();
    const engine::Vec3 s = stair->GetNode().WorldPosition();
    const Vec2 from = screen.ToCanvas({h.x, h.y});
    const Vec2 to = screen.ToCanvas({s.x, s.y});
    // The field the player looks at: the visible part of the canvas between the bars.
    const engine::Rect world = screen.VisibleWorld();
    const Vec2 low = screen.ToCanvas({world.x, world.y});
    const Vec2 high = screen.ToCanvas({world.x + world.width, world.y + world.height});
    // The tighter limit wins on each side. With low.y at 0 the controls set the bottom to 560;
    // with low.y at 600 the visible area does.
    const float fieldBottom = std::max(low.y, bottomControls);
    const float fieldTop = std::min(high.y, screen.CanvasSize().y - topBar);
    // Half a cell on each side makes the staircase count as in sight as soon as part of its square
    // overlaps the field.
    const float half = screen.UnitsPerCell() / 2;
    const bool inSight = to.x + half > low.x && to.x - half < high.x && to.y + half > fieldBottom &&
                         to.y - half < fieldTop;
    const float x0 = low.x + kEdge, x1 = high.x - kEdge;
    const float y0 = fieldBottom + kEdge, y1 = fieldTop - kEdge;
    // A field of 140 units or less in either direction has no room between its margins. Leaving
    // here also keeps the bounds in order, which std::clamp requires.
    if (inSight || x1 <= x0 || y1 <= y0) return;

    // Where the line from the hero to the staircase leaves the field.
    const Vec2 d = to - from;
    // The hero may stand inside the margin or outside the field; starting from the nearest allowed
    // point keeps the fractions below from going negative.
    const Vec2 start{std::clamp(from.x, x0, x1), std::clamp(from.y, y0, y1)};
    // t is the share of d that can be walked before the first border. From {0, 0} with d {940,
    // 1200}, x1 = 470 and y1 = 300, the sides allow 0.5 and 0.25, so the arrow lands at {235,
    // 300}. A zero component is skipped, which avoids dividing by zero.
    float t = 1;
    if (d.x > 0) t = std::min(t, (x1 - start.x) / d.x);
    if (d.x < 0) t = std::min(t, (x0 - start.x) / d.x);
    if (d.y > 0) t = std::min(t, (y1 - start.y) / d.y);
    if (d.y < 0) t = std::min(t, (y0 - start.y) / d.y);
    const Vec2 at = start + d * std::max(0.0f, t);
    angle_ = std::atan2(d.y, d.x);
    rect_->Place({0, 0}, at, {size, size});
    shown_ = true;
}

Vec2 ExitArrow::Tip() const {
    const auto* rect = GetNode().GetComponent<engine::RectTransform>();
    const engine::Rect r = rect ? rect->WorldRect() : engine::Rect{};
    const Vec2 centre{r.x + r.width / 2, r.y + r.height / 2};
    return centre + Rotated({size / 2, 0}, angle_);
}

void ExitArrow::PopulateMesh(engine::UIMesh& mesh) const {
    mesh.Clear();
    if (!shown_) return;
    // A broad head and a short shaft, pointing right before it is turned.
    const float l = size / 2;
    const Vec2 points[] = {
        {l, 0},          {-0.1f * l, 0.8f * l},  {-0.1f * l, 0.3f * l}, {-l, 0.3f * l},
        {-l, -0.3f * l}, {-0.1f * l, -0.3f * l}, {-0.1f * l, -0.8f * l}};
    const engine::Color32 fill = engine::Color32::Of(color);
    const engine::Color32 rim{20, 14, 6, fill.a};
    // The dark rim first, a little larger, then the arrow on it.
    for (int pass = 0; pass < 2; ++pass) {
        const float grow = pass == 0 ? 1.18f : 1.0f;
        // The second pass appends after the first one's seven points, so its indices must be
        // offset by the vertices already there.
        const int base = static_cast<int>(mesh.vertices.size());
        for (const Vec2& p : points) {
            const Vec2 q = Rotated(p * grow, angle_);
            mesh.vertices.push_back({{q.x, q.y, 0}, pass == 0 ? rim : fill, {0, 0}});
        }
        // The first three triangles fan out from the tip to form the head, the last two form the
        // shaft. They name points by position, so reordering the outline means redoing this table.
        const int triangles[][3] = {{0, 1, 2}, {0, 2, 5}, {0, 5, 6}, {2, 3, 4}, {2, 4, 5}};
        for (const auto& tri : triangles)
            for (int v : tri) mesh.indices.push_back(base + v);
    }
}

}  // namespace Game
