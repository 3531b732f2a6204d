/*
 * Turns the scene's node tree into one frame's list of textured rectangles, sorted by depth. Draw
 * fixes the view, then Collect walks the tree and hands what a node shows to AddSprite and
 * AddText, which cull it, convert it to pixels and append it to items_. Only after the walk is the
 * list sorted and copied to the DrawList. The steps share view_ and items_, so the view must be
 * set and the old items cleared before the walk starts.
 */
#include "platform/sdl/WorldRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Animator.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Canvas.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/TextLabel.h"
#include "platform/sdl/AnimatorPose.h"
#include "platform/sdl/DrawList.h"
#include "platform/sdl/SpriteCache.h"
#include "platform/sdl/TextCache.h"

namespace platform::sdl {
namespace {

// The share of a cell that an animation's number takes (an enemy's points).
constexpr float kPoseTextHeight = 0.55f;
// How many cells beyond the window a node may stand and still be looked at: its sprite, an
// animation offset or a text may reach that far in.
constexpr float kNearCells = 2;

Uint8 Channel(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}

engine::Color Times(engine::Color a, engine::Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// Edges rounded on their own, so that neighbouring tiles meet without seams.
SDL_Rect Snap(SDL_FPoint centre, float w, float h) {
    // Two tiles 10.4 wide, centred at 5.2 and 15.6, share the edge 10.4: the first spans 0 to 10
    // and the second 10 to 21. Rounding the width instead would give both 10 and could open a gap.
    const int x0 = static_cast<int>(std::lround(centre.x - w * 0.5f));
    const int y0 = static_cast<int>(std::lround(centre.y - h * 0.5f));
    const int x1 = static_cast<int>(std::lround(centre.x + w * 0.5f));
    const int y1 = static_cast<int>(std::lround(centre.y + h * 0.5f));
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

WorldRenderer::WorldRenderer(SpriteCache& sprites, TextCache& texts)
    : sprites_(sprites), texts_(texts) {}

engine::Camera* WorldRenderer::FindCamera(engine::Scene& scene) {
    // The search by name runs only while the reference yields no camera. A failed search stores
    // null, so the next call looks again.
    if (engine::Camera* c = camera_.Get()) return c;
    engine::Node* node = scene.FindByName("Camera");
    camera_ = node ? node->GetComponent<engine::Camera>() : nullptr;
    return camera_.Get();
}

WorldView WorldRenderer::ViewOf(engine::Scene& scene, int width, int height) {
    WorldView view;
    view.width = width;
    view.height = height;
    float halfHeight = engine::Camera{}.halfHeight;
    if (engine::Camera* camera = FindCamera(scene)) {
        const engine::Vec3 p = camera->GetNode().WorldPosition();
        view.centre = {p.x, p.y};
        halfHeight = camera->halfHeight;
    }
    // The view is twice halfHeight units tall: 960 pixels with a halfHeight of 6 give 80 pixels
    // per unit. The floor of 0.5 keeps a zero or negative halfHeight from dividing by zero or
    // turning the picture over.
    view.pixelsPerUnit = static_cast<float>(height) / (2 * std::max(halfHeight, 0.5f));
    return view;
}

void WorldRenderer::Draw(engine::Scene& scene, int width, int height, DrawList& out) {
    view_ = ViewOf(scene, width, height);
    // FindCamera fills camera_, so the reference is followed only once it is known to hold a
    // camera.
    const engine::Color bg = FindCamera(scene) ? camera_->background : engine::Camera{}.background;
    out.Clear(SDL_Color{Channel(bg.r), Channel(bg.g), Channel(bg.b), 255});

    items_.clear();
    const engine::Node& root = scene.Root();
    const double now = scene.GetTime().time;
    // One time value serves the whole walk, so every animator is posed for the same moment.
    for (int i = 0; i < root.ChildCount(); ++i) Collect(*root.Child(i), Place{}, Motion{}, now);
    // Larger z goes first and is painted over. The sort must be stable: at equal z the walk's
    // order remains, so a child covers its parent and a later sibling an earlier one.
    std::stable_sort(items_.begin(), items_.end(),
                     [](const Item& a, const Item& b) { return a.z > b.z; });
    for (const Item& it : items_) {
        const SDL_FRect dest{static_cast<float>(it.dest.x), static_cast<float>(it.dest.y),
                             static_cast<float>(it.dest.w), static_cast<float>(it.dest.h)};
        out.Copy(it.texture, nullptr, dest,
                 SDL_Color{Channel(it.tint.r), Channel(it.tint.g), Channel(it.tint.b),
                           Channel(it.tint.a)},
                 it.flip);
    }
    drawn_ = static_cast<int>(items_.size());
}

bool WorldRenderer::NearView(engine::Vec2 at, engine::Vec3 scale) const {
    const SDL_FPoint p = view_.ToWindow(at);
    // The reach grows with the node's scale but never falls below two units: at 80 pixels per unit
    // it is 160 pixels, and 480 at scale 3.
    const float reach =
        kNearCells * view_.pixelsPerUnit * std::max({1.0f, std::abs(scale.x), std::abs(scale.y)});
    return p.x + reach >= 0 && p.y + reach >= 0 && p.x - reach <= static_cast<float>(view_.width) &&
           p.y - reach <= static_cast<float>(view_.height);
}

void WorldRenderer::Collect(const engine::Node& node, const Place& parent, const Motion& motion,
                            double now) {
    // Returning here leaves out the node's whole subtree too.
    if (!node.ActiveSelf()) return;
    // The same sums as Node::WorldPosition, once per node instead of once per ancestor.
    Place place;
    place.position = parent.position + node.LocalPosition().Scaled(parent.scale);
    place.scale = parent.scale.Scaled(node.LocalScale());
    // This is where the animators above put the node; its own pose is not in it yet.
    const engine::Vec2 at = motion.Apply({place.position.x, place.position.y});
    // Most of a floor lies far off screen: its components are not even looked at. Canvases
    // are the scene's own top nodes and always looked at.
    const bool near = NearView(at, place.scale) || !node.Parent() || !node.Parent()->Parent();
    // These stay null for a node far from the view, yet the walk still goes on to its children,
    // which may stand inside it.
    const engine::SpriteRenderer* sr = nullptr;
    const engine::Animator* animator = nullptr;
    const engine::TextLabel* label = nullptr;
    if (near) {
        // Ends the walk for everything under the canvas as well.
        if (node.GetComponent<engine::Canvas>()) return;
        sr = node.GetComponent<engine::SpriteRenderer>();
        animator = node.GetComponent<engine::Animator>();
        label = node.GetComponent<engine::TextLabel>();
    }

    Motion inner = motion;
    AnimatorPose pose;
    if (animator && animator->enabled) {
        pose = AnimatorPose::Of(*animator, now, sprites_.Bank());
        // The pose moves and scales this node and everything under it around the node.
        inner.scale = motion.scale * pose.scale;
        // Scaling around `at` means p ↦ (p - at) × pose.scale + at + offset, applied after the
        // motion from above. With no motion above, at.x 4, pose scale 1.5 and no offset, the shift
        // is 4 × -0.5 = -2: the node stays at 4 × 1.5 - 2 = 4, while a child at 5 moves to 5.5.
        inner.shift = {motion.shift.x * pose.scale + at.x * (1 - pose.scale) + pose.offset.x,
                       motion.shift.y * pose.scale + at.y * (1 - pose.scale) + pose.offset.y};
    }
    const engine::Vec2 drawnAt = inner.Apply({place.position.x, place.position.y});
    const engine::Vec2 scale{place.scale.x * inner.scale, place.scale.y * inner.scale};
    // Depth comes from the place alone, so a pose never changes what covers what.
    const float z = place.position.z;
    if (sr && sr->enabled) {
        // A sprite named by the pose replaces the renderer's own, but without an enabled
        // SpriteRenderer neither is drawn.
        const std::string& sprite = pose.sprite.empty() ? sr->sprite : pose.sprite;
        // A negative x scale mirrors the sprite and flipX mirrors it again, so the two together
        // cancel out. AddSprite takes sizes from absolute values and relies on this flag for the
        // mirroring.
        if (!sprite.empty())
            AddSprite(sprite, drawnAt, scale, z, Times(sr->color, pose.tint),
                      sr->flipX != (scale.x < 0));
    }
    if (!pose.text.empty())
        AddText(pose.text, drawnAt, kPoseTextHeight * std::abs(scale.y), z, engine::Color::White());
    if (label && label->enabled)
        AddText(label->text, drawnAt, label->size * std::abs(scale.y), z, label->color);
    // Children get the unposed place and the motion with this node's pose in it; passing a posed
    // place would apply the pose twice.
    for (int i = 0; i < node.ChildCount(); ++i) Collect(*node.Child(i), place, inner, now);
}

bool WorldRenderer::OnScreen(const SDL_Rect& r) const {
    // A rectangle that only touches the border is off screen: x -10 with width 10 ends at 0 and
    // covers no pixel.
    return r.x < view_.width && r.y < view_.height && r.x + r.w > 0 && r.y + r.h > 0;
}

void WorldRenderer::AddSprite(const std::string& sprite, engine::Vec2 at, engine::Vec2 scale,
                              float z, engine::Color tint, bool flip) {
    if (tint.a <= 0) return;
    const float ppu = view_.pixelsPerUnit;
    // Cheap test first: most of a floor is off screen.
    const SDL_FPoint centre = view_.ToWindow(at);
    // The image's size is not known before the cache is asked, so this assumes a sprite reaches at
    // most two cells from its centre at scale 1.
    const float reach = 2 * ppu * std::max(std::abs(scale.x), std::abs(scale.y));
    if (centre.x + reach < 0 || centre.y + reach < 0 || centre.x - reach > view_.width ||
        centre.y - reach > view_.height)
        return;
    const SpriteImage& image = sprites_.Get(sprite);
    if (!image.texture) return;
    // An image kPixelsPerCell wide covers one world unit: 80 pixels at 80 pixels per unit, or 120
    // with a scale of -1.5.
    const float w =
        static_cast<float>(image.width) / SpriteCache::kPixelsPerCell * ppu * std::abs(scale.x);
    const float h =
        static_cast<float>(image.height) / SpriteCache::kPixelsPerCell * ppu * std::abs(scale.y);
    const SDL_Rect dest = Snap(centre, w, h);
    if (!OnScreen(dest)) return;
    items_.push_back({z, image.texture, dest, tint, flip});
}

void WorldRenderer::AddText(const std::string& text, engine::Vec2 at, float height, float z,
                            engine::Color color) {
    if (text.empty() || color.a <= 0) return;
    const SDL_FPoint centre = view_.ToWindow(at);
    const float reach = view_.pixelsPerUnit * 2;
    if (centre.x + reach < 0 || centre.y + reach < 0 || centre.x - reach > view_.width ||
        centre.y - reach > view_.height)
        return;
    TextStyle style;
    // A height of 0.55 units at 80 pixels per unit asks for 44-pixel text with an outline of 44 /
    // 10 = 4. Both are kept at 1 or more, however small the view.
    style.pixelSize = std::max(1, static_cast<int>(std::lround(height * view_.pixelsPerUnit)));
    style.bold = true;
    style.outline = std::max(1, style.pixelSize / 10);
    const TextImage* image = texts_.Get(text, style);
    if (!image) return;
    // The text keeps its image's own size and only its corner is rounded, so it is not stretched.
    const SDL_Rect dest{static_cast<int>(std::lround(centre.x - image->width * 0.5f)),
                        static_cast<int>(std::lround(centre.y - image->height * 0.5f)),
                        image->width, image->height};
    if (!OnScreen(dest)) return;
    // A text is drawn just in front of the sprite of its own node.
    items_.push_back({z - 1e-4f, image->texture, dest, color, false});
}

}  // namespace platform::sdl
