#pragma once

#include <string>

namespace platform::sdl {

// The font file for every text of the game, which is partly Chinese: `setting` when it names
// a readable file, else the font that fontconfig offers for Simplified Chinese (WenQuanYi
// Micro Hei first). Empty, and logged, when the machine has none.
std::string FindFont(const std::string& setting);

}  // namespace platform::sdl
