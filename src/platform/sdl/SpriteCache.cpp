/*
 * Looks sprites up by name and, on the first request, paints their rows of palette characters into
 * a surface and uploads it as a texture. Names the bank lacks, and sprites without area, go to
 * StandIn, which borrows TextCache for the letter. Either result is stored, even one whose texture
 * failed, so a name is built once and its texture lives until the cache is destroyed. The
 * renderer, TextCache and bank are only referred to and must outlive the use of the cache.
 */
#include "platform/sdl/SpriteCache.h"

#include <array>
#include <functional>

#include "platform/art/ArtBank.h"
#include "platform/sdl/TextCache.h"

namespace platform::sdl {
namespace {

constexpr int kStandInPixels = 64;  // drawn finer than art pixels so the letter is readable

std::array<engine::Color32, 256> PaletteTable(const art::ArtBank& bank) {
    std::array<engine::Color32, 256> table{};
    // A key missing from the palette shows as magenta, the colour nobody uses on purpose.
    table.fill(engine::Color32{255, 0, 255, 255});
    // The dot is transparent unless the palette, applied after it, defines a dot itself.
    table[static_cast<unsigned char>('.')] = engine::Color32{0, 0, 0, 0};
    // char may be signed, so without the cast a key above 127 would become a negative index.
    for (const auto& e : bank.Palette()) table[static_cast<unsigned char>(e.key)] = e.color;
    return table;
}

SDL_Texture* ToTexture(SDL_Renderer* renderer, SDL_Surface* surface) {
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
    // The surface is used up here whether or not the texture could be made; callers must not free
    // it again.
    SDL_FreeSurface(surface);
    if (!texture) return nullptr;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    // Pixel art stays crisp when scaled up.
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    return texture;
}

}  // namespace

SpriteCache::SpriteCache(SDL_Renderer* renderer, TextCache& letters, const art::ArtBank& bank)
    : renderer_(renderer), letters_(letters), bank_(bank), palette_(PaletteTable(bank)) {}

SpriteCache::~SpriteCache() {
    for (auto& [name, s] : sprites_) SDL_DestroyTexture(s.texture);
}

const SpriteImage& SpriteCache::Get(const std::string& name) {
    if (auto it = sprites_.find(name); it != sprites_.end()) return it->second;
    // Later insertions do not move the elements of an unordered_map, so the returned reference
    // holds as long as the cache does.
    return sprites_.emplace(name, Build(name)).first->second;
}

SpriteImage SpriteCache::Build(const std::string& name) {
    const art::PixelSprite* art = bank_.FindSprite(name);
    if (!art || art->Width() == 0 || art->Height() == 0) return StandIn(name);
    const int w = art->Width(), h = art->Height();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return {};
    for (int y = 0; y < h; ++y) {
        // The pitch counts bytes and may include padding, so the row is found in bytes before the
        // cast to pixels.
        auto* row = reinterpret_cast<engine::Color32*>(static_cast<Uint8*>(surface->pixels) +
                                                       y * surface->pitch);
        const std::string& line = art->rows[static_cast<size_t>(y)];
        // Short rows are filled up with transparent pixels: at width 16, a row of 12 characters
        // leaves columns 12 to 15 clear.
        for (int x = 0; x < w; ++x)
            row[x] = x < static_cast<int>(line.size())
                         ? palette_[static_cast<unsigned char>(line[static_cast<size_t>(x)])]
                         : engine::Color32{0, 0, 0, 0};
    }
    return {ToTexture(renderer_, surface), w, h, true};
}

SpriteImage SpriteCache::StandIn(const std::string& name) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kStandInPixels, kStandInPixels, 32,
                                                          SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return {};
    // The colour follows the name, so each missing sprite keeps its own.
    const size_t hash = std::hash<std::string>{}(name);
    // Seven bits of the hash on top of 90 give 90 to 217, which fits a byte and is never very
    // dark; the halved values make the border.
    const Uint8 r = static_cast<Uint8>(90 + (hash & 0x7F));
    const Uint8 g = static_cast<Uint8>(90 + ((hash >> 8) & 0x7F));
    const Uint8 b = static_cast<Uint8>(90 + ((hash >> 16) & 0x7F));
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, r / 2, g / 2, b / 2, 255));
    SDL_Rect inner{3, 3, kStandInPixels - 6, kStandInPixels - 6};
    SDL_FillRect(surface, &inner, SDL_MapRGBA(surface->format, r, g, b, 255));
    TextStyle style;
    style.pixelSize = kStandInPixels * 3 / 4;
    style.bold = true;
    style.outline = 2;
    // With no font or an empty name there is no letter, and the plain square is used.
    if (SDL_Surface* letter = letters_.RenderSurface(name.substr(0, 1), style)) {
        SDL_Rect at{(kStandInPixels - letter->w) / 2, (kStandInPixels - letter->h) / 2, letter->w,
                    letter->h};
        SDL_BlitSurface(letter, nullptr, surface, &at);
        SDL_FreeSurface(letter);
    }
    SDL_Texture* texture = ToTexture(renderer_, surface);
    if (texture) SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    return {texture, kPixelsPerCell, kPixelsPerCell, false};
}

}  // namespace platform::sdl
