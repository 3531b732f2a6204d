#include "platform/engine/Random.h"

namespace engine {
namespace {

constexpr int kMaxRejections = 64;

}  // namespace

Rng::Rng(uint64_t seed, uint64_t stream) {
    inc_ = (stream << 1u) | 1u;
    NextU32();
    state_ += seed;
    NextU32();
}

uint32_t Rng::NextU32() {
    uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + inc_;
    auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rot = static_cast<uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((-rot) & 31u));
}

int Rng::Next(int n) {
    if (n <= 0) return 0;
    // Lemire's nearly-divisionless method: multiply into 64 bits and reject the few values
    // that would make some results more likely than others.
    auto range = static_cast<uint32_t>(n);
    uint64_t m = uint64_t{NextU32()} * range;
    auto low = static_cast<uint32_t>(m);
    if (low < range) {
        // A real stream is rejected here with a chance under n / 2^32, so the bound is never
        // met; a stream with an even increment can stand still, and then takes the biased value.
        uint32_t threshold = (0u - range) % range;
        for (int tries = 0; low < threshold && tries < kMaxRejections; ++tries) {
            m = uint64_t{NextU32()} * range;
            low = static_cast<uint32_t>(m);
        }
    }
    return static_cast<int>(m >> 32u);
}

int Rng::Next(int a, int b) {
    if (b <= a) return a;
    return a + Next(b - a);
}

float Rng::NextFloat() {
    // 24 random bits over 2^24 - 1 steps, so both 0 and 1 can come up.
    return static_cast<float>(NextU32() >> 8u) / 16777215.0f;
}

}  // namespace engine
