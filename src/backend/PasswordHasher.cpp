/*
 * Hashes and checks passwords with libsodium, holding a semaphore slot only while the library
 * computes. Verify does the same work whether or not a stored hash is given, falling back on one
 * the constructor prepared.
 */
#include "backend/PasswordHasher.h"

#include <sodium.h>

#include <stdexcept>
#include <thread>

#include "backend/Secrets.h"

namespace backend {

PasswordHasher::PasswordHasher(size_t memoryKib)
    : memoryBytes_(memoryKib * 1024),
      slots_(std::make_unique<std::counting_semaphore<>>(
          std::max<std::ptrdiff_t>(2, std::thread::hardware_concurrency()))) {
    // Made in the body because Hash acquires from slots_, which is declared after dummy_ and so is
    // built after it.
    dummy_ = Hash(RandomHex(16));
}

std::string PasswordHasher::Hash(std::string_view password) {
    char out[crypto_pwhash_STRBYTES];
    slots_->acquire();
    const int rc = crypto_pwhash_str(out, password.data(), password.size(),
                                     crypto_pwhash_OPSLIMIT_INTERACTIVE, memoryBytes_);
    slots_->release();
    if (rc != 0) throw std::runtime_error("out of memory while hashing a password");
    return out;
}

bool PasswordHasher::Verify(const std::optional<std::string>& storedHash,
                            std::string_view password) {
    const std::string& hash = storedHash ? *storedHash : dummy_;
    slots_->acquire();
    const bool match =
        crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
    slots_->release();
    return match && storedHash.has_value();
}

}  // namespace backend
