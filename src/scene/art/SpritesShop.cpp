#include <cstddef>
#include <utility>

#include "scene/art/ArtParts.h"

namespace Game::art::parts {
namespace {

// The stall: the awning and the counter's trim are the separate "shopColor" sprite, drawn
// light because the game tints it with the shop kind's colour. The price is written on the
// dark counter front; the back wall frames the emblem of what the shop sells.
std::vector<PixelSprite> Stall() {
    // clang-format off
    return {
        {"shopBase", {
            "................",
            "................",
            "................",
            ".kbk........kbk.",
            ".kbkBBBBBBBBkbk.",
            ".kbBBBBBBBBBBbk.",
            ".kbBBBBBBBBBBbk.",
            ".kbBBBBBBBBBBbk.",
            ".kbBBBBBBBBBBbk.",
            ".kbBBBBBBBBBBbk.",
            "kkkkkkkkkkkkkkkk",
            "kbbbbbbbbbbbbbbk",
            "kbBbbbbbBbbbbbBk",
            "kbbbbbbbbbbbbbbk",
            "kBBBBBBBBBBBBBBk",
            ".kkkkkkkkkkkkkk.",
        }},
        {"shopColor", {
            ".kkkkkkkkkkkkkk.",
            "kwwllwwllwwllwwk",
            "kwwllwwllwwllwwk",
            "kwlkwlkkwlkkwlwk",
            ".kk.kk..kk..kkk.",
            "................",
            "................",
            "................",
            "................",
            "................",
            "kwwwwwwwwwwwwwwk",
            "................",
            "................",
            "................",
            "................",
            "................",
        }},
    };
    // clang-format on
}

using Patch = std::vector<std::string>;

// 8 x 6 emblems, stamped onto the stall's back wall, in ShopType order.
std::vector<Patch> Emblems() {
    // clang-format off
    return {
        {  // Damage: a sword
            "......wl",
            ".....wle",
            ".y..wle.",
            "..ywle..",
            "..bY....",
            ".b..y...",
        },
        {  // Health: a heart, for a bigger purse
            ".rr..rr.",
            "rwrrrrrr",
            "rrrrrrrR",
            ".rrrrrR.",
            "..rrrR..",
            "...rR...",
        },
        {  // Brightness: the sun
            "y..yy..y",
            "..YYYY..",
            ".yYwwYy.",
            ".yYwwYy.",
            "..YYYY..",
            "y..yy..y",
        },
        {  // Slower: an hourglass
            ".bbbbbb.",
            "..aYYa..",
            "...ay...",
            "...ya...",
            "..ayya..",
            ".bbbbbb.",
        },
        {  // Quiter: the moon
            "..YYY...",
            ".YYw..a.",
            ".YY..aaa",
            ".YY...a.",
            ".YYY....",
            "..YYYY..",
        },
        {  // Bank: a stack of coins
            ".yYYYYy.",
            ".oooooo.",
            ".yyYyyy.",
            ".oooooo.",
            ".yyyYyy.",
            ".oooooo.",
        },
        {  // Gem
            ".aaaaaa.",
            "awwauaau",
            ".aaaauu.",
            "..aauu..",
            "...au...",
            "....u...",
        },
    };
    // clang-format on
}

// The tip about shops shows a stall that sells for coins.
Patch CoinEmblem() {
    // clang-format off
    return {
        "..kkkk..",
        ".kYYyyk.",
        ".kYo.yk.",
        ".ky.Yyk.",
        ".kyyyok.",
        "..kkkk..",
    };
    // clang-format on
}

// The sparkle of a stall's idle animation, over the emblem's top right corner.
Patch Glint() {
    return {".w.", "wYw", ".w."};
}

constexpr int kEmblemX = 4, kEmblemY = 4;
constexpr int kGlintX = 10, kGlintY = 4;

}  // namespace

const std::array<std::string_view, 7>& ShopKindSprites() {
    static const std::array<std::string_view, 7> names{"shopDamage", "shopHealth", "shopBrightness",
                                                       "shopSlower", "shopQuiter", "shopBank",
                                                       "shopGem"};
    return names;
}

std::string ShineOf(std::string_view stallSprite) {
    return std::string(stallSprite) + "Shine";
}

std::vector<PixelSprite> ShopSprites() {
    std::vector<PixelSprite> sprites = Stall();
    const PixelSprite base = sprites.front();
    const std::vector<Patch> emblems = Emblems();
    for (size_t kind = 0; kind < emblems.size(); ++kind) {
        const std::string name(ShopKindSprites()[kind]);
        PixelSprite stall = Stamped(base, name, emblems[kind], kEmblemX, kEmblemY);
        sprites.push_back(Stamped(stall, ShineOf(name), Glint(), kGlintX, kGlintY));
        sprites.push_back(std::move(stall));
    }
    sprites.push_back(Stamped(base, "shopHelp", CoinEmblem(), kEmblemX, kEmblemY));
    return sprites;
}

}  // namespace Game::art::parts
