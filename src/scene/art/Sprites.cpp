/*
 * Derives new pixel maps from existing ones by editing copies of their text rows, and gathers the
 * sprites of the four part files into one table that is built on the first call.
 */
#include <utility>

#include "scene/art/ArtParts.h"

namespace Game::art {
namespace parts {

// The patch must fit inside the base, as rows and columns are indexed without a check: an 8 x 6
// patch at x 4, y 4 covers columns 4 to 11 and rows 4 to 9.
PixelSprite Stamped(const PixelSprite& base, std::string name,
                    const std::vector<std::string>& patch, int x, int y) {
    PixelSprite out{std::move(name), base.rows};
    for (size_t py = 0; py < patch.size(); ++py)
        for (size_t px = 0; px < patch[py].size(); ++px)
            // '.' in a patch lets the base show through.
            if (patch[py][px] != '.')
                out.rows[static_cast<size_t>(y) + py][static_cast<size_t>(x) + px] = patch[py][px];
    return out;
}

// Column x of the source becomes row x of the result, so width and height swap; every source row
// must be at least Width() long.
PixelSprite Transposed(const PixelSprite& sprite, std::string name) {
    PixelSprite out{std::move(name), {}};
    for (int x = 0; x < sprite.Width(); ++x) {
        std::string row;
        for (const std::string& source : sprite.rows) row += source[x];
        out.rows.push_back(std::move(row));
    }
    return out;
}

PixelSprite Mirrored(const PixelSprite& sprite, std::string name) {
    PixelSprite out{std::move(name), sprite.rows};
    for (std::string& row : out.rows) row.assign(row.rbegin(), row.rend());
    return out;
}

PixelSprite Flipped(const PixelSprite& sprite, std::string name) {
    return {std::move(name), {sprite.rows.rbegin(), sprite.rows.rend()}};
}

}  // namespace parts

const std::vector<PixelSprite>& Sprites() {
    static const std::vector<PixelSprite> sprites = parts::Joined<PixelSprite>(
        {parts::CreatureSprites, parts::FloorSprites, parts::ShopSprites, parts::UiSprites});
    return sprites;
}

}  // namespace Game::art
