#pragma once

#include <SDL.h>

#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace engine {
class Camera;
class Node;
class Scene;
}  // namespace engine

namespace platform::sdl {

class DrawList;
class SpriteCache;
class TextCache;

// The world as the camera sees it: how many pixels a world unit covers and where the view's
// centre is.
struct WorldView {
    engine::Vec2 centre{};
    float pixelsPerUnit = 1;
    int width = 0, height = 0;

    SDL_FPoint ToWindow(engine::Vec2 world) const {
        return {width * 0.5f + (world.x - centre.x) * pixelsPerUnit,
                height * 0.5f - (world.y - centre.y) * pixelsPerUnit};
    }
};

// Draws every sprite and world text of the scene (all but the canvases) through the scene's
// camera: far ones first (a smaller z is in front), with the renderer's tint and mirror and
// the look of its animator's state. What lies off screen is not drawn.
class WorldRenderer {
public:
    WorldRenderer(SpriteCache& sprites, TextCache& texts);

    // Clears the window with the camera's background and draws the world.
    void Draw(engine::Scene& scene, int width, int height, DrawList& out);
    // The view of the scene's camera; a window without a camera looks at the origin.
    WorldView ViewOf(engine::Scene& scene, int width, int height);
    int DrawnLastFrame() const { return drawn_; }

private:
    // Where an animator above moves and scales a node and its children: p ↦ p × scale + shift.
    struct Motion {
        float scale = 1;
        engine::Vec2 shift{};
        engine::Vec2 Apply(engine::Vec2 p) const {
            return {p.x * scale + shift.x, p.y * scale + shift.y};
        }
    };
    struct Item {
        float z;
        SDL_Texture* texture;
        SDL_Rect dest;
        engine::Color tint;
        bool flip;
    };
    // Where a node is: its world position and scale, carried down the tree as it is walked.
    struct Place {
        engine::Vec3 position{};
        engine::Vec3 scale{1, 1, 1};
    };
    engine::Camera* FindCamera(engine::Scene& scene);
    void Collect(const engine::Node& node, const Place& parent, const Motion& motion, double now);
    bool NearView(engine::Vec2 at, engine::Vec3 scale) const;
    void AddSprite(const std::string& sprite, engine::Vec2 at, engine::Vec2 scale, float z,
                   engine::Color tint, bool flip);
    void AddText(const std::string& text, engine::Vec2 at, float height, float z,
                 engine::Color color);
    bool OnScreen(const SDL_Rect& r) const;

    SpriteCache& sprites_;
    TextCache& texts_;
    engine::Ref<engine::Camera> camera_;
    WorldView view_;
    std::vector<Item> items_;
    int drawn_ = 0;
};

}  // namespace platform::sdl
