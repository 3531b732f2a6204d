#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>

namespace platform::sdl {

enum class TextAlignX { Left, Center, Right };

struct TextStyle {
    int pixelSize = 16;
    bool bold = false;
    int outline = 0;    // pixels of dark rim around the letters, for text over busy pictures
    int wrapWidth = 0;  // pixels; 0 breaks lines only at newlines
    TextAlignX align = TextAlignX::Center;
};

struct TextImage {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
};

// Renders texts with the game's font and keeps the textures: a text is drawn in white (its
// colour is the texture's colour modulation at drawing time), so one texture serves every
// colour. Textures not drawn for a while are dropped, so changing texts (a typewriter, a
// counter) do not pile up.
class TextCache {
public:
    TextCache(SDL_Renderer* renderer, std::string fontPath);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    bool HasFont() const { return !fontPath_.empty(); }
    // Null for an empty text or without a font.
    const TextImage* Get(const std::string& text, const TextStyle& style);
    // The text as a new surface (the caller frees it); null for an empty text or no font.
    SDL_Surface* RenderSurface(const std::string& text, const TextStyle& style);
    // The width of one line of text, in pixels.
    int Width(const std::string& text, int pixelSize, bool bold);
    int LineHeight(int pixelSize, bool bold);
    // Called once per drawn frame: ages the textures.
    void EndFrame();

private:
    struct Entry {
        TextImage image;
        int64_t lastUsed = 0;
    };
    TTF_Font* Font(int pixelSize, bool bold, int outline);
    SDL_Surface* RenderLine(const std::string& line, const TextStyle& style);

    SDL_Renderer* renderer_;
    std::string fontPath_;
    int64_t frame_ = 0;
    std::map<std::tuple<int, bool, int>, TTF_Font*> fonts_;
    std::unordered_map<std::string, Entry> texts_;
};

}  // namespace platform::sdl
