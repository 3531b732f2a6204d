#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform::sdl {

// Breaks UTF-8 text into lines no wider than `maxWidth` (0: only at newlines), as measured by
// `width`. Lines break at spaces, or between any two characters of a script written without
// spaces (Chinese, Japanese); a word wider than a whole line is cut where it must be.
std::vector<std::string> BreakLines(const std::string& text, int maxWidth,
                                    const std::function<int(const std::string&)>& width);

}  // namespace platform::sdl
