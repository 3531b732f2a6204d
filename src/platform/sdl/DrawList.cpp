#include "platform/sdl/DrawList.h"

#include <cstring>

namespace platform::sdl {
namespace {

bool SameRect(const SDL_FRect& a, const SDL_FRect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

bool SameColor(SDL_Color a, SDL_Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

bool SameVertex(const SDL_Vertex& a, const SDL_Vertex& b) {
    return a.position.x == b.position.x && a.position.y == b.position.y &&
           SameColor(a.color, b.color) && a.tex_coord.x == b.tex_coord.x &&
           a.tex_coord.y == b.tex_coord.y;
}

}  // namespace

void DrawList::Clear(SDL_Color color) {
    Command c{Kind::Clear};
    c.color = color;
    commands_.push_back(c);
}

void DrawList::Copy(SDL_Texture* texture, const SDL_Rect* source, const SDL_FRect& dest,
                    SDL_Color mod, bool flipX) {
    Command c{Kind::Copy};
    c.texture = texture;
    c.hasSource = source != nullptr;
    if (source) c.source = *source;
    c.dest = dest;
    c.color = mod;
    c.flip = flipX;
    commands_.push_back(c);
}

void DrawList::Fill(const SDL_FRect& rect, SDL_Color color) {
    Command c{Kind::Fill};
    c.dest = rect;
    c.color = color;
    commands_.push_back(c);
}

void DrawList::Geometry(SDL_Texture* texture, const std::vector<SDL_Vertex>& vertices,
                        const std::vector<int>& indices) {
    Command c{Kind::Geometry};
    c.texture = texture;
    c.first = vertices_.size();
    c.vertexCount = vertices.size();
    c.indexCount = indices.size();
    // Indices are kept relative to the command's own vertices.
    vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
    indices_.insert(indices_.end(), indices.begin(), indices.end());
    commands_.push_back(c);
}

void DrawList::Clip(const SDL_Rect* rect) {
    Command c{rect ? Kind::Clip : Kind::NoClip};
    if (rect) c.source = *rect;
    commands_.push_back(c);
}

void DrawList::Reset() {
    commands_.clear();
    vertices_.clear();
    indices_.clear();
}

void DrawList::Execute(SDL_Renderer* renderer) const {
    size_t index = 0;
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_RenderSetClipRect(renderer, nullptr);
    for (const Command& c : commands_) {
        switch (c.kind) {
            case Kind::Clear:
                SDL_SetRenderDrawColor(renderer, c.color.r, c.color.g, c.color.b, c.color.a);
                SDL_RenderClear(renderer);
                break;
            case Kind::Copy:
                SDL_SetTextureColorMod(c.texture, c.color.r, c.color.g, c.color.b);
                SDL_SetTextureAlphaMod(c.texture, c.color.a);
                SDL_RenderCopyExF(renderer, c.texture, c.hasSource ? &c.source : nullptr, &c.dest,
                                  0, nullptr, c.flip ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
                break;
            case Kind::Fill:
                SDL_SetRenderDrawColor(renderer, c.color.r, c.color.g, c.color.b, c.color.a);
                SDL_RenderFillRectF(renderer, &c.dest);
                break;
            case Kind::Geometry:
                if (c.texture) {
                    SDL_SetTextureColorMod(c.texture, 255, 255, 255);
                    SDL_SetTextureAlphaMod(c.texture, 255);
                }
                SDL_RenderGeometry(renderer, c.texture, vertices_.data() + c.first,
                                   static_cast<int>(c.vertexCount), indices_.data() + index,
                                   static_cast<int>(c.indexCount));
                index += c.indexCount;
                break;
            case Kind::Clip:
                SDL_RenderSetClipRect(renderer, &c.source);
                break;
            case Kind::NoClip:
                SDL_RenderSetClipRect(renderer, nullptr);
                break;
        }
    }
    SDL_RenderSetClipRect(renderer, nullptr);
}

bool DrawList::Same(const Command& a, const Command& b) {
    return a.kind == b.kind && a.texture == b.texture && a.hasSource == b.hasSource &&
           std::memcmp(&a.source, &b.source, sizeof a.source) == 0 && SameRect(a.dest, b.dest) &&
           SameColor(a.color, b.color) && a.flip == b.flip && a.vertexCount == b.vertexCount &&
           a.indexCount == b.indexCount;
}

bool DrawList::SameAs(const DrawList& other) const {
    if (commands_.size() != other.commands_.size() || vertices_.size() != other.vertices_.size() ||
        indices_ != other.indices_)
        return false;
    for (size_t i = 0; i < commands_.size(); ++i)
        if (!Same(commands_[i], other.commands_[i])) return false;
    for (size_t i = 0; i < vertices_.size(); ++i)
        if (!SameVertex(vertices_[i], other.vertices_[i])) return false;
    return true;
}

}  // namespace platform::sdl
