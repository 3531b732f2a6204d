#pragma once

#include <cstdint>

namespace engine {

// PCG32 (O'Neill, pcg-random.org, XSH RR variant): a small, fast, well-tested generator with an
// explicit seed, so a floor is a pure function of its seed.
class Rng {
public:
    // The stream of the scene's shared floats, apart from the map's generator on the default.
    static constexpr uint64_t kSharedStream = 0x9e3779b97f4a7c15ULL;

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

    // The whole position in the sequence, so that a run record can take it down and a replay
    // can go on from exactly there.
    struct State {
        uint64_t state = 0;
        uint64_t inc = 0;
        bool operator==(const State&) const = default;
    };
    State GetState() const { return {state_, inc_}; }
    void SetState(State s) {
        state_ = s.state;
        inc_ = s.inc;
    }

private:
    uint64_t state_ = 0;
    uint64_t inc_ = 0;
};

}  // namespace engine
