/*
 * Supplies the sprites of the on-screen controls, the stat icons and the stretchable frames, as
 * rows of text whose letters are keys of Palette(). Three local functions hold the maps drawn by
 * hand; UiSprites joins them and derives the remaining arrows with the turning helpers that the
 * other sprite sources can share. Sprites() calls it once, as the last of its four sources, and
 * keeps the result. From there a sprite is found by its name alone, so a name changed here must
 * change wherever it is used, as with "cover", which the transition clips put in their keyframes.
 */
#include "scene/art/ArtParts.h"

namespace Game::art::parts {
namespace {

// The on-screen pad: the canvas draws it faintly white, so it is drawn in greys with the
// symbol brightest. The other three arrows are turned from the one drawn here.
std::vector<PixelSprite> Controls() {
    // clang-format off
    return {
        {"arrowUp", {
            "...llllllllll...",
            ".llnnnnnnnnnnll.",
            ".lnnnnnnnnnnnnl.",
            "lnnnnnnwwnnnnnnl",
            "lnnnnnwwwwnnnnnl",
            "lnnnnwwwwwwnnnnl",
            "lnnnwwwwwwwwnnnl",
            "lnnwwwwwwwwwwnnl",
            "lnnnnnwwwwnnnnnl",
            "lnnnnnwwwwnnnnnl",
            "lnnnnnwwwwnnnnnl",
            "lnnnnnwwwwnnnnnl",
            "lnnnnnlllllnnnnl",
            ".lnnnnnnnnnnnnl.",
            ".llnnnnnnnnnnll.",
            "...llllllllll...",
        }},
        {"attack", {
            "...llllllllll...",
            ".llnnnnnnnnnnll.",
            ".lnnnnnnnnnnnnl.",
            "lnnnnnnnnnnnnnnl",
            "lnnnnnnnnwwwwnnl",
            "lnnnnnnnwwllwwnl",
            "lnlllnnwwlnnlwwl",
            "lnnnnnnwlnnnnlwl",
            "lnnllllwlnnnnlwl",
            "lnnnnnnwwlnnlwwl",
            "lnlllnnnwwllwwnl",
            "lnnnnnnnnwwwwnnl",
            "lnnnnnnnnnnnnnnl",
            ".lnnnnnnnnnnnnl.",
            ".llnnnnnnnnnnll.",
            "...llllllllll...",
        }},
    };
    // clang-format on
}

// The stat icons of the top bar keep their own colours.
std::vector<PixelSprite> Icons() {
    // clang-format off
    return {
        {"iconAtk", {
            "................",
            "............kkk.",
            "...........kwlk.",
            "..........kwlek.",
            ".........kwlek..",
            "........kwlek...",
            ".......kwlek....",
            "..kk..kwlek.....",
            "..kykkwlek......",
            "...kyYlek.......",
            "....kYyk........",
            "...kbkkyk.......",
            "..kbBk.kyk......",
            ".kbBk...kk......",
            ".kkk............",
            "................",
        }},
        {"iconLight", {
            "......kk........",
            ".....kytk.......",
            "....kyYtk.......",
            "....ktYwtk......",
            "...kytwwYtk.....",
            "...ktYwwYtk.....",
            "....ktYYtk......",
            ".....kttk.......",
            "....kkkkkk......",
            "....knlllk......",
            ".....kbbk.......",
            ".....kbBk.......",
            ".....kbBk.......",
            ".....kbBk.......",
            ".....kBBk.......",
            "......kk........",
        }},
        {"iconBank", {
            "................",
            ".....kkkkkk.....",
            "...kkYYYyyykk...",
            "...kyyyyyyyok...",
            "...kkooooookk...",
            "...kyYYYyyyok...",
            "...kkooooookk...",
            "..kkYYYyyyyokk..",
            "..kyyyyyyyyyok..",
            "..kkoooooooookk.",
            "..kyYYYyyyyyyok.",
            "..kkoooooooookk.",
            "..kyYyyyyyyyyok.",
            "..kkoooooooookk.",
            "...kkkkkkkkkkk..",
            "................",
        }},
        {"iconTime", {
            "................",
            "..kkkkkkkkkkkk..",
            "..kbbbbbbbbbbk..",
            "...kaYYYYYYak...",
            "...kaaYYYYaak...",
            "....kaaYYaak....",
            ".....kaYYak.....",
            "......kYYk......",
            "......kaYk......",
            ".....kaaYak.....",
            "....kaaaYaak....",
            "...kaaaYYYaak...",
            "...kaYYYYYYak...",
            "..kbbbbbbbbbbk..",
            "..kkkkkkkkkkkk..",
            "................",
        }},
        {"iconGem", {
            "................",
            "................",
            "....kkkkkkkk....",
            "...kaawaaauak...",
            "..kaawwaaauuak..",
            ".kkkkkkkkkkkkkk.",
            ".kawaaaauuuuuak.",
            "..kaaaaauuuuak..",
            "...kaaaauuuak...",
            "....kaaauuak....",
            ".....kaauak.....",
            "......kauk......",
            ".......kk.......",
            "................",
            "................",
            "................",
        }},
    };
    // clang-format on
}

// Frames that the canvas stretches over elements of many sizes and tints with the screen's
// colours: drawn light, with their middle columns alike so that any width looks the same.
// The transition cover is plain: its clips give it its shade and its fade.
std::vector<PixelSprite> Frames() {
    // clang-format off
    return {
        {"button", {
            "..llllllllllllllllllll..",
            ".lwwwwwwwwwwwwwwwwwwwwl.",
            "lwwwwwwwwwwwwwwwwwwwwwwl",
            "lwwwwwwwwwwwwwwwwwwwwwwl",
            "lwwwwwwwwwwwwwwwwwwwwwwl",
            "llllllllllllllllllllllll",
            ".eeeeeeeeeeeeeeeeeeeeee.",
            "..nnnnnnnnnnnnnnnnnnnn..",
        }},
        {"toggle", {
            ".lllllllllllllllllllllll.",
            "lwwwwwwwwwwwwwwwwwwwwwwwl",
            "lwnnnwwwwwwwwwwwwwwwwwwwl",
            "lwnwnwwwwwwwwwwwwwwwwwwwl",
            "lwnnnwwwwwwwwwwwwwwwwwwwl",
            ".lllllllllllllllllllllll.",
        }},
        {"field", {
            "eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee",
            "elllllllllllllllllllllllllllllle",
            "elwwwwwwwwwwwwwwwwwwwwwwwwwwwwle",
            "elwwwwwwwwwwwwwwwwwwwwwwwwwwwwle",
            "elwwwwwwwwwwwwwwwwwwwwwwwwwwwwle",
            "eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee",
        }},
        {"badge", {
            "ll.lllllllllllllllllll.ll",
            ".lwlwwwwwwwwwwwwwwwwwlwl.",
            "..lwwwwwwwwwwwwwwwwwwwl..",
            ".lwlwwwwwwwwwwwwwwwwwlwl.",
            "ll.lllllllllllllllllll.ll",
        }},
        {"purse", {
            ".eeeeeeeeeeeeee.",
            "elllllllllllllle",
            "elnnnnnnnnnnnnle",
            "elnnnnnnnnnnnnle",
            "elnnnnnnnnnnnnle",
            "elnnnnnnnnnnnnle",
            "elnnnnnnnnnnnnle",
            "elnnnnnnnnnnnnle",
            "elnnnnnnnnnnnnle",
            "elllllllllllllle",
            ".eeeeeeeeeeeeee.",
        }},
        {"coinBar", {
            "wwww",
            "wwww",
            "llll",
            "llll",
            "llll",
            "llll",
            "eeee",
            "nnnn",
        }},
        {"cover", {
            "KKKK",
            "KKKK",
            "KKKK",
            "KKKK",
        }},
    };
    // clang-format on
}

}  // namespace

// Returns 17 sprites: the 14 drawn maps in the order of their tables, then arrowDown, arrowRight
// and arrowLeft. Deriving the three means that a change to the arrowUp map reaches all four
// directions at once. Each call builds a fresh list that the caller owns, which lets Joined move
// the entries on into the full table.
std::vector<PixelSprite> UiSprites() {
    // Joined calls the functions in the order listed, which fixes the positions: arrowUp at 0,
    // attack at 1, the icons at 2 to 6 and the frames at 7 to 13. Controls has to stay first,
    // because the next line takes the front entry as the arrow to turn.
    std::vector<PixelSprite> sprites = Joined<PixelSprite>({Controls, Icons, Frames});
    // Kept as a copy, not a reference: the push_back calls below can reallocate the vector, and a
    // reference to its first entry would then dangle.
    const PixelSprite up = sprites.front();
    // Swapping rows and columns lays the arrow on its side: the tip at row 3, columns 7 and 8,
    // lands at column 3, rows 7 and 8, so it points left. The map is 16 x 16, so the turned one
    // keeps that size.
    const PixelSprite left = Transposed(up, "arrowLeft");
    // Reversing the order of the rows takes the tip from row 3 to row 12 (15 - 3) and leaves the
    // columns alone, so the arrow points down.
    sprites.push_back(Flipped(up, "arrowDown"));
    // Made from the left arrow, since mirroring the upright one would still leave it pointing up.
    // Reversing each row takes the tip from column 3 to column 12.
    sprites.push_back(Mirrored(left, "arrowRight"));
    // The list gets its own copy of left. If this ever becomes a move, it must stay after the
    // mirroring above, which still reads the map.
    sprites.push_back(left);
    return sprites;
}

}  // namespace Game::art::parts
