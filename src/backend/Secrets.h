#pragma once

#include <string>
#include <string_view>

namespace backend {

// `bytes` random bytes from the system's generator, as lowercase hexadecimal.
std::string RandomHex(size_t bytes);
// SHA-256 of `text` as lowercase hexadecimal.
std::string Sha256Hex(std::string_view text);
// Equality of two texts in a time that does not depend on where they differ.
bool SameSecret(std::string_view a, std::string_view b);

}  // namespace backend
