#pragma once

#include <cstdint>

namespace engine {

// Seedable, platform-independent random source (xoshiro128**, seeded through
// splitmix64), so that the same seed gives the same game on every machine.
class Random {
  public:
    explicit Random(std::uint64_t seed = 1) { seed_with(seed); }
    void seed_with(std::uint64_t seed);

    std::uint32_t nextU32();
    // Uniform in [0, 1], both ends included: the top 24 bits of a draw
    // divided by 2^24 - 1.
    float uniform01();
    // Uniform in [-1, 1].
    float uniformMinus1To1() { return uniform01() * 2.0f - 1.0f; }
    // Integer in [lo, hi], both included.
    int intInRange(int lo, int hi);

  private:
    std::uint32_t s_[4] = {};
};

}  // namespace engine
