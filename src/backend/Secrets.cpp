/*
 * Wraps libsodium's random bytes, SHA-256 and HMAC-SHA-256 as functions on strings. The public
 * functions call Init before they touch the library, and the two that return text pass their raw
 * bytes through Hex.
 */
#include "backend/Secrets.h"

#include <sodium.h>

#include <stdexcept>
#include <vector>

namespace backend {
namespace {

std::string Hex(const unsigned char* data, size_t size) {
    // The extra character takes the terminating zero that sodium_bin2hex writes; pop_back then
    // drops it, so 12 bytes give 24 characters.
    std::string out(size * 2 + 1, '\0');
    sodium_bin2hex(out.data(), out.size(), data, size);
    out.pop_back();
    return out;
}

void Init() {
    // The local static runs sodium_init once even when threads race here; a return of 1 means
    // already initialised, hence >= 0.
    static const bool ready = sodium_init() >= 0;
    if (!ready) throw std::runtime_error("libsodium cannot start");
}

}  // namespace

std::string RandomHex(size_t bytes) {
    Init();
    std::vector<unsigned char> raw(bytes);
    randombytes_buf(raw.data(), raw.size());
    return Hex(raw.data(), raw.size());
}

std::string Sha256Hex(std::string_view text) {
    Init();
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(text.data()), text.size());
    return Hex(digest, sizeof digest);
}

uint64_t KeyedNumber(std::string_view key, std::string_view text) {
    Init();
    unsigned char mac[crypto_auth_hmacsha256_BYTES];
    crypto_auth_hmacsha256_state state;
    crypto_auth_hmacsha256_init(&state, reinterpret_cast<const unsigned char*>(key.data()),
                                key.size());
    crypto_auth_hmacsha256_update(&state, reinterpret_cast<const unsigned char*>(text.data()),
                                  text.size());
    crypto_auth_hmacsha256_final(&state, mac);
    uint64_t n = 0;
    // The first byte ends up highest: 01 02 and six zeros give 0x0102000000000000.
    for (int k = 0; k < 8; ++k) n = n << 8 | mac[k];
    return n;
}

bool SameSecret(std::string_view a, std::string_view b) {
    // Hashing first makes both sides the same length, so only equality is revealed.
    Init();
    unsigned char da[crypto_hash_sha256_BYTES], db[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(da, reinterpret_cast<const unsigned char*>(a.data()), a.size());
    crypto_hash_sha256(db, reinterpret_cast<const unsigned char*>(b.data()), b.size());
    return sodium_memcmp(da, db, sizeof da) == 0;
}

}  // namespace backend
