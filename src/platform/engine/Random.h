#pragma once

#include <cstdint>

namespace engine {

// PCG32 (O'Neill, pcg-random.org, XSH RR variant): a small, fast, well-tested generator with an
// explicit seed, so a floor is a pure function of its seed.
class Rng {
public:
    explicit Rng(uint64_t seed = 0x853c49e6748fea9bULL, uint64_t stream = 0xda3e39cb94b95bdbULL);

    uint32_t NextU32();
    // Uniform in [0, n) without modulo bias; 0 when n <= 0.
    int Next(int n);
    // Uniform in [a, b), b excluded; a when b <= a.
    int Next(int a, int b);
    // Uniform float in [0, 1], both ends included.
    float NextFloat();
    // Uniform float in [a, b].
    float Range(float a, float b) { return a + (b - a) * NextFloat(); }

private:
    uint64_t state_ = 0;
    uint64_t inc_ = 0;
};

}  // namespace engine
