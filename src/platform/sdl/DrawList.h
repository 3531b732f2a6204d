#pragma once

#include <SDL.h>

#include <vector>

namespace platform::sdl {

// A frame's drawing, recorded before it is carried out. A frame that draws exactly what the
// one on screen drew needs no drawing and no presenting, which is most frames of a floor where
// nothing moves: the loop keeps its pace while the processor rests.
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

    void Execute(SDL_Renderer* renderer) const;
    void Reset();
    bool SameAs(const DrawList& other) const;

private:
    enum class Kind { Clear, Copy, Fill, Geometry, Clip, NoClip };
    struct Command {
        Kind kind;
        SDL_Texture* texture = nullptr;
        SDL_Rect source{};
        bool hasSource = false;
        SDL_FRect dest{};
        SDL_Color color{};
        bool flip = false;
        size_t first = 0, vertexCount = 0, indexCount = 0;  // into the mesh buffers
    };
    static bool Same(const Command& a, const Command& b);

    std::vector<Command> commands_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
};

}  // namespace platform::sdl
