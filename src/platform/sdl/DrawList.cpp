#include "platform/sdl/DrawList.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace platform::sdl {
namespace {

// How far ahead two frames' commands are searched for the next pair that agrees, past
// commands that only one of them has or that differ.
constexpr size_t kLookAhead = 8;
// Two changed areas are drawn as one when the rectangle around both is at most this many
// pixels larger than the two: each area is one more pass over the frame's commands.
constexpr int64_t kMergeSlack = 64 * 64;
// More areas than this are drawn as the one rectangle around them all.
constexpr size_t kMaxAreas = 16;

bool SameRect(const SDL_FRect& a, const SDL_FRect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

bool SameRect(const SDL_Rect& a, const SDL_Rect& b) {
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

int64_t Area(const SDL_Rect& r) {
    return int64_t{r.w} * r.h;
}

SDL_Rect Around(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect both;
    SDL_UnionRect(&a, &b, &both);
    return both;
}

// Joins areas whose surrounding rectangle wastes little, until no two such are left.
void Merge(std::vector<SDL_Rect>& areas) {
    for (bool merged = true; merged && areas.size() > 1;) {
        merged = false;
        for (size_t i = 0; i < areas.size() && !merged; ++i) {
            for (size_t j = i + 1; j < areas.size() && !merged; ++j) {
                const SDL_Rect both = Around(areas[i], areas[j]);
                if (Area(both) > Area(areas[i]) + Area(areas[j]) + kMergeSlack) continue;
                areas[i] = both;
                areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(j));
                merged = true;
            }
        }
    }
    if (areas.size() <= kMaxAreas) return;
    SDL_Rect all = areas.front();
    for (const SDL_Rect& r : areas) all = Around(all, r);
    areas.assign(1, all);
}

}  // namespace

DrawList::Command& DrawList::Add(Kind kind) {
    Command& c = commands_.emplace_back();
    c.kind = kind;
    c.clip = clip_;
    c.clipped = clipped_;
    return c;
}

// Whole pixels around the bounds and one more on every side, so that no rounding of the
// rasteriser reaches past them; cut to the clip.
void DrawList::Reach(Command& c, SDL_FRect bounds) const {
    const int x0 = static_cast<int>(std::floor(bounds.x)) - 1;
    const int y0 = static_cast<int>(std::floor(bounds.y)) - 1;
    const int x1 = static_cast<int>(std::ceil(bounds.x + bounds.w)) + 1;
    const int y1 = static_cast<int>(std::ceil(bounds.y + bounds.h)) + 1;
    c.reach = {x0, y0, x1 - x0, y1 - y0};
    if (c.clipped && !SDL_IntersectRect(&c.reach, &c.clip, &c.reach)) c.reach = {0, 0, 0, 0};
}

void DrawList::Clear(SDL_Color color) {
    Add(Kind::Clear).color = color;
}

void DrawList::Copy(SDL_Texture* texture, const SDL_Rect* source, const SDL_FRect& dest,
                    SDL_Color mod, bool flipX) {
    Command& c = Add(Kind::Copy);
    c.texture = texture;
    c.hasSource = source != nullptr;
    if (source) c.source = *source;
    c.dest = dest;
    c.color = mod;
    c.flip = flipX;
    Reach(c, dest);
}

void DrawList::Fill(const SDL_FRect& rect, SDL_Color color) {
    Command& c = Add(Kind::Fill);
    c.dest = rect;
    c.color = color;
    Reach(c, rect);
}

void DrawList::Geometry(SDL_Texture* texture, const std::vector<SDL_Vertex>& vertices,
                        const std::vector<int>& indices) {
    Command& c = Add(Kind::Geometry);
    c.texture = texture;
    c.firstVertex = vertices_.size();
    c.vertexCount = vertices.size();
    c.firstIndex = indices_.size();
    c.indexCount = indices.size();
    // Indices are kept relative to the command's own vertices.
    vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
    indices_.insert(indices_.end(), indices.begin(), indices.end());
    if (vertices.empty()) return Reach(c, {});
    float x0 = vertices.front().position.x, x1 = x0;
    float y0 = vertices.front().position.y, y1 = y0;
    for (const SDL_Vertex& v : vertices) {
        x0 = std::min(x0, v.position.x);
        x1 = std::max(x1, v.position.x);
        y0 = std::min(y0, v.position.y);
        y1 = std::max(y1, v.position.y);
    }
    Reach(c, {x0, y0, x1 - x0, y1 - y0});
}

void DrawList::Clip(const SDL_Rect* rect) {
    clipped_ = rect != nullptr;
    clip_ = rect ? *rect : SDL_Rect{};
}

void DrawList::Reset() {
    commands_.clear();
    vertices_.clear();
    indices_.clear();
    clipped_ = false;
}

bool DrawList::StartsWithClear() const {
    return !commands_.empty() && commands_.front().kind == Kind::Clear;
}

void DrawList::Execute(SDL_Renderer* renderer, const SDL_Rect* area) const {
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_RenderSetClipRect(renderer, area);
    // The renderer's clip as last set: it is set again only when a command needs another.
    SDL_Rect current = area ? *area : SDL_Rect{};
    bool clipping = area != nullptr;
    const auto clipTo = [&](const SDL_Rect* r) {
        if (!r && !clipping) return;
        if (r && clipping && SameRect(*r, current)) return;
        SDL_RenderSetClipRect(renderer, r);
        clipping = r != nullptr;
        if (r) current = *r;
    };
    for (const Command& c : commands_) {
        SDL_Rect clip = c.clip;
        if (area) {
            // A clear paints the area alone; what cannot reach the area is left out.
            if (c.kind == Kind::Clear) {
                clipTo(area);
                SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
                SDL_SetRenderDrawColor(renderer, c.color.r, c.color.g, c.color.b, c.color.a);
                SDL_RenderFillRect(renderer, area);
                SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
                continue;
            }
            if (!SDL_HasIntersection(&c.reach, area)) continue;
            if (!c.clipped) clip = *area;
            if (c.clipped && !SDL_IntersectRect(&c.clip, area, &clip)) continue;
        }
        clipTo(area || c.clipped ? &clip : nullptr);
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
                SDL_RenderGeometry(renderer, c.texture, vertices_.data() + c.firstVertex,
                                   static_cast<int>(c.vertexCount), indices_.data() + c.firstIndex,
                                   static_cast<int>(c.indexCount));
                break;
        }
    }
    SDL_RenderSetClipRect(renderer, nullptr);
}

bool DrawList::Same(const DrawList& otherList, const Command& a, const Command& b) const {
    if (a.kind != b.kind || a.texture != b.texture || a.hasSource != b.hasSource ||
        !SameRect(a.source, b.source) || !SameRect(a.dest, b.dest) ||
        !SameColor(a.color, b.color) || a.flip != b.flip || a.clipped != b.clipped ||
        (a.clipped && !SameRect(a.clip, b.clip)) || a.vertexCount != b.vertexCount ||
        a.indexCount != b.indexCount)
        return false;
    for (size_t k = 0; k < a.vertexCount; ++k)
        if (!SameVertex(vertices_[a.firstVertex + k], otherList.vertices_[b.firstVertex + k]))
            return false;
    return std::equal(indices_.begin() + static_cast<std::ptrdiff_t>(a.firstIndex),
                      indices_.begin() + static_cast<std::ptrdiff_t>(a.firstIndex + a.indexCount),
                      otherList.indices_.begin() + static_cast<std::ptrdiff_t>(b.firstIndex));
}

bool DrawList::SameAs(const DrawList& other) const {
    if (commands_.size() != other.commands_.size()) return false;
    for (size_t i = 0; i < commands_.size(); ++i)
        if (!Same(other, commands_[i], other.commands_[i])) return false;
    return true;
}

std::vector<SDL_Rect> DrawList::ChangedAreas(const DrawList& shown, int width, int height) const {
    const SDL_Rect window{0, 0, width, height};
    std::vector<SDL_Rect> areas;
    const auto changed = [&](const Command& c) {
        SDL_Rect in;
        const SDL_Rect& reach = c.kind == Kind::Clear ? window : c.reach;
        if (SDL_IntersectRect(&reach, &window, &in)) areas.push_back(in);
    };
    // The two frames' commands are paired in order wherever they agree; a command that finds
    // no partner changes the pixels it reaches. Outside those, every pixel is painted by the
    // same commands in the same order in both frames.
    const std::vector<Command>& mine = commands_;
    const std::vector<Command>& theirs = shown.commands_;
    size_t i = 0, j = 0;
    while (i < mine.size() && j < theirs.size()) {
        if (Same(shown, mine[i], theirs[j])) {
            ++i;
            ++j;
            continue;
        }
        // The nearest pair ahead that agrees; without one, the two commands differ.
        size_t skipMine = 1, skipTheirs = 1;
        bool found = false;
        for (size_t distance = 1; distance <= 2 * kLookAhead && !found; ++distance) {
            for (size_t a = 0; a <= distance && !found; ++a) {
                const size_t b = distance - a;
                if (a > kLookAhead || b > kLookAhead || i + a >= mine.size() ||
                    j + b >= theirs.size())
                    continue;
                if (Same(shown, mine[i + a], theirs[j + b])) {
                    skipMine = a;
                    skipTheirs = b;
                    found = true;
                }
            }
        }
        for (size_t k = 0; k < skipMine; ++k) changed(mine[i + k]);
        for (size_t k = 0; k < skipTheirs; ++k) changed(theirs[j + k]);
        i += skipMine;
        j += skipTheirs;
    }
    for (; i < mine.size(); ++i) changed(mine[i]);
    for (; j < theirs.size(); ++j) changed(theirs[j]);
    Merge(areas);
    return areas;
}

}  // namespace platform::sdl
