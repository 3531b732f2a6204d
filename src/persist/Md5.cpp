/*
 * Computes an MD5 digest through OpenSSL's EVP interface and writes it as dashed hex text. The two
 * inputs are fed in one after the other, which gives the digest of their concatenation without a
 * joined copy.
 */
#include "persist/Md5.h"

#include <openssl/evp.h>

#include <array>
#include <memory>

#include "platform/engine/Log.h"

namespace Game {

std::string Md5::DashedHex(std::string_view bytes, std::string_view more) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    // The context is freed on both ways out, the failed one included.
    const std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> context(EVP_MD_CTX_new(),
                                                                     EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex(context.get(), EVP_md5(), nullptr) != 1 ||
        EVP_DigestUpdate(context.get(), bytes.data(), bytes.size()) != 1 ||
        EVP_DigestUpdate(context.get(), more.data(), more.size()) != 1 ||
        EVP_DigestFinal_ex(context.get(), digest.data(), &length) != 1) {
        // A crypto library without MD5 (a FIPS-only build) must not stop the game.
        engine::Log::Write("MD5 unavailable");
        return "";
    }
    constexpr std::string_view kHex = "0123456789ABCDEF";
    std::string text;
    // The high half of a byte comes first, so 0x3F gives "3F"; 16 bytes make 32 digits and 15
    // dashes.
    for (unsigned int k = 0; k < length; ++k) {
        if (k > 0) text += '-';
        text += kHex[digest[k] >> 4];
        text += kHex[digest[k] & 0x0F];
    }
    return text;
}

}  // namespace Game
