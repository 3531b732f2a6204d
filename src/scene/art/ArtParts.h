#pragma once

#include <array>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "scene/art/Art.h"

// The pieces the art tables are assembled from; only the files of this folder use them.
namespace Game::art::parts {

std::vector<PixelSprite> CreatureSprites();  // the hero and the enemy
std::vector<PixelSprite> FloorSprites();     // tiles and what lies on them
std::vector<PixelSprite> ShopSprites();
std::vector<PixelSprite> UiSprites();

// The stall sprite of each shop kind, in ShopType order, and its glinting twin.
const std::array<std::string_view, 7>& ShopKindSprites();
std::string ShineOf(std::string_view stallSprite);

// Pixel-map editing, so that variants are derived instead of redrawn.
PixelSprite Stamped(const PixelSprite& base, std::string name,
                    const std::vector<std::string>& patch, int x, int y);
PixelSprite Transposed(const PixelSprite& sprite, std::string name);
PixelSprite Mirrored(const PixelSprite& sprite, std::string name);  // left to right
PixelSprite Flipped(const PixelSprite& sprite, std::string name);   // top to bottom

// The entries of several tables, in order.
template <class T>
std::vector<T> Joined(std::initializer_list<std::vector<T> (*)()> parts) {
    std::vector<T> all;
    for (auto part : parts) {
        std::vector<T> some = part();
        all.insert(all.end(), std::make_move_iterator(some.begin()),
                   std::make_move_iterator(some.end()));
    }
    return all;
}

}  // namespace Game::art::parts
