/*
 * Renders text with SDL_ttf and caches two things: opened fonts, kept until destruction, and
 * finished textures, dropped when unused. Get looks for a texture and otherwise has RenderSurface
 * break the text into lines, render each with RenderLine and stack them. An empty fontPath_ is the
 * shared mark for having no usable font; it is cleared when the font engine or a font fails to
 * load, and Get and RenderSurface then return null. EndFrame supplies the frame count by which
 * textures age.
 */
#include "platform/sdl/TextCache.h"

#include <algorithm>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/sdl/TextLines.h"

namespace platform::sdl {
namespace {

constexpr int64_t kKeepFrames = 240;  // about two seconds at 120 frames per second
constexpr int kMinPixels = 4;
constexpr int kMaxPixels = 400;

// Each style field is part of the key, and the text comes last so that its content cannot be
// mistaken for a field. Size 16, bold, outline 2, no wrapping, centred "Hi" gives "16b2/0/1|Hi".
std::string KeyOf(const std::string& text, const TextStyle& s) {
    return std::to_string(s.pixelSize) + (s.bold ? "b" : "r") + std::to_string(s.outline) + "/" +
           std::to_string(s.wrapWidth) + "/" + std::to_string(static_cast<int>(s.align)) + "|" +
           text;
}

}  // namespace

TextCache::TextCache(SDL_Renderer* renderer, std::string fontPath)
    : renderer_(renderer), fontPath_(std::move(fontPath)) {
    if (!fontPath_.empty() && !TTF_WasInit() && TTF_Init() != 0) {
        engine::Log::Write(std::string("font engine failed: ") + TTF_GetError());
        fontPath_.clear();
    }
}

TextCache::~TextCache() {
    for (auto& [key, e] : texts_) SDL_DestroyTexture(e.image.texture);
    // Closing a font needs the font engine still running, so this cache must be destroyed before
    // SdlRuntime calls TTF_Quit.
    for (auto& [key, f] : fonts_) TTF_CloseFont(f);
}

TTF_Font* TextCache::Font(int pixelSize, bool bold, int outline) {
    // Clamped before the key is made, so sizes 1 and 4 share one font. Style and outline are
    // settings of the TTF_Font itself, hence one font for each combination.
    pixelSize = std::clamp(pixelSize, kMinPixels, kMaxPixels);
    auto key = std::make_tuple(pixelSize, bold, outline);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    TTF_Font* font = TTF_OpenFont(fontPath_.c_str(), pixelSize);
    if (!font) {
        engine::Log::Write("font could not be opened: " + fontPath_ + ": " + TTF_GetError());
        // HasFont is false from here on, so the failure is not repeated and logged again with each
        // text.
        fontPath_.clear();
        return nullptr;
    }
    // The font has no bold face of its own; the emboldened one reads well at these sizes.
    if (bold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    if (outline > 0) TTF_SetFontOutline(font, outline);
    fonts_[key] = font;
    return font;
}

int TextCache::Width(const std::string& text, int pixelSize, bool bold) {
    TTF_Font* font = HasFont() ? Font(pixelSize, bold, 0) : nullptr;
    int w = 0, h = 0;
    if (!font || text.empty() || TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) return 0;
    return w;
}

int TextCache::LineHeight(int pixelSize, bool bold) {
    TTF_Font* font = HasFont() ? Font(pixelSize, bold, 0) : nullptr;
    // Without a font the requested size stands in, so a layout still gets a usable height.
    return font ? TTF_FontLineSkip(font) : pixelSize;
}

SDL_Surface* TextCache::RenderLine(const std::string& line, const TextStyle& style) {
    TTF_Font* font = Font(style.pixelSize, style.bold, 0);
    if (!font || line.empty()) return nullptr;
    SDL_Surface* fill = TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{255, 255, 255, 255});
    if (!fill || style.outline <= 0) return fill;
    TTF_Font* rimFont = Font(style.pixelSize, style.bold, style.outline);
    SDL_Surface* rim =
        rimFont ? TTF_RenderUTF8_Blended(rimFont, line.c_str(), SDL_Color{0, 0, 0, 255}) : nullptr;
    if (!rim) return fill;
    SDL_SetSurfaceBlendMode(fill, SDL_BLENDMODE_BLEND);
    // The outlined glyphs reach style.outline pixels further on each side, so shifting the white
    // fill by that much centres it in the rim.
    SDL_Rect at{style.outline, style.outline, fill->w, fill->h};
    SDL_BlitSurface(fill, nullptr, rim, &at);
    SDL_FreeSurface(fill);
    return rim;
}

SDL_Surface* TextCache::RenderSurface(const std::string& text, const TextStyle& style) {
    if (!HasFont() || text.empty()) return nullptr;
    const auto measure = [&](const std::string& s) {
        // The rim is added here because Width measures plain glyphs: 100 pixels of text with
        // outline 2 count as 104 when wrapping.
        return Width(s, style.pixelSize, style.bold) + 2 * style.outline;
    };
    const std::vector<std::string> lines = BreakLines(text, style.wrapWidth, measure);
    const int skip = LineHeight(style.pixelSize, style.bold);
    std::vector<SDL_Surface*> rendered;
    // Starts at 1 so that a text of nothing but line breaks still gets a surface of valid width.
    int width = 1;
    for (const std::string& line : lines) {
        // An empty line gives null but is kept, so the index still tells which row a line belongs
        // to.
        rendered.push_back(RenderLine(line, style));
        if (rendered.back()) width = std::max(width, rendered.back()->w);
    }
    const int height = skip * static_cast<int>(lines.size()) + 2 * style.outline;
    SDL_Surface* out =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    // Runs even when out could not be created, because the rendered lines must be freed.
    for (size_t i = 0; i < rendered.size(); ++i) {
        SDL_Surface* line = rendered[i];
        if (!line) continue;
        if (out) {
            // With 40 pixels to spare, x is 0 for left, 20 for centre and 40 for right.
            const int free = width - line->w;
            const int x = style.align == TextAlignX::Left    ? 0
                          : style.align == TextAlignX::Right ? free
                                                             : free / 2;
            SDL_Rect at{x, static_cast<int>(i) * skip, line->w, line->h};
            // Blending onto the transparent surface would darken the soft letter edges; a plain
            // copy keeps their colour and alpha.
            SDL_SetSurfaceBlendMode(line, SDL_BLENDMODE_NONE);
            SDL_BlitSurface(line, nullptr, out, &at);
        }
        SDL_FreeSurface(line);
    }
    return out;
}

const TextImage* TextCache::Get(const std::string& text, const TextStyle& style) {
    if (!HasFont() || text.empty()) return nullptr;
    const std::string key = KeyOf(text, style);
    if (auto it = texts_.find(key); it != texts_.end()) {
        it->second.lastUsed = frame_;
        return &it->second.image;
    }
    SDL_Surface* surface = RenderSurface(text, style);
    if (!surface) return nullptr;
    Entry e;
    e.image = {SDL_CreateTextureFromSurface(renderer_, surface), surface->w, surface->h};
    e.lastUsed = frame_;
    SDL_FreeSurface(surface);
    // A failed texture is not stored, so the next request tries again.
    if (!e.image.texture) return nullptr;
    SDL_SetTextureBlendMode(e.image.texture, SDL_BLENDMODE_BLEND);
    // The pointer survives later insertions but not the removal of its entry in EndFrame, so fetch
    // it anew for each frame.
    return &texts_.emplace(key, e).first->second.image;
}

void TextCache::EndFrame() {
    ++frame_;
    // Scanning only each 60th frame keeps the cost low but delays removal: a text last used at
    // frame 100 is 200 old at the scan at 300 and goes at 360.
    if (frame_ % 60 != 0) return;
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (frame_ - it->second.lastUsed > kKeepFrames) {
            SDL_DestroyTexture(it->second.image.texture);
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace platform::sdl
