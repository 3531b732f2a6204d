#pragma once

#include <memory>
#include <optional>
#include <semaphore>
#include <string>
#include <string_view>

namespace backend {

// Passwords kept as argon2id hashes. Checking a name that does not exist costs the same as a
// wrong password: it is checked against a hash of a random password made at start-up.
class PasswordHasher {
public:
    // `memoryKib`: the memory one hash takes; more makes guessing dearer.
    explicit PasswordHasher(size_t memoryKib);

    std::string Hash(std::string_view password);
    // Whether `password` matches `storedHash`; with no stored hash (unknown user) it is
    // checked against the dummy hash and is false.
    bool Verify(const std::optional<std::string>& storedHash, std::string_view password);

private:
    size_t memoryBytes_;
    std::string dummy_;
    // Each hash holds its memory while it runs; this many may run at once.
    std::unique_ptr<std::counting_semaphore<>> slots_;
};

}  // namespace backend
