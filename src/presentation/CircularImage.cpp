#include "presentation/CircularImage.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Node.h"
#include "platform/engine/RectTransform.h"

namespace Game {
namespace {

unsigned char ToByte(float channel) {
    return static_cast<unsigned char>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

engine::Color32 ToColor32(engine::Color c) {
    return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
}

// The centre's grey follows the fill, truncated as a byte cast would, so the triangles shade
// from a darker centre towards a partly filled rim.
unsigned char CentreGrey(float percent) {
    return static_cast<unsigned char>(std::clamp(percent * 255.0f, 0.0f, 255.0f));
}

float Ratio(float part, float whole) {
    return whole > 0 ? part / whole : 0;
}

}  // namespace

void CircularImage::PopulateMesh(engine::UIMesh& mesh) const {
    mesh.Clear();
    if (segements < 1) return;
    const auto* layout = GetNode().GetComponent<engine::RectTransform>();
    const engine::Rect rect = layout ? layout->LocalRect() : engine::Rect{};
    const engine::Vec2 pivot = layout ? layout->Pivot() : engine::Vec2{0.5f, 0.5f};
    const float w = rect.width, h = rect.height;
    const float radius = std::min(w, h) * 0.5f;
    const engine::Vec2 centre{w * (0.5f - pivot.x), h * (0.5f - pivot.y)};

    // The texture centre is half the extents, not offset by the minimum: the sprites this draws
    // fill their whole texture.
    const engine::SpriteUV uv = OuterUV();
    const float du = uv.uMax - uv.uMin, dv = uv.vMax - uv.vMin;
    const engine::Vec2 uvCentre{du * 0.5f, dv * 0.5f};
    const engine::Vec2 uvScale{Ratio(du, w), Ratio(dv, h)};

    const unsigned char grey = CentreGrey(percent);
    mesh.vertices.push_back({{centre.x, centre.y, 0}, {grey, grey, grey, 255}, uvCentre});

    const engine::Color32 filled = ToColor32(color);
    const auto lastFilled = static_cast<int32_t>(percent * static_cast<float>(segements));
    const float step = 6.2831855f / static_cast<float>(segements);
    float angle = 0;
    for (int32_t i = 0; i <= segements; ++i) {
        const float x = radius * std::cos(angle), y = radius * std::sin(angle);
        mesh.vertices.push_back({{centre.x + x, centre.y + y, 0},
                                 i <= lastFilled ? filled : kEmptyRim,
                                 {uvCentre.x + uvScale.x * x, uvCentre.y + uvScale.y * y}});
        angle += step;
    }
    for (int32_t i = 1; i <= segements; ++i) mesh.indices.insert(mesh.indices.end(), {i, 0, i + 1});
}

}  // namespace Game
