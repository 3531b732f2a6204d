/*
 * Draws one canvas by walking its nodes depth first and sending copies, fills and meshes to a
 * DrawList, parents before children so that children lie on top. Draw sets the view, window size,
 * time and output that the other methods read, so they work only during that call. DrawNode
 * applies animation and fading, has DrawLooks paint the node itself, then visits the children
 * inside any clip. Boxes stay in canvas units until view_ turns them into window pixels.
 */
#include "platform/sdl/UiRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Animator.h"
#include "platform/engine/Button.h"
#include "platform/engine/Canvas.h"
#include "platform/engine/InputField.h"
#include "platform/engine/Node.h"
#include "platform/engine/RectMask.h"
#include "platform/engine/ScrollView.h"
#include "platform/engine/Text.h"
#include "platform/engine/Toggle.h"
#include "platform/sdl/AnimatorPose.h"
#include "platform/sdl/DrawList.h"
#include "platform/sdl/SpriteCache.h"
#include "platform/sdl/TextCache.h"

namespace platform::sdl {
namespace {

using engine::Color;

// This and kDisabled multiply the tint of a button's own image or sprite; kDisabledAlpha also
// fades everything below the button.
constexpr Color kPressed{0.78f, 0.78f, 0.78f, 1};
constexpr Color kDisabled{0.6f, 0.6f, 0.6f, 1};
constexpr float kDisabledAlpha = 0.55f;
constexpr Color kBoxRim{0.96f, 0.94f, 0.88f, 1};
constexpr Color kBoxOn{1.0f, 0.82f, 0.25f, 1};
constexpr Color kPlaceholder{0.96f, 0.94f, 0.88f, 0.45f};
// Half a blink period, in the unit of `now`: the caret shows for this long, then hides for as
// long.
constexpr double kCaretBlink = 0.53;
// A sprite stretched to a much wider or taller rectangle keeps its rim: its corners stay
// square and only the middle stretches.
constexpr float kSliceAspect = 1.3f;

// Clamped first, because tints may leave the 0 to 1 range and the cast would wrap; 0.5 becomes
// 128.
Uint8 Channel(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}

SDL_Color ToSdl(Color c) {
    return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)};
}

Color Times(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}
Color Faded(Color c, float alpha) {
    return {c.r, c.g, c.b, c.a * alpha};
}

TextAlignX AlignX(engine::TextAlign a) {
    switch (a) {
        case engine::TextAlign::UpperLeft:
        case engine::TextAlign::MiddleLeft:
        case engine::TextAlign::LowerLeft:
            return TextAlignX::Left;
        case engine::TextAlign::UpperRight:
        case engine::TextAlign::MiddleRight:
        case engine::TextAlign::LowerRight:
            return TextAlignX::Right;
        default:
            return TextAlignX::Center;
    }
}

// 0 top, 1 middle, 2 bottom.
int AlignY(engine::TextAlign a) {
    // Relies on the enum listing three alignments per row, from the upper row to the lower.
    return static_cast<int>(a) / 3;
}

SDL_Rect Outer(const SDL_FRect& r) {
    const int x0 = static_cast<int>(std::floor(r.x)), y0 = static_cast<int>(std::floor(r.y));
    const int x1 = static_cast<int>(std::ceil(r.x + r.w)),
              y1 = static_cast<int>(std::ceil(r.y + r.h));
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

UiRenderer::UiRenderer(SpriteCache& sprites, TextCache& texts) : sprites_(sprites), texts_(texts) {}

void UiRenderer::Draw(const engine::Node& canvasNode, int width, int height, double now,
                      DrawList& out) {
    const auto* canvas = canvasNode.GetComponent<engine::Canvas>();
    if (!canvas || !canvasNode.ActiveInHierarchy()) return;
    view_ = CanvasView::Fit(canvas->referenceWidth, canvas->referenceHeight, width, height);
    width_ = width;
    height_ = height;
    now_ = now;
    // Kept only while drawing, since the list belongs to the caller.
    out_ = &out;
    DrawNode(canvasNode, UiBox::OfCanvas(canvasNode), 1.0f);
    out_ = nullptr;
}

void UiRenderer::DrawNode(const engine::Node& node, UiBox box, float alpha) {
    AnimatorPose pose;
    const auto* animator = node.GetComponent<engine::Animator>();
    if (animator && animator->enabled) {
        pose = AnimatorPose::Of(*animator, now_, sprites_.Bank());
        // The offset uses the scale from before the pose's own scale is applied. As box is this
        // call's copy, the children inherit the pose but the siblings do not.
        box.pivot = {box.pivot.x + pose.offset.x * box.scale.x,
                     box.pivot.y + pose.offset.y * box.scale.y};
        box.scale = {box.scale.x * pose.scale, box.scale.y * pose.scale};
    }
    const auto* button = node.GetComponent<engine::Button>();
    // Alpha passes down the tree, so a disabled button inside another is drawn at 0.55 * 0.55,
    // about 0.3.
    if (button && !button->interactable) alpha *= kDisabledAlpha;
    DrawLooks(node, box, animator ? &pose : nullptr, alpha);

    const bool clips =
        node.GetComponent<engine::ScrollView>() || node.GetComponent<engine::RectMask>();
    // Pushed after the node's own looks, so only its children are cut to its rectangle.
    if (clips) PushClip(view_.ToWindow(box.Rect()));
    for (int i = 0; i < node.ChildCount(); ++i) {
        const engine::Node& child = *node.Child(i);
        if (child.ActiveSelf()) DrawNode(child, UiBox::OfChild(box, node, child), alpha);
    }
    if (clips) PopClip();
}

void UiRenderer::DrawLooks(const engine::Node& node, const UiBox& box, const AnimatorPose* pose,
                           float alpha) {
    const SDL_FRect dest = view_.ToWindow(box.Rect());
    // Skips only this node's looks; DrawNode still visits the children, which may lie inside the
    // window when their parent does not.
    if (!Visible(dest)) return;
    // The tint reaches images and sprites only; meshes, toggles, fields and texts take just the
    // alpha.
    Color tint = Faded(pose ? pose->tint : Color::White(), alpha);
    if (const auto* button = node.GetComponent<engine::Button>()) {
        if (!button->interactable)
            tint = Times(tint, kDisabled);
        else if (button->IsPressed())
            tint = Times(tint, kPressed);
    }
    const auto* image = node.GetComponent<engine::Image>();
    // An enabled image takes the place of the pose's sprite, which is drawn only when there is no
    // such image.
    if (image && image->enabled) {
        if (image->customGeometry)
            DrawMesh(*image, box, alpha);
        else
            DrawImage(*image, box, tint);
    } else if (pose && !pose->sprite.empty()) {
        DrawSprite(pose->sprite, dest, tint);
    }
    if (const auto* toggle = node.GetComponent<engine::Toggle>()) DrawToggle(*toggle, dest, alpha);
    if (const auto* field = node.GetComponent<engine::InputField>())
        DrawInputField(*field, box, alpha);
    if (const auto* text = node.GetComponent<engine::Text>(); text && text->enabled)
        DrawText(*text, box, alpha);
}

void UiRenderer::DrawImage(const engine::Image& image, const UiBox& box, Color tint) {
    const Color color = Times(image.color, tint);
    if (color.a <= 0) return;
    const SDL_FRect dest = view_.ToWindow(box.Rect());
    // Without a sprite that can be found, the image becomes a plain rectangle in its colour.
    if (!image.sprite.empty() && sprites_.Get(image.sprite).found)
        DrawSprite(image.sprite, dest, color);
    else
        Fill(dest, color);
}

void UiRenderer::DrawSprite(const std::string& sprite, const SDL_FRect& dest, Color tint) {
    const SpriteImage& s = sprites_.Get(sprite);
    if (!s.texture || tint.a <= 0) return;
    const SDL_Color mod = ToSdl(tint);
    const float sw = static_cast<float>(s.width), sh = static_cast<float>(s.height);
    // How much more the sprite is stretched across than down; 1 keeps its proportions. A 100 by
    // 100 sprite in a 300 by 100 rectangle gives 3 and is sliced, while values between about 0.77
    // and 1.3 are copied whole.
    const float aspect = (dest.w / sw) / (dest.h / sh);
    // A quarter of the shorter side. Below 4 pixels this is 0, which leaves no corners to keep, so
    // the sprite is copied whole.
    const int rim = std::min(s.width, s.height) / 4;
    if (rim < 1 || (aspect < kSliceAspect && aspect > 1 / kSliceAspect)) {
        out_->Copy(s.texture, nullptr, dest, mod);
        return;
    }
    // Nine pieces: corners at one scale, edges stretched along their length, the middle both ways.
    const float px = std::min(dest.w / sw, dest.h / sh);
    const float r = static_cast<float>(rim) * px;
    const int srcX[] = {0, rim, s.width - rim, s.width};
    const int srcY[] = {0, rim, s.height - rim, s.height};
    const float dstX[] = {dest.x, dest.x + r, dest.x + dest.w - r, dest.x + dest.w};
    const float dstY[] = {dest.y, dest.y + r, dest.y + dest.h - r, dest.y + dest.h};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const SDL_Rect src{srcX[col], srcY[row], srcX[col + 1] - srcX[col],
                               srcY[row + 1] - srcY[row]};
            const SDL_FRect dst{dstX[col], dstY[row], dstX[col + 1] - dstX[col],
                                dstY[row + 1] - dstY[row]};
            if (src.w > 0 && src.h > 0 && dst.w > 0 && dst.h > 0)
                out_->Copy(s.texture, &src, dst, mod);
        }
    }
}

void UiRenderer::DrawMesh(const engine::Image& image, const UiBox& box, float alpha) {
    // mesh_ is shared by all images, so its content holds only until the next mesh is drawn.
    image.PopulateMesh(mesh_);
    if (mesh_.vertices.empty() || mesh_.indices.empty()) return;
    const SpriteImage* s = image.sprite.empty() ? nullptr : &sprites_.Get(image.sprite);
    std::vector<SDL_Vertex> vertices;
    vertices.reserve(mesh_.vertices.size());
    for (const engine::UIVertex& v : mesh_.vertices) {
        // Vertices are relative to the pivot in unscaled units, so ToCanvas must place them before
        // the view does.
        const SDL_FPoint p = view_.ToWindow(box.ToCanvas({v.position.x, v.position.y}));
        // The image's colour is not applied here: the vertex colours stand, with only their alpha
        // faded. The v coordinate is flipped because SDL counts texture rows from the top.
        vertices.push_back({p,
                            SDL_Color{v.color.r, v.color.g, v.color.b,
                                      static_cast<Uint8>(std::lround(v.color.a * alpha))},
                            SDL_FPoint{v.uv.x, 1 - v.uv.y}});
    }
    out_->Geometry(s && s->found ? s->texture : nullptr, vertices, mesh_.indices);
}

void UiRenderer::DrawText(const engine::Text& text, const UiBox& box, float alpha) {
    if (text.text.empty()) return;
    const Color color = Faded(text.color, alpha);
    if (color.a <= 0) return;
    const SDL_FRect dest = view_.ToWindow(box.Rect());
    TextStyle style;
    // Text is rendered at its final size instead of being stretched: font size 20 with view scale
    // 1.5 and box scale 0.5 gives 15 pixels. The absolute value keeps a mirrored element's text at
    // a positive size.
    style.pixelSize = static_cast<int>(
        std::lround(static_cast<float>(text.fontSize) * view_.scale * std::abs(box.scale.y)));
    if (style.pixelSize < 1) return;
    style.bold = text.bold;
    // At least 1, because 0 stands for no wrapping.
    style.wrapWidth = text.wrap ? std::max(1, static_cast<int>(dest.w)) : 0;
    style.align = AlignX(text.alignment);
    const TextImage* image = texts_.Get(text.text, style);
    if (!image) return;
    const float w = static_cast<float>(image->width), h = static_cast<float>(image->height);
    // Text wider than its box spills over: centred, 120 pixels in a box of 100 start 10 to the
    // left of it.
    const float x = style.align == TextAlignX::Left    ? dest.x
                    : style.align == TextAlignX::Right ? dest.x + dest.w - w
                                                       : dest.x + (dest.w - w) * 0.5f;
    const int vertical = AlignY(text.alignment);
    const float y = vertical == 0   ? dest.y
                    : vertical == 2 ? dest.y + dest.h - h
                                    : dest.y + (dest.h - h) * 0.5f;
    CopyText(*image, x, y, color);
}

void UiRenderer::DrawToggle(const engine::Toggle& toggle, const SDL_FRect& dest, float alpha) {
    // A check box at the left end, where the label leaves room for it.
    const float side = dest.h * 0.55f;
    const float rim = std::max(2.0f, side * 0.12f);
    const SDL_FRect box{dest.x + dest.h * 0.2f, dest.y + (dest.h - side) * 0.5f, side, side};
    const float a = toggle.interactable ? alpha : alpha * kDisabledAlpha;
    Fill(box, Faded(kBoxRim, a));
    const SDL_FRect hole{box.x + rim, box.y + rim, box.w - 2 * rim, box.h - 2 * rim};
    Fill(hole, Faded(Color{0.05f, 0.05f, 0.08f, 1}, a));
    if (toggle.IsOn()) {
        const SDL_FRect mark{hole.x + rim, hole.y + rim, hole.w - 2 * rim, hole.h - 2 * rim};
        Fill(mark, Faded(kBoxOn, a));
    }
}

void UiRenderer::DrawInputField(const engine::InputField& field, const UiBox& box, float alpha) {
    const SDL_FRect dest = view_.ToWindow(box.Rect());
    // A composition counts as content only in the focused field, so other fields keep showing
    // their placeholder.
    const bool empty = field.text.empty() && (!field.focused || composition_.empty());
    const std::string shown =
        empty ? field.placeholder : field.text + (field.focused ? composition_ : "");
    TextStyle style;
    style.pixelSize = std::max(1, static_cast<int>(std::lround(dest.h * 0.42f)));
    style.align = TextAlignX::Left;
    const float pad = dest.h * 0.3f;
    float caretX = dest.x + pad;
    // A long entry shrinks to stay inside the field.
    const float room = dest.w - 2 * pad;
    const TextImage* image = texts_.Get(shown, style);
    // The size is reduced in proportion and cut to a whole number: 300 pixels of text at size 20
    // with room for 150 are rendered again at 10. A field too narrow to leave any room keeps the
    // first size.
    if (image && static_cast<float>(image->width) > room && room > 0) {
        style.pixelSize = std::max(1, static_cast<int>(static_cast<float>(style.pixelSize) * room /
                                                       static_cast<float>(image->width)));
        image = texts_.Get(shown, style);
    }
    if (image) {
        CopyText(*image, dest.x + pad, dest.y + (dest.h - static_cast<float>(image->height)) * 0.5f,
                 Faded(empty ? kPlaceholder : kBoxRim, alpha));
        // The caret follows the text and any composition, but stays at the left padding while the
        // placeholder is shown.
        if (!empty) caretX += static_cast<float>(image->width);
    }
    // With 0.53 the caret is on at time 0.2, off at 0.6 and on again at 1.2.
    const bool caretOn = std::fmod(now_, 2 * kCaretBlink) < kCaretBlink;
    if (field.focused && caretOn) {
        const float h = dest.h * 0.56f;
        Fill({caretX + 1, dest.y + (dest.h - h) * 0.5f, std::max(2.0f, dest.h * 0.03f), h},
             Faded(kBoxRim, alpha));
    }
}

void UiRenderer::Fill(const SDL_FRect& r, Color c) {
    if (c.a > 0) out_->Fill(r, ToSdl(c));
}

// Texts land on whole pixels, so their letters stay as sharp as they were rendered.
void UiRenderer::CopyText(const TextImage& image, float x, float y, Color c) {
    // The size is the rendered image's own, so the copy is never scaled.
    const SDL_FRect at{std::round(x), std::round(y), static_cast<float>(image.width),
                       static_cast<float>(image.height)};
    out_->Copy(image.texture, nullptr, at, ToSdl(c));
}

bool UiRenderer::Visible(const SDL_FRect& r) const {
    // A rectangle that only touches the window's edge, or lies wholly beyond it, is not visible.
    return r.x < static_cast<float>(width_) && r.y < static_cast<float>(height_) && r.x + r.w > 0 &&
           r.y + r.h > 0;
}

// Each entry of clips_ is already cut to the ones below it, so intersecting with the last is
// enough for any depth of nesting.
void UiRenderer::PushClip(const SDL_FRect& r) {
    SDL_Rect clip = Outer(r);
    if (!clips_.empty()) {
        SDL_Rect both;
        // Clips that do not overlap still push an empty rectangle, so that every push has its
        // matching pop.
        if (!SDL_IntersectRect(&clips_.back(), &clip, &both)) both = {clip.x, clip.y, 0, 0};
        clip = both;
    }
    clips_.push_back(clip);
    out_->Clip(&clip);
}

void UiRenderer::PopClip() {
    clips_.pop_back();
    // Returns to the enclosing clip, or lifts clipping with null once the outermost one is closed.
    out_->Clip(clips_.empty() ? nullptr : &clips_.back());
}

}  // namespace platform::sdl
