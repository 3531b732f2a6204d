#pragma once

#include <SDL.h>

#include <vector>

namespace platform::sdl {

// A frame's drawing, recorded before it is carried out. A frame that draws exactly what the
// one on screen drew needs no drawing and no presenting, which is most frames of a floor where
// nothing moves: the loop keeps its pace while the processor rests. A frame that differs from
// the one on screen in a few places (the hero's bob, a letter more in a speech bubble) can be
// drawn over it in those places only: every command knows the pixels it may touch.
class DrawList {
public:
    void Clear(SDL_Color color);
    // A texture (or part of it) into a rectangle, with its colour and alpha modulation.
    void Copy(SDL_Texture* texture, const SDL_Rect* source, const SDL_FRect& dest, SDL_Color mod,
              bool flipX = false);
    void Fill(const SDL_FRect& rect, SDL_Color color);
    void Geometry(SDL_Texture* texture, const std::vector<SDL_Vertex>& vertices,
                  const std::vector<int>& indices);
    // Clips what follows to the rectangle; null lifts the clip.
    void Clip(const SDL_Rect* rect);

    // Carries the frame out. With an `area`, only the pixels inside it are drawn (a clear
    // paints the area alone) and the rest of the picture is left as it is.
    void Execute(SDL_Renderer* renderer, const SDL_Rect* area = nullptr) const;
    void Reset();
    bool SameAs(const DrawList& other) const;
    // Rectangles of a `width` × `height` window outside of which this frame leaves the same
    // pixels as `shown` does: none when the two draw the same. Drawing this frame inside each
    // of them over `shown`'s picture gives this frame's picture.
    std::vector<SDL_Rect> ChangedAreas(const DrawList& shown, int width, int height) const;
    // Whether the frame paints the whole window before anything else, so that a part of it can
    // be drawn over an older picture.
    bool StartsWithClear() const;

private:
    enum class Kind { Clear, Copy, Fill, Geometry };
    struct Command {
        Kind kind;
        SDL_Texture* texture = nullptr;
        SDL_Rect source{};
        bool hasSource = false;
        SDL_FRect dest{};
        SDL_Color color{};
        bool flip = false;
        SDL_Rect clip{};
        bool clipped = false;
        SDL_Rect reach{};  // the pixels it may touch, clip included; a clear's is everything
        size_t firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;
    };
    Command& Add(Kind kind);
    void Reach(Command& c, SDL_FRect bounds) const;
    bool Same(const DrawList& otherList, const Command& a, const Command& b) const;

    std::vector<Command> commands_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    SDL_Rect clip_{};
    bool clipped_ = false;
};

}  // namespace platform::sdl
