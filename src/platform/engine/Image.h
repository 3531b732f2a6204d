#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace engine {

struct UIVertex {
    Vec3 position;  // relative to the element's pivot, in UI units
    Color32 color;
    Vec2 uv;
};

struct UIMesh {
    std::vector<UIVertex> vertices;
    std::vector<int> indices;  // three per triangle
    void Clear() {
        vertices.clear();
        indices.clear();
    }
    // An axis-aligned rectangle of one colour, as two triangles.
    void AddQuad(float x0, float y0, float x1, float y1, Color32 c) {
        const int base = static_cast<int>(vertices.size());
        vertices.push_back({{x0, y0, 0}, c, {}});
        vertices.push_back({{x1, y0, 0}, c, {}});
        vertices.push_back({{x1, y1, 0}, c, {}});
        vertices.push_back({{x0, y1, 0}, c, {}});
        for (int v : {0, 1, 2, 0, 2, 3}) indices.push_back(base + v);
    }
};

// Texture coordinates of a sprite inside its texture.
struct SpriteUV {
    float uMin = 0, vMin = 0, uMax = 1, vMax = 1;
};

// A UI image: a sprite or a plain colour filling its RectTransform. An image may provide its
// own geometry by overriding PopulateMesh and setting customGeometry.
class Image : public Component {
public:
    std::string sprite;  // empty: a plain colour
    Color color = Color::White();
    bool customGeometry = false;
    bool raycastTarget = true;

    virtual void PopulateMesh(UIMesh& mesh) const { mesh.Clear(); }
    // The sprite's outer texture rectangle; an image without a sprite has none.
    SpriteUV OuterUV() const { return sprite.empty() ? SpriteUV{0, 0, 0, 0} : SpriteUV{}; }
};

// A background panel of a screen or dialog.
class Panel : public Image {};

}  // namespace engine
