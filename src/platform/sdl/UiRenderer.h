#pragma once

#include <SDL.h>

#include <string>
#include <vector>

#include "platform/engine/Image.h"
#include "platform/engine/Math.h"
#include "platform/sdl/CanvasView.h"
#include "platform/sdl/UiBox.h"

namespace engine {
class InputField;
class Node;
class Text;
class Toggle;
}  // namespace engine

namespace platform::sdl {

class DrawList;
class SpriteCache;
class TextCache;
struct AnimatorPose;
struct TextImage;

// Draws a canvas over the window, scaled from its reference units to fit (letterbox): panels
// and images (sprite, colour or their own mesh), texts with their alignment and wrapping, the
// looks of pressed and disabled buttons, toggles, input fields with their caret, and scroll
// views clipping their rows. Inactive elements and what lies outside the window are not drawn.
class UiRenderer {
public:
    UiRenderer(SpriteCache& sprites, TextCache& texts);

    void Draw(const engine::Node& canvasNode, int width, int height, double now, DrawList& out);
    // What an input method is composing for the focused field, shown after its text.
    void SetComposition(std::string text) { composition_ = std::move(text); }

private:
    void DrawNode(const engine::Node& node, UiBox box, float alpha);
    void DrawLooks(const engine::Node& node, const UiBox& box, const AnimatorPose* pose,
                   float alpha);
    void DrawImage(const engine::Image& image, const UiBox& box, engine::Color tint);
    void DrawSprite(const std::string& sprite, const SDL_FRect& dest, engine::Color tint);
    void DrawMesh(const engine::Image& image, const UiBox& box, float alpha);
    void DrawText(const engine::Text& text, const UiBox& box, float alpha);
    void DrawToggle(const engine::Toggle& toggle, const SDL_FRect& dest, float alpha);
    void DrawInputField(const engine::InputField& field, const UiBox& box, float alpha);
    void Fill(const SDL_FRect& r, engine::Color c);
    void CopyText(const TextImage& image, float x, float y, engine::Color c);
    bool Visible(const SDL_FRect& r) const;
    void PushClip(const SDL_FRect& r);
    void PopClip();

    SpriteCache& sprites_;
    TextCache& texts_;
    DrawList* out_ = nullptr;
    CanvasView view_;
    int width_ = 0, height_ = 0;
    double now_ = 0;
    std::string composition_;
    std::vector<SDL_Rect> clips_;
    engine::UIMesh mesh_;
};

}  // namespace platform::sdl
