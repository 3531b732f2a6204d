#pragma once

#include <charconv>
#include <optional>
#include <string_view>

namespace platform {

// The number that `text` spells out whole (a flag's or a settings file's value), or nothing
// when anything else is there.
template <class T>
std::optional<T> ParseNumber(std::string_view text) {
    T v{};
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, v);
    if (ec != std::errc{} || p != end) return std::nullopt;
    return v;
}

}  // namespace platform
