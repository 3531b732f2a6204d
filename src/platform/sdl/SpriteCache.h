#pragma once

#include <SDL.h>

#include <array>
#include <string>
#include <unordered_map>

#include "platform/engine/Math.h"

namespace platform::art {
class ArtBank;
}

namespace platform::sdl {

class TextCache;

// A sprite as a texture. Its size is in art pixels: sixteen of them make one grid cell.
struct SpriteImage {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    bool found = false;  // false: the stand-in for a name the art does not have
};

// Turns the pixel sprites of the bank into textures on first use and keeps them. A name the
// bank does not know gets a stand-in, a coloured square with the name's first letter, so a
// missing picture shows where it is missing instead of leaving a hole.
class SpriteCache {
public:
    static constexpr int kPixelsPerCell = 16;

    SpriteCache(SDL_Renderer* renderer, TextCache& letters, const art::ArtBank& bank);
    ~SpriteCache();
    SpriteCache(const SpriteCache&) = delete;
    SpriteCache& operator=(const SpriteCache&) = delete;

    const SpriteImage& Get(const std::string& name);
    // The bank the sprites come from; its clips animate them.
    const art::ArtBank& Bank() const { return bank_; }

private:
    SpriteImage Build(const std::string& name);
    SpriteImage StandIn(const std::string& name);

    SDL_Renderer* renderer_;
    TextCache& letters_;
    const art::ArtBank& bank_;
    std::array<engine::Color32, 256> palette_;  // by palette key
    std::unordered_map<std::string, SpriteImage> sprites_;
};

}  // namespace platform::sdl
