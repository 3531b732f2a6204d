#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace backend {

// `bytes` random bytes from the system's generator, as lowercase hexadecimal.
std::string RandomHex(size_t bytes);
// SHA-256 of `text` as lowercase hexadecimal.
std::string Sha256Hex(std::string_view text);
// The first 64 bits of HMAC-SHA-256 of `text` under `key`: a number nobody can foresee without
// the key, and that everyone holding it draws alike.
uint64_t KeyedNumber(std::string_view key, std::string_view text);
// Equality of two texts in a time that does not depend on where they differ.
bool SameSecret(std::string_view a, std::string_view b);

}  // namespace backend
