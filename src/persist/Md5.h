#pragma once

#include <string>
#include <string_view>

namespace Game {

// The RFC 1321 digest that guards the save file against edits and damage.
class Md5 {
public:
    // The 16 digest bytes in order, each as two uppercase hex digits, joined by '-'
    // (47 characters); empty when the digest cannot be computed, which no stored key matches.
    // With `more`, the digest of `bytes` followed by it, without joining them first.
    static std::string DashedHex(std::string_view bytes, std::string_view more = {});
};

}  // namespace Game
